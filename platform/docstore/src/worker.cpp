/*
 * Runs one engine on a thread of its own and sends the answers back through the context object's
 * event loop. The public calls put an Op in the queue under the mutex and raise the wake signal;
 * run() takes the whole queue, connects when needed, and works through it in order. The mutex
 * guards only the queue and the stop flag, so the engine, the watches and the held commits must be
 * touched on the worker thread alone. lastSeq_ is the newest change already dealt with, and
 * pollChanges() moves it on and sends what views watch.
 */
#include "worker.h"

#include "codec.h"

#include <QDateTime>
#include <QMetaObject>
#include <set>

namespace docstore::detail {

namespace {
std::int64_t monoMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
// The longest idle wait. A new operation raises the signal and ends it early.
constexpr int kIdleWaitMs = 1000;
// How long a commit waits for a lost connection to come back before it fails.
constexpr std::int64_t kHoldMs = 5000;
}  // namespace

// Gathers rows into one byte block, so that a run costs few allocations. Places are kept as
// offsets because an append may move the buffer: in an empty block, an id of 2 bytes and data of
// 10 give id 0 and data 2. Data above kOwnBlock gets an array of its own, so a large document does
// not swell the shared block.
void RunMaker::add(const char* id, qsizetype idSize, const char* data, qsizetype dataSize, std::int64_t seq) {
    if (rows_.empty()) {
        bytes_.clear();
        bytes_.reserve(reserve_);
        rows_.reserve(kRun);
    }
    Row r;
    r.seq = seq;
    r.id = bytes_.size();
    r.idSize = idSize;
    bytes_.append(id, idSize);
    if (dataSize > kOwnBlock) {
        r.own = QByteArray(data, dataSize);
    } else {
        r.data = bytes_.size();
        r.dataSize = dataSize;
        bytes_.append(data, dataSize);
    }
    rows_.push_back(std::move(r));
    if (rows_.size() >= kRun) finish();
}

// Turns the gathered rows into documents that share one block and one vector of states. An empty
// run is skipped, without calling done_.
void RunMaker::finish() {
    if (rows_.empty()) return;
    // The largest block so far sets the space reserved for the next run, which then seldom has to
    // grow.
    reserve_ = std::max(reserve_, bytes_.size());
    auto block = std::make_shared<const QByteArray>(std::exchange(bytes_, QByteArray()));
    auto states = std::make_shared<std::vector<StoredState>>();
    // This reserve is needed for more than speed: the pointers taken below point into the vector,
    // and growing it would leave them dangling.
    states->reserve(rows_.size());
    out_.reserve(out_.size() + rows_.size());
    // The identifiers last, side by side: they stay when the rest goes.
    for (Row& r : rows_) {
        Body b = r.own.isNull() ? Body::inBlock(block, r.data, r.dataSize) : Body::fromEncoded(std::move(r.own));
        states->emplace_back(collection_, QString::fromUtf8(block->constData() + r.id, r.idSize), true, r.seq, std::move(b));
        // The pointer shares ownership of the whole vector, so one document still in use keeps its
        // run's states alive.
        out_.push_back(DocPtr(states, &states->back()));
    }
    rows_.clear();
    // Passes everything read so far, not just this run; the receiver has to remember where it
    // stopped. The pointer and the function behind it may each be empty.
    if (done_ && *done_) (*done_)(out_);
}

// Never returns null, because in stage() a null map means that the document does not exist.
std::shared_ptr<const Map> decodeOrEmpty(const QByteArray& data) {
    auto m = decodeMap(data.constData(), std::size_t(data.size()));
    return m ? m : std::make_shared<const Map>();
}

namespace {
// Moves the data out of r, so a RawDoc can be turned into a document once.
DocPtr toDoc(RawDoc& r) {
    if (!r.exists) return makeMissing(r.collection, r.id, r.seq);
    return makeStoredDoc(r.collection, r.id, std::move(r.data), r.seq);
}
}  // namespace

Worker::Worker(QString name, std::unique_ptr<Engine> engine) : name_(std::move(name)), engine_(std::move(engine)) {}

// The flag is set under the mutex and the signal ends a wait in progress. run() still works
// through what was queued, so the join can take as long as that work. The engine goes last, when
// no thread uses it any more.
Worker::~Worker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.raise();
    if (thread_.joinable()) thread_.join();
    engine_.reset();
}

