// The client: its writes, reads, views and listeners, on the UI thread.
#include "internal.h"

#include "codec.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace docstore {
namespace detail {

namespace {

// A query's metadata: pending when any of its documents is.
SnapshotMetadata queryMeta(bool fromCache, const std::vector<DocumentSnapshot>& docs) {
    SnapshotMetadata m{fromCache, false};
    for (const auto& d : docs)
        if (d.metadata().hasPendingWrites) m.hasPendingWrites = true;
    return m;
}

QuerySnapshot readSnapshot(std::vector<DocumentSnapshot> docs, bool fromCache) {
    // Worked out before the documents are moved into their blocks on the next line, since the
    // vector is empty afterwards.
    const SnapshotMetadata meta = queryMeta(fromCache, docs);
    return Access::query(Access::list(DocChunks::build(std::move(docs))), meta);
}

// A slot for one answer between a backend callback and the coroutine that waits for it. The answer
// may come before or after the wait begins: finish() finds no waiter in the first case, and
// await_ready() then lets the coroutine go on without suspending.
template <class T>
struct ReadState {
    std::optional<T> value;
    std::coroutine_handle<> waiter;
    void finish(T v) {
        // The first answer counts and later ones are dropped, a cancellation among them.
        if (value) return;
        value.emplace(std::move(v));
        // The waiter is cleared before it is resumed, so the handle cannot be used a second time.
        if (auto h = std::exchange(waiter, nullptr)) h.resume();
    }
    bool isDone() const { return value.has_value(); }
    // Needs a T that can be made from a failure and its metadata in that order, which is why the
    // answer types below begin with a Result followed by a SnapshotMetadata.
    void cancel(Status s) { finish(T(std::move(s), SnapshotMetadata{})); }
};

template <class T>
struct ReadAwaiter {
    std::shared_ptr<ReadState<T>> s;
    bool await_ready() const noexcept { return s->value.has_value(); }
    void await_suspend(std::coroutine_handle<> h) const { s->waiter = h; }
    // Moves the answer out, so a state serves a single co_await.
    T await_resume() const { return std::move(*s->value); }
};

}  // namespace

Client::Client(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
    // The backend gets plain pointers to this client, which is why the destructor ends the backend
    // before anything else.
    backend_->setSink(this, this);
}

Client::~Client() {
    // Stops worker threads before the views go.
    backend_.reset();
}

// A failure found before anything is sent. It reaches the caller through the result alone and is
// not reported to the refusal listeners.
WriteResult Client::fail(Status s) {
    auto p = std::make_shared<PendingWrite>();
    p->done = true;
    p->status = std::move(s);
    return Access::result(p);
}

namespace {
QStringList pathsOf(const std::vector<Write>& writes) {
    QStringList out;
    out.reserve(qsizetype(writes.size()));
    for (const Write& w : writes) out << w.collection + u'/' + w.id;
    return out;
}
}  // namespace

WriteResult Client::commit(std::vector<Write> writes, const QString& label) {
    // All writes are checked before any is sent, so one bad value keeps the whole batch from the
    // backend.
    for (const Write& w : writes) {
        Status s = checkWriteData(w.kind, w.data);
        if (!s.ok()) return fail(s);
    }
    auto p = std::make_shared<PendingWrite>();
    auto answer = std::make_shared<Answer<PendingWrite>>(p);
    if (writes.empty()) {
        // Nothing to send; still answered on a later turn like any other write.
        post(this, [answer] { answer->state().finish({}); });
        return Access::result(p);
    }
    // A refusal is told to whoever listens for them as well, before the result is answered.
    std::weak_ptr<Client> weak = weak_from_this();
    // Has to be taken here, as the writes are moved into the backend by the next statement.
    QStringList paths = pathsOf(writes);
    backend_->commit(std::move(writes), label,
                     [answer, weak, label, paths = std::move(paths)](Status s) {
                         // Only what refusedWrite() accepts is told to the refusal listeners; any
                         // other failure goes to the result alone. The client is held weakly, so a
                         // late answer finds either a living client or none, and the result is
                         // answered in both cases.
                         if (refusedWrite(s))
                             if (auto c = weak.lock()) c->report(RefusedWrite{label, s, paths});
                         answer->state().finish(std::move(s));
                     });
    return Access::result(p);
}

void Client::onWriteRefused(QObject* context, std::function<void(const RefusedWrite&)> fn) {
    refusalListeners_.push_back(RefusalListener{context, context != nullptr, std::move(fn)});
}

// Reports a refusal from the label and the writes themselves, for a case with no WriteResult to
// answer here.
void Client::writeRefused(const QString& label, const Status& why, const std::vector<Write>& writes) {
    report(RefusedWrite{label, why, pathsOf(writes)});
}

void Client::report(const RefusedWrite& r) {
    std::erase_if(refusalListeners_, [](const RefusalListener& l) { return l.hasContext && !l.context; });
    // Goes through a copy, because a handler may call onWriteRefused() and so change the list
    // during the loop. The context is tested again for each entry, since an earlier handler may
    // have destroyed it after the clean-up above.
    const auto listeners = refusalListeners_;
    for (const auto& l : listeners)
        if (l.fn && (!l.hasContext || l.context)) l.fn(r);
}

// Looks at shared views only. Views kept for a single listener hold versions without content and
// so are not found here; a view still waiting for its first load gives null as well.
const Client::ViewData* Client::loadedView(const ViewKey& key) const {
    auto it = viewByKey_.find(key);
    if (it == viewByKey_.end()) return nullptr;
    const ViewData& v = views_.at(it->second);
    return v.loaded ? &v : nullptr;
}

// A waiting read holds its client only weakly: a client whose reads are never answered can
// still go, and they then answer Cancelled.
QCoro::Task<Result<DocumentSnapshot>> Client::getDocument(QString collection, QString id, Source source) {
    const std::weak_ptr<Client> weak = weak_from_this();
    using A = std::pair<Result<DocPtr>, SnapshotMetadata>;
    auto st = std::make_shared<ReadState<A>>();
    backend_->readDocumentFrom(collection, id, source,
                               [a = std::make_shared<Answer<ReadState<A>>>(st)](Result<DocPtr> r, SnapshotMetadata m) {
                                   a->state().finish(A(std::move(r), m));
                               });
    // Named awaiters: gcc 12 may destroy a temporary awaiter twice.
    ReadAwaiter<A> awaiter{st};
    A a = co_await awaiter;
    // From here on the client may be gone. Members are reached through self alone, and without it
    // the read answers with what the backend gave.
    const auto self = weak.lock();
    const Result<DocPtr>& r = a.first;
    if (r.ok()) co_return Access::doc(r.value(), SnapshotMetadata{a.second.fromCache, r.value()->pending});
    // Only an unreachable server is stood in for, and only when the caller left the source open. A
    // refusal or any other failure is passed on as it is.
    if (self && source == Source::Default && r.status().code() == Code::Unavailable) {
        // The live copy of a listener stands in for the server.
        for (const ViewKey& k : {ViewKey{collection, id}, ViewKey{collection, {}}}) {
            // The document's own view is tried first, then the view of its whole collection.
            if (const ViewData* v = loadedView(k)) {
                const DocumentSnapshot* f = v->docs->find(id);
                // A loaded view that lacks the document is an answer too: the document does not
                // exist, as far as this client knows.
                DocPtr d = f ? Access::state(*f) : makeMissing(collection, id);
                co_return Access::doc(d, SnapshotMetadata{true, d->pending});
            }
        }
    }
    co_return r.status();
}

QCoro::Task<Result<QuerySnapshot>> Client::getQuery(QString collection, QueryDef q, Source source, PartListener onPart) {
    const std::weak_ptr<Client> weak = weak_from_this();
    using R = Result<std::vector<DocPtr>>;
    struct A {
        R r;
        SnapshotMetadata meta;
        // -1 marks an answer without a change number, from which no listener can start.
        std::int64_t seq = -1;
    };
    auto st = std::make_shared<ReadState<A>>();
    // The answer lives in the backend's callback alone: when that goes unanswered, the read ends.
    const bool whole = !q.filterKey && !q.orderKey && q.limit < 0;
    Backend::Parts parts;
    // Partial runs are passed on for a whole collection only: a filter, an order or a limit is
    // applied once everything has been read.
    if (onPart && whole)
        parts = [onPart = std::move(onPart)](std::vector<DocPtr> run) {
            std::vector<DocumentSnapshot> docs;
            docs.reserve(run.size());
            for (DocPtr& d : run)
                if (d->exists) {
                    // Read before the document is moved into the snapshot on the next line, which
                    // empties the pointer.
                    const SnapshotMetadata meta{false, d->pending};
                    docs.push_back(Access::doc(std::move(d), meta));
                }
            if (!docs.empty()) onPart(std::move(docs));
        };
    // A backend that can resume views answers with the change number its reading stands at; the
    // other branch answers with where the data came from. The partial runs are handed over in the
    // first branch alone.
    if (backend_->resumesViews())
        backend_->readCollectionAt(
            collection,
            [a = std::make_shared<Answer<ReadState<A>>>(st)](R r, std::int64_t seq) { a->state().finish(A{std::move(r), {}, seq}); },
            std::move(parts));
    else
        backend_->readCollectionFrom(collection, source, [a = std::make_shared<Answer<ReadState<A>>>(st)](R r, SnapshotMetadata m) {
            a->state().finish(A{std::move(r), m, -1});
        });
    // Named awaiters: gcc 12 may destroy a temporary awaiter twice.
    ReadAwaiter<A> awaiter{st};
    A a = co_await awaiter;
    const auto self = weak.lock();
    R& r = a.r;
    if (r.ok()) {
        QuerySnapshot snap;
        if (whole) {
            // The documents as read, moved into the snapshot.
            std::vector<DocumentSnapshot> docs;
            docs.reserve(r.value().size());
            for (DocPtr& d : r.value()) {
                if (!d->exists) continue;
                // Taken first because the next line both moves d and needs this flag, and the
                // order in which arguments are evaluated is not fixed.
                const bool pending = d->pending;
                docs.push_back(Access::doc(std::move(d), SnapshotMetadata{a.meta.fromCache, pending}));
            }
            snap = readSnapshot(std::move(docs), a.meta.fromCache);
        } else {
            snap = readSnapshot(runQuery(q, r.value(), a.meta), a.meta.fromCache);
        }
        // Ties the snapshot to the reading it came from, so that a listener given it can ask for
        // later changes only. That needs every document of the collection, a change number and a
        // client that is still there.
        if (whole && a.seq >= 0 && self) {
            auto o = std::make_shared<ReadOrigin>();
            // A plain pointer, as it serves to recognise the client: listen() compares it with
            // itself before it uses the reading.
            o->client = self.get();
            o->collection = collection;
            o->seq = a.seq;
            o->docs = Access::chunks(snap.documents());
            Access::setOrigin(snap, std::move(o));
        }
        co_return snap;
    }
    if (self && source == Source::Default && r.status().code() == Code::Unavailable) {
        if (const ViewData* v = loadedView(ViewKey{collection, {}})) {
            std::vector<DocPtr> docs;
            docs.reserve(std::size_t(v->docs->size));
            v->docs->forEach([&](const DocumentSnapshot& d) { docs.push_back(Access::state(d)); });
            // The query is run over the view's documents, so a filtered read is answered from the
            // copy as well. Everything in it is marked as coming from the cache.
            co_return readSnapshot(runQuery(q, docs, SnapshotMetadata{true, false}), true);
        }
    }
    co_return r.status();
}

// Answers with one entry for each version asked for, in the same order. An entry is null when that
// exact version can no longer be had.
void Backend::readAgain(const QString& collection, std::vector<DocPtr> versions,
                        std::function<void(Result<std::vector<DocPtr>>)> done) {
    // Keeps a document only if it is still what was asked for. Asked at seq 7 and read at seq 9,
    // it has changed since and becomes null, as does one that is gone or that now shows an
    // unconfirmed write.
    auto match = [](const std::vector<DocPtr>& asked, std::vector<DocPtr> read) {
        for (std::size_t i = 0; i < asked.size(); ++i)
            if (!read[i] || !read[i]->exists || read[i]->seq != asked[i]->seq || read[i]->pending) read[i] = nullptr;
        return read;
    };
    // For more than 64 documents a single read of the collection replaces the separate ones: 64
    // are still read one by one, 65 are not.
    if (versions.size() > 64) {
        readCollection(collection, [versions = std::move(versions), match, done = std::move(done)](Result<std::vector<DocPtr>> r) {
            if (!r.ok()) return done(r.status());
            QHash<QString, DocPtr> byId;
            byId.reserve(qsizetype(r.value().size()));
            for (const DocPtr& d : r.value()) byId.insert(d->id, d);
            // Puts the collection's documents back into the order asked for. An identifier that is
            // absent gives a null pointer, which match() leaves null.
            std::vector<DocPtr> read;
            read.reserve(versions.size());
            for (const DocPtr& v : versions) read.push_back(byId.value(v->id));
            done(match(versions, std::move(read)));
        });
        return;
    }
    // Gathers the answers of the separate reads, shared by their callbacks and released with the
    // last of them.
    struct Many {
        std::vector<DocPtr> asked, read;
        std::size_t left = 0;
        Status failed;
        std::function<void(Result<std::vector<DocPtr>>)> done;
    };
    auto m = std::make_shared<Many>();
    // Sized, and the count below set in full, before the first read starts. Each answer then has
    // its place whatever order they come in, and an answer given at once cannot bring the count to
    // 0 too early.
    m->read.resize(versions.size());
    m->left = versions.size();
    m->done = std::move(done);
    m->asked = std::move(versions);
    // With nothing to read no callback would run, so the empty answer is given here.
    if (m->asked.empty()) return m->done(std::vector<DocPtr>());
    for (std::size_t i = 0; i < m->asked.size(); ++i)
        readDocument(collection, m->asked[i]->id, [m, i, match](Result<DocPtr> r) {
            // The first failure is kept, but nothing is answered until every read has come back.
            // With three reads left goes 3, 2, 1, 0, and only the last callback gets past the
            // check, so done runs once.
            if (r.ok()) m->read[i] = r.value();
            else if (m->failed.ok()) m->failed = r.status();
            if (--m->left > 0) return;
            if (!m->failed.ok()) return m->done(m->failed);
            m->done(match(m->asked, std::move(m->read)));
        });
}

QCoro::Task<Result<QList<DocumentSnapshot>>> Client::getAgain(QString collection, QList<DocumentSnapshot> docs) {
    // Documents that have their content answer as they are.
    std::vector<DocPtr> asked;
    for (const DocumentSnapshot& d : docs)
        if (!d.hasData()) asked.push_back(Access::state(d));
    if (asked.empty()) co_return docs;
    using R = Result<std::vector<DocPtr>>;
    struct A {
        R r;
        SnapshotMetadata meta;
    };
    auto st = std::make_shared<ReadState<A>>();
    backend_->readAgain(collection, asked, [a = std::make_shared<Answer<ReadState<A>>>(st)](R r) {
        a->state().finish(A{std::move(r), {}});
    });
    // Named awaiters: gcc 12 may destroy a temporary awaiter twice.
    ReadAwaiter<A> awaiter{st};
    A a = co_await awaiter;
    if (!a.r.ok()) co_return a.r.status();
    QList<DocumentSnapshot> out;
    out.reserve(docs.size());
    // Counts through the answers, which exist only for the documents without content. For A with
    // content and B and C without, B takes answer 0 and C answer 1. The test in the loop must stay
    // the same as the one that filled asked, or contents would land on the wrong documents.
    std::size_t k = 0;
    for (const DocumentSnapshot& d : docs) {
        if (d.hasData()) {
            out.push_back(d);
            continue;
        }
        const DocPtr& read = a.r.value()[k++];
        // A version that could not be read again is left out, so the list may be shorter than the
        // one given. The others keep the metadata they were shown with.
        if (read) out.push_back(Access::doc(withBody(Access::state(d), *read), d.metadata()));
    }
    co_return out;
}

std::shared_ptr<ListenerState> Client::listen(std::shared_ptr<ListenerState> l) {
    l->client = weak_from_this();
    const bool plain = !l->query.filterKey && !l->query.orderKey && l->query.limit < 0;
    // A listener that keeps versions gets a view to itself: a shared view must hold the content
    // that its other listeners, and reads while the server is away, take from it.
    const bool own = l->keepVersions && plain && !l->key.isDocument();
    auto it = viewByKey_.find(l->key);
    std::uint64_t viewId;
    if (own || it == viewByKey_.end()) {
        viewId = nextViewId_++;
        ViewData& v = views_[viewId];
        v.id = viewId;
        v.key = l->key;
        v.versionsOnly = own;
        if (own) {
            l->ownView = viewId;
            // Own views are listed by collection, several to one if need be, and stay out of
            // viewByKey_. Other listeners therefore cannot join them, and forViewsOf() has to look
            // in both places.
            ownViews_.emplace(l->key.collection, viewId);
        } else {
            viewByKey_[l->key] = viewId;
        }
        v.listeners.push_back(l);
        // Moved out of the listener, so the reading does not stay in memory for as long as the
        // listener does.
        const auto from = std::move(l->from);
        // A reading is of use only to the client and the collection it was made from. For any
        // other the view is watched from the start, and its first load brings the first snapshot.
        if (!from || from->client != this || from->collection != l->key.collection || l->key.isDocument()) {
            backend_->watch(viewId, l->key);
            return l;
        }
        // The reading is the view's content as of its change number: its documents are shared
        // (as versions alone, for a listener that keeps versions: it has their content in the
        // reading), and the backend sends only what changed after it.
        if (own) {
            std::vector<DocumentSnapshot> docs;
            if (from->docs) {
                docs.reserve(std::size_t(from->docs->size));
                VersionMaker versions;
                from->docs->forEach([&](const DocumentSnapshot& d) {
                    const DocPtr& st = Access::state(d);
                    // A document with an unconfirmed write keeps its content: when the
                    // confirmation comes, changes() compares the two contents to see whether
                    // anything differs.
                    docs.push_back(st->pending ? d : Access::doc(versions.make(st), d.metadata()));
                });
            }
            v.docs = DocChunks::build(std::move(docs));
        } else {
            v.docs = std::make_shared<DocChunks>(from->docs ? *from->docs : DocChunks());
        }
        // Counted once here and kept up to date by putDoc(), so a delivery need not walk the
        // documents to tell whether writes are pending.
        v.docs->forEach([&](const DocumentSnapshot& d) { v.pending += Access::state(d)->pending ? 1 : 0; });
        // The view has to count as loaded at this change number before the backend is asked for
        // more, as changes() drops whatever reaches a view that is not loaded or is not newer than
        // its number.
        v.loaded = true;
        v.seq = from->seq;
        backend_->watchFrom(viewId, l->key, from->seq);
        // The first snapshot on a later turn, like any listener's.
        if (own) {
            // An own view ends here: it is not in viewByKey_, so the lookup below would not find
            // it. A new shared view goes on and is treated like one that was there before.
            std::weak_ptr<ListenerState> weak = l;
            post(this, [this, viewId, weak] {
                if (auto ls = weak.lock()) deliverFirst(viewId, ls);
            });
            return l;
        }
    }
    it = viewByKey_.find(l->key);
    viewId = it->second;
    ViewData& v = views_[viewId];
    // A listener that has just opened the view is in the list already and must not be told
    // everything twice.
    if (std::find(v.listeners.begin(), v.listeners.end(), l) == v.listeners.end()) v.listeners.push_back(l);
    // A view that is already running has its own content, so the reading is not needed.
    l->from.reset();
    // A view that failed to load also gives its error to a listener that joins later. One with
    // neither content nor error has nothing to say yet; viewLoaded() will reach this listener with
    // the rest.
    if (v.loaded || !v.lastError.ok()) {
        std::weak_ptr<ListenerState> weak = l;
        post(this, [this, viewId, weak] {
            if (auto ls = weak.lock()) deliverFirst(viewId, ls);
        });
    }
    return l;
}

template <class F>
void Client::forViewsOf(const QString& collection, const QString& id, F&& f) {
    // The identifiers are gathered first: the shared view of the collection, that of the document,
    // then the own views. The function is called after the maps have been walked.
    std::vector<std::uint64_t> ids;
    for (const ViewKey& k : {ViewKey{collection, {}}, ViewKey{collection, id}})
        if (auto kit = viewByKey_.find(k); kit != viewByKey_.end()) ids.push_back(kit->second);
    for (auto [o, end] = ownViews_.equal_range(collection); o != end; ++o) ids.push_back(o->second);
    for (std::uint64_t v : ids) f(views_[v]);
}

void Client::deliverFirst(std::uint64_t viewId, const std::shared_ptr<ListenerState>& l) {
    // Keeps the client alive to the end of the call, since a handler may drop the last other hold
    // on it.
    auto self = shared_from_this();
    auto it = views_.find(viewId);
    // Between the posting and this turn the view may have ended, the listener may have been
    // removed, or a round may have brought its first snapshot already.
    if (it == views_.end() || !l->active || l->delivered) return;
    ViewData& v = it->second;
    if (v.loaded) {
        deliver(v, l);
    } else if (!v.lastError.ok() && l->onError) {
        if (!l->hasContext || l->context) l->onError(v.lastError);
    }
}

void Client::removeListener(ListenerState* l) {
    if (!l->active) return;
    // Cleared first: a delivery round goes through a copy of the list, and deliver() skips the
    // listener by this flag.
    l->active = false;
    if (l->ownView) {
        const std::uint64_t viewId = std::exchange(l->ownView, 0);
        // Several own views can stand under one collection, so the entry is found by its view. The
        // loop ends right after the erase, which makes the iterator invalid.
        for (auto [o, end] = ownViews_.equal_range(l->key.collection); o != end; ++o)
            if (o->second == viewId) {
                ownViews_.erase(o);
                break;
            }
        views_.erase(viewId);
        // backend_ is null once the destructor has let it go; there is then nothing to unwatch.
        if (backend_) backend_->unwatch(viewId);
        return;
    }
    auto it = viewByKey_.find(l->key);
    if (it == viewByKey_.end()) return;
    const std::uint64_t viewId = it->second;
    ViewData& v = views_[viewId];
    std::erase_if(v.listeners, [l](const auto& x) { return x.get() == l; });
    // A shared view lives as long as it has listeners. The last one to leave also ends the watch
    // at the backend.
    if (v.listeners.empty()) {
        viewByKey_.erase(it);
        views_.erase(viewId);
        if (backend_) backend_->unwatch(viewId);
    }
}

void Client::rebuildOrdered(ViewData& v) {
    // The flat list serves filtered and ordered queries and is made when one is delivered.
    // putDoc() and a first load mark it stale, so several such listeners in one round share one
    // rebuild.
    if (v.orderedValid) return;
    v.ordered.clear();
    v.ordered.reserve(std::size_t(v.docs->size));
    v.docs->forEach([&](const DocumentSnapshot& d) { v.ordered.push_back(Access::state(d)); });
    v.orderedValid = true;
}

DocumentSnapshot Client::snapshotOf(const ViewData& v, const DocPtr& d) const {
    return Access::doc(d, SnapshotMetadata{v.fromCache, d->pending});
}

// Puts one change into a view: its blocks, the count of pending documents and the record of what
// stood there before. That record keeps the earliest state, so a document added and then changed
// before a delivery is still told as added.
void Client::putDoc(ViewData& v, const DocPtr& d) {
    // Snapshots already handed out keep the blocks they hold.
    if (v.docs.use_count() > 1) v.docs = std::make_shared<DocChunks>(*v.docs);
    std::optional<DocumentSnapshot> old;
    if (!d->exists) {
        old = v.docs->erase(d->id);
        if (v.versionsOnly) v.fresh.erase(d->id);
    } else if (v.versionsOnly && !d->pending) {
        // Its content waits for the delivery that tells of it; the view keeps the version.
        old = v.docs->put(snapshotOf(v, versionOnly(d)));
        // Replaces any content still waiting from an earlier change, so the delivery brings the
        // latest.
        v.fresh.insert_or_assign(d->id, snapshotOf(v, d));
    } else {
        // A document with an unconfirmed write is kept whole even in a view of versions, and needs
        // no separate entry for its content.
        old = v.docs->put(snapshotOf(v, d));
        if (v.versionsOnly) v.fresh.erase(d->id);
    }
    // Takes away the old entry's share and then adds the new one's. A pending document that is
    // confirmed gives 1 - 1 + 0 = 0; one that is written again stays at 1.
    if (old && Access::state(*old)->pending) --v.pending;
    if (d->exists && d->pending) ++v.pending;
    // The first change since the last delivery keeps what that delivery showed.
    v.touched.try_emplace(d->id, std::move(old));
    v.orderedValid = false;
}

void Client::deliver(ViewData& v, const std::shared_ptr<ListenerState>& l, bool inRound) {
    // A handler that ran earlier in the same round may have removed this listener or destroyed its
    // context.
    if (!l->active) return;
    if (l->hasContext && !l->context) return;
    if (l->isDocument) {
        const DocumentSnapshot* f = v.docs->find(l->key.id);
        const DocState* now = f ? Access::state(*f).get() : nullptr;
        // States are compared by address, and null stands for a missing document. A document that
        // does not exist is thus told once, and not again until it appears.
        if (l->delivered && l->last.size() == 1 && l->last[0] == now) return;
        l->last.assign(1, now);
        // Set before the handler is called, so that a delivery set off from inside it sees the
        // state as it now is. The other two kinds of listener do the same.
        l->delivered = true;
        DocPtr d = f ? Access::state(*f) : makeMissing(v.key.collection, l->key.id);
        if (l->onDoc) l->onDoc(Access::doc(d, SnapshotMetadata{v.fromCache, d->pending}));
        return;
    }
    const bool plain = !l->query.filterKey && !l->query.orderKey && l->query.limit < 0;
    if (plain) {
        // The whole collection: the view's own blocks, and what changed since this listener's
        // previous snapshot when it had the view as it stood before this delivery.
        const bool incremental = l->delivered && !v.wholeChanged && l->syncGen + 1 == v.gen;
        QList<DocumentChange> changes;
        // A listener that had the view at gen 4 sees notifyView() raise it to 5, and 4 + 1 == 5
        // lets it have changes. One that missed a round, or got its last snapshot in between, gets
        // the whole list instead.
        if (incremental) {
            changes.reserve(qsizetype(v.touched.size()));
            // A touched document is not always a change: one that was added and removed again
            // since the last delivery has neither a before nor a now and is passed over, as is one
            // that is back at the version and pending flag shown before.
            for (const auto& [id, before] : v.touched) {
                // The view's blocks may hold the bare version; the waiting content takes its
                // place, so that a change arrives with its data.
                const DocumentSnapshot* now = v.docs->find(id);
                if (now && !v.fresh.empty())
                    if (auto f = v.fresh.find(id); f != v.fresh.end()) now = &f->second;
                if (now && before) {
                    if (!Access::state(*now)->pending != !Access::state(*before)->pending || !now->sameVersion(*before))
                        changes.push_back({DocumentChange::Type::Modified, *now});
                } else if (now) {
                    changes.push_back({DocumentChange::Type::Added, *now});
                } else if (before) {
                    changes.push_back({DocumentChange::Type::Removed, *before});
                }
            }
        }
        l->delivered = true;
        // Outside a delivery round the view may hold changes the round has yet to announce:
        // this listener has them already, so its next snapshot cannot be told as changes.
        l->syncGen = inRound || v.touched.empty() ? v.gen : 0;
        const SnapshotMetadata meta{v.fromCache, v.pending > 0};
        // Hands out the view's own blocks. From then on they have a second holder, which makes the
        // next putDoc() work on a copy.
        std::shared_ptr<const DocChunks> docs = v.docs;
        // A snapshot without changes must itself carry the content that is waiting. An incremental
        // one carries it in its changes, and its list holds the versions.
        if (v.versionsOnly && !incremental) docs = withFresh(v);
        if (l->onQuery) l->onQuery(Access::query(Access::list(std::move(docs)), meta, incremental, std::move(changes)));
        return;
    }
    rebuildOrdered(v);
    std::vector<DocumentSnapshot> docs = runQuery(l->query, v.ordered, SnapshotMetadata{v.fromCache, false});
    // The result is remembered as the addresses of its states, in order. If a change falls outside
    // the filter, the same addresses come out in the same order and no snapshot is sent; a new
    // version or another order gives a different list.
    std::vector<const DocState*> now;
    now.reserve(docs.size());
    for (const auto& d : docs) now.push_back(Access::state(d).get());
    if (l->delivered && now == l->last) return;
    l->last = std::move(now);
    l->delivered = true;
    if (l->onQuery) l->onQuery(readSnapshot(std::move(docs), v.fromCache));
}

void Client::notifyView(std::uint64_t viewId) {
    auto it = views_.find(viewId);
    if (it == views_.end()) return;
    // A copy, since handlers may add or remove listeners. For the same reason the view is looked
    // up again before each delivery: removing its last listener erases it.
    const auto targets = it->second.listeners;
    // Raised once for the round and before the first delivery, because deliver() compares it with
    // the gen each listener had last.
    ++it->second.gen;
    for (const auto& l : targets) {
        auto vit = views_.find(viewId);
        if (vit == views_.end()) return;
        deliver(vit->second, l, true);
    }
    if (auto vit = views_.find(viewId); vit != views_.end()) {
        // Cleared only after every listener has been served, as all of them work out their changes
        // from the same record.
        vit->second.touched.clear();
        vit->second.wholeChanged = false;
        // Its listener has had the content: from now on the view holds the versions alone.
        vit->second.fresh.clear();
        vit->second.firstLoad.reset();
    }
}

std::shared_ptr<const DocChunks> Client::withFresh(ViewData& v) {
    // The first load is complete as it stands, with the content of every document.
    if (v.firstLoad) return v.firstLoad;
    if (v.fresh.empty()) return v.docs;
    // The content goes into a copy; put into the view's own blocks it would stay there after the
    // delivery.
    auto out = std::make_shared<DocChunks>(*v.docs);
    for (const auto& [id, d] : v.fresh) out->put(d);
    return out;
}

void Client::viewLoaded(std::uint64_t viewId, const Result<std::vector<DocPtr>>& docs, std::int64_t seq) {
    auto self = shared_from_this();
    auto it = views_.find(viewId);
    // The last listener may have left while the load was under way; its answer is then dropped.
    if (it == views_.end()) return;
    ViewData& v = it->second;
    if (!docs.ok()) {
        // Kept for listeners that join later. What the view showed before stays in place, and its
        // listeners get the error but no new snapshot.
        v.lastError = docs.status();
        const auto targets = v.listeners;
        for (const auto& l : targets) {
            if (!l->active || !l->onError || (l->hasContext && !l->context)) continue;
            l->onError(docs.status());
        }
        return;
    }
    v.lastError = {};
    if (v.loaded) {
        // Loaded again (after a lost connection, say): only what differs counts as changed, and
        // a document still at the version shown keeps its snapshot.
        std::vector<const DocState*> keep;
        for (const DocPtr& d : docs.value()) {
            if (!d->exists) continue;
            const DocumentSnapshot* f = v.docs->find(d->id);
            const DocPtr& had = f ? Access::state(*f) : d;
            // The change number and the pending flag are compared as well as the address: a reload
            // can bring new state objects for versions already shown, and a view of versions holds
            // states of its own in any case.
            if (f && (had == d || (had->seq == d->seq && had->pending == d->pending))) continue;
            putDoc(v, d);
        }
        // Collected first and removed afterwards, because putDoc() changes the blocks that are
        // being walked here.
        std::vector<QString> gone;
        QSet<QString> present;
        present.reserve(qsizetype(docs.value().size()));
        for (const DocPtr& d : docs.value())
            if (d->exists) present.insert(d->id);
        v.docs->forEach([&](const DocumentSnapshot& d) {
            if (!present.contains(Access::state(d)->id)) gone.push_back(Access::state(d)->id);
        });
        for (const QString& id : gone) putDoc(v, makeMissing(v.key.collection, id));
    } else {
        // Loads come in identifier order.
        std::vector<DocumentSnapshot> all, versions;
        VersionMaker versionOf;
        all.reserve(docs.value().size());
        if (v.versionsOnly) versions.reserve(docs.value().size());
        v.pending = 0;
        for (const DocPtr& d : docs.value()) {
            if (!d->exists) continue;
            all.push_back(snapshotOf(v, d));
            // A pending document is shared whole between the two lists; any other goes into the
            // view as its version alone.
            if (v.versionsOnly) versions.push_back(d->pending ? all.back() : snapshotOf(v, versionOf.make(d)));
            if (d->pending) ++v.pending;
        }
        if (v.versionsOnly) {
            // The first snapshot brings every document's content; the view keeps the versions.
            v.firstLoad = DocChunks::build(std::move(all));
            v.docs = DocChunks::build(std::move(versions));
            v.fresh.clear();
        } else {
            v.docs = DocChunks::build(std::move(all));
        }
        // There is no earlier state to compare with, so this round gives every listener the whole
        // list.
        v.wholeChanged = true;
        v.orderedValid = false;
    }
    v.loaded = true;
    // Set before the round: changes up to this number are part of the load, and changes() skips
    // them.
    v.seq = seq;
    notifyView(viewId);
}

void Client::viewSource(std::uint64_t viewId, bool fromCache, bool announce) {
    auto self = shared_from_this();
    auto it = views_.find(viewId);
    if (it == views_.end() || it->second.fromCache == fromCache) return;
    ViewData& v = it->second;
    v.fromCache = fromCache;
    // Every document's snapshot says where it comes from.
    std::vector<DocumentSnapshot> all;
    // The flag sits in each document's snapshot, so all of them are made anew. Their states are
    // shared as before and no content is copied; content still waiting for a delivery gets the
    // same treatment below.
    all.reserve(std::size_t(v.docs->size));
    v.docs->forEach([&](const DocumentSnapshot& d) { all.push_back(snapshotOf(v, Access::state(d))); });
    v.docs = DocChunks::build(std::move(all));
    for (auto& [id, d] : v.fresh) d = snapshotOf(v, Access::state(d));
    if (v.firstLoad) {
        std::vector<DocumentSnapshot> first;
        first.reserve(std::size_t(v.firstLoad->size));
        v.firstLoad->forEach([&](const DocumentSnapshot& d) { first.push_back(snapshotOf(v, Access::state(d))); });
        v.firstLoad = DocChunks::build(std::move(first));
    }
    v.wholeChanged = true;
    // Without an announcement the new flag waits for the next delivery, which wholeChanged turns
    // into a full one. With it, delivered is cleared below: the states are the same objects as
    // before, and document and filtered listeners would otherwise take the snapshot for a repeat.
    if (!v.loaded || !announce) return;
    // A view that turns to this computer's copy, or back to the server, says so once.
    for (auto& l : v.listeners) l->delivered = false;
    notifyView(viewId);
}

void Client::changes(const std::vector<Change>& group) {
    auto self = shared_from_this();
    // Views are told after the whole group has been put in, each of them once. A batch that writes
    // three documents of a collection gives its listeners one snapshot with all three, not three
    // that show it half done.
    std::vector<std::uint64_t> touched;
    for (const Change& c : group) {
        forViewsOf(c->collection, c->id, [&](ViewData& v) {
            // A view loaded at change number 12 already contains change 12 and takes 13 as new.
            if (!v.loaded || c->seq <= v.seq) return;
            if (v.key.isDocument() && v.key.id != c->id) return;
            const DocumentSnapshot* f = v.docs->find(c->id);
            // Holds the state itself, not just the entry, because putDoc() replaces that entry.
            const DocPtr had = f ? Access::state(*f) : nullptr;
            // The same version again, or an older one: nothing to do.
            if (had && had->seq >= c->seq) return;
            // The removal of a document that the view does not hold changes nothing in it.
            if (!c->exists && !had) return;
            // A write of this client confirmed as it was shown: no new snapshot for that.
            const bool confirmed = had && c->exists && had->pending && !c->pending && had->body().same(c->body());
            putDoc(v, c);
            // The view has the confirmed state now and the document stays marked as touched, so
            // the next delivery, whatever causes it, tells of the cleared pending flag.
            if (confirmed) return;
            if (std::find(touched.begin(), touched.end(), v.id) == touched.end()) touched.push_back(v.id);
        });
    }
    // Views are named by identifier, as a handler called for one of them may end another;
    // notifyView() passes over those that are gone.
    for (std::uint64_t id : touched) notifyView(id);
}

}  // namespace detail

}  // namespace docstore
