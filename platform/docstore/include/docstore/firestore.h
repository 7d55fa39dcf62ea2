#pragma once
// The document database client and how to open one.
#include "docstore/reference.h"

#include <QString>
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
};

class Firestore {
public:
    ~Firestore();
    Firestore(const Firestore&) = delete;
    Firestore& operator=(const Firestore&) = delete;

    // path: "a" or "a/b/c" (odd number of segments).
    CollectionReference collection(const QString& path) const;
    // path: "a/b" or "a/b/c/d" (even number of segments).
    DocumentReference document(const QString& path) const;
    WriteBatch batch() const;

    QString backendName() const;

    // Internal: the client behind references.
    const std::shared_ptr<detail::Client>& client() const { return d_; }
    explicit Firestore(std::shared_ptr<detail::Client> d);

private:
    std::shared_ptr<detail::Client> d_;
};

// Opens a client. Never fails because a server is down: it connects on first use and the
// first operation reports the failure. An unknown backend gives a client whose every
// operation fails with that message.
std::shared_ptr<Firestore> open(const Settings& settings);

}  // namespace docstore
