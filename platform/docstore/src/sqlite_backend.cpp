// The embedded backend: one SQLite file, shared by every process of the computer.
// Other processes' changes are seen by watching the file's data version.
#include "backends.h"
#include "private_files.h"
#include "worker.h"

#include <chrono>
#include <sqlite3.h>

namespace docstore::detail {

namespace {

// Another process's write shows as a change of the write-ahead log file; without such events
// (a file system that gives none) the data version is still looked at this often.
constexpr int kFallbackPollMs = 250;

// When to look at the data version after a change of the log file. The commit shows only once
// its writer has synchronised the log and updated the shared index, which raises no event of
// its own and can take from microseconds to far longer on a busy disk: look in short steps
// that grow, closely at first, and keep looking for long enough that a slow commit is still
// seen at once rather than at the next fallback look.
class CloseLook {
public:
    using Us = std::int64_t;
    static constexpr Us kFirstStepUs = 25;
    static constexpr Us kMaxStepUs = 1000;       // for the first quarter second
    static constexpr Us kLateStepUs = 5000;      // then, up to kLookForUs
    static constexpr Us kCloseForUs = 250'000;
    static constexpr Us kLookForUs = 2'000'000;

    // A further event restarts the series at its shortest step even while an earlier one is still
    // being followed, so the second of two close commits is looked for as closely as the first.
    void fileChanged(Us now) {
        eventAt_ = now;
        step_ = kFirstStepUs;
    }
    // The wait before the next look, or -1 when no file event is recent.
    Us nextStep(Us now) {
        // A negative eventAt_ means no event has come yet. Once the last one is more than two
        // seconds old, -1 sends the caller back to its fallback interval.
        if (eventAt_ < 0 || now - eventAt_ > kLookForUs) return -1;
        const Us s = step_;
        // The step returned was saved before this doubling, so the waits after an event run 25,
        // 50, 100, 200, 400, 800, then 1000 µs. Past 250 ms the higher cap lets them grow on:
        // 2000, 4000, then 5000 µs.
        step_ = std::min(step_ * 2, now - eventAt_ < kCloseForUs ? kMaxStepUs : kLateStepUs);
        return s;
    }

private:
    Us eventAt_ = -1;
    Us step_ = kFirstStepUs;
};

// A steady clock, so setting the system time can neither stretch nor cut short a wait measured
// with it.
std::int64_t monoUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Owns one prepared statement. Copying is ruled out because two owners would finalize the same
// handle.
class Stmt {
public:
    Stmt() = default;
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    ~Stmt() { finalize(); }
    // Works on an empty Stmt too, as SQLite ignores a null handle. Clearing s_ lets the destructor
    // run after disconnect() without freeing the statement twice.
    void finalize() {
        sqlite3_finalize(s_);
        s_ = nullptr;
    }
    // Overwrites s_ without releasing it, so it must be called on an empty Stmt: connect()
    // prepares only while no database is open, and disconnect() finalizes all of them. The
    // persistent flag tells SQLite that the statement will be kept for long.
    bool prepare(sqlite3* db, const char* sql) { return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s_, nullptr) == SQLITE_OK; }
    sqlite3_stmt* get() const { return s_; }
    // SQLite refuses new bindings on a statement that is still running, hence the reset before
    // each use. The reset after use matters as well: a SELECT left half way keeps its read
    // transaction open. Clearing the bindings drops SQLite's copies of the last values.
    void reset() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    // Names are bound as blobs because the columns hold blobs, and SQLite never finds a text equal
    // to a blob, even with the same bytes. SQLITE_TRANSIENT makes SQLite copy the bytes, so
    // callers may pass the temporary that toUtf8() returns.
    void bindText(int i, const QByteArray& b) { sqlite3_bind_blob(s_, i, b.constData(), int(b.size()), SQLITE_TRANSIENT); }
    // A null pointer stores SQL NULL, the mark of a deleted document. An empty array is something
    // else: a zero-length blob, which counts as existing data.
    void bindBlob(int i, const QByteArray* b) {
        if (b) sqlite3_bind_blob(s_, i, b->constData(), int(b->size()), SQLITE_TRANSIENT);
        else sqlite3_bind_null(s_, i);
    }
    void bindInt(int i, std::int64_t v) { sqlite3_bind_int64(s_, i, v); }
    // Copies the bytes, since SQLite's pointer is good only until the statement is stepped or
    // reset. A zero-length blob comes back as a null pointer with size 0, which gives an empty
    // array.
    QByteArray blob(int col) const {
        const void* p = sqlite3_column_blob(s_, col);
        return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(s_, col));
    }
    QString text(int col) const {
        const void* p = sqlite3_column_blob(s_, col);
        return QString::fromUtf8(static_cast<const char*>(p), sqlite3_column_bytes(s_, col));
    }

private:
    sqlite3_stmt* s_ = nullptr;
};

