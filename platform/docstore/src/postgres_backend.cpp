// The shared backend: a PostgreSQL server. Every write raises a notification; each client
// then fetches only the rows written since the change sequence number it has seen.
#include "backends.h"
#include "worker.h"

#include <QtEndian>
#include <libpq-fe.h>

namespace docstore::detail {

namespace {

// Type numbers that PostgreSQL fixes for its built-in types. PQprepare gets them so that the
// server does not have to infer the parameter types.
constexpr Oid kBytea = 17;
constexpr Oid kInt8 = 20;
constexpr Oid kByteaArray = 1001;
constexpr const char* kChannel = "docstore_changes";

// Owns one libpq result and clears it on every return path; a copy would clear it twice. A null
// result is accepted too: PQresultStatus reports it as a fatal error, so it takes the ordinary
// failure path.
struct PgResult {
    PGresult* r = nullptr;
    explicit PgResult(PGresult* x) : r(x) {}
    ~PgResult() { PQclear(r); }
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
    ExecStatusType status() const { return PQresultStatus(r); }
};

// A bigint in binary form. Nothing else is read as one: a null, or a column of another type
// (a table changed by someone else), is not 8 bytes long.
std::optional<std::int64_t> int8At(const PGresult* r, int row, int col) {
    if (PQgetisnull(r, row, col) || PQgetlength(r, row, col) != 8) return std::nullopt;
    std::uint64_t v;
    // The value arrives in network order, so the bytes 00 00 00 00 00 00 01 02 become 258 on any
    // host.
    std::memcpy(&v, PQgetvalue(r, row, col), 8);
    return std::int64_t(qFromBigEndian(v));
}

Status unexpected() {
    return {Code::Internal, QStringLiteral("The database server answered with a value of an unexpected type")};
}

// Copies by length, so zero bytes inside a document survive and the array outlives the PGresult.
QByteArray bytesAt(const PGresult* r, int row, int col) {
    return QByteArray(PQgetvalue(r, row, col), PQgetlength(r, row, col));
}

// Runs storage operations over a single libpq connection. A null conn_ is the one mark of being
// disconnected: connect sets it, and a failure that finds the link broken clears it, so callers
// can ask connected() after an error to learn whether to reconnect. A write runs from beginWrite
// through the puts to commitWrite or rollbackWrite, all on this connection.
class PgEngine final : public Engine {
public:
    explicit PgEngine(const Settings& s) : settings_(s) {}
    ~PgEngine() override { disconnect(); }

