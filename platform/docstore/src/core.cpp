// The client core: paths, writes, reads, views and listeners, on the UI thread.
#include "internal.h"

#include "clock/clock.h"
#include "codec.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace docstore {

const char* codeName(Code code) {
    switch (code) {
    case Code::Ok: return "ok";
    case Code::InvalidArgument: return "invalid-argument";
    case Code::NotFound: return "not-found";
    case Code::DeadlineExceeded: return "deadline-exceeded";
    case Code::Unavailable: return "unavailable";
    case Code::PermissionDenied: return "permission-denied";
    case Code::Aborted: return "aborted";
    case Code::Cancelled: return "cancelled";
    case Code::Internal: return "internal";
    }
    return "unknown";
}

QString autoId() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString id(20, Qt::Uninitialized);
    auto* rng = QRandomGenerator::system();
    for (int i = 0; i < 20; ++i) id[i] = QLatin1Char(alphabet[rng->bounded(62)]);
    return id;
}

Status validateId(const QString& id) {
    if (id.isEmpty()) return {Code::InvalidArgument, QStringLiteral("A document or collection name is empty")};
    if (id.contains(u'/'))
        return {Code::InvalidArgument, QStringLiteral("A document or collection name may not contain \"/\"")};
    if (id == QStringLiteral(".") || id == QStringLiteral(".."))
        return {Code::InvalidArgument, QStringLiteral("\".\" and \"..\" are not valid names")};
    for (qsizetype i = 0; i < id.size(); ++i) {
        const QChar c = id.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 < id.size() && id.at(i + 1).isLowSurrogate()) { ++i; continue; }
            return {Code::InvalidArgument, QStringLiteral("A name holds an invalid character")};
        }
        if (c.isLowSurrogate()) return {Code::InvalidArgument, QStringLiteral("A name holds an invalid character")};
    }
    if (id.toUtf8().size() > 1500)
        return {Code::InvalidArgument, QStringLiteral("A document or collection name is longer than 1500 bytes")};
    return {};
}

bool identifierLess(const QString& a, const QString& b) { return detail::idLess(a, b); }

namespace detail {

bool idLess(const QString& a, const QString& b) {
    // UTF-16 order equals code point order except that surrogates (U+D800..DFFF) must
    // sort after U+E000..U+FFFF.
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a.at(i).unicode(), y = b.at(i).unicode();
        if (x == y) continue;
        auto fix = [](char16_t c) -> std::uint32_t {
            if (c >= 0xD800 && c <= 0xDFFF) return c + 0x2000;
            if (c >= 0xE000) return c - 0x800;
            return c;
        };
        return fix(x) < fix(y);
    }
    return a.size() < b.size();
}

void splitDocPath(const QString& path, QString& collection, QString& id) {
    const qsizetype slash = path.lastIndexOf(u'/');
    collection = path.left(slash);
    id = path.mid(slash + 1);
}

Status validatePath(const QString& path, bool wantDocument) {
    if (path.isEmpty()) return {Code::InvalidArgument, QStringLiteral("The path is empty")};
    const QStringList parts = path.split(u'/');
    for (const QString& p : parts) {
        Status s = validateId(p);
        if (!s.ok()) return s;
    }
    const bool isDocument = parts.size() % 2 == 0;
    if (isDocument != wantDocument)
        return {Code::InvalidArgument, wantDocument ? QStringLiteral("The path does not name a document")
                                                    : QStringLiteral("The path does not name a collection")};
    return {};
}

namespace {

bool holdsDelete(const Value& v) {
    if (v.isDeleteField()) return true;
    if (v.isMap())
        for (const Value& x : v.toMap())
            if (holdsDelete(x)) return true;
    if (v.isList())
        for (const Value& x : v.toList())
            if (holdsDelete(x)) return true;
    return false;
}

Value stripDeletes(const Value& v) {
    if (!v.isMap()) return v;
    Map out;
    const Map& m = v.toMap();
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        if (!it.value().isDeleteField()) out.insert(it.key(), stripDeletes(it.value()));
    return Value(std::move(out));
}

void mergeInto(Map& target, const Map& data) {
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        const Value& v = it.value();
        if (v.isDeleteField()) {
            target.remove(it.key());
        } else if (v.isMap() && target.value(it.key()).isMap()) {
            Map inner = target.value(it.key()).toMap();
            mergeInto(inner, v.toMap());
            target.insert(it.key(), Value(std::move(inner)));
        } else {
            target.insert(it.key(), stripDeletes(v));
        }
    }
}

}  // namespace

