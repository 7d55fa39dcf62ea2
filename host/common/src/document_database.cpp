#include <docstore/docstore.h>
#include <prefs/prefs.h>
#include <settings/settings.h>

#include "cloud_core.h"
#include "native_glue.h"

namespace {

// The deployment's database settings for a company. The shared server gets this computer's
// copy and outbox for the company, so writes survive a lost link.
docstore::Settings databaseSettings(const QString& company) {
    const settings::Database db = settings::database();
    docstore::Settings s;
    s.backend = db.backend;
    s.sqlitePath = db.sqlitePath;
    s.pgHost = db.pgHost;
    s.pgPort = db.pgPort;
    s.pgDatabase = db.pgDatabase;
    s.pgUser = db.pgUser;
    if (s.backend == QLatin1String("postgres") && !company.isEmpty())
        s.localCopyPath = docstore::localCopyPath(s, company);
    return s;
}

}  // namespace

// Opening never fails for a server that is down: the first operation reports it. A first run
// learns its company later and opens the shared server again through the opener, to get its copy.
void registerDocumentDatabase(lumeron::Registrar& registrar) {
    // A stored identifier that is no valid name is none, as the app module reads it too.
    QString company = prefs::getString(QStringLiteral("empresaId"));
    if (!docstore::validateId(company).ok()) company.clear();
    const docstore::Settings s = databaseSettings(company);
    registrar.publishService<docstore::Database>(QLatin1String(kDocumentDatabaseService), docstore::open(s));
    auto opener = std::make_shared<docstore::CompanyOpener>();
    opener->open = [](const QString& company) -> std::shared_ptr<docstore::Database> {
        const docstore::Settings again = databaseSettings(company);
        if (again.localCopyPath.isEmpty()) return nullptr;
        return docstore::open(again);
    };
    registrar.publishService<docstore::CompanyOpener>(QLatin1String(kCompanyOpenerService), std::move(opener));
}

extern "C" void CloudFirestorePluginCApiRegisterWithRegistrar(LumeronRegistrarRef registrar) {
    if (registrar) registerDocumentDatabase(*lumeron::Registrar::fromHandle(registrar));
}

extern "C" void FirebaseCorePluginCApiRegisterWithRegistrar(LumeronRegistrarRef registrar) {
    if (registrar) cloudcore::registerWithRegistrar(*lumeron::Registrar::fromHandle(registrar));
}