    // Leaves conn_ set only when the tables, the LISTEN and all prepared statements are in place;
    // any failure on the way closes the connection again. Calling it while connected does nothing.
    Status connect() override {
        if (conn_) return {};
        // Every setting goes as its own keyword: nothing is pasted into a connection string.
        QByteArray host = settings_.pgHost.toUtf8(), port = settings_.pgPort.toUtf8(), db = settings_.pgDatabase.toUtf8(),
                   user = settings_.pgUser.toUtf8(),
                   timeout = QByteArray::number(std::max(1, settings_.connectTimeoutSeconds));
        // These vectors hold bare pointers into the QByteArrays, which must therefore live until
        // PQconnectdbParams returns.
        std::vector<const char*> keys, values;
        auto add = [&](const char* k, const QByteArray& v) {
            // A setting left out lets libpq use its own default or environment variable.
            if (v.isEmpty()) return;
            keys.push_back(k);
            values.push_back(v.constData());
        };
        add("host", host);
        add("port", port);
        add("dbname", db);
        add("user", user);
        add("connect_timeout", timeout);
        // A server that vanishes without closing the connection is noticed within seconds.
        static const QByteArray one("1"), idle("10"), interval("5"), count("3"), userTimeout("20000");
        add("keepalives", one);
        add("keepalives_idle", idle);
        add("keepalives_interval", interval);
        add("keepalives_count", count);
        // This one is in milliseconds, the keepalive settings in seconds. An idle link is given up
        // after about 10 + 3 * 5 = 25 seconds, and unacknowledged sent data after 20.
        add("tcp_user_timeout", userTimeout);
        const QByteArray app = settings_.applicationName.toUtf8();
        add("application_name", app);
        // libpq finds the end of both arrays by a null keyword.
        keys.push_back(nullptr);
        values.push_back(nullptr);
        PGconn* c = PQconnectdbParams(keys.data(), values.data(), 0);
        if (!c || PQstatus(c) != CONNECTION_OK) {
            QString why = c ? QString::fromUtf8(PQerrorMessage(c)).trimmed() : QString();
            why = why.section(u'\n', 0, 0);
            // A failed connection gives no PGresult and so no SQLSTATE to test; the message text
            // decides. "password authentication failed" becomes PermissionDenied, "Connection
            // refused" becomes Unavailable.
            const bool auth = why.contains(QStringLiteral("password")) || why.contains(QStringLiteral("authentication"));
            PQfinish(c);
            return {auth ? Code::PermissionDenied : Code::Unavailable,
                    QStringLiteral("The database server %1 cannot be reached: %2").arg(where(), why)};
        }
        conn_ = c;
        // Server notices are not for the user's eyes and never go to a log.
        PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
        // The advisory lock makes clients that start together take turns, since concurrent CREATE
        // TABLE IF NOT EXISTS statements can collide; COMMIT releases it. The check on k keeps
        // docstore_meta to a single row. A null data column marks a deleted document: the row
        // stays so that its new seq can tell other clients of the deletion.
        const char* schema =
            "BEGIN;"
            "SELECT pg_advisory_xact_lock(74210003);"
            "CREATE TABLE IF NOT EXISTS docstore_meta(k integer PRIMARY KEY CHECK (k = 1), seq bigint NOT NULL);"
            "INSERT INTO docstore_meta(k, seq) VALUES (1, 0) ON CONFLICT DO NOTHING;"
            "CREATE TABLE IF NOT EXISTS docstore_docs(coll bytea NOT NULL, id bytea NOT NULL, data bytea,"
            " seq bigint NOT NULL, PRIMARY KEY (coll, id));"
            "CREATE INDEX IF NOT EXISTS docstore_docs_seq ON docstore_docs(seq);"
            "CREATE TABLE IF NOT EXISTS docstore_writers(client bytea PRIMARY KEY, seq bigint NOT NULL);"
            "COMMIT;"
            "LISTEN docstore_changes;";
        if (Status s = exec(schema); !s.ok()) {
            disconnect();
            return s;
        }
        struct P {
            const char* name;
            const char* sql;
            int n;
            Oid types[4];
        };
        static const P prepared[] = {
            {"next_seq", "UPDATE docstore_meta SET seq = seq + 1 WHERE k = 1 RETURNING seq", 0, {}},
            {"get_seq", "SELECT seq FROM docstore_meta WHERE k = 1", 0, {}},
            {"read", "SELECT data FROM docstore_docs WHERE coll = $1 AND id = $2", 2, {kBytea, kBytea}},
            {"put",
             "INSERT INTO docstore_docs(coll, id, data, seq) VALUES ($1, $2, $3, $4)"
             " ON CONFLICT (coll, id) DO UPDATE SET data = EXCLUDED.data, seq = EXCLUDED.seq",
             4, {kBytea, kBytea, kBytea, kInt8}},
            {"put_many",
             "INSERT INTO docstore_docs(coll, id, data, seq) SELECT u.c, u.i, u.d, $4"
             " FROM unnest($1::bytea[], $2::bytea[], $3::bytea[]) AS u(c, i, d)"
             " ON CONFLICT (coll, id) DO UPDATE SET data = EXCLUDED.data, seq = EXCLUDED.seq",
             4, {kByteaArray, kByteaArray, kByteaArray, kInt8}},
            {"load_coll", "SELECT id, data, seq FROM docstore_docs WHERE coll = $1 AND data IS NOT NULL ORDER BY id", 1, {kBytea}},
            {"load_doc", "SELECT id, data, seq FROM docstore_docs WHERE coll = $1 AND id = $2 AND data IS NOT NULL", 2,
             {kBytea, kBytea}},
            {"changes", "SELECT coll, id, data, seq FROM docstore_docs WHERE seq > $1 ORDER BY seq", 1, {kInt8}},
            {"claim",
             "INSERT INTO docstore_writers(client, seq) VALUES ($1, $2) ON CONFLICT (client) DO UPDATE"
             " SET seq = EXCLUDED.seq WHERE docstore_writers.seq < EXCLUDED.seq RETURNING 1",
             2, {kBytea, kInt8}},
        };
        // Prepared statements belong to the session, as LISTEN does, so every new connection has
        // to set them up again.
        for (const P& p : prepared) {
            PgResult r(PQprepare(conn_, p.name, p.sql, p.n, p.types));
            if (r.status() != PGRES_COMMAND_OK) {
                Status s = fail(r.r, QStringLiteral("The database could not be prepared"));
                disconnect();
                return s;
            }
        }
        return {};
    }

