/*
 * Turns named settings into the structs and strings the program asks for. The getters for cloud,
 * database and administrator settings all go through value(), which keeps nothing between calls,
 * so a changed environment shows at the next call. Only database() cleans its input and fills
 * gaps.
 */
#include "settings/settings.h"

#include <QDir>
#include <QStandardPaths>
#include <cstring>

namespace settings {

namespace {
struct Default {
    const char* name;
    const char* value;
};
// Filled by the build from the cache options of cmake/settings.cmake.
const Default kDefaults[] = {
    {"QUARNEL_CLOUD_API_KEY", QUARNEL_CLOUD_API_KEY},
    {"QUARNEL_CLOUD_APP_ID", QUARNEL_CLOUD_APP_ID},
    {"QUARNEL_CLOUD_MESSAGING_SENDER_ID", QUARNEL_CLOUD_MESSAGING_SENDER_ID},
    {"QUARNEL_CLOUD_PROJECT_ID", QUARNEL_CLOUD_PROJECT_ID},
    {"QUARNEL_CLOUD_AUTH_DOMAIN", QUARNEL_CLOUD_AUTH_DOMAIN},
    {"QUARNEL_CLOUD_STORAGE_BUCKET", QUARNEL_CLOUD_STORAGE_BUCKET},
    {"QUARNEL_DB_BACKEND", QUARNEL_DB_BACKEND},
    {"QUARNEL_DB_PATH", QUARNEL_DB_PATH},
    {"QUARNEL_PG_HOST", QUARNEL_PG_HOST},
    {"QUARNEL_PG_PORT", QUARNEL_PG_PORT},
    {"QUARNEL_PG_DATABASE", QUARNEL_PG_DATABASE},
    {"QUARNEL_PG_USER", QUARNEL_PG_USER},
    {"QUARNEL_ADMIN_PASSWORD", QUARNEL_ADMIN_PASSWORD},
};
}  // namespace

QProcessEnvironment childEnvironment() {
    // This is a copy, so the removal below leaves the variable in place for this process.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PGPASSWORD"));
    return env;
}

QString value(const char* name) {
    // A variable that is set but empty still counts and hides the compiled default.
    if (qEnvironmentVariableIsSet(name)) return qEnvironmentVariable(name);
    for (const Default& d : kDefaults)
        if (std::strcmp(d.name, name) == 0) return QString::fromUtf8(d.value);
    // An unknown name looks the same to callers as a setting left empty.
    return {};
}

CloudOptions cloudOptions() {
    // Filled by position: the order must follow the fields of CloudOptions, and as all are QString
    // the compiler would not notice a swap.
    return {value("QUARNEL_CLOUD_API_KEY"),      value("QUARNEL_CLOUD_APP_ID"),
            value("QUARNEL_CLOUD_MESSAGING_SENDER_ID"), value("QUARNEL_CLOUD_PROJECT_ID"),
            value("QUARNEL_CLOUD_AUTH_DOMAIN"),  value("QUARNEL_CLOUD_STORAGE_BUCKET")};
}

Database database() {
    Database d;
    // " Postgres " becomes "postgres", so callers can compare exactly.
    d.backend = value("QUARNEL_DB_BACKEND").trimmed().toLower();
    if (d.backend.isEmpty()) d.backend = "sqlite";
    d.sqlitePath = value("QUARNEL_DB_PATH");
    if (d.sqlitePath.isEmpty()) {
        // The generic location carries no application name, hence the folder added below.
        QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (dir.isEmpty()) dir = QDir::homePath() + "/.local/share";
        d.sqlitePath = dir + "/quarnel/quarnel.db";
    }
    d.pgHost = value("QUARNEL_PG_HOST");
    d.pgPort = value("QUARNEL_PG_PORT");
    d.pgDatabase = value("QUARNEL_PG_DATABASE");
    d.pgUser = value("QUARNEL_PG_USER");
    return d;
}

QString adminPassword() { return value("QUARNEL_ADMIN_PASSWORD"); }

}  // namespace settings
