/*
 * Times reads, small transactions and change signals with plain SQLite and libpq calls. For a
 * signal the parent starts its own executable again, and childMain sends that process to
 * sqliteChild or pgChild. Both sides then work in lockstep through a Bare or a BarePg: the parent
 * writes a numbered row with its clock time, the child takes the age of that row as its sample and
 * writes the number back. At the end the child prints one result line, which finishChild parses.
 * Reads run inside onFreshThread, and the transaction loops hand their samples straight to
 * summarise.
 */
#include "anchors.h"

#include "settings/settings.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <libpq-fe.h>
#include <poll.h>
#include <sqlite3.h>
#include <string>
#include <sys/inotify.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace anchors {

namespace {

// Wall clock, not a monotonic timer, because one process stores the value in a row and another
// subtracts it from its own clock. A clock adjustment in between goes into the sample.
std::int64_t wallUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

void sleepUs(long us) {
    timespec ts{0, us * 1000};
    nanosleep(&ts, nullptr);
}

// What a row copied out is: as the layer keeps a stored document before it reads it.
struct Row {
    QString id;
    QByteArray data;
    std::int64_t seq = 0;
};

// No samples leaves every field at 0; the early return also keeps max_element away from an empty
// range. A sample of exactly 20 ms is not counted in over20ms.
Latency summarise(const std::vector<double>& ms) {
    Latency l;
    l.count = int(ms.size());
    if (ms.empty()) return l;
    l.median = percentile(ms, 0.5);
    l.p99 = percentile(ms, 0.99);
    l.max = *std::max_element(ms.begin(), ms.end());
    l.over20ms = int(std::count_if(ms.begin(), ms.end(), [](double x) { return x > 20.0; }));
    return l;
}

// The order of the five fields is a contract with the sscanf in finishChild; change both together.
void printResult(const std::vector<double>& ms) {
    const Latency l = summarise(ms);
    std::printf("result %.3f %.3f %.3f %d %d\n", l.median, l.p99, l.max, l.count, l.over20ms);
    std::fflush(stdout);
}

// Starts this program again as the other process and waits for it to say it is ready.
bool startChild(QProcess& child, const QStringList& args) {
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setProcessEnvironment(settings::childEnvironment());
    child.start(QCoreApplication::applicationFilePath(), QStringList{"--anchor-child"} + args);
    QByteArray out;
    QElapsedTimer t;
    t.start();
    // The output is gathered because "ready" may arrive split over two reads. What is read here is
    // dropped; the result line comes only after the child has seen the parent's changes.
    while (!out.contains("ready") && t.elapsed() < 30000) {
        child.waitForReadyRead(100);
        out += child.readAllStandardOutput();
    }
    return out.contains("ready");
}

// Skips whatever precedes "result", such as a line end left over from "ready". Without a result
// line the Latency stays all zero, count included.
Latency finishChild(QProcess& child) {
    child.waitForFinished(60000);
    const QByteArray out = child.readAllStandardOutput();
    Latency l;
    const qsizetype at = out.indexOf("result");
    if (at >= 0)
        std::sscanf(out.constData() + at, "result %lf %lf %lf %d %d", &l.median, &l.p99, &l.max, &l.count, &l.over20ms);
    return l;
}

// ---- SQLite --------------------------------------------------------------------------------

struct Bare {
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* version = nullptr;
    int notifyFd = -1;
    std::int64_t seenVersion = -1;

