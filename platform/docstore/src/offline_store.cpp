/*
 * Keeps one SQLite file over two connections: db_ reads the copy and owns the outbox with fully
 * synced commits, while wdb_ belongs to a writer thread that stores cached documents with lighter
 * syncing. Cache updates gather in queued_, move to handed_ under the mutex in flushCache(), and
 * are written by writerLoop(), one transaction per batch. Reads of the copy first hand over what
 * is queued and wait until the writer is idle. open() must succeed before anything is kept, and
 * close() lets the writer finish before it closes the connections.
 */
#include "offline_store.h"

#include "codec.h"
#include "private_files.h"

#include <QLockFile>
#include <map>
#include <sqlite3.h>

namespace docstore::detail {

namespace {

// A prepared statement that finalizes itself.
class Statement {
public:
    // When preparing fails the handle stays null: finalizing null does nothing and binding to it
    // only returns an error, so callers may bind first and test ok() before step().
    Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) == SQLITE_OK; }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return ok_; }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary such as the result of utf8()
    // may die right after the call.
    void blob(int i, const QByteArray& b) { sqlite3_bind_blob(s_, i, b.constData(), int(b.size()), SQLITE_TRANSIENT); }
    void integer(int i, std::int64_t v) { sqlite3_bind_int64(s_, i, v); }
    int step() { return sqlite3_step(s_); }
    void reset() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    QByteArray column(int c) const {
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(s_, c)), sqlite3_column_bytes(s_, c));
    }
    std::int64_t columnInt(int c) const { return sqlite3_column_int64(s_, c); }

private:
    sqlite3_stmt* s_ = nullptr;
    bool ok_ = false;
};

QByteArray utf8(const QString& s) { return s.toUtf8(); }
QString text(const QByteArray& b) { return QString::fromUtf8(b); }

DocPtr decodeDoc(const QString& coll, const QString& id, const QByteArray& data, std::int64_t seq) {
    return makeStoredDoc(coll, id, data, seq);
}

// The paths of field deletions and increments inside a write's data (they only stand in maps):
// the data encoding has no form for them.
void markerPaths(const Map& m, List& prefix, List& deletes, List& increments) {
    // prefix is one stack shared by the whole recursion: a key is pushed on the way in and popped
    // on the way out. For {a: {b: delete}}, deletes receives the list [a, b].
    for (auto it = m.cbegin(); it != m.cend(); ++it) {
        prefix.push_back(Value(it.key()));
        if (it.value().isDeleteField()) deletes.push_back(Value(prefix));
        else if (it.value().isIncrement())
            increments.push_back(Value(Map{{QStringLiteral("p"), Value(prefix)}, {QStringLiteral("v"), it.value().incrementBy()}}));
        else if (it.value().isMap()) markerPaths(it.value().toMap(), prefix, deletes, increments);
        prefix.pop_back();
    }
}

// path must not be empty, as path[at] is read before any length check; decodeWrites() sees to
// that. Nested maps are changed as copies, so each has to be inserted back after the recursion, or
// the marker would be lost.
void putMarker(Map& m, const List& path, qsizetype at, const Value& marker) {
    const QString key = path[at].toString();
    if (at + 1 == path.size()) {
        m.insert(key, marker);
        return;
    }
    Map inner = m.value(key).toMap();
    putMarker(inner, path, at + 1, marker);
    m.insert(key, Value(std::move(inner)));
}

}  // namespace

// Markers travel beside the data as paths: x lists deletions, n lists increments with their
// amounts. An increment of 2 at a.n becomes {p: [a, n], v: 2}. Both lists and the label are left
// out when empty.
QByteArray encodeWrites(const std::vector<Write>& writes, const QString& label) {
    List list;
    for (const Write& w : writes) {
        Map e;
        e.insert(QStringLiteral("k"), Value(int(w.kind)));
        e.insert(QStringLiteral("c"), Value(w.collection));
        e.insert(QStringLiteral("i"), Value(w.id));
        e.insert(QStringLiteral("d"), Value(w.data));
        List prefix, deletes, increments;
        markerPaths(w.data, prefix, deletes, increments);
        if (!deletes.isEmpty()) e.insert(QStringLiteral("x"), Value(std::move(deletes)));
        if (!increments.isEmpty()) e.insert(QStringLiteral("n"), Value(std::move(increments)));
        list.push_back(Value(std::move(e)));
    }
    Map top;
    top.insert(QStringLiteral("w"), Value(std::move(list)));
    if (!label.isEmpty()) top.insert(QStringLiteral("t"), Value(label));
    return encodeMap(top);
}

