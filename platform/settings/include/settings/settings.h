#pragma once
// Settings of the deployment: compiled-in defaults, each overridden by the environment
// variable of the same name when the process starts.
#include <QProcessEnvironment>
#include <QString>

namespace settings {

struct CloudOptions {
    QString apiKey, appId, messagingSenderId, projectId, authDomain, storageBucket;
};

struct Database {
    QString backend;  // "sqlite" or "postgres"
    QString sqlitePath;  // resolved: never empty
    QString pgHost, pgPort, pgDatabase, pgUser;  // the password comes from libpq's own means
};

CloudOptions cloudOptions();
Database database();
// Password of the built-in administrator. A secret: never log or show it.
QString adminPassword();

// The environment of a program this process starts: its own without PGPASSWORD, which only
// this process's database client may read.
QProcessEnvironment childEnvironment();

// One setting by its name (QUARNEL_...): the environment first, then the compiled default.
QString value(const char* name);

}  // namespace settings