    // Order matters: the table must exist before the statements are prepared, and the writes in
    // WAL mode bring the -wal file into being before inotify is asked to watch it.
    bool open(const QByteArray& path) {
        if (sqlite3_open(path.constData(), &db) != SQLITE_OK) return false;
        // Both processes write to the same file and SQLite admits one writer at a time; a commit
        // that meets the other's lock retries for up to 10 s instead of failing.
        sqlite3_busy_timeout(db, 10000);
        // Row 1 carries the parent's changes, row 2 the child's answers. Both start at -1, below
        // the first real number 0, and OR IGNORE keeps the second process from resetting them.
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                     "CREATE TABLE IF NOT EXISTS bare(k INTEGER PRIMARY KEY, i INTEGER NOT NULL, t INTEGER NOT NULL);"
                     "INSERT OR IGNORE INTO bare VALUES (1, -1, 0), (2, -1, 0);",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "SELECT i, t FROM bare WHERE k = ?1", -1, &get, nullptr);
        sqlite3_prepare_v2(db, "UPDATE bare SET i = ?2, t = ?3 WHERE k = ?1", -1, &put, nullptr);
        // This number moves when another connection commits, not on commits of this one, so a
        // process is not misled by its own writes.
        sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &version, nullptr);
        notifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(notifyFd, (path + "-wal").constData(), IN_MODIFY);
        seenVersion = dataVersion();
        return get && put && version && notifyFd >= 0;
    }
    ~Bare() {
        sqlite3_finalize(get);
        sqlite3_finalize(put);
        sqlite3_finalize(version);
        sqlite3_close(db);
        if (notifyFd >= 0) ::close(notifyFd);
    }
    // The reset after the step ends the read; left open, it would pin this connection to an old
    // snapshot and later commits would stay unseen.
    std::int64_t dataVersion() {
        sqlite3_reset(version);
        std::int64_t v = -1;
        if (sqlite3_step(version) == SQLITE_ROW) v = sqlite3_column_int64(version, 0);
        sqlite3_reset(version);
        return v;
    }
    std::pair<std::int64_t, std::int64_t> row(int k) {
        sqlite3_reset(get);
        sqlite3_bind_int(get, 1, k);
        std::pair<std::int64_t, std::int64_t> r{-1, 0};
        if (sqlite3_step(get) == SQLITE_ROW) r = {sqlite3_column_int64(get, 0), sqlite3_column_int64(get, 1)};
        sqlite3_reset(get);
        return r;
    }
    // With no explicit BEGIN the step commits by itself. The time is taken just before it, so a
    // sample covers the commit and its sync as well as the way to the other process.
    void write(int k, std::int64_t i) {
        sqlite3_reset(put);
        sqlite3_bind_int(put, 1, k);
        sqlite3_bind_int64(put, 2, i);
        sqlite3_bind_int64(put, 3, wallUs());
        sqlite3_step(put);
        sqlite3_reset(put);
    }
    // Waits until row k holds a value other than `not`: a change of the log file, then the
    // data version looked at every 20 µs until the commit shows.
    std::pair<std::int64_t, std::int64_t> waitFor(int k, std::int64_t notValue) {
        for (;;) {
            // Noted before the row is read: a commit that shows after this changes it.
            seenVersion = dataVersion();
            auto r = row(k);
            if (r.first != notValue) return r;
            // A log write made after the version was noted is already queued, so poll returns at
            // once. After 250 ms of silence the checks below run anyway.
            pollfd p{notifyFd, POLLIN, 0};
            ::poll(&p, 1, 250);
            char buf[4096];
            // All queued events are taken, or the next poll would return at once for old ones.
            while (::read(notifyFd, buf, sizeof buf) > 0) {
            }
            // The log file changes before the commit becomes visible, hence the polling. 50,000
            // sleeps of 20 µs make at least 1 s; then the outer loop starts over.
            for (int spin = 0; spin < 50000; ++spin) {
                if (dataVersion() != seenVersion) break;
                sleepUs(20);
            }
        }
    }
};

// Arguments: database path, number of changes. A sample is now minus the row's time: written at
// 5,000,000 µs and seen at 5,001,250 gives 1.25 ms.
int sqliteChild(const QStringList& a) {
    Bare b;
    if (!b.open(a.value(0).toLocal8Bit())) return 2;
    const int changes = a.value(1).toInt();
    // Without the flush the text would sit in the buffer, since stdout is a pipe here, and the
    // parent would not start its changes.
    std::printf("ready\n");
    std::fflush(stdout);
    std::vector<double> ms;
    std::int64_t last = -1;
    while (int(ms.size()) < changes) {
        const auto [i, t] = b.waitFor(1, last);
        ms.push_back(double(wallUs() - t) / 1000.0);
        last = i;
        // The parent holds its next change until this answer shows, so no change is overwritten
        // before it was sampled.
        b.write(2, i);
    }
    printResult(ms);
    return 0;
}