    bool connected() const override { return conn_ != nullptr; }

    // The server rolls back any transaction still open when the connection closes. May be called
    // repeatedly.
    void disconnect() override {
        if (conn_) PQfinish(conn_);
        conn_ = nullptr;
    }

    // Opens the transaction and takes its sequence number. The UPDATE locks the single meta row
    // until the transaction ends, so writers queue and numbers become visible in order: while one
    // holds 8, the next waits, then gets 9 after a commit or 8 after a rollback. Without that, a
    // client that had already seen 9 would miss a late 8.
    Result<std::int64_t> beginWrite() override {
        if (Status s = exec("BEGIN"); !s.ok()) return s;
        PgResult r(run("next_seq", {}));
        if (r.status() != PGRES_TUPLES_OK || PQntuples(r.r) != 1) {
            // The error is read before the rollback, because the next PQexec replaces the
            // connection's error message.
            Status s = fail(r.r, QStringLiteral("The change could not be started"));
            rollbackWrite();
            return s;
        }
        const auto seq = int8At(r.r, 0, 0);
        if (!seq) {
            rollbackWrite();
            return unexpected();
        }
        return *seq;
    }

    // A missing row and a deleted document both leave out empty; an existing document with no
    // bytes gives an empty array instead.
    Status readData(const QString& collection, const QString& id, std::optional<QByteArray>& out) override {
        const QByteArray c = collection.toUtf8(), i = id.toUtf8();
        PgResult r(run("read", {&c, &i}));
        if (r.status() != PGRES_TUPLES_OK) return fail(r.r, QStringLiteral("A document could not be read"));
        out.reset();
        if (PQntuples(r.r) == 1 && !PQgetisnull(r.r, 0, 0)) out = bytesAt(r.r, 0, 0);
        return {};
    }

    // A null data pointer stores SQL null, the mark of a deleted document, and is distinct from an
    // empty array.
    Status putData(const QString& collection, const QString& id, const QByteArray* data, std::int64_t seq) override {
        const QByteArray c = collection.toUtf8(), i = id.toUtf8();
        std::uint64_t be = qToBigEndian(std::uint64_t(seq));
        const QByteArray s(reinterpret_cast<const char*>(&be), 8);
        PgResult r(run("put", {&c, &i, data, &s}));
        if (r.status() != PGRES_COMMAND_OK) return fail(r.r, QStringLiteral("A document could not be written"));
        return {};
    }

