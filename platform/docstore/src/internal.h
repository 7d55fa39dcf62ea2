#pragma once
// Internals shared by the client core and the backends.
#include "codec.h"
#include "docstore/docstore.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace docstore::detail {

// A document's content. Read from the database it is the stored encoding itself, one block,
// whose values are read when asked for; the map is made only for whoever wants it whole.
// Made on one thread and then read by others.
class Body {
public:
    Body() = default;  // empty
    explicit Body(std::shared_ptr<const Map> map);
    // An encoding that is not valid gives an empty body.
    static Body fromEncoded(QByteArray encoded);
    // An encoding that is a part of a block many documents share (they were read together).
    static Body inBlock(std::shared_ptr<const QByteArray> block, qsizetype at, qsizetype size);
    Body(const Body& o);
    Body(Body&& o) noexcept;  // only before it is shared
    Body& operator=(const Body&) = delete;

    const Map& map() const;
    std::shared_ptr<const Map> mapPtr() const;
    // False when the key is absent.
    bool find(const QString& key, Value& out) const;
    bool contains(const QString& key) const;
    // A text value as stored, in UTF-8, without making the text (empty unless a text).
    QByteArray utf8(const QString& key) const;
    // The stored form (the block as read, or the map encoded).
    QByteArray encoded() const;
    // The same content (the same bytes, else the same values).
    bool same(const Body& o) const;

private:
    bool inPlace() const { return entries_.count >= 0 && size_ > 0; }
    // The encoding read in place: its own block (raw_), or a part of a shared one (block_).
    QByteArray raw_;
    std::shared_ptr<const QByteArray> block_;
    const char* at_ = nullptr;
    qsizetype size_ = 0;
    // A block read in place gets its map on the first data(), once (an atomic exchange: two
    // threads asking at once may both decode, and one result stays).
    mutable std::shared_ptr<const Map> map_;
    Entries entries_;
};

// One stored document as a client saw it. Immutable once made. Each is a version of its own
// (a copy too); the form without a body (versionOnly) is the same version, for a view that keeps
// versions only.
struct DocState {
    DocState(const DocState& o);  // the same content, another version (a version alone: without it)
    DocState& operator=(const DocState&) = delete;

    QString collection;  // collection path
    QString id;
    bool exists = false;
    bool pending = false;  // shows writes of this client that the server has not confirmed
    std::int64_t seq = 0;  // change sequence number of its last write
    std::uint64_t version = 0;  // never 0; shared only by a version and its forms without a body

    bool hasBody() const { return stored_; }
    // Empty without one.
    const Body& body() const;

protected:
    DocState(QString collection, QString id, bool exists, std::int64_t seq);
    friend struct StoredState;
    bool stored_ = false;  // a StoredState
};
using DocPtr = std::shared_ptr<const DocState>;

// A document with its content.
struct StoredState final : DocState {
    StoredState(QString collection, QString id, bool exists, std::int64_t seq, Body body)
        : DocState(std::move(collection), std::move(id), exists, seq), stored(std::move(body)) {
        stored_ = true;
    }
    StoredState(const StoredState& o) : DocState(o), stored(o.stored) { stored_ = true; }
    Body stored;
};

// Versions alone made in blocks, one allocation for many (a block goes with the last of them).
class VersionMaker {
public:
    // The same version as d without its content (d itself when it has none).
    DocPtr make(const DocPtr& d);

private:
    static constexpr std::size_t kBlock = 4096;
    std::shared_ptr<std::vector<DocState>> block_;
};

// A copy of a document that can then be changed before it is shared: another version.
std::shared_ptr<DocState> copyDoc(const DocPtr& d);
// A document made with that content (pending false, a version of its own).
std::shared_ptr<DocState> makeState(const QString& collection, const QString& id, bool exists, std::int64_t seq, Body body);
// The same version without its content (d itself when it has none).
DocPtr versionOnly(const DocPtr& d);
// The same version with a content read again (stored as that version).
DocPtr withBody(const DocPtr& version, const DocState& read);

DocPtr makeDoc(const QString& collection, const QString& id, std::shared_ptr<const Map> data,
               std::int64_t seq);
// A document as stored: the encoding is kept and read in place.
DocPtr makeStoredDoc(const QString& collection, const QString& id, QByteArray encoded, std::int64_t seq);
DocPtr makeMissing(const QString& collection, const QString& id, std::int64_t seq = 0);