// An entry decodes whole or not at all: one bad write gives nullopt for all of them, because the
// rest would be a different batch. label is set only on success.
std::optional<std::vector<Write>> decodeWrites(const QByteArray& bytes, QString* label) {
    auto top = decodeMap(bytes.constData(), std::size_t(bytes.size()));
    if (!top) return std::nullopt;
    std::vector<Write> out;
    for (const Value& v : top->value(QStringLiteral("w")).toList()) {
        const Map& e = v.toMap();
        // A missing kind reads as -1 and fails the range test, which has to come before the cast
        // to the enum. Require is the highest number accepted, so a kind added after it needs this
        // bound moved.
        const std::int64_t kind = e.value(QStringLiteral("k")).toInt(-1);
        if (kind < 0 || kind > int(Write::Kind::Require)) return std::nullopt;
        Write w;
        w.kind = Write::Kind(kind);
        w.collection = e.value(QStringLiteral("c")).toString();
        w.id = e.value(QStringLiteral("i")).toString();
        w.data = e.value(QStringLiteral("d")).toMap();
        for (const Value& p : e.value(QStringLiteral("x")).toList())
            if (!p.toList().isEmpty()) putMarker(w.data, p.toList(), 0, Value::deleteField());
        for (const Value& n : e.value(QStringLiteral("n")).toList()) {
            const List path = n.toMap().value(QStringLiteral("p")).toList();
            const Value by = n.toMap().value(QStringLiteral("v"));
            if (path.isEmpty() || !by.isNumber()) return std::nullopt;
            // Whole amounts stay integers, so an increment by 2 does not come back as 2.0.
            putMarker(w.data, path, 0, by.isInt() ? Value::increment(static_cast<long long>(by.toInt())) : Value::increment(by.toDouble()));
        }
        if (w.collection.isEmpty() || w.id.isEmpty()) return std::nullopt;
        out.push_back(std::move(w));
    }
    if (label) *label = top->value(QStringLiteral("t")).toString();
    return out;
}

LocalCopy::~LocalCopy() { close(); }

// The order matters: queued updates are handed over while the writer still runs, the writer is
// joined before its connection closes, and the file lock goes last so that no other process gets
// in while a connection is open. open() also calls this on a half-opened copy, so each step
// tolerates what is not there.
void LocalCopy::close() {
    if (db_) (void)flushCache();
    if (writer_.joinable()) {
        {
            // Set under the mutex, or the writer could test the flag, miss the change and sleep
            // through the notification.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        cv_.notify_all();
        writer_.join();
    }
    if (wdb_) sqlite3_close_v2(wdb_);
    if (db_) sqlite3_close_v2(db_);
    wdb_ = db_ = nullptr;
    lock_.reset();
}

Status LocalCopy::exec(sqlite3* db, const char* sql) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    sqlite3_free(msg);
    return rc == SQLITE_OK ? Status() : failure(db, QStringLiteral("The local copy could not be written"));
}

// Reads the connection's latest error, so it needs the connection that failed, and has to run
// before another statement, a ROLLBACK included, replaces the text.
Status LocalCopy::failure(sqlite3* db, const QString& what) {
    const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    return {Code::Internal, QStringLiteral("%1 (%2): %3").arg(what, path_, detail)};
}