    // Sends 2500 puts as batches of 1000, 1000 and 500, all with the same seq. A batch must not
    // name a document twice, since ON CONFLICT DO UPDATE refuses to touch one row twice in a
    // statement. Earlier batches have already run when a later one fails, so the caller must roll
    // back.
    Status putMany(const std::vector<Put>& puts, std::int64_t seq) override {
        if (puts.size() < 4) return Engine::putMany(puts, seq);
        // One statement per thousand documents: three arrays in PostgreSQL's binary form.
        for (std::size_t from = 0; from < puts.size(); from += 1000) {
            const std::size_t to = std::min(puts.size(), from + 1000);
            // unnest pairs the arrays by position, so all three need the same count and one
            // element from every put.
            QByteArray colls = arrayHeader(to - from), ids = colls, datas = colls;
            for (std::size_t i = from; i < to; ++i) {
                appendElement(colls, puts[i].collection.toUtf8());
                appendElement(ids, puts[i].id.toUtf8());
                appendElement(datas, puts[i].data, !puts[i].exists);
            }
            std::uint64_t be = qToBigEndian(std::uint64_t(seq));
            const QByteArray s(reinterpret_cast<const char*>(&be), 8);
            PgResult r(run("put_many", {&colls, &ids, &datas, &s}));
            if (r.status() != PGRES_COMMAND_OK) return fail(r.r, QStringLiteral("The documents could not be written"));
        }
        return {};
    }

    // The server delivers a notification only once its transaction commits, so a client that wakes
    // can already read the new rows. In a transaction that has failed, NOTIFY is refused and the
    // string stops there, so the failure is reported; a COMMIT alone would roll back without an
    // error.
    Status commitWrite() override {
        Status s = exec("NOTIFY docstore_changes; COMMIT");
        if (!s.ok()) rollbackWrite();
        return s;
    }

    void rollbackWrite() override {
        // An idle connection has nothing to undo. A broken one reports an unknown state, so
        // ROLLBACK is tried, fails, and checkConnection closes it.
        if (conn_ && PQtransactionStatus(conn_) != PQTRANS_IDLE) {
            PgResult r(PQexec(conn_, "ROLLBACK"));
            checkConnection();
        }
    }

    Status loadCollection(const QString& collection, std::vector<DocPtr>& out, std::int64_t& seq,
                          const RowsRead& rowsRead) override {
        return load(collection, nullptr, out, seq, &rowsRead);
    }

    Status loadDocument(const QString& collection, const QString& id, std::vector<DocPtr>& out, std::int64_t& seq) override {
        return load(collection, &id, out, seq);
    }

    // Appends the rows strictly after seq and only ever raises newest: from 7, rows at 8 and 9
    // give 9, and no rows leave it alone. A document written several times appears once, with its
    // latest state, as the table keeps one row for each.
    Status changesSince(std::int64_t seq, std::vector<RawDoc>& out, std::int64_t& newest) override {
        std::uint64_t be = qToBigEndian(std::uint64_t(seq));
        const QByteArray s(reinterpret_cast<const char*>(&be), 8);
        PgResult r(run("changes", {&s}));
        if (r.status() != PGRES_TUPLES_OK) return fail(r.r, QStringLiteral("The changes could not be read"));
        const int n = PQntuples(r.r);
        out.reserve(out.size() + n);
        for (int row = 0; row < n; ++row) {
            RawDoc d;
            d.collection = QString::fromUtf8(PQgetvalue(r.r, row, 0), PQgetlength(r.r, row, 0));
            d.id = QString::fromUtf8(PQgetvalue(r.r, row, 1), PQgetlength(r.r, row, 1));
            d.exists = !PQgetisnull(r.r, row, 2);
            if (d.exists) d.data = bytesAt(r.r, row, 2);
            const auto seq = int8At(r.r, row, 3);
            if (!seq) return unexpected();
            d.seq = *seq;
            newest = std::max(newest, d.seq);
            out.push_back(std::move(d));
        }
        return {};
    }

    // The statement returns a row only if seq is above the client's stored number. With 5 stored,
    // claiming 6 gives true and claiming 5 again gives false. Claims must therefore go in
    // ascending order: after 7, a 6 counts as applied. A rollback undoes the claim along with the
    // writes.
    Result<bool> claimWrite(const QByteArray& client, std::int64_t seq) override {
        std::uint64_t be = qToBigEndian(std::uint64_t(seq));
        const QByteArray s(reinterpret_cast<const char*>(&be), 8);
        PgResult r(run("claim", {&client, &s}));
        if (r.status() != PGRES_TUPLES_OK) return fail(r.r, QStringLiteral("The change could not be recorded"));
        return PQntuples(r.r) == 1;
    }