// The documents of a view or a snapshot in blocks of a few hundred. Blocks and the list of
// them are shared between snapshots and copied only when changed while shared, so a change
// of one document copies one block and the short list of blocks, whatever the size.
struct DocChunks {
    using Chunk = std::vector<DocumentSnapshot>;
    static constexpr std::size_t kTarget = 256, kMax = 512;
    std::vector<std::shared_ptr<Chunk>> chunks;  // none empty
    std::vector<qsizetype> starts;               // position of each block's first document
    qsizetype size = 0;

    static std::shared_ptr<DocChunks> build(std::vector<DocumentSnapshot> docs);
    const DocumentSnapshot& at(qsizetype i) const;
    template <class F>
    void forEach(F&& f) const {
        for (const auto& c : chunks)
            for (const DocumentSnapshot& d : *c) f(d);
    }
    // Lists ordered by identifier: the document with that identifier, or null.
    const DocumentSnapshot* find(const QString& id) const;
    // Puts a document in its place by identifier (replacing one with its identifier), or takes
    // the one with that identifier out; returns what stood there (null: nothing). Copies what
    // another holder shares.
    std::optional<DocumentSnapshot> put(const DocumentSnapshot& d);
    std::optional<DocumentSnapshot> erase(const QString& id);

private:
    struct Pos {
        std::size_t chunk = 0, at = 0;
        bool found = false;
    };
    Pos locate(const QString& id) const;
    Chunk& own(std::size_t chunk);
    void reindex();
};

// Identifier order: code points (the order of their UTF-8 bytes).
bool idLess(const QString& a, const QString& b);
struct IdLess {
    bool operator()(const QString& a, const QString& b) const { return idLess(a, b); }
};

struct Write {
    // Require: a precondition, written nowhere: the document exists and holds data's values.
    enum class Kind { Set, Merge, Update, Delete, Require };
    Kind kind = Kind::Set;
    QString collection, id;
    Map data;
};

// Applies a write to the current content (null: missing). Returns the new content
// (null: deleted; for Require the content as it is) or fails (update of a missing document,
// a precondition that does not hold).
Result<std::shared_ptr<const Map>> applyWrite(const Write& w, const std::shared_ptr<const Map>& current);
// The stored value with an increment added (a missing or non-numeric one counts as 0).
Value incremented(const Value& stored, const Value& increment);
// Whether stored holds each of expected's values: numbers compare by value, and a number
// expected matches a missing or non-numeric field as 0.
bool fieldsMatch(const Map& stored, const Map& expected);
// Whether a failed write was refused for what it says (the server applied nothing and never
// will), rather than for the state of the link or the server.
bool refusedWrite(const Status& s);
// Whether a write's data may be stored: not nested too deep, field deletions only where they mean one.
Status checkWriteData(Write::Kind kind, const Map& data);

// A change seen by a client: the document's new state (exists false: deleted).
using Change = DocPtr;

// What a listener watches: a collection, or one document of it.
struct ViewKey {
    QString collection;
    QString id;  // empty: the whole collection
    bool isDocument() const { return !id.isEmpty(); }
    bool operator<(const ViewKey& o) const {
        return collection != o.collection ? collection < o.collection : id < o.id;
    }
};

// Receives what a backend learns, always on the UI thread.
class Sink {
public:
    virtual ~Sink() = default;
    // A watched key's full content at seq (or its failure; the backend retries later).
    virtual void viewLoaded(std::uint64_t viewId, const Result<std::vector<DocPtr>>& docs, std::int64_t seq) = 0;
    // Changes in seq order; a group is one atomic delivery.
    virtual void changes(const std::vector<Change>& group) = 0;
    // Where a view's content comes from from now on (fromCache: this computer's copy).
    // announce: the view's listeners get a snapshot saying so (else the next one says it).
    virtual void viewSource(std::uint64_t viewId, bool fromCache, bool announce) {
        (void)viewId;
        (void)fromCache;
        (void)announce;
    }
    // A write the server refused whose answer nobody waits for any more (an outbox entry of an
    // earlier run of the program).
    virtual void writeRefused(const QString& label, const Status& why, const std::vector<Write>& writes) {
        (void)label;
        (void)why;
        (void)writes;
    }
};