// One connection to the file, opened without SQLite's own mutex, so two threads must not use it at
// once. A write runs as beginWrite(), then readData() and putData(), then commitWrite() or
// rollbackWrite(). beginWrite() takes the next number from docstore_meta and putData() stores it
// with the row, which is how changesSince() finds what is new. Deleted documents stay as rows
// without data, so that deletions are found the same way.
class SqliteEngine final : public Engine {
public:
    explicit SqliteEngine(QString path) : path_(std::move(path)) {}
    ~SqliteEngine() override { disconnect(); }

    // Does nothing when already open. Each failure after the open goes through disconnect(), so
    // connected() is true only with the schema in place and all statements prepared, and a later
    // call starts afresh.
    Status connect() override {
        if (db_) return {};
        if (path_.isEmpty()) return {Code::InvalidArgument, QStringLiteral("No database file is set")};
        if (const QString why = makePrivateFile(path_); !why.isEmpty())
            return {Code::Unavailable, QStringLiteral("The database file %1 cannot be created: %2").arg(path_, why)};
        // The file exists now: SQLite would create it with a mode of its own.
        const int rc = sqlite3_open_v2(path_.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        // SQLite usually hands back a handle even when opening fails, and it has to be closed:
        // disconnect() does that.
        if (rc != SQLITE_OK) {
            Status s(Code::Unavailable, QStringLiteral("The database file %1 cannot be opened: %2")
                                            .arg(path_, QString::fromUtf8(sqlite3_errstr(rc))));
            disconnect();
            return s;
        }
        // Set before the schema runs, because its BEGIN IMMEDIATE may already have to wait for
        // another process. A busy lock blocks the calling thread for up to 10 seconds before the
        // call fails.
        sqlite3_busy_timeout(db_, 10000);
        // Runs at each connect, so its steps must leave an existing database as it is. The journal
        // mode comes before BEGIN because SQLite cannot switch to WAL inside a transaction. The
        // immediate transaction makes processes that start together take turns, and OR IGNORE
        // keeps a counter that already has a value.
        const char* schema =
            "PRAGMA journal_mode=WAL;"
            "PRAGMA synchronous=FULL;"
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS docstore_meta(k INTEGER PRIMARY KEY CHECK (k = 1), seq INTEGER NOT NULL);"
            "INSERT OR IGNORE INTO docstore_meta(k, seq) VALUES (1, 0);"
            // A table with rowids: the key's index holds the names alone. Keyed by the names
            // themselves, a large document (a photo) sits whole in the key tree, and a search
            // that passes it reads all its pages to compare names.
            "CREATE TABLE IF NOT EXISTS docstore_docs(coll BLOB NOT NULL, id BLOB NOT NULL, data BLOB,"
            " seq INTEGER NOT NULL, PRIMARY KEY (coll, id));"
            "CREATE INDEX IF NOT EXISTS docstore_docs_seq ON docstore_docs(seq);"
            "COMMIT;";
        // sqlite3_exec stops at the first statement that fails, possibly with the transaction
        // open. Closing the connection rolls it back.
        if (Status s = exec(schema); !s.ok()) {
            disconnect();
            return s;
        }
        // Comes after the schema, as preparing needs the tables. The chain stops at the first
        // failure, so error() still describes that one. The two load statements leave out deleted
        // rows, while changes_ keeps them.
        bool ok = seqNext_.prepare(db_, "UPDATE docstore_meta SET seq = seq + 1 WHERE k = 1 RETURNING seq")
                  && seqGet_.prepare(db_, "SELECT seq FROM docstore_meta WHERE k = 1")
                  && read_.prepare(db_, "SELECT data FROM docstore_docs WHERE coll = ?1 AND id = ?2")
                  && put_.prepare(db_, "INSERT INTO docstore_docs(coll, id, data, seq) VALUES (?1, ?2, ?3, ?4)"
                                       " ON CONFLICT(coll, id) DO UPDATE SET data = excluded.data, seq = excluded.seq")
                  && loadColl_.prepare(db_, "SELECT id, data, seq FROM docstore_docs WHERE coll = ?1 AND data IS NOT NULL ORDER BY id")
                  && loadDoc_.prepare(db_, "SELECT id, data, seq FROM docstore_docs WHERE coll = ?1 AND id = ?2 AND data IS NOT NULL")
                  && changes_.prepare(db_, "SELECT coll, id, data, seq FROM docstore_docs WHERE seq > ?1 ORDER BY seq")
                  && version_.prepare(db_, "PRAGMA data_version");
        if (!ok) {
            // The status is built before disconnect(), which would take the error text away with
            // the handle.
            Status s = error(QStringLiteral("The database file could not be prepared"));
            disconnect();
            return s;
        }
        // The starting point for later looks. Left at -1, the first look would report a change
        // that nobody made.
        dataVersion_ = readVersion();
        watchLog();
        return {};
    }

    bool connected() const override { return db_ != nullptr; }

    // Writers append to the write-ahead log, which lives as long as any connection (this one
    // too) is open: its changes are the events to wait for.
    void watchLog() { logWatch_.watch(path_ + QStringLiteral("-wal")); }

    // Can be called in any state and more than once. The statements go first, since
    // sqlite3_close_v2 keeps a connection alive for as long as one of them exists.
    void disconnect() override {
        logWatch_.close();
        for (Stmt* s : {&seqNext_, &seqGet_, &read_, &put_, &loadColl_, &loadDoc_, &changes_, &version_}) s->finalize();
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    // Takes the write lock at once, so what is read before the commit cannot be changed by another
    // writer meanwhile. With the counter at 41 this returns 42. A rollback puts it back to 41, and
    // the next write gets 42 again.
    Result<std::int64_t> beginWrite() override {
        if (Status s = exec("BEGIN IMMEDIATE"); !s.ok()) return s;
        seqNext_.reset();
        if (sqlite3_step(seqNext_.get()) != SQLITE_ROW) {
            Status s = error(QStringLiteral("The change could not be started"));
            seqNext_.reset();
            rollbackWrite();
            return s;
        }
        // Read before the next step, which makes the row's values invalid. The loop then runs the
        // statement to its end.
        const std::int64_t seq = sqlite3_column_int64(seqNext_.get(), 0);
        while (sqlite3_step(seqNext_.get()) == SQLITE_ROW) {
        }
        seqNext_.reset();
        return seq;
    }

    // A missing row and a deleted document both leave out empty with an OK status.
    Status readData(const QString& collection, const QString& id, std::optional<QByteArray>& out) override {
        read_.reset();
        read_.bindText(1, collection.toUtf8());
        read_.bindText(2, id.toUtf8());
        const int rc = sqlite3_step(read_.get());
        out.reset();
        if (rc == SQLITE_ROW && sqlite3_column_type(read_.get(), 0) != SQLITE_NULL) out = read_.blob(0);
        read_.reset();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return error(QStringLiteral("A document could not be read"));
        return {};
    }

    // Inserts the row or replaces its data and number. It relies on the transaction from
    // beginWrite(), whose number is passed in as seq.
    Status putData(const QString& collection, const QString& id, const QByteArray* data, std::int64_t seq) override {
        put_.reset();
        put_.bindText(1, collection.toUtf8());
        put_.bindText(2, id.toUtf8());
        put_.bindBlob(3, data);
        put_.bindInt(4, seq);
        const int rc = sqlite3_step(put_.get());
        put_.reset();
        if (rc != SQLITE_DONE) return error(QStringLiteral("A document could not be written"));
        return {};
    }

    Status commitWrite() override {
        Status s = exec("COMMIT");
        // A failed COMMIT, on a busy file for instance, can leave the transaction open, and the
        // next BEGIN would then fail. The status was built before the rollback and still tells why
        // the commit failed.
        if (!s.ok()) rollbackWrite();
        return s;
    }

    void rollbackWrite() override {
        // SQLite ends the transaction by itself after some errors. The autocommit flag shows
        // whether one is still open, so a second call does no harm.
        if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    // The transaction gives the number and the rows one snapshot. If seq comes back as 7, the
    // documents hold the changes up to 7 and none later, so changesSince(7) continues without a
    // gap. In WAL mode this read does not hold writers up.
    Status loadCollection(const QString& collection, std::vector<DocPtr>& out, std::int64_t& seq,
                          const RowsRead& rowsRead) override {
        if (Status s = exec("BEGIN"); !s.ok()) return s;
        Status s = readSeq(seq);
        if (s.ok()) {
            loadColl_.reset();
            loadColl_.bindText(1, collection.toUtf8());
            s = collect(loadColl_, collection, out, &rowsRead);
        }
        // Ends the read transaction after a failed read too, or the next BEGIN would be refused as
        // nested.
        exec("COMMIT");
        return s;
    }

    // Takes the same kind of snapshot as loadCollection(). An OK status with nothing added to out
    // means that the document is missing or deleted.
    Status loadDocument(const QString& collection, const QString& id, std::vector<DocPtr>& out, std::int64_t& seq) override {
        if (Status s = exec("BEGIN"); !s.ok()) return s;
        Status s = readSeq(seq);
        if (s.ok()) {
            loadDoc_.reset();
            loadDoc_.bindText(1, collection.toUtf8());
            loadDoc_.bindText(2, id.toUtf8());
            s = collect(loadDoc_, collection, out);
        }
        exec("COMMIT");
        return s;
    }

    // Rows hold the latest state, not a history. If A is written at 6 and 8 and B at 7,
    // changesSince(5) gives B with 7, then A with 8, and newest becomes 8. With no rows, newest
    // keeps the caller's value.
    Status changesSince(std::int64_t seq, std::vector<RawDoc>& out, std::int64_t& newest) override {
        changes_.reset();
        changes_.bindInt(1, seq);
        int rc;
        while ((rc = sqlite3_step(changes_.get())) == SQLITE_ROW) {
            RawDoc d;
            d.collection = changes_.text(0);
            d.id = changes_.text(1);
            d.exists = sqlite3_column_type(changes_.get(), 2) != SQLITE_NULL;
            if (d.exists) d.data = changes_.blob(2);
            d.seq = sqlite3_column_int64(changes_.get(), 3);
            newest = std::max(newest, d.seq);
            out.push_back(std::move(d));
        }
        changes_.reset();
        if (rc != SQLITE_DONE) return error(QStringLiteral("The changes could not be read"));
        return {};
    }

    Result<std::int64_t> currentSeq() override {
        std::int64_t seq = 0;
        if (Status s = readSeq(seq); !s.ok()) return s;
        return seq;
    }

    // Returns true once another connection has committed; SQLite's data version does not move for
    // this connection's own commits. With no view watching, it only waits for the wake signal and
    // returns false.
    bool waitForChange(WakeSignal& wake, int timeoutMs, bool watching) override {
        if (!watching) {
            wake.wait(timeoutMs);
            return false;
        }
        const std::int64_t deadline = monoUs() + std::int64_t(timeoutMs) * 1000;
        for (;;) {
            const std::int64_t now = monoUs();
            if (now >= deadline) return false;
            std::int64_t step = look_.nextStep(now);
            if (step < 0) step = std::int64_t(kFallbackPollMs) * 1000;
            // Never waits past the deadline. Without file events, a timeout of 1000 ms gives looks
            // at about 250, 500, 750 and 1000 ms.
            step = std::min(step, deadline - now);
            const Ready ready = waitWithFile(wake, logWatch_, step);
            if (ready.wake) return changedSinceLastLook();
            // The events are drained before the look, so one that comes during the look is still
            // there for the next wait.
            if (ready.other) {
                logWatch_.drain();
                look_.fileChanged(monoUs());
            }
            // Looking goes on after a commit shows: another one may be on its way.
            if (changedSinceLastLook()) return true;
        }
    }

private:
    // Remembers the version it saw, so one change is reported once. Several commits between two
    // looks count as one change, which is enough because changesSince() fetches them together.
    bool changedSinceLastLook() {
        const std::int64_t v = readVersion();
        if (v == dataVersion_) return false;
        dataVersion_ = v;
        return true;
    }

    std::int64_t readVersion() {
        version_.reset();
        std::int64_t v = -1;
        if (sqlite3_step(version_.get()) == SQLITE_ROW) v = sqlite3_column_int64(version_.get(), 0);
        version_.reset();
        return v;
    }

    // Sets seq only on success. The row is there because connect() inserts it.
    Status readSeq(std::int64_t& seq) {
        seqGet_.reset();
        const int rc = sqlite3_step(seqGet_.get());
        if (rc == SQLITE_ROW) seq = sqlite3_column_int64(seqGet_.get(), 0);
        seqGet_.reset();
        if (rc != SQLITE_ROW) return error(QStringLiteral("The database file could not be read"));
        return {};
    }

    // Hands the rows to RunMaker, which copies their bytes before the next step makes the pointers
    // invalid. When a step fails, out may already hold documents from earlier rows, so the caller
    // has to go by the status.
    Status collect(Stmt& st, const QString& collection, std::vector<DocPtr>& out, const RowsRead* rowsRead = nullptr) {
        int rc;
        {
            RunMaker run(collection, out, rowsRead);
            while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
                run.add(static_cast<const char*>(sqlite3_column_blob(st.get(), 0)), sqlite3_column_bytes(st.get(), 0),
                        static_cast<const char*>(sqlite3_column_blob(st.get(), 1)), sqlite3_column_bytes(st.get(), 1),
                        sqlite3_column_int64(st.get(), 2));
        }
        st.reset();
        if (rc != SQLITE_DONE) return error(QStringLiteral("The documents could not be read"));
        return {};
    }

    Status exec(const char* sql) {
        char* msg = nullptr;
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
        // The message is not needed: error() reads the text from the connection.
        sqlite3_free(msg);
        if (rc != SQLITE_OK) return error(QStringLiteral("The database file could not be used"));
        return {};
    }

    // Must run before another call on the connection replaces its last error. A busy or locked
    // file becomes Unavailable, since it may pass. The handle stays open whatever the code, so
    // connected() remains true and Worker does not take such an error for a lost connection.
    Status error(const QString& what) {
        const int rc = db_ ? sqlite3_errcode(db_) : SQLITE_ERROR;
        const QString detail = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString();
        const Code code = (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) ? Code::Unavailable
                          : (rc == SQLITE_READONLY || rc == SQLITE_PERM) ? Code::PermissionDenied
                                                                          : Code::Internal;
        return {code, QStringLiteral("%1 (%2): %3").arg(what, path_, detail)};
    }

    QString path_;
    sqlite3* db_ = nullptr;
    Stmt seqNext_, seqGet_, read_, put_, loadColl_, loadDoc_, changes_, version_;
    std::int64_t dataVersion_ = -1;
    FileWatch logWatch_;
    CloseLook look_;
};

}  // namespace

std::unique_ptr<Engine> makeSqliteEngine(const QString& path) { return std::make_unique<SqliteEngine>(path); }

// Opens nothing yet: the file is created and opened on the worker's thread, at its first
// connect().
std::unique_ptr<Backend> makeSqliteBackend(const Settings& settings) {
    return std::make_unique<Worker>(QStringLiteral("sqlite"), makeSqliteEngine(settings.sqlitePath));
}

}  // namespace docstore::detail