Status LocalCopy::open(const QString& path) {
    path_ = path;
    if (const QString why = makePrivateFile(path); !why.isEmpty())
        return {Code::Internal, QStringLiteral("The local copy cannot be created (%1): %2").arg(path, why)};
    // One process owns a copy (the lock goes with the process): a second instance of the
    // program cannot open it and works without a copy.
    lock_ = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    // Never stale by age; a lock left by a process that died is taken over.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        lock_.reset();
        return {Code::Unavailable, QStringLiteral("The local copy %1 is in use by another instance of the program").arg(path)};
    }
    // Without SQLITE_OPEN_CREATE only the file made above is opened. A failed open can still leave
    // a handle holding the error text, so the message is built before close() releases it.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        Status s = failure(QStringLiteral("The local copy cannot be opened"));
        close();
        return s;
    }
    // Both connections write to the same file and SQLite allows one writer at a time; this waits
    // up to 5 seconds for the other instead of failing at once.
    sqlite3_busy_timeout(db_, 5000);
    // FULL: a write is on the disk, not in the page cache, once the outbox holds it.
    const char* schema =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS offline_meta(k TEXT PRIMARY KEY, v BLOB NOT NULL);"
        "CREATE TABLE IF NOT EXISTS offline_docs(coll BLOB NOT NULL, id BLOB NOT NULL, data BLOB NOT NULL,"
        " seq INTEGER NOT NULL, PRIMARY KEY (coll, id)) WITHOUT ROWID;"
        "CREATE TABLE IF NOT EXISTS offline_scopes(coll BLOB NOT NULL, id BLOB NOT NULL, PRIMARY KEY (coll, id)) WITHOUT ROWID;"
        "CREATE TABLE IF NOT EXISTS offline_outbox(seq INTEGER PRIMARY KEY, writes BLOB NOT NULL);"
        "COMMIT;";
    if (Status s = exec(schema); !s.ok()) {
        close();
        return s;
    }
    {
        Statement get(db_, "SELECT v FROM offline_meta WHERE k = 'client'");
        if (get.ok() && get.step() == SQLITE_ROW) clientId_ = get.column(0);
    }
    // An id that cannot be stored fails the open, since the next start would make another one and
    // this copy's writes would change their name.
    if (clientId_.isEmpty()) {
        clientId_ = autoId().toLatin1();
        Statement put(db_, "INSERT OR IGNORE INTO offline_meta(k, v) VALUES ('client', ?1)");
        put.blob(1, clientId_);
        if (!put.ok() || put.step() != SQLITE_DONE) {
            Status s = failure(QStringLiteral("The local copy could not be set up"));
            close();
            return s;
        }
    }
    {
        // The highest number ever given lives in the meta table: outbox rows go away once sent.
        Statement get(db_,
                      "SELECT max(coalesce((SELECT CAST(v AS INTEGER) FROM offline_meta WHERE k = 'seq'), 0),"
                      " coalesce((SELECT max(seq) FROM offline_outbox), 0))");
        // With 7 recorded and an empty outbox the next number is 8; with 7 recorded and a row
        // numbered 9 it is 10; a new file starts at 1.
        if (get.ok() && get.step() == SQLITE_ROW) nextSeq_ = get.columnInt(0) + 1;
    }
    // The copy of documents can always be had from the server again: no sync to the disk.
    if (sqlite3_open_v2(path.toUtf8().constData(), &wdb_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
        !exec(wdb_, "PRAGMA synchronous=NORMAL;").ok()) {
        Status s = failure(wdb_, QStringLiteral("The local copy cannot be opened"));
        close();
        return s;
    }
    sqlite3_busy_timeout(wdb_, 10000);
    // Started last, so no failure path in open() has a running thread to stop.
    writer_ = std::thread([this] { writerLoop(); });
    return {};
}

void LocalCopy::writerLoop() {
    for (;;) {
        std::vector<Op> ops;
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [this] { return stop_ || !handed_.empty(); });
            // Tests the list and not stop_, so what was handed over before close() is still
            // written.
            if (handed_.empty()) return;
            // The batch is taken whole and written without the mutex, so flushCache() does not
            // wait for the disk. writing_ marks it as unfinished while handed_ is already empty.
            ops.swap(handed_);
            writing_ = true;
        }
        if (Status s = writeOps(wdb_, ops); !s.ok()) qWarning("docstore: %s", qUtf8Printable(s.message()));
        {
            std::lock_guard lock(mutex_);
            writing_ = false;
        }
        cv_.notify_all();
    }
}

// Hands over the queue first, so a read also covers updates not yet flushed. An empty handed_ is
// not enough, as the writer may have just taken the batch and still be writing it.
void LocalCopy::waitForWriter() {
    (void)flushCache();
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return handed_.empty() && !writing_; });
}

// All of a batch or nothing. Operations run in the order they were stored, as a later one may
// replace the same document.
Status LocalCopy::writeOps(sqlite3* db, const std::vector<Op>& ops) {
    if (Status s = exec(db, "BEGIN IMMEDIATE;"); !s.ok()) return s;
    Status s;
    for (const Op& op : ops) {
        s = std::holds_alternative<ScopeOp>(op) ? writeScope(db, std::get<ScopeOp>(op)) : writeDoc(db, std::get<DocPtr>(op));
        if (!s.ok()) break;
    }
    if (s.ok()) s = exec(db, "COMMIT;");
    else (void)exec(db, "ROLLBACK;");
    return s;
}