// A backend answers on the UI thread, in the order of the requests of this client.
class Backend {
public:
    virtual ~Backend() = default;
    virtual QString name() const = 0;
    // Answers and sink calls are posted to context's thread (the UI thread).
    virtual void setSink(Sink* sink, QObject* context) = 0;
    // label: what the writer named the commit (kept with it in an outbox, see Sink::writeRefused).
    virtual void commit(std::vector<Write> writes, const QString& label, std::function<void(Status)> done) = 0;
    // A document (exists false when absent) or a whole collection in identifier order.
    virtual void readDocument(const QString& collection, const QString& id,
                              std::function<void(Result<DocPtr>)> done) = 0;
    virtual void readCollection(const QString& collection,
                                std::function<void(Result<std::vector<DocPtr>>)> done) = 0;
    virtual void watch(std::uint64_t viewId, const ViewKey& key) = 0;
    virtual void unwatch(std::uint64_t viewId) = 0;

    // Reads that also say where the answer came from. By default: the server only.
    virtual void readDocumentFrom(const QString& collection, const QString& id, Source source,
                                  std::function<void(Result<DocPtr>, SnapshotMetadata)> done) {
        (void)source;
        readDocument(collection, id, [done = std::move(done)](Result<DocPtr> r) { done(std::move(r), {}); });
    }
    virtual void readCollectionFrom(const QString& collection, Source source,
                                    std::function<void(Result<std::vector<DocPtr>>, SnapshotMetadata)> done) {
        (void)source;
        readCollection(collection, [done = std::move(done)](Result<std::vector<DocPtr>> r) { done(std::move(r), {}); });
    }

    // A write of an outbox: (client, seq) names it, and the server applies it at most once
    // however often it is sent. Entries of one call are committed in one transaction, in
    // order, and answered one status each.
    struct OnceWrite {
        QByteArray client;
        std::int64_t seq = 0;
        std::vector<Write> writes;
    };
    virtual void commitOnce(std::vector<OnceWrite> entries, std::function<void(std::vector<Status>)> done);

    // Views that start from what a read gave: a whole collection read together with the change
    // number it is current at (-1: this backend cannot resume a view from it; then seq is -1 and
    // a view starting from it loads as watch() does).
    // parts, when set, gets runs of the documents while they are read, on the reading thread
    // (a backend that reads in one piece never calls it).
    using Parts = std::function<void(std::vector<DocPtr>)>;
    virtual void readCollectionAt(const QString& collection,
                                  std::function<void(Result<std::vector<DocPtr>>, std::int64_t seq)> done,
                                  Parts parts = {}) {
        (void)parts;
        readCollection(collection, [done = std::move(done)](Result<std::vector<DocPtr>> r) { done(std::move(r), -1); });
    }
    virtual bool resumesViews() const { return false; }
    // Watches a key whose content the client already has as of seq (from readCollectionAt):
    // only the changes after seq follow.
    virtual void watchFrom(std::uint64_t viewId, const ViewKey& key, std::int64_t seq) {
        (void)seq;
        watch(viewId, key);
    }

    // Documents this client holds as versions alone, with their content read again: for each
    // (in the order given), the stored document when it is still that version (the same change
    // number), else null (changed since, or gone). By default a few are read one by one and
    // many with their whole collection.
    virtual void readAgain(const QString& collection, std::vector<DocPtr> versions,
                           std::function<void(Result<std::vector<DocPtr>>)> done);

    // The backend that talks to the server (itself, unless this one wraps another).
    virtual Backend& serverBackend() { return *this; }
    // Writes of this client not confirmed by the server yet, and who hears of changes.
    virtual int pendingWriteCount() const { return 0; }
    virtual void addPendingWriteListener(QObject* context, std::function<void(int)> fn) {
        (void)context;
        (void)fn;
    }
};

struct PendingWrite {
    bool done = false;
    Status status;
    std::vector<std::function<void()>> waiters;
    void finish(Status s);
    bool isDone() const { return done; }
    void cancel(Status s) { finish(std::move(s)); }
};

// Run fn on the UI thread on a later turn of the event loop, unless context is gone.
void post(QObject* context, std::function<void()> fn);