Result<std::shared_ptr<const Map>> applyWrite(const Write& w, const std::shared_ptr<const Map>& current) {
    switch (w.kind) {
    case Write::Kind::Delete: return std::shared_ptr<const Map>();
    case Write::Kind::Set:
        return std::make_shared<const Map>(w.data);
    case Write::Kind::Merge: {
        Map m = current ? *current : Map();
        mergeInto(m, w.data);
        return std::make_shared<const Map>(std::move(m));
    }
    case Write::Kind::Update: {
        if (!current)
            return Status(Code::NotFound, QStringLiteral("The document to update does not exist"));
        Map m = *current;
        for (auto it = w.data.cbegin(); it != w.data.cend(); ++it) {
            if (it.value().isDeleteField()) m.remove(it.key());
            else m.insert(it.key(), it.value());
        }
        return std::make_shared<const Map>(std::move(m));
    }
    }
    return Status(Code::Internal, QStringLiteral("Unknown write"));
}

namespace {

Status checkWriteData(Write::Kind kind, const Map& data) {
    // Refused now rather than stored as something that could never be read back.
    if (deeperThan(data, kMaxDocumentDepth))
        return {Code::InvalidArgument, QStringLiteral("A document may nest maps and lists at most %1 levels deep").arg(kMaxDocumentDepth)};
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        const Value& v = it.value();
        if (kind == Write::Kind::Set && holdsDelete(v))
            return {Code::InvalidArgument, QStringLiteral("A field can only be deleted by a merge or an update")};
        if (kind == Write::Kind::Update && !v.isDeleteField() && holdsDelete(v))
            return {Code::InvalidArgument, QStringLiteral("A field deletion can only stand at the top of an update")};
        if (v.isList())
            for (const Value& x : v.toList())
                if (holdsDelete(x))
                    return {Code::InvalidArgument, QStringLiteral("A field deletion cannot stand inside a list")};
    }
    return {};
}

int typeRank(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null: return 0;
    case Value::Type::Bool: return 1;
    case Value::Type::Int:
    case Value::Type::Double: return 2;
    case Value::Type::String: return 3;
    case Value::Type::List: return 4;
    case Value::Type::Map: return 5;
    case Value::Type::DeleteField: return 6;
    }
    return 7;
}

int compareNumbers(const Value& a, const Value& b) {
    if (a.isInt() && b.isInt()) return a.toInt() < b.toInt() ? -1 : a.toInt() > b.toInt() ? 1 : 0;
    const double x = a.toDouble(), y = b.toDouble();
    if (std::isnan(x) || std::isnan(y)) return std::isnan(x) ? (std::isnan(y) ? 0 : -1) : 1;
    if (x < y) return -1;
    if (x > y) return 1;
    // Equal as doubles: decide exactly when one is a large integer.
    if (a.isInt() != b.isInt()) {
        const std::int64_t i = a.isInt() ? a.toInt() : b.toInt();
        const double d = a.isInt() ? b.toDouble() : a.toDouble();
        if (d >= 9223372036854775808.0) return a.isInt() ? -1 : 1;
        const auto di = static_cast<std::int64_t>(d);
        const int c = i < di ? -1 : i > di ? 1 : 0;
        return a.isInt() ? c : -c;
    }
    return 0;
}

int compareValues(const Value& a, const Value& b) {
    const int ra = typeRank(a), rb = typeRank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    switch (a.type()) {
    case Value::Type::Bool: return int(a.toBool()) - int(b.toBool());
    case Value::Type::Int:
    case Value::Type::Double: return compareNumbers(a, b);
    case Value::Type::String: {
        const QString x = a.toString(), y = b.toString();
        return idLess(x, y) ? -1 : idLess(y, x) ? 1 : 0;
    }
    case Value::Type::List: {
        const List &x = a.toList(), &y = b.toList();
        for (qsizetype i = 0; i < std::min(x.size(), y.size()); ++i)
            if (int c = compareValues(x[i], y[i])) return c;
        return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
    }
    case Value::Type::Map: {
        const Map &x = a.toMap(), &y = b.toMap();
        auto ix = x.cbegin(), iy = y.cbegin();
        for (; ix != x.cend() && iy != y.cend(); ++ix, ++iy) {
            if (ix.key() != iy.key()) return idLess(ix.key(), iy.key()) ? -1 : 1;
            if (int c = compareValues(ix.value(), iy.value())) return c;
        }
        return ix != x.cend() ? 1 : iy != y.cend() ? -1 : 0;
    }
    default: return 0;
    }
}

}  // namespace