// Both pointers are set before the thread starts, so it finds them in place. Operations queued
// earlier wait until then, and a second call starts no second thread.
void Worker::setSink(Sink* sink, QObject* context) {
    sink_ = sink;
    ctx_ = context;
    // The thread starts once answers have somewhere to go; it connects on first use.
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
}

// The time is taken here because kHoldMs counts from the moment of the call, queueing included.
// The operation is in the queue before the signal is raised, so a woken worker finds it.
void Worker::enqueue(Op op) {
    op.enqueuedMs = monoMs();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(op));
    }
    wake_.raise();
}

void Worker::commit(std::vector<Write> writes, const QString&, std::function<void(Status)> done) {
    Op op;
    op.kind = Op::Kind::Commit;
    op.writes = std::move(writes);
    op.commitDone = std::move(done);
    enqueue(std::move(op));
}

void Worker::readDocument(const QString& collection, const QString& id, std::function<void(Result<DocPtr>)> done) {
    Op op;
    op.kind = Op::Kind::ReadDoc;
    op.collection = collection;
    op.id = id;
    op.docDone = std::move(done);
    enqueue(std::move(op));
}

void Worker::readCollection(const QString& collection, std::function<void(Result<std::vector<DocPtr>>)> done) {
    Op op;
    op.kind = Op::Kind::ReadCollection;
    op.collection = collection;
    op.collDone = std::move(done);
    enqueue(std::move(op));
}

// The -1 asks for a full load. A number of 0 or more asks only for the changes after it.
void Worker::watch(std::uint64_t viewId, const ViewKey& key) { watchFrom(viewId, key, -1); }

void Worker::watchFrom(std::uint64_t viewId, const ViewKey& key, std::int64_t seq) {
    Op op;
    op.kind = Op::Kind::Watch;
    op.viewId = viewId;
    op.key = key;
    op.fromSeq = seq;
    enqueue(std::move(op));
}

// Unlike readCollection(), this also reports the sequence number that the documents belong to. If
// parts is set, it receives them in pieces during the read.
void Worker::readCollectionAt(const QString& collection,
                              std::function<void(Result<std::vector<DocPtr>>, std::int64_t seq)> done, Parts parts) {
    Op op;
    op.kind = Op::Kind::ReadCollection;
    op.collection = collection;
    op.collAtDone = std::move(done);
    op.parts = std::move(parts);
    enqueue(std::move(op));
}

void Worker::unwatch(std::uint64_t viewId) {
    Op op;
    op.kind = Op::Kind::Unwatch;
    op.viewId = viewId;
    enqueue(std::move(op));
}

// Queued even when the caller is already on the right thread, so callbacks run from ctx_'s event
// loop in the order they were posted. runCommits() relies on that order to show a change before
// its answer.
void Worker::toUi(std::function<void()> fn) {
    QMetaObject::invokeMethod(ctx_, std::move(fn), Qt::QueuedConnection);
}

// Keeps the two codes that tell the user something about reaching the database. Others become
// Unavailable, with their message kept.
Status Worker::unavailable(const Status& cause) const {
    if (cause.code() == Code::Unavailable || cause.code() == Code::PermissionDenied) return cause;
    return {Code::Unavailable, cause.message()};
}

// Returns false without trying when the last attempt is too recent; callers then answer with
// lastError_. On success it also brings the views up to date before any new operation runs.
bool Worker::ensureConnected(bool urgent) {
    if (engine_->connected()) return true;
    const std::int64_t now = monoMs();
    // While the server is down, retry at a growing interval; an operation waiting for an
    // answer retries at most every 250 ms so that a failure is reported at once.
    const int gap = urgent ? std::min(backoffMs_, 250) : backoffMs_;
    if (lastAttemptMs_ != 0 && now - lastAttemptMs_ < gap) return false;
    lastAttemptMs_ = now;
    Status s = engine_->connect();
    if (!s.ok()) {
        lastError_ = unavailable(s);
        // The interval grows 100, 200, 400, 800, 1600, then stays at 2000 ms. A successful connect
        // sets it back to 0.
        backoffMs_ = std::min(std::max(backoffMs_ * 2, 100), 2000);
        return false;
    }
    backoffMs_ = 0;
    lastError_ = {};
    everConnected_ = true;
    auto cur = engine_->currentSeq();
    if (!cur.ok()) {
        afterFailure(cur.status());
        return false;
    }
    // A number below one already seen shows that the counter went back, so earlier numbers mean
    // nothing here and the views load again. Otherwise, with lastSeq_ at 40 and the database at
    // 43, pollChanges() sends 41 to 43.
    if (lastSeq_ < 0 || cur.value() < lastSeq_) {
        // First connection, or a database that was replaced: start over from here.
        lastSeq_ = cur.value();
        for (auto& [id, w] : watches_) w.loaded = false;
    } else {
        // Back after a lost connection: catch up from the change log.
        pollChanges();
    }
    // Loads the views that failed or were added while the connection was down. runWatch() must not
    // add or remove watches, as this loop is walking them. It can lose the connection, hence the
    // fresh check in the return.
    for (auto& [id, w] : watches_)
        if (!w.loaded) runWatch(id);
    return engine_->connected();
}