// Three answers: a row gives the document; no row but a mark for it or its whole collection gives
// a document known to be missing; neither gives nullopt, as nothing is known.
std::optional<DocPtr> LocalCopy::document(const QString& coll, const QString& id) {
    if (!db_) return std::nullopt;
    waitForWriter();
    const QByteArray c = utf8(coll), i = utf8(id);
    Statement get(db_, "SELECT data, seq FROM offline_docs WHERE coll = ?1 AND id = ?2");
    get.blob(1, c);
    get.blob(2, i);
    if (get.ok() && get.step() == SQLITE_ROW) return decodeDoc(coll, id, get.column(0), get.columnInt(1));
    Statement scope(db_, "SELECT 1 FROM offline_scopes WHERE coll = ?1 AND (id = ?2 OR id = x'')");
    scope.blob(1, c);
    scope.blob(2, i);
    if (scope.ok() && scope.step() == SQLITE_ROW) return makeMissing(coll, id);
    return std::nullopt;
}

std::optional<std::vector<DocPtr>> LocalCopy::collection(const QString& coll) {
    if (!db_) return std::nullopt;
    waitForWriter();
    const QByteArray c = utf8(coll);
    // Rows alone prove nothing, since they may come from single documents read earlier; only the
    // mark of a whole read allows a full answer.
    Statement scope(db_, "SELECT 1 FROM offline_scopes WHERE coll = ?1 AND id = x''");
    scope.blob(1, c);
    if (!scope.ok() || scope.step() != SQLITE_ROW) return std::nullopt;
    Statement get(db_, "SELECT id, data, seq FROM offline_docs WHERE coll = ?1");
    get.blob(1, c);
    if (!get.ok()) return std::nullopt;
    std::map<QString, DocPtr, IdLess> sorted;
    while (get.step() == SQLITE_ROW) {
        const QString id = text(get.column(0));
        sorted.emplace(id, decodeDoc(coll, id, get.column(1), get.columnInt(2)));
    }
    std::vector<DocPtr> out;
    out.reserve(sorted.size());
    for (auto& [id, d] : sorted) out.push_back(std::move(d));
    return out;
}

void LocalCopy::storeScope(const ViewKey& key, std::vector<DocPtr> docs) {
    if (!db_) return;
    queued_.push_back(ScopeOp{key, std::move(docs)});
}

void LocalCopy::storeDoc(const DocPtr& d) {
    if (!db_) return;
    queued_.push_back(d);
}

// The parameter hides the member db_: everything here runs on the connection passed in, which is
// wdb_ on the writer thread. A document that does not exist loses its row; the marks in
// offline_scopes tell known absence from ignorance.
Status LocalCopy::writeDoc(sqlite3* db_, const DocPtr& d) {
    const QByteArray c = utf8(d->collection), i = utf8(d->id);
    if (!d->exists) {
        Statement del(db_, "DELETE FROM offline_docs WHERE coll = ?1 AND id = ?2");
        del.blob(1, c);
        del.blob(2, i);
        return del.ok() && del.step() == SQLITE_DONE ? Status() : failure(db_, QStringLiteral("The local copy could not be written"));
    }
    Statement put(db_, "INSERT OR REPLACE INTO offline_docs(coll, id, data, seq) VALUES (?1, ?2, ?3, ?4)");
    put.blob(1, c);
    put.blob(2, i);
    put.blob(3, d->body().encoded());
    put.integer(4, d->seq);
    return put.ok() && put.step() == SQLITE_DONE ? Status() : failure(db_, QStringLiteral("The local copy could not be written"));
}

Status LocalCopy::writeScope(sqlite3* db_, const ScopeOp& op) {
    const QByteArray c = utf8(op.key.collection);
    // Mark and rows share the transaction of writeOps(), so a collection is not marked as read
    // whole without its documents.
    Statement mark(db_, "INSERT OR IGNORE INTO offline_scopes(coll, id) VALUES (?1, ?2)");
    mark.blob(1, c);
    mark.blob(2, utf8(op.key.id));
    if (!mark.ok() || mark.step() != SQLITE_DONE) return failure(db_, QStringLiteral("The local copy could not be written"));
    if (op.key.isDocument()) {
        if (!op.docs.empty() && op.docs.front()->exists) return writeDoc(db_, op.docs.front());
        return writeDoc(db_, makeMissing(op.key.collection, op.key.id));
    }
    // Only rows that differ are written: a reload after a reconnect changes little.
    std::map<QString, std::int64_t> stored;
    {
        Statement get(db_, "SELECT id, seq FROM offline_docs WHERE coll = ?1");
        get.blob(1, c);
        while (get.ok() && get.step() == SQLITE_ROW) stored.emplace(text(get.column(0)), get.columnInt(1));
    }
    // With a:3, b:5 and c:2 stored and a:3, b:6 answered, a is skipped, b is written, and c, still
    // left in stored, is deleted by the last loop.
    for (const DocPtr& d : op.docs) {
        if (!d->exists) continue;
        auto it = stored.find(d->id);
        const bool same = it != stored.end() && it->second == d->seq;
        if (it != stored.end()) stored.erase(it);
        if (same) continue;
        if (Status s = writeDoc(db_, d); !s.ok()) return s;
    }
    for (const auto& [id, seq] : stored)
        if (Status s = writeDoc(db_, makeMissing(op.key.collection, id)); !s.ok()) return s;
    return {};
}