std::vector<DocumentSnapshot> runQuery(const QueryDef& q, const std::vector<DocPtr>& docs, SnapshotMetadata meta) {
    if (!q.filterKey && !q.orderKey && q.limit < 0) {
        std::vector<DocumentSnapshot> out;
        out.reserve(docs.size());
        for (const DocPtr& d : docs)
            if (d->exists) out.push_back(Access::doc(d, SnapshotMetadata{meta.fromCache, d->pending}));
        return out;
    }
    // Each document's ordering value is read once, not at every comparison.
    struct Pick {
        const DocPtr* doc;
        Value order;
    };
    std::vector<Pick> picked;
    picked.reserve(docs.size());
    for (const DocPtr& d : docs) {
        if (!d->exists) continue;
        if (q.filterKey) {
            Value v;
            if (!d->body.find(*q.filterKey, v) || compareValues(v, q.filterValue) != 0) continue;
        }
        Pick p{&d, {}};
        if (q.orderKey && !d->body.find(*q.orderKey, p.order)) continue;
        picked.push_back(std::move(p));
    }
    if (q.orderKey) {
        const bool desc = q.descending;
        std::stable_sort(picked.begin(), picked.end(), [&](const Pick& a, const Pick& b) {
            int c = compareValues(a.order, b.order);
            if (c == 0) c = idLess((*a.doc)->id, (*b.doc)->id) ? -1 : idLess((*b.doc)->id, (*a.doc)->id) ? 1 : 0;
            return desc ? c > 0 : c < 0;
        });
    }
    if (q.limit >= 0 && picked.size() > std::size_t(q.limit)) picked.resize(q.limit);
    std::vector<DocumentSnapshot> out;
    out.reserve(picked.size());
    for (const Pick& p : picked) out.push_back(Access::doc(*p.doc, SnapshotMetadata{meta.fromCache, (*p.doc)->pending}));
    return out;
}

void post(QObject* context, std::function<void()> fn) {
    QObject* target = context ? context : QCoreApplication::instance();
    if (!target) return;
    QMetaObject::invokeMethod(target, std::move(fn), Qt::QueuedConnection);
}

void PendingWrite::finish(Status s) {
    if (done) return;
    done = true;
    status = std::move(s);
    auto w = std::move(waiters);
    waiters.clear();
    for (auto& f : w) f();
}

QueryDef Access::def(const Query& q) {
    QueryDef d;
    if (q.filter_) {
        d.filterKey = q.filter_->key;
        d.filterValue = q.filter_->value;
    }
    d.orderKey = q.orderKey_;
    d.descending = q.descending_;
    d.limit = q.limit_;
    return d;
}

CollectionReference Access::collection(std::shared_ptr<Client> c, const QString& path, Status err) {
    CollectionReference r;
    r.client_ = std::move(c);
    r.path_ = path;
    r.error_ = err.ok() ? validatePath(path, false) : err;
    return r;
}

DocumentReference Access::document(std::shared_ptr<Client> c, const QString& path, Status err) {
    DocumentReference r;
    r.client_ = std::move(c);
    r.path_ = path;
    r.error_ = err.ok() ? validatePath(path, true) : err;
    return r;
}

// ---- reads -------------------------------------------------------------------------

namespace {

// A query's metadata: pending when any of its documents is.
SnapshotMetadata queryMeta(bool fromCache, const std::vector<DocumentSnapshot>& docs) {
    SnapshotMetadata m{fromCache, false};
    for (const auto& d : docs)
        if (d.metadata().hasPendingWrites) m.hasPendingWrites = true;
    return m;
}

QuerySnapshot readSnapshot(std::vector<DocumentSnapshot> docs, bool fromCache) {
    const SnapshotMetadata meta = queryMeta(fromCache, docs);
    return Access::query(Access::list(DocChunks::build(std::move(docs))), meta);
}

template <class T>
struct ReadState {
    std::optional<T> value;
    std::coroutine_handle<> waiter;
    void finish(T v) {
        if (value) return;
        value.emplace(std::move(v));
        if (auto h = std::exchange(waiter, nullptr)) h.resume();
    }
    bool isDone() const { return value.has_value(); }
    void cancel(Status s) { finish(T(std::move(s), SnapshotMetadata{})); }
};

template <class T>
struct ReadAwaiter {
    std::shared_ptr<ReadState<T>> s;
    bool await_ready() const noexcept { return s->value.has_value(); }
    void await_suspend(std::coroutine_handle<> h) const { s->waiter = h; }
    T await_resume() const { return std::move(*s->value); }
};

}  // namespace