// ---- PostgreSQL ----------------------------------------------------------------------------

struct BarePg {
    PGconn* c = nullptr;
    // Highest change number fetched so far; waitFor asks only for rows above it.
    std::int64_t seen = 0;

    bool open(const PgParams& pg) {
        const QByteArray host = pg.host.toUtf8(), port = pg.port.toUtf8(), db = pg.database.toUtf8(), user = pg.user.toUtf8();
        const char* keys[] = {"host", "port", "dbname", "user", nullptr};
        const char* values[] = {host.constData(), port.constData(), db.constData(), user.constData(), nullptr};
        c = PQconnectdbParams(keys, values, 0);
        if (PQstatus(c) != CONNECTION_OK) return false;
        PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
        // LISTEN has to be in force before the first query of waitFor: a commit which that query
        // misses then still leaves a notification. The counter row is kept if present, so numbers
        // go on rising from run to run.
        exec("SELECT pg_advisory_lock(74210099);"
             "CREATE TABLE IF NOT EXISTS bare_meta(k int PRIMARY KEY, seq bigint NOT NULL);"
             "INSERT INTO bare_meta VALUES (1, 0) ON CONFLICT DO NOTHING;"
             "CREATE TABLE IF NOT EXISTS bare_docs(id text PRIMARY KEY, i bigint NOT NULL, t bigint NOT NULL, seq bigint NOT NULL);"
             "CREATE INDEX IF NOT EXISTS bare_docs_seq ON bare_docs(seq);"
             "SELECT pg_advisory_unlock(74210099);"
             "LISTEN bare_changes;");
        // The update locks the counter row until the transaction ends, so transactions commit in
        // the order of their numbers. That lets a reader ask for seq above the last one seen
        // without missing a lower number committed later.
        PQclear(PQprepare(c, "next", "UPDATE bare_meta SET seq = seq + 1 WHERE k = 1 RETURNING seq", 0, nullptr));
        PQclear(PQprepare(c, "put",
                          "INSERT INTO bare_docs VALUES ($1, $2, $3, $4) ON CONFLICT (id) DO UPDATE"
                          " SET i = EXCLUDED.i, t = EXCLUDED.t, seq = EXCLUDED.seq",
                          4, nullptr));
        PQclear(PQprepare(c, "since", "SELECT id, i, t, seq FROM bare_docs WHERE seq > $1 ORDER BY seq", 1, nullptr));
        PGresult* r = PQexec(c, "SELECT seq FROM bare_meta WHERE k = 1");
        if (PQntuples(r) == 1) seen = std::atoll(PQgetvalue(r, 0, 0));
        PQclear(r);
        return true;
    }
    ~BarePg() { PQfinish(c); }
    void exec(const char* sql) { PQclear(PQexec(c, sql)); }
    // The number is taken before the time, so waiting for the counter's lock stays out of the
    // sample, while the write and the commit are in it. NOTIFY is delivered at commit, so a woken
    // listener finds the row.
    void write(const char* id, std::int64_t i) {
        exec("BEGIN");
        PGresult* r = PQexecPrepared(c, "next", 0, nullptr, nullptr, nullptr, 0);
        const std::string seq = PQntuples(r) == 1 ? PQgetvalue(r, 0, 0) : "0";
        PQclear(r);
        const std::string is = std::to_string(i), ts = std::to_string(wallUs());
        const char* v[] = {id, is.c_str(), ts.c_str(), seq.c_str()};
        PQclear(PQexecPrepared(c, "put", 4, v, nullptr, nullptr, 0));
        exec("NOTIFY bare_changes; COMMIT");
    }
    // Waits for a notification, then fetches what was written after the last number seen,
    // until row id holds a value other than notValue.
    std::pair<std::int64_t, std::int64_t> waitFor(const char* id, std::int64_t notValue) {
        for (;;) {
            const std::string s = std::to_string(seen);
            const char* v[] = {s.c_str()};
            PGresult* r = PQexecPrepared(c, "since", 1, v, nullptr, nullptr, 0);
            // notValue here means nothing new was found. seen moves past the fetched rows, this
            // session's own included: after 41 for its probe and 42 for the ack, the next query
            // asks for seq > 42.
            std::pair<std::int64_t, std::int64_t> found{notValue, 0};
            for (int row = 0; row < PQntuples(r); ++row) {
                seen = std::max<std::int64_t>(seen, std::atoll(PQgetvalue(r, row, 3)));
                if (std::strcmp(PQgetvalue(r, row, 0), id) == 0)
                    found = {std::atoll(PQgetvalue(r, row, 1)), std::atoll(PQgetvalue(r, row, 2))};
            }
            PQclear(r);
            if (found.first != notValue) return found;
            bool notified = false;
            while (!notified) {
                // Checked before polling: a notification may have been read from the socket
                // together with the query's result, and then the socket would stay silent. The
                // session's own notifications also end the wait, which just costs one more query.
                PQconsumeInput(c);
                while (PGnotify* n = PQnotifies(c)) {
                    notified = true;
                    PQfreemem(n);
                }
                if (notified) break;
                pollfd p{PQsocket(c), POLLIN, 0};
                if (::poll(&p, 1, 5000) <= 0) break;
            }
        }
    }
};

