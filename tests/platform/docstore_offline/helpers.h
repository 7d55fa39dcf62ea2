#pragma once
// Small helpers of the offline tests: a listener log and snapshot comparisons; the waits are
// those of the layer's own tests.
#include "docstore/docstore.h"
#include "docstore/offline.h"
#include "../docstore/wait.h"

#include <map>
#include <optional>
#include <vector>

namespace offtest {

using dstest::await;
using dstest::spinFor;
using dstest::spinUntil;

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