Client::Client(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
    backend_->setSink(this, this);
}

Client::~Client() {
    // Stops worker threads before the views go.
    backend_.reset();
}

WriteResult Client::fail(Status s) {
    auto p = std::make_shared<PendingWrite>();
    p->done = true;
    p->status = std::move(s);
    return Access::result(p);
}

WriteResult Client::commit(std::vector<Write> writes) {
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
    backend_->commit(std::move(writes), [answer](Status s) { answer->state().finish(std::move(s)); });
    return Access::result(p);
}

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
    const auto self = weak.lock();
    const Result<DocPtr>& r = a.first;
    if (r.ok()) co_return Access::doc(r.value(), SnapshotMetadata{a.second.fromCache, r.value()->pending});
    if (self && source == Source::Default && r.status().code() == Code::Unavailable) {
        // The live copy of a listener stands in for the server.
        for (const ViewKey& k : {ViewKey{collection, id}, ViewKey{collection, {}}}) {
            if (const ViewData* v = loadedView(k)) {
                const DocumentSnapshot* f = v->docs->find(id);
                DocPtr d = f ? Access::state(*f) : makeMissing(collection, id);
                co_return Access::doc(d, SnapshotMetadata{true, d->pending});
            }
        }
    }
    co_return r.status();
}

QCoro::Task<Result<QuerySnapshot>> Client::getQuery(QString collection, QueryDef q, Source source) {
    const std::weak_ptr<Client> weak = weak_from_this();
    using R = Result<std::vector<DocPtr>>;
    struct A {
        R r;
        SnapshotMetadata meta;
        std::int64_t seq = -1;
    };
    auto st = std::make_shared<ReadState<A>>();
    // The answer lives in the backend's callback alone: when that goes unanswered, the read ends.
    if (backend_->resumesViews())
        backend_->readCollectionAt(collection, [a = std::make_shared<Answer<ReadState<A>>>(st)](R r, std::int64_t seq) {
            a->state().finish(A{std::move(r), {}, seq});
        });
    else
        backend_->readCollectionFrom(collection, source, [a = std::make_shared<Answer<ReadState<A>>>(st)](R r, SnapshotMetadata m) {
            a->state().finish(A{std::move(r), m, -1});
        });
    // Named awaiters: gcc 12 may destroy a temporary awaiter twice.
    ReadAwaiter<A> awaiter{st};
    A a = co_await awaiter;
    const auto self = weak.lock();
    const R& r = a.r;
    if (r.ok()) {
        QuerySnapshot snap = readSnapshot(runQuery(q, r.value(), a.meta), a.meta.fromCache);
        const bool whole = !q.filterKey && !q.orderKey && q.limit < 0;
        if (whole && a.seq >= 0 && self) {
            auto o = std::make_shared<ReadOrigin>();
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
            co_return readSnapshot(runQuery(q, docs, SnapshotMetadata{true, false}), true);
        }
    }
    co_return r.status();
}

// ---- views and listeners -------------------------------------------------------------

std::shared_ptr<ListenerState> Client::listen(std::shared_ptr<ListenerState> l) {
    l->client = weak_from_this();
    auto it = viewByKey_.find(l->key);
    std::uint64_t viewId;
    if (it == viewByKey_.end()) {
        viewId = nextViewId_++;
        ViewData& v = views_[viewId];
        v.id = viewId;
        v.key = l->key;
        viewByKey_[l->key] = viewId;
        v.listeners.push_back(l);
        const auto from = std::move(l->from);
        if (!from || from->client != this || from->collection != l->key.collection || l->key.isDocument()) {
            backend_->watch(viewId, l->key);
            return l;
        }
        // The reading is the view's content as of its change number: its documents are shared,
        // and the backend sends only what changed after it.
        v.docs = std::make_shared<DocChunks>(from->docs ? *from->docs : DocChunks());
        v.docs->forEach([&](const DocumentSnapshot& d) { v.pending += Access::state(d)->pending ? 1 : 0; });
        v.loaded = true;
        v.seq = from->seq;
        backend_->watchFrom(viewId, l->key, from->seq);
        // The first snapshot on a later turn, like any listener's.
    }
    it = viewByKey_.find(l->key);
    viewId = it->second;
    ViewData& v = views_[viewId];
    if (std::find(v.listeners.begin(), v.listeners.end(), l) == v.listeners.end()) v.listeners.push_back(l);
    l->from.reset();
    if (v.loaded || !v.lastError.ok()) {
        std::weak_ptr<ListenerState> weak = l;
        post(this, [this, viewId, weak] {
            if (auto ls = weak.lock()) deliverFirst(viewId, ls);
        });
    }
    return l;
}