    Result<std::int64_t> currentSeq() override {
        PgResult r(run("get_seq", {}));
        if (r.status() != PGRES_TUPLES_OK || PQntuples(r.r) != 1) return fail(r.r, QStringLiteral("The database could not be read"));
        const auto seq = int8At(r.r, 0, 0);
        if (!seq) return unexpected();
        return *seq;
    }

    bool waitForChange(WakeSignal& wake, int timeoutMs, bool) override {
        if (!conn_) return false;
        // Notifications may have come in with the answer to an earlier query. They then sit in
        // libpq's memory and the socket would not signal them, so they are checked before waiting.
        if (drainNotifications()) return true;
        if (!waitWithSocket(wake, PQsocket(conn_), timeoutMs).other) return false;
        {
            // PQnotifies does not read the socket itself; this call moves the waiting bytes into
            // libpq.
            if (!PQconsumeInput(conn_)) {
                disconnect();
                return false;
            }
            checkConnection();
            // Input without a notification gives false. So does a connection just closed by
            // checkConnection, as PQnotifies returns null for a null connection.
            return drainNotifications();
        }
        return false;
    }

private:
    // Used in messages only; connect leaves an empty host or port to libpq.
    QString where() const {
        return QStringLiteral("%1:%2").arg(settings_.pgHost.isEmpty() ? QStringLiteral("(local)") : settings_.pgHost,
                                           settings_.pgPort.isEmpty() ? QStringLiteral("5432") : settings_.pgPort);
    }

    static void appendInt32(QByteArray& out, std::int32_t v) {
        const std::uint32_t be = qToBigEndian(std::uint32_t(v));
        out.append(reinterpret_cast<const char*>(&be), 4);
    }
    // The 20-byte head of a one-dimensional bytea array. Exactly n calls of appendElement must
    // follow, or the server rejects the value.
    static QByteArray arrayHeader(std::size_t n) {
        QByteArray out;
        appendInt32(out, 1);  // dimensions
        appendInt32(out, 1);  // may hold nulls
        appendInt32(out, std::int32_t(kBytea));
        appendInt32(out, std::int32_t(n));
        appendInt32(out, 1);  // lower bound
        return out;
    }
    // Each element is its length and then its bytes: "ab" is 00 00 00 02 61 62. Length -1 means
    // null and has no bytes, while an empty value has length 0.
    static void appendElement(QByteArray& out, const QByteArray& bytes, bool isNull = false) {
        if (isNull) {
            appendInt32(out, -1);
            return;
        }
        appendInt32(out, std::int32_t(bytes.size()));
        out.append(bytes);
    }

    // Many notifications count as one, because changesSince finds the rows by sequence number and
    // not by what was notified.
    bool drainNotifications() {
        bool any = false;
        while (PGnotify* n = PQnotifies(conn_)) {
            any = true;
            PQfreemem(n);
        }
        return any;
    }