// Acts only if the engine says the connection is gone; an error on a live connection leaves the
// retry state alone. Counting the loss as an attempt, with at least 100 ms to wait, stops the next
// pass from connecting again at once.
void Worker::afterFailure(const Status& s) {
    if (!engine_->connected()) {
        lastError_ = unavailable(s);
        lastAttemptMs_ = monoMs();
        backoffMs_ = std::max(backoffMs_, 100);
    }
}

// One pass takes what is queued and either waits, when there is nothing, or works through it all.
// The two kinds of pass do not mix: changes made by others are looked for after an idle wait,
// after a commit or on reconnecting.
void Worker::run() {
    for (;;) {
        std::deque<Op> ops;
        bool stopping;
        {
            std::lock_guard lock(mutex_);
            ops.swap(queue_);
            stopping = stop_;
        }
        // Commits held over a lost connection go first, in their order.
        while (!held_.empty()) {
            // Taking from the back and putting at the front keeps the order: held A and B with a
            // new C gives A, B, C.
            ops.push_front(std::move(held_.back()));
            held_.pop_back();
        }
        // Closing: what was already issued still goes out, then the thread ends.
        if (stopping && ops.empty()) break;
        // Seen by hold(), which then fails commits instead of keeping them. Otherwise ops would
        // not run empty while the database is away, and the thread would not end.
        stopping_ = stopping;
        bool changed = false;
        if (ops.empty()) {
            const bool up = engine_->connected();
            const bool wantConnection = !watches_.empty();
            // Without watches, the connection is left until an operation needs it.
            if (!up && wantConnection) ensureConnected(false);
            // While disconnected with views waiting, the wait follows the retry interval, but
            // lasts at least 50 ms so that the loop does not spin.
            const int timeout = engine_->connected() ? kIdleWaitMs : (wantConnection ? std::max(backoffMs_, 50) : kIdleWaitMs);
            if (engine_->connected()) {
                changed = engine_->waitForChange(wake_, timeout, !watches_.empty());
            } else {
                wake_.wait(timeout);
            }
            // Cleared before the queue is read again at the top. An operation added after this
            // point raises the signal anew, and one added before it is already in the queue.
            drainWake();
            if (!engine_->connected() && up) afterFailure({Code::Unavailable, QStringLiteral("The connection to the database server was lost")});
            if (changed && engine_->connected()) pollChanges();
            continue;
        }
        const bool up = ensureConnected(true);
        while (!ops.empty()) {
            if (ops.front().kind == Op::Kind::Commit) {
                std::vector<Op> group;
                // Neighbouring commits share one transaction, up to 500 of them, so the cost of
                // making it durable is paid once. A read or a watch in between ends the group, so
                // it sees the commits issued before it and not the later ones.
                while (!ops.empty() && ops.front().kind == Op::Kind::Commit && group.size() < 500) {
                    group.push_back(std::move(ops.front()));
                    ops.pop_front();
                }
                // Sending this group now would let it overtake older commits. Holding is only for
                // a database that was reached before: if it never was, the commits fail at once.
                // The connection is checked again because an earlier operation of this pass may
                // have lost it.
                if (!held_.empty()) hold(group);  // behind the ones already waiting
                else if (up && engine_->connected()) runCommits(group);
                else if (everConnected_ && !stopping_) hold(group);
                else failAll(group, lastError_.ok() ? Status(Code::Unavailable, QStringLiteral("The database server cannot be reached")) : lastError_);
                continue;
            }
            Op op = std::move(ops.front());
            ops.pop_front();
            switch (op.kind) {
            case Op::Kind::Watch:
                // Registered before the load and kept even if that fails. With loaded false,
                // ensureConnected() loads the view once the connection is back, after the error
                // reported below.
                watches_[op.viewId] = WatchInfo{op.key, false};
                if (engine_->connected() && op.fromSeq >= 0) catchUp(op.viewId, op.fromSeq);
                else if (engine_->connected()) runWatch(op.viewId);
                else {
                    const Status s = lastError_.ok() ? Status(Code::Unavailable, QStringLiteral("The database server cannot be reached")) : lastError_;
                    Sink* sink = sink_;
                    toUi([sink, id = op.viewId, s] { sink->viewLoaded(id, s, 0); });
                }
                break;
            case Op::Kind::Unwatch: watches_.erase(op.viewId); break;
            case Op::Kind::CommitOnce: runCommitOnce(op); break;
            default: runRead(op); break;
            }
        }
        if (!held_.empty()) {
            // Try the connection again soon; new operations wake the wait.
            wake_.wait(50);
            drainWake();
        }
    }
}