void Client::deliverFirst(std::uint64_t viewId, const std::shared_ptr<ListenerState>& l) {
    auto self = shared_from_this();
    auto it = views_.find(viewId);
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
    l->active = false;
    auto it = viewByKey_.find(l->key);
    if (it == viewByKey_.end()) return;
    const std::uint64_t viewId = it->second;
    ViewData& v = views_[viewId];
    std::erase_if(v.listeners, [l](const auto& x) { return x.get() == l; });
    if (v.listeners.empty()) {
        viewByKey_.erase(it);
        views_.erase(viewId);
        if (backend_) backend_->unwatch(viewId);
    }
}

void Client::rebuildOrdered(ViewData& v) {
    if (v.orderedValid) return;
    v.ordered.clear();
    v.ordered.reserve(std::size_t(v.docs->size));
    v.docs->forEach([&](const DocumentSnapshot& d) { v.ordered.push_back(Access::state(d)); });
    v.orderedValid = true;
}

DocumentSnapshot Client::snapshotOf(const ViewData& v, const DocPtr& d) const {
    return Access::doc(d, SnapshotMetadata{v.fromCache, d->pending});
}

void Client::putDoc(ViewData& v, const DocPtr& d) {
    // Snapshots already handed out keep the blocks they hold.
    if (v.docs.use_count() > 1) v.docs = std::make_shared<DocChunks>(*v.docs);
    std::optional<DocumentSnapshot> old = d->exists ? v.docs->put(snapshotOf(v, d)) : v.docs->erase(d->id);
    if (old && Access::state(*old)->pending) --v.pending;
    if (d->exists && d->pending) ++v.pending;
    // The first change since the last delivery keeps what that delivery showed.
    v.touched.try_emplace(d->id, std::move(old));
    v.orderedValid = false;
}

void Client::deliver(ViewData& v, const std::shared_ptr<ListenerState>& l, bool inRound) {
    if (!l->active) return;
    if (l->hasContext && !l->context) return;
    if (l->isDocument) {
        const DocumentSnapshot* f = v.docs->find(l->key.id);
        const DocState* now = f ? Access::state(*f).get() : nullptr;
        if (l->delivered && l->last.size() == 1 && l->last[0] == now) return;
        l->last.assign(1, now);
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
        if (incremental) {
            changes.reserve(qsizetype(v.touched.size()));
            for (const auto& [id, before] : v.touched) {
                const DocumentSnapshot* now = v.docs->find(id);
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
        if (l->onQuery) l->onQuery(Access::query(Access::list(v.docs), meta, incremental, std::move(changes)));
        return;
    }
    rebuildOrdered(v);
    std::vector<DocumentSnapshot> docs = runQuery(l->query, v.ordered, SnapshotMetadata{v.fromCache, false});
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
    const auto targets = it->second.listeners;
    ++it->second.gen;
    for (const auto& l : targets) {
        auto vit = views_.find(viewId);
        if (vit == views_.end()) return;
        deliver(vit->second, l, true);
    }
    if (auto vit = views_.find(viewId); vit != views_.end()) {
        vit->second.touched.clear();
        vit->second.wholeChanged = false;
    }
}

void Client::viewLoaded(std::uint64_t viewId, const Result<std::vector<DocPtr>>& docs, std::int64_t seq) {
    auto self = shared_from_this();
    auto it = views_.find(viewId);
    if (it == views_.end()) return;
    ViewData& v = it->second;
    if (!docs.ok()) {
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
            if (f && (had == d || (had->seq == d->seq && had->pending == d->pending))) continue;
            putDoc(v, d);
        }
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
        std::vector<DocumentSnapshot> all;
        all.reserve(docs.value().size());
        v.pending = 0;
        for (const DocPtr& d : docs.value()) {
            if (!d->exists) continue;
            all.push_back(snapshotOf(v, d));
            if (d->pending) ++v.pending;
        }
        v.docs = DocChunks::build(std::move(all));
        v.wholeChanged = true;
        v.orderedValid = false;
    }
    v.loaded = true;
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
    all.reserve(std::size_t(v.docs->size));
    v.docs->forEach([&](const DocumentSnapshot& d) { all.push_back(snapshotOf(v, Access::state(d))); });
    v.docs = DocChunks::build(std::move(all));
    v.wholeChanged = true;
    if (!v.loaded || !announce) return;
    // A view that turns to this computer's copy, or back to the server, says so once.
    for (auto& l : v.listeners) l->delivered = false;
    notifyView(viewId);
}

void Client::changes(const std::vector<Change>& group) {
    auto self = shared_from_this();
    std::vector<std::uint64_t> touched;
    for (const Change& c : group) {
        for (const ViewKey& k : {ViewKey{c->collection, {}}, ViewKey{c->collection, c->id}}) {
            auto kit = viewByKey_.find(k);
            if (kit == viewByKey_.end()) continue;
            ViewData& v = views_[kit->second];
            if (!v.loaded || c->seq <= v.seq) continue;
            const DocumentSnapshot* f = v.docs->find(c->id);
            const DocPtr had = f ? Access::state(*f) : nullptr;
            // The same version again, or an older one: nothing to do.
            if (had && had->seq >= c->seq) continue;
            if (!c->exists && !had) continue;
            // A write of this client confirmed as it was shown: no new snapshot for that.
            const bool confirmed = had && c->exists && had->pending && !c->pending && had->body.same(c->body);
            putDoc(v, c);
            if (confirmed) continue;
            if (std::find(touched.begin(), touched.end(), v.id) == touched.end()) touched.push_back(v.id);
        }
    }
    for (std::uint64_t id : touched) notifyView(id);
}

}  // namespace detail

