// What the client of the local copy is shown: the server's state or the copy's, with the
// outbox's writes over it; listeners' loads and changes, and reads.
#include "offline_backend.h"

#include "clock/clock.h"

#include <QSet>
#include <algorithm>
#include <limits>

namespace docstore::detail {

namespace {

Status noCopy() {
    return {Code::Unavailable,
            QStringLiteral("The database server cannot be reached, and this computer holds no copy of that data yet")};
}

Status offlineNow() {
    return {Code::Unavailable, QStringLiteral("The database server cannot be reached. Check the network connection.")};
}

// The pending flag counts, so a write that is confirmed without altering the content still reaches
// the client. Numbers are ignored, and a null is never the same as anything.
bool sameShown(const DocPtr& a, const DocPtr& b) {
    if (!a || !b) return false;
    if (a->exists != b->exists || a->pending != b->pending) return false;
    if (!a->exists) return true;
    return a->body().same(b->body());
}

}  // namespace

// ---- what the client is shown ----------------------------------------------------------

std::shared_ptr<void> OfflineBackend::hold() const {
    // A listener or a write's answer may drop the last reference to the client; it then goes
    // when the work at hand is over, not in the middle of it.
    if (auto* c = dynamic_cast<Client*>(sink_)) return c->weak_from_this().lock();
    return nullptr;
}

bool OfflineBackend::covered(const Key& k) const { return collViews_.count(k.coll) || docViews_.count(k); }

// Unlike covered(), ignores views still waiting for their first load: that load will bring them
// the state, so refresh() sends nothing before it.
bool OfflineBackend::coveredLoaded(const Key& k) const {
    for (const auto& [id, v] : views_)
        if (v.loaded && v.key.collection == k.coll && (!v.key.isDocument() || v.key.id == k.id)) return true;
    return false;
}

// Takes a document that is not held as missing, where viewLookup() tells missing from unknown.
DocPtr OfflineBackend::baseOf(const Key& k) const {
    auto it = base_.find(k);
    return it != base_.end() ? it->second : makeMissing(k.coll, k.id);
}

OfflineBackend::Lookup OfflineBackend::viewLookup() const {
    // Three answers: the state held; missing, when the collection was loaded whole from the server
    // without such a document; null, when nothing is known.
    return [this](const Key& k) -> DocPtr {
        if (auto it = base_.find(k); it != base_.end()) return it->second;
        if (collSeq_.count(k.coll)) return makeMissing(k.coll, k.id);
        return nullptr;
    };
}

OfflineBackend::Sim OfflineBackend::step(const Sim& s, const Write& w) {
    // A Set or a Delete makes an unknown state known, as neither depends on what was there; other
    // writes leave it unknown. In a known state null data means missing, and a write that fails
    // changes nothing.
    if (!s.known) {
        if (w.kind == Write::Kind::Set) return {true, std::make_shared<const Map>(w.data)};
        if (w.kind == Write::Kind::Delete) return {true, nullptr};
        return s;
    }
    auto r = applyWrite(w, s.data);
    return r.ok() ? Sim{true, r.value()} : s;
}

// Runs the outbox writes to k from entries numbered below limit over the looked-up state. With
// entries 4, 6 and 9 and limit 9, only 4 and 6 count; the break relies on the numbers rising.
// applies() calls back here with its own entry as the limit, which is lower each time, so the
// recursion ends.
OfflineBackend::Sim OfflineBackend::stateBefore(const Key& k, std::int64_t limit, const Lookup& lookup, Memo& memo) const {
    const DocPtr b = lookup(k);
    Sim s = b ? Sim{true, b->exists ? b->body().mapPtr() : nullptr} : Sim{false, nullptr};
    auto p = pendingByKey_.find(k);
    if (p == pendingByKey_.end()) return s;
    for (std::int64_t seq : p->second) {
        if (seq >= limit) break;
        if (!applies(seq, lookup, memo)) continue;
        for (const Write& w : outbox_.at(seq).writes)
            if (w.collection == k.coll && w.id == k.id) s = step(s, w);
    }
    return s;
}

bool OfflineBackend::applies(std::int64_t seq, const Lookup& lookup, Memo& memo) const {
    // The memo holds for one lookup only, as another base state could change the answer. It spares
    // judging an entry again for each document that depends on it.
    if (auto m = memo.find(seq); m != memo.end()) return m->second;
    const Entry& e = outbox_.at(seq);
    bool ok = true;
    // Only an update of a missing document and a precondition that does not hold fail, and
    // then the whole entry (a batch) fails. What is not known here is taken to hold.
    if (std::any_of(e.writes.begin(), e.writes.end(),
                    [](const Write& w) { return w.kind == Write::Kind::Update || w.kind == Write::Kind::Require; })) {
        // Writes of one entry see each other: Set x followed by Update x holds even if x was
        // missing before. If x is known to be missing and only updated, the entry fails, and its
        // Set of y is not shown either.
        std::map<Key, Sim> local;
        for (const Write& w : e.writes) {
            const Key k{w.collection, w.id};
            auto it = local.find(k);
            Sim cur = it != local.end() ? it->second : stateBefore(k, seq, lookup, memo);
            if (cur.known && (w.kind == Write::Kind::Update || w.kind == Write::Kind::Require) && !applyWrite(w, cur.data).ok()) {
                ok = false;
                break;
            }
            local[k] = step(cur, w);
        }
    }
    memo[seq] = ok;
    return ok;
}

// Returns base itself when no outbox entry names the document. Otherwise base stands in for
// whatever lookup has under that key, since a read may bring a state that no view holds. The
// result keeps the base's number.
DocPtr OfflineBackend::overlay(const DocPtr& base, const Lookup& lookup) const {
    const Key key{base->collection, base->id};
    if (!pendingByKey_.count(key)) return base;
    Memo memo;
    const Lookup withBase = [&](const Key& k) -> DocPtr { return k == key ? base : lookup(k); };
    const Sim s = stateBefore(key, std::numeric_limits<std::int64_t>::max(), withBase, memo);
    auto d = makeState(base->collection, base->id, s.data != nullptr, base->seq, Body(s.data));
    // Set as soon as an outbox entry names the document, even if its writes turn out not to apply.
    d->pending = true;
    return d;
}

std::vector<DocPtr> OfflineBackend::overlayCollection(const QString& coll, const std::vector<DocPtr>& docs) const {
    // Documents known only from the outbox join as missing, so that a pending Set can bring them
    // up. With a and b given, a pending Delete of b and a Set of c, the result is a and c.
    std::map<QString, DocPtr, IdLess> out;
    for (const DocPtr& d : docs) out.emplace(d->id, d);
    for (auto p = pendingByKey_.lower_bound(Key{coll, {}}); p != pendingByKey_.end() && p->first.coll == coll; ++p)
        if (!out.count(p->first.id)) out.emplace(p->first.id, makeMissing(coll, p->first.id));
    const Lookup views = viewLookup();
    const Lookup lookup = [&](const Key& k) -> DocPtr {
        // docs is taken as the whole collection, so an id not in it is known to be missing; for
        // other collections the views' knowledge counts.
        if (k.coll != coll) return views(k);
        auto it = out.find(k.id);
        return it != out.end() ? it->second : makeMissing(coll, k.id);
    };
    std::vector<DocPtr> result;
    result.reserve(out.size());
    for (auto& [id, d] : out) {
        DocPtr shown = overlay(d, lookup);
        if (shown->exists) result.push_back(shown);
    }
    return result;
}

// With seq_ at 10, a document numbered 12 passes as it is and raises seq_ to 12; one numbered 9
// goes out as 11, in a copy, because base_ may hold the same object.
DocPtr OfflineBackend::stamp(const DocPtr& d) {
    // What the client is given carries numbers above all it was given before.
    if (d->seq > seq_) {
        seq_ = d->seq;
        return d;
    }
    auto c = copyDoc(d);
    c->seq = ++seq_;
    return c;
}

void OfflineBackend::refresh(const std::vector<Key>& keys) {
    if (!sink_) return;
    std::vector<Change> group;
    std::set<Key> seen;
    const Lookup lookup = viewLookup();
    for (const Key& k : keys) {
        // A key named twice is handled once, and one that no loaded view shows is left to that
        // view's load.
        if (!seen.insert(k).second || !coveredLoaded(k)) continue;
        DocPtr want = overlay(baseOf(k), lookup);
        auto it = shown_.find(k);
        if (it != shown_.end() && sameShown(it->second, want)) continue;
        // Not shown before and still missing: nothing for the client to learn.
        if (it == shown_.end() && !want->exists) continue;
        DocPtr fwd = stamp(want);
        shown_[k] = fwd;
        group.push_back(fwd);
    }
    if (!group.empty()) sink_->changes(group);
}

void OfflineBackend::replaceScope(const ViewKey& key, const std::vector<DocPtr>& docs, std::int64_t seq) {
    if (key.isDocument()) {
        const Key k{key.collection, key.id};
        base_[k] = docs.empty() ? makeMissing(key.collection, key.id, seq) : docs.front();
        return;
    }
    QSet<QString> present;
    present.reserve(qsizetype(docs.size()));
    for (const DocPtr& d : docs) {
        base_[Key{d->collection, d->id}] = d;
        present.insert(d->id);
    }
    // Documents the server no longer has become missing instead of leaving base_, so forwardLoad()
    // still meets their keys and can report the removal. With a and b held and a load of a and c
    // at 20, b becomes missing with number 20.
    for (auto it = base_.lower_bound(Key{key.collection, {}}); it != base_.end() && it->first.coll == key.collection; ++it)
        if (!present.contains(it->first.id) && it->second->exists) it->second = makeMissing(key.collection, it->first.id, seq);
    // From here on absence in this collection counts as knowledge for viewLookup(), and changes()
    // ignores what is not newer than this load.
    collSeq_[key.collection] = seq;
}

void OfflineBackend::forwardLoad(std::uint64_t viewId, bool fromCache) {
    auto vit = views_.find(viewId);
    if (vit == views_.end() || !sink_) return;
    View& v = vit->second;
    const QString c = v.key.collection;
    // Do other views show documents of this scope? Then they learn of what changes.
    bool others = false;
    for (const auto& [id, o] : views_)
        if (id != viewId && o.loaded && o.key.collection == c &&
            (!o.key.isDocument() || !v.key.isDocument() || o.key.id == v.key.id))
            others = true;
    const Lookup lookup = viewLookup();
    std::vector<DocPtr> docs;
    std::vector<Change> changed;
    // Brings shown_ up to date for one document. If it looks the same, the shown object is reused
    // with its old number. If it differs and other views show this scope, it is stamped and also
    // sent as a change. Otherwise it is taken as it is, and seq_ is raised to its number if that
    // is higher.
    auto handle = [&](const Key& k, const DocPtr& base) {
        DocPtr want = overlay(base, lookup);
        auto it = shown_.find(k);
        DocPtr fwd;
        if (it != shown_.end() && sameShown(it->second, want)) {
            fwd = it->second;
        } else {
            if (others && (it != shown_.end() || want->exists)) {
                fwd = stamp(want);
                changed.push_back(fwd);
            } else {
                fwd = want;
                seq_ = std::max(seq_, want->seq);
            }
            if (it != shown_.end()) it->second = fwd;
            else shown_.emplace(k, fwd);
        }
        if (fwd->exists) docs.push_back(fwd);
    };
    if (v.key.isDocument()) {
        const Key k{c, v.key.id};
        handle(k, baseOf(k));
    } else {
        docs.reserve(collSize(c));
        for (auto it = base_.lower_bound(Key{c, {}}); it != base_.end() && it->first.coll == c; ++it) handle(it->first, it->second);
        // Keys outside base_: documents only the outbox writes to, and documents shown earlier
        // that nothing backs any more. The tests keep the groups apart, so each key is handled
        // once.
        std::vector<Key> extra;
        for (auto it = pendingByKey_.lower_bound(Key{c, {}}); it != pendingByKey_.end() && it->first.coll == c; ++it)
            if (!base_.count(it->first)) extra.push_back(it->first);
        for (auto it = shown_.lower_bound(Key{c, {}}); it != shown_.end() && it->first.coll == c; ++it)
            if (!base_.count(it->first) && !pendingByKey_.count(it->first)) extra.push_back(it->first);
        for (const Key& k : extra) handle(k, makeMissing(k.coll, k.id));
    }
    // The extra keys were handled after base_, so the list is not yet in id order.
    std::sort(docs.begin(), docs.end(), [](const DocPtr& a, const DocPtr& b) { return idLess(a->id, b->id); });
    // The load's number is above those of the changes, so this view skips them.
    const std::int64_t loadSeq = ++seq_;
    v.loaded = true;
    v.fromCache = fromCache;
    // The view's state is set before the sink is called, and v is not used afterwards. The sink
    // hears of the source, then the load, then the changes for the other views.
    sink_->viewSource(viewId, fromCache, false);
    sink_->viewLoaded(viewId, docs, loadSeq);
    if (!changed.empty()) sink_->changes(changed);
}

std::size_t OfflineBackend::collSize(const QString& coll) const {
    std::size_t n = 0;
    for (auto it = base_.lower_bound(Key{coll, {}}); it != base_.end() && it->first.coll == coll; ++it) ++n;
    return n;
}

// False means that nothing was shown, and the caller decides what to report.
bool OfflineBackend::serveFromCache(std::uint64_t viewId) {
    auto vit = views_.find(viewId);
    if (vit == views_.end()) return false;
    const ViewKey key = vit->second.key;
    // Another view of the same collection already holds the best knowledge.
    bool known = false;
    // A loaded view of one document is enough for another view of that document, but not for its
    // collection.
    for (const auto& [id, v] : views_)
        if (id != viewId && v.loaded && v.key.collection == key.collection &&
            (!v.key.isDocument() || (key.isDocument() && v.key.id == key.id)))
            known = true;
    if (!known) {
        if (key.isDocument()) {
            auto d = copy_.document(key.collection, key.id);
            if (!d) return false;
            const Key k{key.collection, key.id};
            // The copy only fills gaps: a state already in base_ is what other views are shown
            // from and stays.
            if (!base_.count(k)) base_[k] = *d;
        } else {
            auto docs = copy_.collection(key.collection);
            if (!docs) return false;
            for (const DocPtr& d : *docs) {
                const Key k{d->collection, d->id};
                if (!base_.count(k)) base_[k] = d;
            }
        }
    }
    forwardLoad(viewId, true);
    return true;
}

void OfflineBackend::watch(std::uint64_t viewId, const ViewKey& key) {
    if (!hasLocalCopy()) {
        server_->watch(viewId, key);
        return;
    }
    // Registered before the server is asked, because viewLoaded() drops answers for views it does
    // not find.
    views_[viewId] = View{key};
    if (key.isDocument()) ++docViews_[Key{key.collection, key.id}];
    else ++collViews_[key.collection];
    server_->watch(viewId, key);
    auto guardAlive = alive_;
    // A server that neither answers nor fails (a link gone silent): the copy answers first.
    qclock::clock().schedule(opt_.readTimeoutMs, guard_.get(), [this, guardAlive, viewId] {
        // The captured flag outlives this object, so it is tested before any member is used.
        if (!*guardAlive) return;
        const auto keep = hold();
        // Looked up by id again, as the view may have been loaded or dropped meanwhile. If the
        // copy has nothing, the view goes on waiting for the server.
        auto it = views_.find(viewId);
        if (it != views_.end() && !it->second.loaded) serveFromCache(viewId);
    });
    if (offline_) {
        // Known to be down: the copy answers at once; the server's load follows when it is back.
        auto alive = alive_;
        // Posted, so the load does not arrive inside the watch() call itself. offline_ is tested
        // again because the server may be back by then.
        post(guard_.get(), [this, alive, viewId] {
            if (!*alive) return;
            const auto keep = hold();
            auto it = views_.find(viewId);
            if (it != views_.end() && !it->second.loaded && offline_) serveFromCache(viewId);
        });
    }
}

void OfflineBackend::unwatch(std::uint64_t viewId) {
    server_->unwatch(viewId);
    auto it = views_.find(viewId);
    if (it == views_.end()) return;
    const ViewKey key = it->second.key;
    views_.erase(it);
    if (key.isDocument()) {
        const Key k{key.collection, key.id};
        // Removed at zero, since covered() asks whether the key is there and not how high the
        // count is.
        if (--docViews_[k] <= 0) docViews_.erase(k);
    } else if (--collViews_[key.collection] <= 0) {
        collViews_.erase(key.collection);
    }
    dropUncovered(key.collection);
}

void OfflineBackend::dropUncovered(const QString& coll) {
    for (auto* m : {&base_, &shown_})
        for (auto it = m->lower_bound(Key{coll, {}}); it != m->end() && it->first.coll == coll;)
            it = covered(it->first) ? std::next(it) : m->erase(it);
    // Left behind, this number would make viewLookup() report the documents just dropped as
    // missing instead of unknown.
    if (!collViews_.count(coll)) collSeq_.erase(coll);
}

void OfflineBackend::viewLoaded(std::uint64_t viewId, const Result<std::vector<DocPtr>>& docs, std::int64_t seq) {
    const auto keep = hold();
    auto it = views_.find(viewId);
    if (it == views_.end()) return;
    if (!docs.ok()) {
        const bool down = docs.status().code() == Code::Unavailable;
        if (down) goOffline();
        // Looked up again, so that no iterator is relied on across goOffline(). A view that was
        // loaded before gets no error.
        it = views_.find(viewId);
        if (it == views_.end() || it->second.loaded) return;  // keeps what it shows
        if (down && serveFromCache(viewId)) return;
        if (sink_) sink_->viewLoaded(viewId, down ? Result<std::vector<DocPtr>>(noCopy()) : docs, 0);
        return;
    }
    goOnline();
    it = views_.find(viewId);
    if (it == views_.end()) return;
    it->second.serverLoaded = true;
    // base_ and the copy take the server's state without the outbox's writes; forwardLoad() lays
    // those over base_ and so has to come last.
    replaceScope(it->second.key, docs.value(), seq);
    copy_.storeScope(it->second.key, docs.value());
    scheduleFlush();
    forwardLoad(viewId, false);
}

void OfflineBackend::changes(const std::vector<Change>& group) {
    const auto keep = hold();
    goOnline();
    std::vector<Key> touched;
    for (const Change& c : group) {
        const Key k{c->collection, c->id};
        if (!covered(k)) continue;
        // A change has to be newer than both the document held and the last load of its
        // collection. With the document at 12 and the load at 20, change 18 is dropped and 21 is
        // taken.
        std::int64_t floor = 0;
        if (auto b = base_.find(k); b != base_.end()) floor = b->second->seq;
        if (auto s = collSeq_.find(k.coll); s != collSeq_.end()) floor = std::max(floor, s->second);
        if (c->seq <= floor) continue;
        base_[k] = c;
        copy_.storeDoc(c);
        touched.push_back(k);
    }
    if (!touched.empty()) scheduleFlush();
    // Runs after the loop, so outbox entries spanning several documents are judged on the new
    // state of the whole group.
    refresh(touched);
}

// ---- reads -----------------------------------------------------------------------------

namespace {
// The server's answer and the timeout may both try to answer the same read; they share this
// record, and whichever sets answered first is heard.
template <class F>
struct Once {
    bool answered = false;
    F fn;
};
}  // namespace

void OfflineBackend::readDocument(const QString& collection, const QString& id, std::function<void(Result<DocPtr>)> done) {
    readDocumentFrom(collection, id, Source::Default,
                     [done = std::move(done)](Result<DocPtr> r, SnapshotMetadata) { done(std::move(r)); });
}

void OfflineBackend::readCollection(const QString& collection, std::function<void(Result<std::vector<DocPtr>>)> done) {
    readCollectionFrom(collection, Source::Default,
                       [done = std::move(done)](Result<std::vector<DocPtr>> r, SnapshotMetadata) { done(std::move(r)); });
}

// A read through the copy: the server's answer when it gives one (kept in the copy), the
// copy's when the server is known to be down, cannot be reached or stays silent too long.
// A server-only read never answers from the copy.
template <class T>
void OfflineBackend::readThrough(Source source, std::function<void(Result<T>, SnapshotMetadata)> done,
                                 std::function<Result<T>(const Status& why)> fromCopy,
                                 std::function<void(std::function<void(Result<T>)>)> askServer,
                                 std::function<void(const T&)> keep, std::function<T(const T&)> show) {
    auto once = std::make_shared<Once<std::function<void(Result<T>, SnapshotMetadata)>>>();
    once->fn = std::move(done);
    auto alive = alive_;
    auto answerFromCopy = [once, fromCopy = std::move(fromCopy)](const Status& why) {
        if (once->answered) return;
        // Set before the callback runs, so nothing it triggers can answer a second time.
        once->answered = true;
        Result<T> r = fromCopy(why);
        const bool ok = r.ok();
        once->fn(std::move(r), ok ? SnapshotMetadata{true, false} : SnapshotMetadata{});
    };
    // The answer is posted, so in this branch done does not run before the read call has returned.
    if (offline_) {
        // Known to be down: answered at once, and the link is tried again.
        post(guard_.get(), [alive, once, answerFromCopy, source] {
            if (!*alive) return;
            if (source == Source::Server) {
                if (!once->answered) {
                    once->answered = true;
                    once->fn(offlineNow(), {});
                }
            } else {
                answerFromCopy(offlineNow());
            }
        });
        scheduleRetry();
        return;
    }
    askServer([this, alive, once, answerFromCopy, source, keep = std::move(keep), show = std::move(show)](Result<T> r) {
        if (!*alive) return;
        if (r.ok()) {
            goOnline();
            // Runs even when the copy has already answered after a timeout: the late server state
            // is still kept for later reads, and only the callback is skipped.
            keep(r.value());
            scheduleFlush();
            if (once->answered) return;
            once->answered = true;
            once->fn(show(r.value()), SnapshotMetadata{false, false});
            return;
        }
        if (r.status().code() == Code::Unavailable) goOffline();
        // Only a lost link lets the copy answer; other errors reach the caller as they are, and so
        // does Unavailable for a server-only read.
        if (source == Source::Default && r.status().code() == Code::Unavailable) return answerFromCopy(r.status());
        if (once->answered) return;
        once->answered = true;
        once->fn(r.status(), {});
    });
    // The timer does not cancel the request; it only answers first if the server is still silent.
    if (source == Source::Default)
        qclock::clock().schedule(opt_.readTimeoutMs, guard_.get(), [alive, once, answerFromCopy] {
            if (*alive && !once->answered) answerFromCopy(offlineNow());
        });
}

void OfflineBackend::readDocumentFrom(const QString& collection, const QString& id, Source source,
                                      std::function<void(Result<DocPtr>, SnapshotMetadata)> done) {
    if (!hasLocalCopy()) {
        server_->readDocumentFrom(collection, id, source, std::move(done));
        return;
    }
    // The server's answer is kept as a scope, not with storeDoc(), so that a document found
    // missing leaves a mark and copy_.document() can later say so. It is kept without the outbox's
    // writes, which are laid over only what the caller gets.
    readThrough<DocPtr>(
        source, std::move(done),
        [this, collection, id](const Status& why) -> Result<DocPtr> {
            auto d = copy_.document(collection, id);
            if (!d) return why.code() == Code::Unavailable ? noCopy() : why;
            return overlay(*d, viewLookup());
        },
        [this, collection, id](std::function<void(Result<DocPtr>)> answer) {
            server_->readDocument(collection, id, std::move(answer));
        },
        [this, collection, id](const DocPtr& d) { copy_.storeScope(ViewKey{collection, id}, {d}); },
        [this](const DocPtr& d) { return overlay(d, viewLookup()); });
}

void OfflineBackend::readAgain(const QString& collection, std::vector<DocPtr> versions,
                               std::function<void(Result<std::vector<DocPtr>>)> done) {
    if (!hasLocalCopy()) {
        server_->readAgain(collection, std::move(versions), std::move(done));
        return;
    }
    // What the client was given is kept here whole (its numbers are this backend's own): the
    // version asked for, while it is still the one shown.
    std::vector<DocPtr> out;
    out.reserve(versions.size());
    for (const DocPtr& v : versions) {
        auto it = shown_.find(Key{collection, v->id});
        // One slot per version asked for, null where the shown document has moved on or has no
        // body. Asking for a, b and c when only b has changed gives a, null, c.
        out.push_back(it != shown_.end() && it->second->version == v->version && it->second->hasBody() ? it->second : nullptr);
    }
    auto alive = alive_;
    post(guard_.get(), [alive, out = std::move(out), done = std::move(done)]() mutable {
        if (*alive) done(std::move(out));
    });
}

void OfflineBackend::readCollectionFrom(const QString& collection, Source source,
                                        std::function<void(Result<std::vector<DocPtr>>, SnapshotMetadata)> done) {
    if (!hasLocalCopy()) {
        server_->readCollectionFrom(collection, source, std::move(done));
        return;
    }
    using Docs = std::vector<DocPtr>;
    // Keeping the answer marks the collection as read whole, which lets copy_.collection() answer
    // later without the server. Both answers pass through overlayCollection(), so documents
    // created or deleted by pending writes appear or vanish either way.
    readThrough<Docs>(
        source, std::move(done),
        [this, collection](const Status& why) -> Result<Docs> {
            auto docs = copy_.collection(collection);
            if (!docs) return why.code() == Code::Unavailable ? noCopy() : why;
            return overlayCollection(collection, *docs);
        },
        [this, collection](std::function<void(Result<Docs>)> answer) {
            server_->readCollection(collection, std::move(answer));
        },
        [this, collection](const Docs& docs) { copy_.storeScope(ViewKey{collection, {}}, docs); },
        [this, collection](const Docs& docs) { return overlayCollection(collection, docs); });
}

}  // namespace docstore::detail