void Worker::drainWake() { wake_.clear(); }

void Worker::failAll(std::vector<Op>& group, const Status& s) {
    for (Op& op : group) toUi([done = std::move(op.commitDone), s] { done(s); });
}

// Keeps commits for a later pass or fails those that waited too long. With nothing held, one
// issued 5200 ms ago fails, one issued 4000 ms ago is kept, and those after it queue up behind.
// enqueuedMs stays the same over all passes, so holding again does not extend the time.
void Worker::hold(std::vector<Op>& group) {
    const std::int64_t now = monoMs();
    for (Op& op : group) {
        // Only the oldest can run out of time; once one waits, the later ones wait behind it.
        if (held_.empty() && (stopping_ || now - op.enqueuedMs >= kHoldMs)) {
            const Status s = lastError_.ok() ? Status(Code::Unavailable, QStringLiteral("The database server cannot be reached")) : lastError_;
            toUi([done = std::move(op.commitDone), s] { done(s); });
        } else {
            held_.push_back(std::move(op));
        }
    }
}

// Works out one commit's effect in memory, with two kinds of failure. The returned status reports
// a failed engine read and ends the whole group; result reports that this commit was refused, and
// the others go on.
Status Worker::stage(const std::vector<Write>& writes, Staged& staged, Status& result) {
    // One commit's writes apply together or not at all; later commits of the same
    // transaction see what earlier ones staged.
    Staged mine;
    for (const Write& w : writes) {
        const StagedKey key{w.collection, w.id};
        std::shared_ptr<const Map> cur;
        // Increments and preconditions are worked out here, inside the transaction that holds
        // every other writer off: against the stored document, never a copy the client had.
        if (w.kind == Write::Kind::Merge || w.kind == Write::Kind::Update || w.kind == Write::Kind::Require) {
            // The newest state wins: this commit's own, then that of earlier commits in the group,
            // then the stored one. If the stored n is 3 and two commits add 1 each, the second
            // finds 4 and makes 5. A null entry is a staged deletion and must not be read from the
            // database again.
            if (auto it = mine.find(key); it != mine.end()) cur = it->second;
            else if (auto st = staged.find(key); st != staged.end()) cur = st->second;
            else {
                std::optional<QByteArray> raw;
                if (Status s = engine_->readData(w.collection, w.id, raw); !s.ok()) return s;
                if (raw) cur = decodeOrEmpty(*raw);
            }
        }
        auto r = applyWrite(w, cur);
        if (!r.ok()) {
            result = r.status();
            // Returning here drops mine, so nothing of a refused commit reaches staged.
            return Status();
        }
        // A Require only checks; noting it as a change would write the document again.
        if (w.kind != Write::Kind::Require) mine[key] = r.value();
    }
    for (auto& [k, v] : mine) staged[k] = v;
    return Status();
}

// Writes one row per document, however many commits touched it, all under the same sequence
// number. A null map becomes a deletion.
Status Worker::putStaged(const Staged& staged, std::int64_t seq) {
    std::vector<Engine::Put> puts;
    puts.reserve(staged.size());
    for (const auto& [k, v] : staged) puts.push_back(Engine::Put{k.first, k.second, v != nullptr, v ? encodeMap(*v) : QByteArray()});
    return engine_->putMany(puts, seq);
}