// ---- public classes ------------------------------------------------------------------

using detail::Access;

namespace {
// Starts a listener, or reports an invalid reference's error like any other listener error,
// on a later turn.
ListenerRegistration startListener(const std::shared_ptr<detail::Client>& client,
                                   std::shared_ptr<detail::ListenerState> l, QObject* context, const Status& invalid) {
    l->context = context;
    l->hasContext = context != nullptr;
    if (!invalid.ok()) {
        std::weak_ptr<detail::ListenerState> weak = l;
        detail::post(nullptr, [weak, invalid] {
            auto ls = weak.lock();
            if (ls && ls->active && ls->onError && (!ls->hasContext || ls->context)) ls->onError(invalid);
        });
        return Access::registration(l);
    }
    return Access::registration(client->listen(l));
}
}  // namespace

DocumentSnapshot::DocumentSnapshot() : s_(detail::makeMissing({}, {})) {}
QString DocumentSnapshot::id() const { return s_->id; }
QString DocumentSnapshot::path() const {
    return s_->collection.isEmpty() ? s_->id : s_->collection + u'/' + s_->id;
}
bool DocumentSnapshot::exists() const { return s_->exists; }
const Map& DocumentSnapshot::data() const { return s_->body.map(); }
bool DocumentSnapshot::contains(const QString& key) const { return s_->body.contains(key); }
QByteArray DocumentSnapshot::utf8(const QString& key) const { return s_->body.utf8(key); }
Value DocumentSnapshot::get(const QString& key) const {
    Value v;
    s_->body.find(key, v);
    return v;
}

WriteResult::WriteResult() {
    p_ = std::make_shared<detail::PendingWrite>();
    p_->done = true;
    p_->status = Status(Code::Internal, QStringLiteral("No write was made"));
}

bool WriteResult::isDone() const { return p_->done; }
Status WriteResult::status() const {
    return p_->done ? p_->status : Status(Code::DeadlineExceeded, QStringLiteral("The database has not confirmed the change yet"));
}

bool WriteResult::Awaiter::await_ready() const noexcept { return p->done; }
void WriteResult::Awaiter::await_suspend(std::coroutine_handle<> h) const {
    p->waiters.push_back([h] { h.resume(); });
}
Status WriteResult::Awaiter::await_resume() const { return p->status; }

QCoro::Task<Status> WriteResult::wait() const {
    auto p = p_;
    Awaiter awaiter{p};
    Status s = co_await awaiter;
    co_return s;
}

QCoro::Task<Status> WriteResult::wait(std::chrono::milliseconds limit) const {
    auto p = p_;
    if (p->done) co_return p->status;
    struct Timed {
        std::shared_ptr<detail::PendingWrite> p;
        std::int64_t ms;
        bool await_ready() const noexcept { return p->done; }
        void await_suspend(std::coroutine_handle<> h) const {
            auto fired = std::make_shared<bool>(false);
            p->waiters.push_back([h, fired] {
                if (!*fired) { *fired = true; h.resume(); }
            });
            qclock::clock().schedule(ms, nullptr, [h, fired] {
                if (!*fired) { *fired = true; h.resume(); }
            });
        }
        Status await_resume() const {
            return p->done ? p->status
                           : Status(Code::DeadlineExceeded, QStringLiteral("The database did not confirm the change in time"));
        }
    };
    Timed awaiter{p, limit.count()};
    Status s = co_await awaiter;
    co_return s;
}

