#pragma once
// The document database client and how to open one.
#include "docstore/reference.h"

#include <QString>
#include <functional>
#include <memory>

namespace docstore {

struct Settings {
    QString backend = QStringLiteral("sqlite");  // "memory", "sqlite" or "postgres"
    QString sqlitePath;                          // the database file (sqlite)
    // PostgreSQL connection; the password only through libpq's own means
    // (PGPASSWORD, the password file), never here and never in logs.
    QString pgHost, pgPort, pgDatabase, pgUser;
    int connectTimeoutSeconds = 5;
    // Names this client's connections on the server (postgres), e.g. in pg_stat_activity.
    QString applicationName = QStringLiteral("quarnel");
    // postgres: this computer's copy of what it read and its outbox of unsent writes (a
    // SQLite file, see localCopyPath()). Empty: none, and writes fail while the server is down.
    QString localCopyPath;
};

// The local copy's file for a server and a company, in the user's data folder.
QString localCopyPath(const Settings& settings, const QString& company);

class Database {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // path: "a" or "a/b/c" (odd number of segments).
    CollectionReference collection(const QString& path) const;
    // path: "a/b" or "a/b/c/d" (even number of segments).
    DocumentReference document(const QString& path) const;
    WriteBatch batch() const;

    QString backendName() const;

    // Writes of this client that the server has not confirmed yet (the outbox of the shared
    // backend; always 0 for the others).
    int pendingWriteCount() const;
    // fn runs on the UI thread with the new count after it changes, until context is gone.
    void onPendingWriteCountChanged(QObject* context, std::function<void(int)> fn) const;

    // fn runs on the UI thread once for every write of this client that the server refuses,
    // whether its result is awaited or was dropped, and also for one sent from the outbox of an
    // earlier run of the program; until context is gone. By the time it runs, listeners show
    // what the server holds.
    void onWriteRefused(QObject* context, std::function<void(const RefusedWrite&)> fn) const;

    // Internal: the client behind references.
    const std::shared_ptr<detail::Client>& client() const { return d_; }
    explicit Database(std::shared_ptr<detail::Client> d);

private:
    std::shared_ptr<detail::Client> d_;
};

// Opens the deployment's database again for a company chosen after start-up (a first run),
// so that the shared server gets that company's local copy. nullptr: the client already
// open serves as it is.
struct CompanyOpener {
    std::function<std::shared_ptr<Database>(const QString& company)> open;
};

// Opens a client. Never fails because a server is down: it connects on first use and the
// first operation reports the failure. An unknown backend gives a client whose every
// operation fails with that message.
std::shared_ptr<Database> open(const Settings& settings);

}  // namespace docstore