PgParams pgFromArgs(const QStringList& a) { return {a.value(0), a.value(1), a.value(2), a.value(3)}; }

int pgChild(const QStringList& a) {
    BarePg b;
    if (!b.open(pgFromArgs(a))) return 2;
    const int changes = a.value(4).toInt();
    std::printf("ready\n");
    std::fflush(stdout);
    std::vector<double> ms;
    std::int64_t last = -1;
    while (int(ms.size()) < changes) {
        const auto [i, t] = b.waitFor("probe", last);
        ms.push_back(double(wallUs() - t) / 1000.0);
        last = i;
        b.write("ack", i);
    }
    printResult(ms);
    return 0;
}

// Times the whole of fn, opening and closing the connection included, but not the thread's start
// or the freeing of the rows.
template <class Fn>
Read onFreshThread(Fn fn) {
    // The layer reads on a worker thread of a freshly opened client: so does its floor.
    Read out;
    std::thread th([&] {
        QElapsedTimer t;
        t.start();
        std::vector<Row> rows;
        fn(rows);
        out.ms = t.nsecsElapsed() / 1e6;
        out.rows = rows.size();
        for (const Row& r : rows) out.bytes += std::size_t(r.data.size());
    });
    th.join();
    return out;
}

}  // namespace

// Nearest rank on a sorted copy: 10 values with p 0.5 give 0.5 * 9 + 0.5 = 5, the sixth smallest;
// 100 values with 0.99 give 98.51, cut to index 98.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

// Two decimals below 10, none from there on: 12.3 over 4.1 gives "12 ms (floor 4.10 ms, 3.00x)". A
// floor of 0 prints a ratio of 0 instead of dividing by it.
QString withFloor(double value, double floor, const char* unit) {
    return QStringLiteral("%1 %3 (floor %2 %3, %4x)")
        .arg(value, 0, 'f', value < 10 ? 2 : 0)
        .arg(floor, 0, 'f', floor < 10 ? 2 : 0)
        .arg(QString::fromLatin1(unit))
        .arg(floor > 0 ? value / floor : 0.0, 0, 'f', 2);
}