    // Reads the sequence number and the rows from one snapshot, which REPEATABLE READ keeps for
    // the whole transaction. If seq is 12, every write up to 12 is in the rows and none after it,
    // so changesSince(12) carries on without a gap. A null id loads the whole collection.
    Status load(const QString& collection, const QString* id, std::vector<DocPtr>& out, std::int64_t& seq,
                const RowsRead* rowsRead = nullptr) {
        if (Status s = exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"); !s.ok()) return s;
        auto cur = currentSeq();
        if (!cur.ok()) {
            rollbackWrite();
            return cur.status();
        }
        seq = cur.value();
        const QByteArray c = collection.toUtf8();
        const QByteArray i = id ? id->toUtf8() : QByteArray();
        PgResult r(id ? run("load_doc", {&c, &i}) : run("load_coll", {&c}));
        if (r.status() != PGRES_TUPLES_OK) {
            Status s = fail(r.r, QStringLiteral("The documents could not be read"));
            rollbackWrite();
            return s;
        }
        const int n = PQntuples(r.r);
        out.reserve(out.size() + n);
        {
            // The block ends the RunMaker's life before COMMIT is sent.
            RunMaker made(collection, out, rowsRead);
            for (int row = 0; row < n; ++row) {
                const auto rowSeq = int8At(r.r, row, 2);
                if (!rowSeq) {
                    rollbackWrite();
                    return unexpected();
                }
                // These pointers lead into r's memory, which stays valid until load returns.
                made.add(PQgetvalue(r.r, row, 0), PQgetlength(r.r, row, 0), PQgetvalue(r.r, row, 1), PQgetlength(r.r, row, 1), *rowSeq);
            }
        }
        return exec("COMMIT");
    }

    // Takes at most four parameters, the size of the arrays; a null pointer is sent as SQL null.
    // The caller owns the result and wraps it in PgResult. Without a connection libpq returns
    // null, which fail then reports as Unavailable.
    PGresult* run(const char* name, std::initializer_list<const QByteArray*> params) {
        const char* values[4] = {};
        int lengths[4] = {}, formats[4] = {};
        int n = 0;
        for (const QByteArray* p : params) {
            values[n] = p ? p->constData() : nullptr;
            lengths[n] = p ? int(p->size()) : 0;
            formats[n] = 1;
            ++n;
        }
        // Binary results: bytes as they are, integers in network order.
        PGresult* r = PQexecPrepared(conn_, name, n, values, lengths, formats, 1);
        return r;
    }

    // A string of several statements stops at the first that fails, and PQexec returns that error
    // or else the last statement's result. No parameters are bound, so the callers pass fixed text
    // only.
    Status exec(const char* sql) {
        PgResult r(PQexec(conn_, sql));
        if (r.status() != PGRES_COMMAND_OK && r.status() != PGRES_TUPLES_OK)
            return fail(r.r, QStringLiteral("The database refused a request"));
        return {};
    }

    void checkConnection() {
        if (conn_ && PQstatus(conn_) == CONNECTION_BAD) disconnect();
    }

    // Turns a failed result into a Status. The text is taken before checkConnection, which may
    // close the connection and free its message.
    Status fail(const PGresult* r, const QString& what) {
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        QString detail = r ? QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY)) : QString();
        if (detail.isEmpty() && conn_) detail = QString::fromUtf8(PQerrorMessage(conn_)).trimmed().section(u'\n', 0, 0);
        checkConnection();
        const QByteArray st = state ? QByteArray(state) : QByteArray();
        Code code = Code::Internal;
        // SQLSTATE classes decide the code: 08 is a connection error and 57P covers shutdowns,
        // such as 57P01, while a cancelled query, 57014, stays Internal. Class 28 is a failed
        // login and 42501 a missing privilege.
        if (!conn_ || st.startsWith("08") || st.startsWith("57P")) code = Code::Unavailable;
        else if (st.startsWith("28") || st == "42501") code = Code::PermissionDenied;
        if (code == Code::Unavailable)
            return {code, QStringLiteral("The connection to the database server %1 was lost: %2").arg(where(), detail)};
        return {code, QStringLiteral("%1: %2").arg(what, detail)};
    }

    Settings settings_;
    PGconn* conn_ = nullptr;
};

}  // namespace

std::unique_ptr<Engine> makePostgresEngine(const Settings& settings) { return std::make_unique<PgEngine>(settings); }

// The Worker takes ownership of the engine. Making the engine only copies the settings; the server
// is first contacted in connect.
std::unique_ptr<Backend> makePostgresBackend(const Settings& settings) {
    return std::make_unique<Worker>(QStringLiteral("postgres"), makePostgresEngine(settings));
}

}  // namespace docstore::detail