// Shared by every copy of the callback a backend answers through. When the last copy goes
// without having been called (its client or its server closed first), whoever waits on the
// state gets Cancelled: on a later turn of the event loop, or when the loop's queue is
// dropped at exit, so that no waiting coroutine is left behind.
template <class State>
class Answer {
public:
    explicit Answer(std::shared_ptr<State> s) : s_(std::move(s)) {}
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;
    ~Answer() {
        if (s_->isDone()) return;
        struct Late {
            std::shared_ptr<State> s;
            ~Late() {
                if (!s->isDone()) s->cancel(Status(Code::Cancelled, QStringLiteral("The database connection was closed before it answered")));
            }
        };
        auto late = std::make_shared<Late>();
        late->s = s_;
        post(nullptr, [late] {});
    }
    State& state() { return *s_; }

private:
    std::shared_ptr<State> s_;
};

struct QueryDef {
    std::optional<QString> filterKey;
    Value filterValue;
    std::optional<QString> orderKey;
    bool descending = false;
    int limit = -1;
};
// Applies filter, order and limit to documents in identifier order.
std::vector<DocumentSnapshot> runQuery(const QueryDef& q, const std::vector<DocPtr>& docs, SnapshotMetadata meta);

class Client;
struct View;

// Where a one-time read of a whole collection came from, so that a listener can start from it.
struct ReadOrigin {
    const Client* client = nullptr;
    QString collection;
    std::int64_t seq = -1;
    std::shared_ptr<const DocChunks> docs;
};

struct ListenerState {
    std::weak_ptr<Client> client;
    std::uint64_t id = 0;
    bool active = true;
    bool isDocument = false;
    // A whole-collection listener that keeps versions: its view is its own (ownView).
    bool keepVersions = false;
    std::uint64_t ownView = 0;
    ViewKey key;
    QueryDef query;
    DocumentListener onDoc;
    QueryListener onQuery;
    ErrorListener onError;
    QPointer<QObject> context;
    bool hasContext = false;
    bool delivered = false;
    // The view's delivery count when this listener last received the view as it stood then
    // (0: never): the next snapshot can then say what changed since.
    std::uint64_t syncGen = 0;
    // What was delivered last, to skip changes that leave the result alone.
    std::vector<const DocState*> last;
    // A reading to start from (its documents, as of its change number).
    std::shared_ptr<const ReadOrigin> from;
};

struct BatchState {
    std::shared_ptr<Client> client;
    std::vector<Write> writes;
    QString label;
    Status error;
    bool committed = false;
};

struct Access {
    static DocumentSnapshot doc(DocPtr s, SnapshotMetadata m) {
        DocumentSnapshot d;
        d.s_ = std::move(s);
        d.meta_ = m;
        return d;
    }
    static const DocPtr& state(const DocumentSnapshot& d) { return d.s_; }
    static DocumentList list(std::shared_ptr<const DocChunks> c) {
        DocumentList l;
        l.d_ = std::move(c);
        return l;
    }
    static const std::shared_ptr<const ReadOrigin>& origin(const QuerySnapshot& q) { return q.origin_; }
    static void setOrigin(QuerySnapshot& q, std::shared_ptr<const ReadOrigin> o) { q.origin_ = std::move(o); }
    static const std::shared_ptr<const DocChunks>& chunks(const DocumentList& l) { return l.d_; }
    static QuerySnapshot query(DocumentList docs, SnapshotMetadata m, bool incremental = false,
                               QList<DocumentChange> changes = {}) {
        QuerySnapshot q;
        q.docs_ = std::move(docs);
        q.meta_ = m;
        q.incremental_ = incremental;
        q.changes_ = std::move(changes);
        return q;
    }
    static WriteResult result(std::shared_ptr<PendingWrite> p) {
        WriteResult r;
        r.p_ = std::move(p);
        return r;
    }
    static ListenerRegistration registration(std::shared_ptr<ListenerState> s) {
        ListenerRegistration r;
        r.s_ = std::move(s);
        return r;
    }
    static const std::shared_ptr<Client>& client(const Query& q) { return q.client_; }
    static const std::shared_ptr<Client>& client(const DocumentReference& d) { return d.client_; }
    static const QString& path(const DocumentReference& d) { return d.path_; }
    static const Status& error(const DocumentReference& d) { return d.error_; }
    static QueryDef def(const Query& q);
    static CollectionReference collection(std::shared_ptr<Client> c, const QString& path, Status err);
    static DocumentReference document(std::shared_ptr<Client> c, const QString& path, Status err);
};

// Splits "a/b/c/d" into collection "a/b/c" and id "d".
void splitDocPath(const QString& path, QString& collection, QString& id);
// Checks a path of segments; wantDocument: even count, else odd.
Status validatePath(const QString& path, bool wantDocument);