// Applies a group in one transaction. A refused commit gets its own status while the rest are
// saved, but an engine failure undoes and fails them all.
void Worker::runCommits(std::vector<Op>& group) {
    std::vector<Status> results(group.size());
    auto seqR = engine_->beginWrite();
    if (!seqR.ok()) {
        afterFailure(seqR.status());
        if (!engine_->connected() && !stopping_) {
            // Nothing reached the server: safe to send again once the connection is back.
            hold(group);
            return;
        }
        failAll(group, engine_->connected() ? seqR.status() : unavailable(seqR.status()));
        return;
    }
    const std::int64_t seq = seqR.value();
    Staged staged;
    Status fatal;
    for (std::size_t i = 0; i < group.size() && fatal.ok(); ++i) fatal = stage(group[i].writes, staged, results[i]);
    if (fatal.ok()) fatal = putStaged(staged, seq);
    // If no commit changed anything, the rollback also takes back the sequence number, so no
    // number is used up without a change.
    if (fatal.ok()) fatal = staged.empty() ? (engine_->rollbackWrite(), Status()) : engine_->commitWrite();
    else engine_->rollbackWrite();
    // From here on the commits are not held for another try. After a lost connection it is unknown
    // whether COMMIT took effect, and sending an increment again could count it twice.
    if (!fatal.ok()) {
        afterFailure(fatal);
        const Status s = engine_->connected()
                             ? fatal
                             : Status(Code::Unavailable, QStringLiteral("The connection to the database server was lost; the change may not have been saved"));
        for (Op& op : group) toUi([done = std::move(op.commitDone), s] { done(s); });
        return;
    }
    // Listeners of this client see the change before the write's answer.
    pollChanges();
    for (std::size_t i = 0; i < group.size(); ++i)
        toUi([done = std::move(group[i].commitDone), s = results[i]] { done(s); });
}

// Answers a read of one document or a whole collection. Of the callbacks an Op can carry, the one
// for its kind and caller is used.
void Worker::runRead(Op& op) {
    auto failure = [&]() -> Status {
        return lastError_.ok() ? Status(Code::Unavailable, QStringLiteral("The database server cannot be reached")) : lastError_;
    };
    if (!engine_->connected()) {
        Status s = failure();
        if (op.kind == Op::Kind::ReadDoc) toUi([done = std::move(op.docDone), s] { done(s); });
        else if (op.collAtDone) toUi([done = std::move(op.collAtDone), s] { done(s, -1); });
        else toUi([done = std::move(op.collDone), s] { done(s); });
        return;
    }
    std::vector<DocPtr> docs;
    std::int64_t seq = 0;
    // Runs handed on while reading: large enough that one costs little to hand over, small
    // enough that the last one is soon dealt with. The rest once the read is done.
    constexpr std::size_t kRowsPerRun = 2048;
    std::size_t handed = 0;
    auto handOn = [&](const std::vector<DocPtr>& out) {
        // Runs on the worker thread, not through toUi(), and usually while the engine is still
        // reading, so parts must cope with that and be quick. It gets copies of the pointers; the
        // final answer still holds the complete list.
        op.parts(std::vector<DocPtr>(out.begin() + std::ptrdiff_t(handed), out.end()));
        handed = out.size();
    };
    Engine::RowsRead rowsRead;
    if (op.parts)
        rowsRead = [&](const std::vector<DocPtr>& out) {
            // Counts from what was already handed on: with 3000 documents after the first call,
            // all 3000 go out, and the next part waits for at least 5048.
            if (out.size() - handed >= kRowsPerRun) handOn(out);
        };
    Status s = op.kind == Op::Kind::ReadDoc ? engine_->loadDocument(op.collection, op.id, docs, seq)
                                            : engine_->loadCollection(op.collection, docs, seq, rowsRead);
    // Hands on the remainder. If the read failed, parts may already have received documents, and
    // only the final status tells.
    if (s.ok() && op.parts && handed < docs.size()) handOn(docs);
    if (!s.ok()) {
        afterFailure(s);
        if (!engine_->connected()) s = unavailable(s);
    }
    if (op.kind == Op::Kind::ReadDoc) {
        // Nothing found is a successful answer: a document marked as missing.
        Result<DocPtr> r = s.ok() ? Result<DocPtr>(docs.empty() ? makeMissing(op.collection, op.id) : docs.front())
                                  : Result<DocPtr>(s);
        toUi([done = std::move(op.docDone), r = std::move(r)]() mutable { done(std::move(r)); });
    } else {
        Result<std::vector<DocPtr>> r = s.ok() ? Result<std::vector<DocPtr>>(std::move(docs)) : Result<std::vector<DocPtr>>(s);
        if (op.collAtDone) toUi([done = std::move(op.collAtDone), r = std::move(r), seq]() mutable { done(std::move(r), seq); });
        else toUi([done = std::move(op.collDone), r = std::move(r)]() mutable { done(std::move(r)); });
    }
}

