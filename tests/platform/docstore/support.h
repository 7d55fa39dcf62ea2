#pragma once
#include "docstore/docstore.h"
#include "wait.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace dstest {

inline docstore::Status awaitWrite(const docstore::WriteResult& r, int timeoutMs = 15000) {
    return await(r.wait(), timeoutMs);
}

// The backends under test and how to reach the same database again.
class Env {
public:
    virtual ~Env() = default;
    virtual std::string skipReason() const { return {}; }
    virtual std::shared_ptr<docstore::Database> client() = 0;
    // A client that cannot reach its database.
    virtual std::shared_ptr<docstore::Database> unreachableClient() = 0;
    // Arguments for a child process that opens the same database; empty: no processes.
    virtual QStringList childArgs() const { return {}; }
    // Cuts this client's connection to the server; false when the backend has none.
    virtual bool dropConnection(const docstore::Database&) { return false; }
};

std::unique_ptr<Env> makeEnv(const std::string& backend);

// Settings from childArgs (for the child side).
docstore::Settings settingsFromArgs(const QStringList& args);

// A fresh root collection name per test, so tests can run side by side on one server.
QString uniqueRoot();

int runChild(const QStringList& args);

}  // namespace dstest