// The UI-thread side of a client: views, listeners and snapshot assembly.
class Client : public QObject, public Sink, public std::enable_shared_from_this<Client> {
public:
    explicit Client(std::unique_ptr<Backend> backend);
    ~Client() override;

    Backend& backend() { return *backend_; }
    QString backendName() const { return backend_->name(); }

    WriteResult commit(std::vector<Write> writes, const QString& label = {});
    WriteResult fail(Status s);
    void onWriteRefused(QObject* context, std::function<void(const RefusedWrite&)> fn);
    void report(const RefusedWrite& r);

    QCoro::Task<Result<DocumentSnapshot>> getDocument(QString collection, QString id, Source source);
    QCoro::Task<Result<QuerySnapshot>> getQuery(QString collection, QueryDef q, Source source, PartListener onPart = {});
    QCoro::Task<Result<QList<DocumentSnapshot>>> getAgain(QString collection, QList<DocumentSnapshot> docs);

    std::shared_ptr<ListenerState> listen(std::shared_ptr<ListenerState> l);
    void removeListener(ListenerState* l);

    // Sink
    void viewLoaded(std::uint64_t viewId, const Result<std::vector<DocPtr>>& docs, std::int64_t seq) override;
    void changes(const std::vector<Change>& group) override;
    void viewSource(std::uint64_t viewId, bool fromCache, bool announce) override;
    void writeRefused(const QString& label, const Status& why, const std::vector<Write>& writes) override;

private:
    struct ViewData {
        std::uint64_t id = 0;
        ViewKey key;
        bool loaded = false;
        std::int64_t seq = 0;
        Status lastError;
        bool fromCache = false;
        // The existing documents in identifier order, as the snapshots of the whole collection
        // hold them: a snapshot shares the blocks, and a change copies only the block it touches.
        std::shared_ptr<DocChunks> docs = std::make_shared<DocChunks>();
        int pending = 0;  // documents holding writes not confirmed yet
        std::vector<std::shared_ptr<ListenerState>> listeners;
        // Documents changed since the last delivery, each with what that delivery showed.
        std::map<QString, std::optional<DocumentSnapshot>, IdLess> touched;
        bool wholeChanged = false;  // every document's snapshot was made again
        std::uint64_t gen = 1;      // deliveries so far, plus one
        // Identifier-ordered documents for the queries, rebuilt lazily after a change.
        std::vector<DocPtr> ordered;
        bool orderedValid = false;
        // A view of a listener that keeps versions: docs holds each document as its version
        // alone (with its content while it holds writes not confirmed), and the content of the
        // versions not delivered yet waits here; a first load's documents wait in firstLoad.
        bool versionsOnly = false;
        std::map<QString, DocumentSnapshot, IdLess> fresh;
        std::shared_ptr<DocChunks> firstLoad;
    };
    // The views a change of that collection concerns (loaded or not).
    template <class F>
    void forViewsOf(const QString& collection, const QString& id, F&& f);
    // The list a listener that keeps versions is given when it cannot be told as changes: the
    // view's, with the content of every version it has not delivered yet.
    std::shared_ptr<const DocChunks> withFresh(ViewData& v);
    void rebuildOrdered(ViewData& v);
    // Puts a document's new state (gone: not exists) into the view and notes the change.
    void putDoc(ViewData& v, const DocPtr& d);
    DocumentSnapshot snapshotOf(const ViewData& v, const DocPtr& d) const;
    void notifyView(std::uint64_t viewId);
    void deliver(ViewData& v, const std::shared_ptr<ListenerState>& l, bool inRound = false);
    void deliverFirst(std::uint64_t viewId, const std::shared_ptr<ListenerState>& l);
    const ViewData* loadedView(const ViewKey& key) const;

    struct RefusalListener {
        QPointer<QObject> context;
        bool hasContext = false;
        std::function<void(const RefusedWrite&)> fn;
    };
    std::vector<RefusalListener> refusalListeners_;

    std::unique_ptr<Backend> backend_;
    std::uint64_t nextViewId_ = 1;
    std::map<std::uint64_t, ViewData> views_;
    std::map<ViewKey, std::uint64_t> viewByKey_;
    // The views of listeners that keep versions, by collection.
    std::multimap<QString, std::uint64_t> ownViews_;
};

}  // namespace docstore::detail