// Ok means handed over, not written: errors of the write itself go to the writer's log. queued_
// needs no mutex, as the writer does not touch it.
Status LocalCopy::flushCache() {
    if (!db_ || queued_.empty()) return {};
    {
        std::lock_guard lock(mutex_);
        for (Op& op : queued_) handed_.push_back(std::move(op));
    }
    queued_.clear();
    cv_.notify_all();
    return {};
}

Result<std::vector<LocalCopy::Entry>> LocalCopy::loadOutbox() {
    std::vector<Entry> out;
    if (!db_) return out;
    Statement get(db_, "SELECT seq, writes FROM offline_outbox ORDER BY seq");
    if (!get.ok()) return failure(QStringLiteral("The outbox could not be read"));
    while (get.step() == SQLITE_ROW) {
        QString label;
        auto writes = decodeWrites(get.column(1), &label);
        if (!writes) {
            // A row that cannot be decoded is still listed with its number, so the caller learns
            // of it and can remove it.
            out.push_back(Entry{get.columnInt(0), {}, true, {}});
            continue;
        }
        out.push_back(Entry{get.columnInt(0), std::move(*writes), false, std::move(label)});
    }
    return out;
}

Status LocalCopy::appendOutbox(const std::vector<const Entry*>& entries) {
    if (entries.empty()) return {};
    if (!db_) return failure(QStringLiteral("The local copy is not open"));
    if (Status s = exec("BEGIN IMMEDIATE;"); !s.ok()) return s;
    Statement put(db_, "INSERT INTO offline_outbox(seq, writes) VALUES (?1, ?2)");
    Statement meta(db_, "INSERT OR REPLACE INTO offline_meta(k, v) VALUES ('seq', ?1)");
    bool ok = put.ok() && meta.ok();
    std::int64_t highest = 0;
    for (const Entry* e : entries) {
        if (!ok) break;
        put.reset();
        put.integer(1, e->seq);
        put.blob(2, encodeWrites(e->writes, e->label));
        ok = put.step() == SQLITE_DONE;
        highest = std::max(highest, e->seq);
    }
    if (ok) {
        // Stored as decimal digits, which the CAST in open() turns back into a number. It shares
        // the rows' transaction, so numbers stay used after removeOutbox() has deleted the rows.
        meta.blob(1, QByteArray::number(highest));
        ok = meta.step() == SQLITE_DONE;
    }
    if (!ok) {
        Status s = failure(QStringLiteral("The change could not be saved on this computer"));
        (void)exec("ROLLBACK;");
        return s;
    }
    // With synchronous=FULL this commit is the point from which the writes survive a power loss,
    // so ok cannot be reported earlier.
    return exec("COMMIT;");
}

// SQLite does not change the sync level inside a transaction, so it is lowered before BEGIN and
// raised after the transaction ends. Each way out after that has to restore FULL, or later
// appendOutbox() calls would lose their guarantee.
Status LocalCopy::removeOutbox(const std::vector<std::int64_t>& seqs) {
    if (!db_ || seqs.empty()) return {};
    // Losing this on a crash only resends writes that the server then skips.
    if (Status s = exec("PRAGMA synchronous=NORMAL; BEGIN IMMEDIATE;"); !s.ok()) {
        (void)exec("PRAGMA synchronous=FULL;");
        return s;
    }
    Statement del(db_, "DELETE FROM offline_outbox WHERE seq = ?1");
    bool ok = del.ok();
    for (std::int64_t seq : seqs) {
        if (!ok) break;
        del.reset();
        del.integer(1, seq);
        ok = del.step() == SQLITE_DONE;
    }
    Status s = ok ? exec("COMMIT;") : failure(QStringLiteral("The outbox could not be written"));
    if (!ok) (void)exec("ROLLBACK;");
    (void)exec("PRAGMA synchronous=FULL;");
    return s;
}

}  // namespace docstore::detail