Read sqliteSelect(const QString& path, const QStringList& collections) {
    const QByteArray file = path.toLocal8Bit();
    std::vector<QByteArray> colls;
    for (const QString& c : collections) colls.push_back(c.toUtf8());
    return onFreshThread([&](std::vector<Row>& rows) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT id, data, seq FROM docstore_docs WHERE coll = ?1 AND data IS NOT NULL ORDER BY id", -1,
                           &st, nullptr);
        // One read transaction over all collections, so that they come from the same snapshot.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const QByteArray& c : colls) {
            // In SQLite a blob never equals a text value, so the bind type must match how coll is
            // stored. SQLITE_STATIC makes no copy; colls outlives the loop.
            sqlite3_bind_blob(st, 1, c.constData(), int(c.size()), SQLITE_STATIC);
            while (sqlite3_step(st) == SQLITE_ROW) {
                Row r;
                r.id = QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
                r.data = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 1)), sqlite3_column_bytes(st, 1));
                r.seq = sqlite3_column_int64(st, 2);
                rows.push_back(std::move(r));
            }
            sqlite3_reset(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(st);
        sqlite3_close(db);
    });
}

Stored sqliteStored(const QString& path, const QString& suffix) {
    Stored out;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toLocal8Bit().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT coll, length(data) FROM docstore_docs WHERE data IS NOT NULL", -1, &st, nullptr);
    const QByteArray tail = suffix.toUtf8();
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QByteArray coll(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
        const auto n = std::size_t(sqlite3_column_int64(st, 1));
        out.bytes += n;
        if (coll.endsWith(tail)) out.part += n;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// From a line like "VmRSS: 12345 kB" the label is cut off and the first word, 12345, times 1024
// gives 12,641,280. Returns 0 if the file or the line is missing.
std::size_t residentBytes() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return std::size_t(line.mid(6).trimmed().split(' ').value(0).toLongLong()) * 1024;
    return 0;
}

PgParams pgFromEnvironment() {
    return {qEnvironmentVariable("QUARNEL_TEST_PG_HOST"), qEnvironmentVariable("QUARNEL_TEST_PG_PORT"),
            qEnvironmentVariable("QUARNEL_TEST_PG_DATABASE"), qEnvironmentVariable("QUARNEL_TEST_PG_USER")};
}

// open runs inside the timed function, so connecting and its table setup count in ms. If it fails,
// the result has 0 rows.
Read pgSelect(const PgParams& pg, const QStringList& collections) {
    return onFreshThread([&](std::vector<Row>& rows) {
        BarePg b;
        if (!b.open(pg)) return;
        PQclear(PQprepare(b.c, "load", "SELECT id, data, seq FROM docstore_docs WHERE coll = $1 AND data IS NOT NULL ORDER BY id", 1,
                          nullptr));
        for (const QString& c : collections) {
            const QByteArray cb = c.toUtf8();
            const char* v[] = {cb.constData()};
            const int len[] = {int(cb.size())};
            const int fmt[] = {1};
            PGresult* r = PQexecPrepared(b.c, "load", 1, v, len, fmt, 1);
            for (int row = 0; row < PQntuples(r); ++row) {
                Row x;
                x.id = QString::fromUtf8(PQgetvalue(r, row, 0), PQgetlength(r, row, 0));
                x.data = QByteArray(PQgetvalue(r, row, 1), PQgetlength(r, row, 1));
                // A binary bigint arrives as 8 bytes in network order, at an address with no
                // promised alignment, hence memcpy and then be64toh: bytes ending in 01 2C give
                // 300.
                std::uint64_t be;
                std::memcpy(&be, PQgetvalue(r, row, 2), 8);
                x.seq = std::int64_t(be64toh(be));
                rows.push_back(std::move(x));
            }
            PQclear(r);
        }
    });
}

Latency sqliteCommitSeen(const QString& dir, int changes) {
    const QString path = QDir(dir).filePath(QStringLiteral("bare.sqlite"));
    // The log and shared memory files go with the database, so that both rows start at -1, which
    // the child takes as already seen.
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(path + QString::fromLatin1(suffix));
    Bare b;
    if (!b.open(path.toLocal8Bit())) return {};
    QProcess child;
    if (!startChild(child, {QStringLiteral("sqlite"), path, QString::number(changes)})) return {};
    for (int i = 0; i < changes; ++i) {
        b.write(1, i);
        b.waitFor(2, i - 1);
    }
    return finishChild(child);
}

Latency pgNotifySeen(const PgParams& pg, int changes) {
    BarePg b;
    if (!b.open(pg)) return {};
    // The tables outlast a run, so both rows are put back to -1 before the child starts. Waiting
    // for anything but -2 then returns at once and moves seen past the two writes.
    b.write("ack", -1);
    b.write("probe", -1);
    b.waitFor("probe", -2);
    QProcess child;
    if (!startChild(child, {QStringLiteral("pg"), pg.host, pg.port, pg.database, pg.user, QString::number(changes)})) return {};
    for (int i = 0; i < changes; ++i) {
        b.write("probe", i);
        b.waitFor("ack", i - 1);
    }
    return finishChild(child);
}

Latency sqliteBareTransaction(const QString& dir, int rounds) {
    const QByteArray path = QDir(dir).filePath(QStringLiteral("bare-transaction.db")).toUtf8();
    sqlite3* db = nullptr;
    if (sqlite3_open(path.constData(), &db) != SQLITE_OK) return {};
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "CREATE TABLE IF NOT EXISTS stock(k INTEGER PRIMARY KEY, n REAL NOT NULL);"
                 "CREATE TABLE IF NOT EXISTS mov(k INTEGER PRIMARY KEY, n REAL NOT NULL, t INTEGER NOT NULL);"
                 "INSERT OR IGNORE INTO stock VALUES (1, 100);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *raise = nullptr, *add = nullptr;
    sqlite3_prepare_v2(db, "UPDATE stock SET n = n + ?1 WHERE k = 1", -1, &raise, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO mov(n, t) VALUES (?1, ?2)", -1, &add, nullptr);
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_double(raise, 1, 1.5);
        sqlite3_step(raise);
        sqlite3_reset(raise);
        sqlite3_bind_double(add, 1, 1.5);
        sqlite3_bind_int64(add, 2, wallUs());
        sqlite3_step(add);
        sqlite3_reset(add);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    sqlite3_finalize(raise);
    sqlite3_finalize(add);
    sqlite3_close(db);
    return summarise(ms);
}

// Both rows carry one change number. The stock row is overwritten each round, while the time in
// its id gives the movement a row of its own.
Latency pgBareTransaction(const PgParams& pg, int rounds) {
    BarePg b;
    if (!b.open(pg)) return {};
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        b.exec("BEGIN");
        PGresult* r = PQexecPrepared(b.c, "next", 0, nullptr, nullptr, nullptr, 0);
        const std::string seq = PQntuples(r) == 1 ? PQgetvalue(r, 0, 0) : "0";
        PQclear(r);
        const std::string is = std::to_string(i), ts = std::to_string(wallUs());
        const char* stock[] = {"bare-stock", is.c_str(), ts.c_str(), seq.c_str()};
        PQclear(PQexecPrepared(b.c, "put", 4, stock, nullptr, nullptr, 0));
        const std::string id = "bare-mov-" + ts;
        const char* mov[] = {id.c_str(), is.c_str(), ts.c_str(), seq.c_str()};
        PQclear(PQexecPrepared(b.c, "put", 4, mov, nullptr, nullptr, 0));
        b.exec("COMMIT");
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return summarise(ms);
}

// argv[2] picks the database and the rest becomes the list, so argv[3] is a.value(0). An unknown
// name exits with 2, as does a child that cannot open its database.
int childMain(int argc, char** argv) {
    if (argc < 3 || std::strcmp(argv[1], "--anchor-child") != 0) return -1;
    QStringList a;
    for (int i = 3; i < argc; ++i) a << QString::fromLocal8Bit(argv[i]);
    if (std::strcmp(argv[2], "sqlite") == 0) return sqliteChild(a);
    if (std::strcmp(argv[2], "pg") == 0) return pgChild(a);
    return 2;
}

}  // namespace anchors
