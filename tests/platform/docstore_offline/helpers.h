#pragma once
// Small helpers of the offline tests: spinning the event loop, awaiting tasks, a listener log.
#include "docstore/docstore.h"
#include "docstore/offline.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace offtest {

inline bool spinUntil(const std::function<bool()>& pred, int timeoutMs = 10000) {
    QElapsedTimer t;
    t.start();
    QTimer tick;
    tick.start(2);
    while (!pred()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

inline void spinFor(int ms) {
    QElapsedTimer t;
    t.start();
    spinUntil([&] { return t.elapsed() >= ms; }, ms + 1000);
}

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

// The last snapshot of a collection listener and every value each document showed.
struct Watch {
    std::optional<docstore::QuerySnapshot> last;
    int count = 0;
    std::map<QString, std::vector<std::int64_t>> history;
    docstore::ListenerRegistration reg;

    void start(const docstore::CollectionReference& c) {
        reg = c.addSnapshotListener([this](const docstore::QuerySnapshot& s) {
            last = s;
            ++count;
            for (const auto& d : s) {
                auto& h = history[d.id()];
                const std::int64_t v = d.get(QStringLiteral("v")).toInt(-1);
                if (h.empty() || h.back() != v) h.push_back(v);
            }
        });
    }
    std::optional<docstore::DocumentSnapshot> doc(const QString& id) const {
        if (!last) return std::nullopt;
        for (const auto& d : *last)
            if (d.id() == id) return d;
        return std::nullopt;
    }
};

// id -> data of a snapshot, to compare two views of one collection.
inline std::map<QString, docstore::Map> contents(const docstore::QuerySnapshot& s) {
    std::map<QString, docstore::Map> out;
    for (const auto& d : s) out[d.id()] = d.data();
    return out;
}

inline bool sameContents(const std::map<QString, docstore::Map>& a, const std::map<QString, docstore::Map>& b) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
        if (ia->first != ib->first || !docstore::sameData(ia->second, ib->second)) return false;
    return true;
}

}  // namespace offtest
