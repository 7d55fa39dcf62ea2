#pragma once
#include "docstore/docstore.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace dstest {

// Spins the event loop until pred holds or the deadline passes.
bool spinUntil(const std::function<bool()>& pred, int timeoutMs = 10000);
// Spins the event loop for a while (only where nothing must happen).
void spinFor(int ms);

template <class T>
QCoro::Task<> storeInto(QCoro::Task<T> t, std::shared_ptr<std::optional<T>> out) {
    auto v = co_await t;
    out->emplace(std::move(v));
}

template <class T>
T await(QCoro::Task<T>&& t, int timeoutMs = 15000) {
    auto out = std::make_shared<std::optional<T>>();
    auto w = storeInto(std::move(t), out);
    if (!spinUntil([&] { return out->has_value(); }, timeoutMs)) throw std::runtime_error("no answer in time");
    return std::move(**out);
}

inline docstore::Status awaitWrite(const docstore::WriteResult& r, int timeoutMs = 15000) {
    return await(r.wait(), timeoutMs);
}

// The backends under test and how to reach the same database again.
class Env {
public:
    virtual ~Env() = default;
    virtual std::string skipReason() const { return {}; }
    virtual std::shared_ptr<docstore::Firestore> client() = 0;
    // A client that cannot reach its database.
    virtual std::shared_ptr<docstore::Firestore> unreachableClient() = 0;
    // Arguments for a child process that opens the same database; empty: no processes.
    virtual QStringList childArgs() const { return {}; }
    // Cuts this client's connection to the server; false when the backend has none.
    virtual bool dropConnection(const docstore::Firestore&) { return false; }
};

std::unique_ptr<Env> makeEnv(const std::string& backend);

// Settings from childArgs (for the child side).
docstore::Settings settingsFromArgs(const QStringList& args);

// A fresh root collection name per test, so tests can run side by side on one server.
QString uniqueRoot();

int runChild(const QStringList& args);

}  // namespace dstest
