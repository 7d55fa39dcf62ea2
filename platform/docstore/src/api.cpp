// The public classes: snapshots, references, queries, write results and batches, over the client.
#include "internal.h"

#include "clock/clock.h"

#include <algorithm>

namespace docstore {

using detail::Access;

namespace {
// Starts a listener, or reports an invalid reference's error like any other listener error,
// on a later turn.
ListenerRegistration startListener(const std::shared_ptr<detail::Client>& client,
                                   std::shared_ptr<detail::ListenerState> l, QObject* context, const Status& invalid) {
    // hasContext keeps apart two cases that both read as a null context: no context was asked for,
    // and a context was given and has since been destroyed. The error below goes out in the first
    // case and is dropped in the second.
    l->context = context;
    l->hasContext = context != nullptr;
    if (!invalid.ok()) {
        // Held weakly, so the posted call does not keep the listener: a caller that drops its
        // registration before that turn hears nothing.
        std::weak_ptr<detail::ListenerState> weak = l;
        detail::post(nullptr, [weak, invalid] {
            auto ls = weak.lock();
            if (ls && ls->active && ls->onError && (!ls->hasContext || ls->context)) ls->onError(invalid);
        });
        // The client has not been told of this listener, so its client pointer is still unset.
        // ListenerRegistration::remove() then only clears active, which is enough to silence the
        // posted error.
        return Access::registration(l);
    }
    return Access::registration(client->listen(l));
}
}  // namespace

namespace {
// What an empty snapshot shows: one state for all, made once (lists of snapshots make many).
const detail::DocPtr& noDocument() {
    static const detail::DocPtr none = detail::makeMissing({}, {});
    return none;
}
}  // namespace

DocumentSnapshot::DocumentSnapshot() : s_(noDocument()) {}
QString DocumentSnapshot::id() const { return s_->id; }
QString DocumentSnapshot::path() const {
    // A state without a collection, like the shared one of an empty snapshot, gives its bare
    // identifier and no leading slash. Collection "users" with identifier "42" gives "users/42".
    return s_->collection.isEmpty() ? s_->id : s_->collection + u'/' + s_->id;
}
bool DocumentSnapshot::exists() const { return s_->exists; }
// Comparing the addresses settles the usual case of a shared state. The version settles the other
// one: withoutData() makes a second state that carries the version of the first, and the two must
// count as the same.
bool DocumentSnapshot::sameVersion(const DocumentSnapshot& o) const { return s_ == o.s_ || s_->version == o.s_->version; }
// A missing document counts as having its data, since there is no content that could be read
// again. Client::getAgain relies on this and hands such a document back as it came.
bool DocumentSnapshot::hasData() const { return s_->hasBody() || !s_->exists; }
DocumentSnapshot DocumentSnapshot::withoutData() const {
    if (!s_->hasBody() || !s_->exists) return *this;
    DocumentSnapshot d = *this;
    // A new state is made because the present one is shared with other snapshots. The version is
    // set by hand afterwards; without it sameVersion() would no longer match this copy with the
    // original.
    auto v = std::make_shared<detail::DocState>(*s_);
    v->version = s_->version;
    d.s_ = std::move(v);
    return d;
}
const Map& DocumentSnapshot::data() const { return s_->body().map(); }
bool DocumentSnapshot::contains(const QString& key) const { return s_->body().contains(key); }
QByteArray DocumentSnapshot::utf8(const QString& key) const { return s_->body().utf8(key); }
Value DocumentSnapshot::get(const QString& key) const {
    // Starts as null, which is what the caller gets when find() has nothing to put there.
    Value v;
    s_->body().find(key, v);
    return v;
}

WriteResult::WriteResult() {
    // A result is born done rather than without a state, so status(), wait() and onDone() need no
    // null check and a wait on it ends at once instead of hanging.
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
    // The handle is resumed when the waiters are run, by which time the status must be set, since
    // await_resume() reads it straight away.
    p->waiters.push_back([h] { h.resume(); });
}
Status WriteResult::Awaiter::await_resume() const { return p->status; }

QCoro::Task<Status> WriteResult::wait() const {
    // The coroutine's own hold on the state. The WriteResult it was called on may be gone while it
    // is suspended, so nothing after this line touches the object.
    auto p = p_;
    Awaiter awaiter{p};
    Status s = co_await awaiter;
    co_return s;
}

QCoro::Task<Status> WriteResult::wait(std::chrono::milliseconds limit) const {
    auto p = p_;
    if (p->done) co_return p->status;
    // Races the write's outcome against the clock. Both sides hold the coroutine's handle, and
    // whichever comes first resumes it.
    struct Timed {
        std::shared_ptr<detail::PendingWrite> p;
        std::int64_t ms;
        bool await_ready() const noexcept { return p->done; }
        void await_suspend(std::coroutine_handle<> h) const {
            // Shared by the two callbacks, because resuming a coroutine twice is undefined
            // behaviour. With a limit of 500 ms and an outcome after 200 ms, the waiter sets the
            // flag and resumes; the timer at 500 ms finds it set and does nothing. The flag is set
            // before the resume, so code run from inside the resume cannot set off the other side
            // either.
            auto fired = std::make_shared<bool>(false);
            p->waiters.push_back([h, fired] {
                if (!*fired) { *fired = true; h.resume(); }
            });
            // The timer is not withdrawn when the outcome comes first. It holds the handle and the
            // flag but not the write's state, and looks at the flag before it touches the handle.
            qclock::clock().schedule(ms, nullptr, [h, fired] {
                if (!*fired) { *fired = true; h.resume(); }
            });
        }
        Status await_resume() const {
            // Decided by whether the write is done, not by which side woke the coroutine, so an
            // outcome that has arrived by then wins over the time limit.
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
    // A QPointer turns null when its object is destroyed, so it cannot by itself tell a destroyed
    // context from one that was not given; hasCtx holds that difference.
    QPointer<QObject> ctx = context;
    const bool hasCtx = context != nullptr;
    // Reads the status when it runs, not when it is attached, as there may be no outcome yet at
    // this point.
    auto run = [p, ctx, hasCtx, fn = std::move(fn)] {
        if (hasCtx && !ctx) return;
        if (fn) fn(p->status);
    };
    // Posted even though the outcome is known, so that fn does not run inside the caller's own
    // onDone() call. Otherwise it joins the waiters that run with the outcome.
    if (p->done) detail::post(context, std::move(run));
    else p->waiters.push_back(std::move(run));
}

// Leaves the source empty, so the source's destructor does not end the listener that has moved
// here.
ListenerRegistration::ListenerRegistration(ListenerRegistration&& o) noexcept : s_(std::move(o.s_)) {}
ListenerRegistration& ListenerRegistration::operator=(ListenerRegistration&& o) noexcept {
    if (this != &o) {
        // The listener held so far is ended first. Overwriting the pointer alone would leave it
        // running in its view with nobody holding its registration.
        remove();
        s_ = std::move(o.s_);
    }
    return *this;
}
ListenerRegistration::~ListenerRegistration() { remove(); }

void ListenerRegistration::remove() {
    if (!s_) return;
    // Taken out of the member before the client is called, so a nested call of remove() on the
    // same registration finds nothing left to do.
    auto s = std::move(s_);
    s_.reset();
    if (!s->active) return;
    // Must come before active is cleared: removeListener() returns at once for an inactive
    // listener and would leave it in its view. The assignment after it covers a client that is
    // gone and a listener that was not started.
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
    // Works on a copy, so the query it is called on stays usable as it was. A second call replaces
    // the filter of the first; the two are not combined.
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
    // A negative limit stands for "no limit" further in, so a negative argument is raised to 0:
    // limit(-5) stays a limit of 0 and does not open the query to the whole collection.
    q.limit_ = std::max(0, n);
    return q;
}

QCoro::Task<Result<QuerySnapshot>> Query::get(Source source) const { return get(source, {}); }

QCoro::Task<Result<QuerySnapshot>> Query::get(Source source, PartListener onPart) const {
    if (!isValid()) co_return error();
    // The query may be gone once the read waits; the waiting read holds no client.
    auto task = client_->getQuery(path_, Access::def(*this), source, std::move(onPart));
    auto r = co_await task;
    co_return r;
}

ListenerRegistration Query::addSnapshotListener(QueryListener onNext, ErrorListener onError) const {
    return addSnapshotListener(nullptr, std::move(onNext), std::move(onError));
}

ListenerRegistration Query::addSnapshotListener(QObject* context, QueryListener onNext, ErrorListener onError) const {
    // A default snapshot carries no reading to start from, so the view loads in full.
    return addSnapshotListener(context, QuerySnapshot(), std::move(onNext), std::move(onError));
}

ListenerRegistration Query::addSnapshotListener(QObject* context, const QuerySnapshot& from, QueryListener onNext,
                                                ErrorListener onError) const {
    return addSnapshotListener(context, from, std::move(onNext), std::move(onError), Keep::data);
}

ListenerRegistration Query::addSnapshotListener(QObject* context, const QuerySnapshot& from, QueryListener onNext,
                                                ErrorListener onError, Keep keep) const {
    auto l = std::make_shared<detail::ListenerState>();
    // The key names the collection alone, with or without a filter. Queries over one collection
    // can therefore share one view, and each listener's query is applied when a snapshot is
    // delivered to it.
    l->key = detail::ViewKey{path_, {}};
    l->query = Access::def(*this);
    l->onQuery = std::move(onNext);
    l->onError = std::move(onError);
    // Only an unfiltered, unordered and unlimited query may start from an earlier reading or keep
    // bare versions. The others have to run over the contents of all documents at each delivery;
    // for them both from and keep are passed over.
    const bool whole = !l->query.filterKey && !l->query.orderKey && l->query.limit < 0;
    if (whole) l->from = Access::origin(from);
    l->keepVersions = whole && keep == Keep::versions;
    return startListener(client_, std::move(l), context, error());
}

QCoro::Task<Result<QList<DocumentSnapshot>>> CollectionReference::getAgain(QList<DocumentSnapshot> docs) const {
    if (!isValid()) co_return error();
    auto task = client_->getAgain(path_, std::move(docs));
    auto r = co_await task;
    co_return r;
}

// With no slash in the path lastIndexOf() gives -1, so mid(0) returns all of it: "users" gives
// "users", and "users/42/notes" gives "notes".
QString CollectionReference::id() const { return path_.mid(path_.lastIndexOf(u'/') + 1); }

DocumentReference CollectionReference::document(const QString& id) const {
    Status err = error();
    // The first error is kept: a name is checked only under a reference that is itself valid. The
    // new reference is made either way and carries the error until it is used.
    if (err.ok()) err = validateId(id);
    return Access::document(client_, path_ + u'/' + id, err);
}

DocumentReference CollectionReference::document() const { return document(autoId()); }

CollectionReference::AddResult CollectionReference::add(const Map& data) const {
    // The identifier is chosen before the write is sent, so the caller has the reference at once
    // and need not wait for the outcome.
    DocumentReference doc = document();
    return AddResult(doc.set(data), doc);
}

Status DocumentReference::error() const {
    if (!client_) return {Code::InvalidArgument, QStringLiteral("The reference is not set")};
    return error_;
}

QString DocumentReference::id() const { return path_.mid(path_.lastIndexOf(u'/') + 1); }

CollectionReference DocumentReference::parent() const {
    // Cuts at the last slash, so "users/42" gives "users". The error is handed on, and a parent
    // taken from an invalid reference is invalid too.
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
        // An invalid reference may have no client at all, so its error is answered here as a write
        // that is already done.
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
    // With an identifier in its key the listener gets a view of that one document, apart from any
    // view of the whole collection.
    l->key = detail::ViewKey{coll, id};
    l->onDoc = std::move(onNext);
    l->onError = std::move(onError);
    return startListener(client_, std::move(l), context, error());
}

namespace {
void addToBatch(std::shared_ptr<detail::BatchState>& s, const DocumentReference& doc, detail::Write::Kind kind,
                const Map& data) {
    if (!s) s = std::make_shared<detail::BatchState>();
    // The first error stays and turns every later call into a no-op. The chained calls report
    // nothing themselves; commit() answers with this error and sends none of the writes.
    if (!s->error.ok()) return;
    if (!doc.isValid()) {
        s->error = doc.error();
        return;
    }
    // The batch has no client of its own until its first valid document brings one. A batch that
    // still has no client at commit() therefore has no writes either.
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
WriteBatch& WriteBatch::require(const DocumentReference& doc, const Map& fields) {
    // A requirement goes into the same list as the writes, so it keeps its place among them and
    // counts in size().
    addToBatch(s_, doc, detail::Write::Kind::Require, fields);
    return *this;
}
int WriteBatch::size() const { return s_ ? int(s_->writes.size()) : 0; }

WriteResult WriteBatch::commit(const QString& label) {
    // Even an untouched batch needs a state here, to remember that it was committed.
    if (!s_) s_ = std::make_shared<detail::BatchState>();
    auto fail = [](Status st) {
        auto p = std::make_shared<detail::PendingWrite>();
        p->done = true;
        p->status = std::move(st);
        return Access::result(p);
    };
    // Checked before the batch's own error: a second commit() is told that the batch is spent,
    // even when the first one failed for a bad reference.
    if (s_->committed) return fail({Code::InvalidArgument, QStringLiteral("This batch was already committed")});
    s_->committed = true;
    if (!s_->error.ok()) return fail(s_->error);
    if (!s_->client) {
        // An empty batch: nothing to do, answered at once.
        auto p = std::make_shared<detail::PendingWrite>();
        p->done = true;
        return Access::result(p);
    }
    // Moves the writes out, so size() is 0 from here on.
    return s_->client->commit(std::move(s_->writes), label);
}

Database::Database(std::shared_ptr<detail::Client> d) : d_(std::move(d)) {}
Database::~Database() = default;

CollectionReference Database::collection(const QString& path) const { return Access::collection(d_, path, {}); }
DocumentReference Database::document(const QString& path) const { return Access::document(d_, path, {}); }
WriteBatch Database::batch() const { return WriteBatch(); }
QString Database::backendName() const { return d_->backendName(); }
void Database::onWriteRefused(QObject* context, std::function<void(const RefusedWrite&)> fn) const {
    d_->onWriteRefused(context, std::move(fn));
}

}  // namespace docstore