void WriteResult::onDone(std::function<void(const Status&)> fn) const { onDone(nullptr, std::move(fn)); }

void WriteResult::onDone(QObject* context, std::function<void(const Status&)> fn) const {
    auto p = p_;
    QPointer<QObject> ctx = context;
    const bool hasCtx = context != nullptr;
    auto run = [p, ctx, hasCtx, fn = std::move(fn)] {
        if (hasCtx && !ctx) return;
        if (fn) fn(p->status);
    };
    if (p->done) detail::post(context, std::move(run));
    else p->waiters.push_back(std::move(run));
}

ListenerRegistration::ListenerRegistration(ListenerRegistration&& o) noexcept : s_(std::move(o.s_)) {}
ListenerRegistration& ListenerRegistration::operator=(ListenerRegistration&& o) noexcept {
    if (this != &o) {
        remove();
        s_ = std::move(o.s_);
    }
    return *this;
}
ListenerRegistration::~ListenerRegistration() { remove(); }

void ListenerRegistration::remove() {
    if (!s_) return;
    auto s = std::move(s_);
    s_.reset();
    if (!s->active) return;
    if (auto c = s->client.lock()) c->removeListener(s.get());
    s->active = false;
}

bool ListenerRegistration::isActive() const { return s_ && s_->active; }

Status Query::error() const {
    if (!client_) return {Code::InvalidArgument, QStringLiteral("The reference is not set")};
    return error_;
}

Query Query::where(const QString& key, const Value& equals) const {
    Query q = *this;
    q.filter_ = Filter{key, equals};
    return q;
}

Query Query::orderBy(const QString& key, bool descending) const {
    Query q = *this;
    q.orderKey_ = key;
    q.descending_ = descending;
    return q;
}

Query Query::limit(int n) const {
    Query q = *this;
    q.limit_ = std::max(0, n);
    return q;
}

QCoro::Task<Result<QuerySnapshot>> Query::get(Source source) const {
    if (!isValid()) co_return error();
    // The query may be gone once the read waits; the waiting read holds no client.
    auto task = client_->getQuery(path_, Access::def(*this), source);
    auto r = co_await task;
    co_return r;
}

ListenerRegistration Query::addSnapshotListener(QueryListener onNext, ErrorListener onError) const {
    return addSnapshotListener(nullptr, std::move(onNext), std::move(onError));
}

ListenerRegistration Query::addSnapshotListener(QObject* context, QueryListener onNext, ErrorListener onError) const {
    return addSnapshotListener(context, QuerySnapshot(), std::move(onNext), std::move(onError));
}

ListenerRegistration Query::addSnapshotListener(QObject* context, const QuerySnapshot& from, QueryListener onNext,
                                                ErrorListener onError) const {
    auto l = std::make_shared<detail::ListenerState>();
    l->key = detail::ViewKey{path_, {}};
    l->query = Access::def(*this);
    l->onQuery = std::move(onNext);
    l->onError = std::move(onError);
    const bool whole = !l->query.filterKey && !l->query.orderKey && l->query.limit < 0;
    if (whole) l->from = Access::origin(from);
    return startListener(client_, std::move(l), context, error());
}

QString CollectionReference::id() const { return path_.mid(path_.lastIndexOf(u'/') + 1); }

DocumentReference CollectionReference::document(const QString& id) const {
    Status err = error();
    if (err.ok()) err = validateId(id);
    return Access::document(client_, path_ + u'/' + id, err);
}

DocumentReference CollectionReference::document() const { return document(autoId()); }

CollectionReference::AddResult CollectionReference::add(const Map& data) const {
    DocumentReference doc = document();
    return AddResult(doc.set(data), doc);
}

Status DocumentReference::error() const {
    if (!client_) return {Code::InvalidArgument, QStringLiteral("The reference is not set")};
    return error_;
}

QString DocumentReference::id() const { return path_.mid(path_.lastIndexOf(u'/') + 1); }

CollectionReference DocumentReference::parent() const {
    return Access::collection(client_, path_.left(path_.lastIndexOf(u'/')), error());
}

CollectionReference DocumentReference::collection(const QString& name) const {
    Status err = error();
    if (err.ok()) err = validateId(name);
    return Access::collection(client_, path_ + u'/' + name, err);
}