// Loads a view in full. On failure loaded stays false, so the next successful connect tries again.
void Worker::runWatch(std::uint64_t viewId) {
    auto it = watches_.find(viewId);
    if (it == watches_.end()) return;
    std::vector<DocPtr> docs;
    std::int64_t seq = 0;
    const ViewKey key = it->second.key;
    Status s = key.isDocument() ? engine_->loadDocument(key.collection, key.id, docs, seq)
                                : engine_->loadCollection(key.collection, docs, seq);
    Sink* sink = sink_;
    if (!s.ok()) {
        afterFailure(s);
        if (!engine_->connected()) s = unavailable(s);
        toUi([sink, viewId, s] { sink->viewLoaded(viewId, s, 0); });
        return;
    }
    it->second.loaded = true;
    // With no other watch, older changes concern nobody: the load holds them all.
    if (watches_.size() == 1) lastSeq_ = std::max(lastSeq_, seq);
    toUi([sink, viewId, docs = std::move(docs), seq] { sink->viewLoaded(viewId, docs, seq); });
}

// Brings up to date a view that already holds the state at from, without loading it again. With
// from 5 and lastSeq_ 9 it sends this key's changes 6 to 9; pollChanges() sends those after 9.
// Success is not announced through viewLoaded().
void Worker::catchUp(std::uint64_t viewId, std::int64_t from) {
    auto it = watches_.find(viewId);
    if (it == watches_.end()) return;
    const ViewKey key = it->second.key;
    // Changes up to lastSeq_ went out while nobody here watched this key: send its share of
    // them. Later ones go out with everything else.
    if (from < lastSeq_) {
        std::vector<RawDoc> raw;
        std::int64_t newest = from;
        if (Status s = engine_->changesSince(from, raw, newest); !s.ok()) {
            afterFailure(s);
            // If the changes cannot be read but the connection holds, a full load takes their
            // place. If it is lost, loaded stays false and reconnecting does that load.
            if (engine_->connected()) runWatch(viewId);
            return;
        }
        std::vector<Change> group;
        for (RawDoc& r : raw)
            if (r.seq <= lastSeq_ && r.collection == key.collection && (!key.isDocument() || r.id == key.id))
                group.push_back(toDoc(r));
        if (!group.empty()) {
            Sink* sink = sink_;
            toUi([sink, group = std::move(group)] { sink->changes(group); });
        }
    }
    it->second.loaded = true;
}

// Fetches what came after lastSeq_, from this client and others alike. A negative lastSeq_ means
// there is no starting point yet.
void Worker::pollChanges() {
    if (lastSeq_ < 0 || !engine_->connected()) return;
    std::vector<RawDoc> raw;
    std::int64_t newest = lastSeq_;
    Status s = engine_->changesSince(lastSeq_, raw, newest);
    if (!s.ok()) {
        afterFailure(s);
        return;
    }
    // Moves on even if no view wants these changes, so they are not fetched again. A view that
    // comes later gets them through its load or catchUp().
    lastSeq_ = std::max(lastSeq_, newest);
    if (raw.empty()) return;
    // Only what some view watches is decoded and sent.
    std::set<QString> watched;
    // The filter goes by collection, so the sink also gets changes to documents that a
    // single-document view did not ask for.
    for (const auto& [id, w] : watches_) watched.insert(w.key.collection);
    std::vector<Change> group;
    for (RawDoc& r : raw)
        if (watched.count(r.collection)) group.push_back(toDoc(r));
    if (group.empty()) return;
    Sink* sink = sink_;
    toUi([sink, group = std::move(group)] { sink->changes(group); });
}

}  // namespace docstore::detail