namespace {
WriteResult single(const DocumentReference& ref, detail::Write::Kind kind, const Map& data) {
    if (!ref.isValid()) {
        auto p = std::make_shared<detail::PendingWrite>();
        p->done = true;
        p->status = ref.error();
        return Access::result(p);
    }
    detail::Write w;
    w.kind = kind;
    detail::splitDocPath(Access::path(ref), w.collection, w.id);
    w.data = data;
    std::vector<detail::Write> ws;
    ws.push_back(std::move(w));
    return Access::client(ref)->commit(std::move(ws));
}
}  // namespace

WriteResult DocumentReference::set(const Map& data, bool merge) const {
    return single(*this, merge ? detail::Write::Kind::Merge : detail::Write::Kind::Set, data);
}
WriteResult DocumentReference::update(const Map& data) const { return single(*this, detail::Write::Kind::Update, data); }
WriteResult DocumentReference::remove() const { return single(*this, detail::Write::Kind::Delete, {}); }

QCoro::Task<Result<DocumentSnapshot>> DocumentReference::get(Source source) const {
    if (!isValid()) co_return error();
    QString coll, id;
    detail::splitDocPath(path_, coll, id);
    // The reference may be gone once the read waits; the waiting read holds no client.
    auto task = client_->getDocument(coll, id, source);
    auto r = co_await task;
    co_return r;
}

ListenerRegistration DocumentReference::addSnapshotListener(DocumentListener onNext, ErrorListener onError) const {
    return addSnapshotListener(nullptr, std::move(onNext), std::move(onError));
}

ListenerRegistration DocumentReference::addSnapshotListener(QObject* context, DocumentListener onNext,
                                                            ErrorListener onError) const {
    auto l = std::make_shared<detail::ListenerState>();
    l->isDocument = true;
    QString coll, id;
    detail::splitDocPath(path_, coll, id);
    l->key = detail::ViewKey{coll, id};
    l->onDoc = std::move(onNext);
    l->onError = std::move(onError);
    return startListener(client_, std::move(l), context, error());
}

namespace {
void addToBatch(std::shared_ptr<detail::BatchState>& s, const DocumentReference& doc, detail::Write::Kind kind,
                const Map& data) {
    if (!s) s = std::make_shared<detail::BatchState>();
    if (!s->error.ok()) return;
    if (!doc.isValid()) {
        s->error = doc.error();
        return;
    }
    if (!s->client) s->client = Access::client(doc);
    detail::Write w;
    w.kind = kind;
    detail::splitDocPath(Access::path(doc), w.collection, w.id);
    w.data = data;
    s->writes.push_back(std::move(w));
}
}  // namespace

WriteBatch& WriteBatch::set(const DocumentReference& doc, const Map& data, bool merge) {
    addToBatch(s_, doc, merge ? detail::Write::Kind::Merge : detail::Write::Kind::Set, data);
    return *this;
}
WriteBatch& WriteBatch::update(const DocumentReference& doc, const Map& data) {
    addToBatch(s_, doc, detail::Write::Kind::Update, data);
    return *this;
}
WriteBatch& WriteBatch::remove(const DocumentReference& doc) {
    addToBatch(s_, doc, detail::Write::Kind::Delete, {});
    return *this;
}
int WriteBatch::size() const { return s_ ? int(s_->writes.size()) : 0; }

WriteResult WriteBatch::commit() {
    if (!s_) s_ = std::make_shared<detail::BatchState>();
    auto fail = [](Status st) {
        auto p = std::make_shared<detail::PendingWrite>();
        p->done = true;
        p->status = std::move(st);
        return Access::result(p);
    };
    if (s_->committed) return fail({Code::InvalidArgument, QStringLiteral("This batch was already committed")});
    s_->committed = true;
    if (!s_->error.ok()) return fail(s_->error);
    if (!s_->client) {
        // An empty batch: nothing to do, answered at once.
        auto p = std::make_shared<detail::PendingWrite>();
        p->done = true;
        return Access::result(p);
    }
    return s_->client->commit(std::move(s_->writes));
}

Database::Database(std::shared_ptr<detail::Client> d) : d_(std::move(d)) {}
Database::~Database() = default;

CollectionReference Database::collection(const QString& path) const { return Access::collection(d_, path, {}); }
DocumentReference Database::document(const QString& path) const { return Access::document(d_, path, {}); }
WriteBatch Database::batch() const { return WriteBatch(); }
QString Database::backendName() const { return d_->backendName(); }

}  // namespace docstore
