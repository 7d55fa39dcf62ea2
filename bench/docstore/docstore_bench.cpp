// Figures of the document database backends, each printed next to its floor (the same work
// done by a bare program, bench/anchors) as a ratio:
//  - a write on one process reaching a listener on another (a 10,000-document collection
//    open), against a bare commit seen through inotify / a bare LISTEN/NOTIFY;
//  - reading a 100,000-document collection of movement-sized documents (15 keys), first and
//    again, and the same with every value read, against a raw SELECT of the rows copied out;
//  - memory per document held, against the bytes stored;
//  - one change of a large collection reaching this client's own listener, at 1x and 3x;
//  - 1,000 back-to-back writes acknowledged.
// Rounds alternate the layer and its floor; min and median are printed.
// Environment: QUARNEL_BENCH_CHANGES (propagation changes, default 2,000), QUARNEL_BENCH_ROUNDS
// (read rounds, default 3), QUARNEL_BENCH_ONLY (some of propagation, reads, change, writes).
// PostgreSQL settings come from QUARNEL_TEST_PG_HOST/PORT/DATABASE/USER (scripts/test.sh or
// scripts/pg-test-cluster.sh); SQLite uses a file in a temporary folder.
#include "anchors.h"
#include "clock/clock.h"
#include "docstore/docstore.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <optional>
#include <thread>

using namespace docstore;

namespace {

// Unset, not a number, zero and negative all give the default, so callers can count on at least
// one change or round.
int envInt(const char* name, int def) {
    const int v = qEnvironmentVariableIntValue(name);
    return v > 0 ? v : def;
}

// Runs the event loop until the predicate holds, and returns false once the time is over. The
// predicate is tested first, so a condition that already holds returns without handling any event.
bool spinUntil(const std::function<bool()>& pred, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    QTimer tick;
    // WaitForMoreEvents sleeps until something happens. The timer wakes the loop about every
    // millisecond, so the predicate and the deadline are checked even when nothing else arrives.
    tick.start(1);
    while (!pred()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Turns the completion callback into a blocking call. The status is stored before the flag is
// raised, and no answer within two minutes is reported as DeadlineExceeded.
Status waitWrite(const WriteResult& r) {
    bool done = false;
    Status out;
    r.onDone([&](const Status& s) {
        out = s;
        done = true;
    });
    if (!spinUntil([&] { return done; }, 120000)) return {Code::DeadlineExceeded, "no answer"};
    return out;
}

// Awaits the task and moves its value into the caller's optional. The optional doubles as the
// completion flag and spares T a default constructor. The pointer must stay valid until the
// coroutine has finished.
template <class T>
QCoro::Task<> storeInto(QCoro::Task<T> t, std::optional<T>* out) {
    auto v = co_await t;
    out->emplace(std::move(v));
}

// Lets plain code wait for a coroutine: storeInto fills the optional while the event loop runs
// here, and the value is then moved out to the caller.
template <class T>
T await(QCoro::Task<T> t) {
    std::optional<T> out;
    auto w = storeInto(std::move(t), &out);
    spinUntil([&] { return out.has_value(); }, 300000);
    return std::move(*out);
}

// The document depends on i alone, so a later call can rebuild what was stored. For i = 500 it has
// date 2026-03-25T10:20, code PP-41, type TRANSFER and quantity 55; ownChange starts from exactly
// that document.
Map movement(int i) {
    return Map{
        {"fechaHora", QStringLiteral("2026-03-%1T10:%2:00.000").arg(1 + i % 28, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0'))},
        {"codigo", QStringLiteral("PP-%1").arg(i % 153)},
        {"nombreCompleto", QStringLiteral("Polypropylene homopolymer %1").arg(i % 153)},
        {"tipo", i % 3 == 0 ? "IN" : i % 3 == 1 ? "OUT" : "TRANSFER"},
        {"cantidad", 55.0 + (i % 100)},
        {"usuario", QStringLiteral("operator%1").arg(i % 20)},
        {"maquina", QStringLiteral("M-%1").arg(i % 40)},
        {"destino", ""},
        {"orden", QStringLiteral("ORD-%1").arg(1767225600000LL + i)},
        {"lbRequeridas", 1200.0},
        {"maquinaNombre", QStringLiteral("Press %1").arg(i % 40)},
        {"maquinaModelo", "HX-250"},
        {"maquinaCapacidad", 250},
        {"moldeCodigo", QStringLiteral("MOL-%1").arg(i % 70)},
        {"nota", "Lot 24-117, dried 4 h at 180 F"},
    };
}

// These must be the keys that movement() writes. reads() looks each one up in each document and
// expects documents times keys values that are not null.
const QStringList kKeys = {"fechaHora", "codigo", "nombreCompleto", "tipo", "cantidad", "usuario", "maquina", "destino",
                           "orden", "lbRequeridas", "maquinaNombre", "maquinaModelo", "maquinaCapacidad", "moldeCodigo", "nota"};

// Reads the fields by position, in the order in which settingsArgs writes them. A missing argument
// becomes an empty string.
Settings settingsFromArgs(const QStringList& a) {
    Settings s;
    s.backend = a.value(0);
    s.sqlitePath = a.value(1);
    s.pgHost = a.value(2);
    s.pgPort = a.value(3);
    s.pgDatabase = a.value(4);
    s.pgUser = a.value(5);
    return s;
}

// Fields that a backend doesn't use are still passed, as empty strings, to hold their place.
// runChild takes its own arguments from positions 6 to 8, so a field added here moves those too.
QStringList settingsArgs(const Settings& s) {
    return {s.backend, s.sqlitePath, s.pgHost, s.pgPort, s.pgDatabase, s.pgUser};
}

std::int64_t nowUs() { return qclock::clock().nowUs(); }

struct Spread {
    double min = 0, median = 0;
};
// Takes its own copy, since it sorts. With an even count the median is the upper of the two middle
// values: 1, 2, 3, 4 gives 3. An empty list gives zeros.
Spread spread(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2]};
}

// Child: listens to the big collection; for every probe it sees, notes how long the change
// took to arrive (one clock for both processes) and answers in the ack collection.
int runChild(const QStringList& args) {
    auto db = open(settingsFromArgs(args));
    // Positions 0 to 5 are the settings; the two collection paths and the number of probes follow.
    const QString big = args.value(6), ack = args.value(7);
    const int count = args.value(8).toInt();
    std::vector<double> latMs;
    // Probes are numbered from 0, so -1 matches none of them.
    std::int64_t lastSeen = -1;
    bool ready = false;
    CollectionReference ackColl = db->collection(ack);
    auto reg = db->collection(big).addSnapshotListener([&](const QuerySnapshot& snap) {
        // The time is taken before any other work in the listener, so that reading the probe is
        // not counted as latency.
        const std::int64_t now = nowUs();
        if (!ready) {
            ready = true;
            std::printf("ready %lld\n", static_cast<long long>(snap.size()));
            // Standard output is a pipe here and would be buffered. The parent waits for this word
            // before it sends the first probe, so it has to leave at once.
            std::fflush(stdout);
        }
        // The probe's identifier sorts first.
        const DocumentSnapshot& probe = snap.documents().front();
        // Until the first probe is written, the front document is an ordinary one, whose
        // identifier starts with d, and the snapshot is ignored.
        if (probe.id() != "!probe") return;
        const std::int64_t i = probe.get("i").toInt();
        // A snapshot can show a probe that was already counted; only a new number adds a sample
        // and an answer.
        if (i == lastSeen) return;
        lastSeen = i;
        // The parent puts its clock in t, in microseconds, just before the write; dividing by 1000
        // gives milliseconds.
        latMs.push_back(double(now - probe.get("t").toInt()) / 1000.0);
        (void)ackColl.document("ack").set({{"i", i}});
    });
    // After 30 minutes the child leaves without a result line, and the parent then prints zeros
    // for its figures.
    if (!spinUntil([&] { return int(latMs.size()) >= count; }, 1800000)) return 3;
    // The parent reads this line back with sscanf, so the word and the order of the four numbers
    // must match there. The maximum needs at least one sample, which envInt ensures for the count.
    std::printf("result %.3f %.3f %.3f %d\n", anchors::percentile(latMs, 0.5), anchors::percentile(latMs, 0.99),
                *std::max_element(latMs.begin(), latMs.end()),
                int(std::count_if(latMs.begin(), latMs.end(), [](double x) { return x > 20.0; })));
    std::fflush(stdout);
    // The predicate never holds, so this just keeps the event loop running for 200 ms, giving the
    // last answer time to be sent before the process ends.
    spinUntil([] { return false; }, 200);
    return 0;
}

// Writes documents from up to n - 1 in batches of at most 500; 100000 to 300000 makes 400 batches.
// Numbers are padded to six digits, so the identifiers sort in numeric order.
void populate(Database& db, const QString& path, int n, int from = 0) {
    CollectionReference c = db.collection(path);
    WriteResult last;
    for (int i = from; i < n; i += 500) {
        WriteBatch b = db.batch();
        for (int j = i; j < std::min(n, i + 500); ++j) b.set(c.document(QStringLiteral("d%1").arg(j, 6, 10, QChar(u'0'))), movement(j));
        last = b.commit();
    }
    // The batches are sent without waiting between them, and the function returns once the last
    // one is answered.
    Status s = waitWrite(last);
    if (!s.ok()) std::printf("  populate failed: %s\n", qPrintable(s.message()));
}

// The raw read on PostgreSQL connects with the environment's parameters. main() fills the settings
// from the same source, so the layer and its floor read the same database.
anchors::Read floorRead(const Settings& settings, const QString& path) {
    if (settings.backend == "sqlite") return anchors::sqliteSelect(settings.sqlitePath, {path});
    return anchors::pgSelect(anchors::pgFromEnvironment(), {path});
}

void propagation(Database& db, const Settings& settings, const QString& root, const QTemporaryDir& dir) {
    const QString big = root + "/e/movimientos", ack = root + "/e/ack";
    populate(db, big, 10000);
    const int changes = envInt("QUARNEL_BENCH_CHANGES", 2000);
    // The floor is measured before the child is started, so the two don't compete for the
    // processor. Both use the same number of changes.
    const anchors::Latency bare = settings.backend == "sqlite" ? anchors::sqliteCommitSeen(dir.path(), changes)
                                                               : anchors::pgNotifySeen(anchors::pgFromEnvironment(), changes);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setProcessEnvironment(settings::childEnvironment());
    // The program starts itself again; main() recognises --child and hands the remaining arguments
    // to runChild.
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{"--child"} + settingsArgs(settings) + QStringList{big, ack, QString::number(changes)});
    QByteArray out;
    if (!spinUntil([&] {
            // The output can arrive in pieces, so it is collected and the word is searched in the
            // whole.
            out += child.readAllStandardOutput();
            return out.contains("ready");
        }, 60000)) {
        std::printf("  child did not start\n");
        return;
    }
    std::int64_t acked = -1;
    auto reg = db.collection(ack).addSnapshotListener([&](const QuerySnapshot& s) {
        // The collection is empty until the first answer. After that it holds a single document,
        // overwritten with the number of each probe.
        if (!s.empty()) acked = s.documents().front().get("i").toInt();
    });
    DocumentReference probe = db.collection(big).document("!probe");
    QElapsedTimer total;
    total.start();
    // The next change is written only after the child has answered the previous one, so each
    // latency is that of a lone change and not of a queue.
    for (int i = 0; i < changes; ++i) {
        (void)probe.set({{"i", i}, {"t", static_cast<long long>(nowUs())}});
        if (!spinUntil([&] { return acked == i; }, 20000)) {
            std::printf("  no answer for change %d\n", i);
            break;
        }
    }
    // The pipe is read while waiting for the child to end, which also brings in its result line.
    spinUntil([&] {
        out += child.readAllStandardOutput();
        return child.state() == QProcess::NotRunning;
    }, 60000);
    // Bytes that came in between the last read and the exit are picked up here.
    out += child.readAllStandardOutput();
    const qsizetype at = out.indexOf("result");
    double med = 0, p99 = 0, mx = 0;
    int over = 0;
    if (at >= 0) std::sscanf(out.constData() + at, "result %lf %lf %lf %d", &med, &p99, &mx, &over);
    // The time printed here runs from the first probe until the child has ended, so it includes
    // the child's closing 200 ms.
    std::printf("  propagation to another process (10,000-document collection open, %d changes, round trips %.1f s):\n", changes,
                total.elapsed() / 1000.0);
    std::printf("    median %s\n", qPrintable(anchors::withFloor(med, bare.median)));
    std::printf("    p99    %s\n", qPrintable(anchors::withFloor(p99, bare.p99)));
    std::printf("    max    %s; over 20 ms: %d (floor %d)\n", qPrintable(anchors::withFloor(mx, bare.max)), over, bare.over20ms);
}

// Counts the bytes that glibc's malloc has handed out from its arenas, for the whole process;
// blocks mapped directly are kept in another of its counters.
std::size_t heapInUse() { return mallinfo2().uordblks; }

void reads(Database& db, const Settings& settings, const QString& root) {
    const QString path = root + "/e/lectura";
    const int n = 100000;
    QElapsedTimer t;
    t.start();
    populate(db, path, n);
    std::printf("  writing 100,000 documents in batches of 500: %.2f s\n", t.elapsed() / 1000.0);
    const int rounds = envInt("QUARNEL_BENCH_ROUNDS", 3);
    std::vector<double> floorMs, firstMs, againMs, touchMs, perDoc;
    std::size_t storedBytes = 0;
    for (int round = 0; round < rounds; ++round) {
        const anchors::Read f = floorRead(settings, path);
        floorMs.push_back(f.ms);
        storedBytes = f.bytes;
        // A new database object in each round makes the first pass start with nothing read; the
        // second pass reuses the object and so gives the "again" figure.
        auto fresh = open(settings);
        // Taken after opening, so that the cost of the open database is not spread over the
        // documents.
        const std::size_t before = heapInUse();
        for (int pass = 0; pass < 2; ++pass) {
            t.restart();
            auto r = await(fresh->collection(path).get(Source::Server));
            const double ms = t.nsecsElapsed() / 1e6;
            if (!r.ok() || r->size() != n) std::printf("  read failed\n");
            (pass == 0 ? firstMs : againMs).push_back(ms);
            if (pass == 0) {
                // The result is still held at this point, so the figure covers both the snapshot
                // and whatever the database object keeps.
                perDoc.push_back(double(heapInUse() - before) / n);
                // Every value of every document read once, as the store's readers do.
                t.restart();
                std::size_t seen = 0;
                for (const DocumentSnapshot& d : r->documents())
                    for (const QString& k : kKeys) seen += d.get(k).isNull() ? 0 : 1;
                // The time to read the values is added to the read itself, because the floor also
                // copies the values out. The sum is comparable with it even if the layer decodes
                // them late.
                touchMs.push_back(firstMs.back() + t.nsecsElapsed() / 1e6);
                // For 100,000 documents of 15 keys, 1,500,000 values are expected.
                if (seen != std::size_t(n) * kKeys.size()) std::printf("  values missing: %zu\n", seen);
            }
        }
    }
    const Spread fl = spread(floorMs), first = spread(firstMs), again = spread(againMs), touch = spread(touchMs);
    std::printf("  read of 100,000 documents of 15 keys (%d rounds, min / median):\n", rounds);
    std::printf("    first:                     %s / %s\n", qPrintable(anchors::withFloor(first.min, fl.min)),
                qPrintable(anchors::withFloor(first.median, fl.median)));
    std::printf("    again:                     %s / %s\n", qPrintable(anchors::withFloor(again.min, fl.min)),
                qPrintable(anchors::withFloor(again.median, fl.median)));
    std::printf("    first, every value read:   %s / %s\n", qPrintable(anchors::withFloor(touch.min, fl.min)),
                qPrintable(anchors::withFloor(touch.median, fl.median)));
    std::printf("  memory per document held after the first read: %s\n",
                qPrintable(anchors::withFloor(spread(perDoc).median, double(storedBytes) / n, "bytes")));

    // Another new object, so the listener can't start from the reads above.
    auto fresh = open(settings);
    std::size_t first1 = 0;
    t.restart();
    auto reg = fresh->collection(path).addSnapshotListener([&](const QuerySnapshot& s) { first1 = std::size_t(s.size()); });
    spinUntil([&] { return first1 > 0; }, 120000);
    std::printf("  first listener snapshot of the same collection: %s\n",
                qPrintable(anchors::withFloor(t.nsecsElapsed() / 1e6, fl.median)));

    // One pass: a read, then a listener that starts from it.
    auto onePass = open(settings);
    t.restart();
    auto read = await(onePass->collection(path).get(Source::Server));
    const double readMs = t.nsecsElapsed() / 1e6;
    std::size_t shared = 0;
    t.restart();
    auto reg2 = onePass->collection(path).addSnapshotListener(nullptr, *read, [&](const QuerySnapshot& s) {
        // Documents are compared by position, which relies on the read and the listener giving the
        // same order. A count equal to n means that the listener took over every document version
        // of the read.
        for (qsizetype i = 0; i < s.size(); ++i) shared += s.documents()[i].sameVersion(read->documents()[i]) ? 1 : 0;
    });
    spinUntil([&] { return shared > 0; }, 120000);
    std::printf("  a read (%.0f ms), then a listener started from it: first snapshot %.2f ms, %zu of %d documents shared\n", readMs,
                t.nsecsElapsed() / 1e6, shared, n);
}

// One document of a large collection changed by this client: the time to its listener's
// snapshot, the collection at n and at 3n documents. The floor is the write acknowledged.
void ownChange(Database& db, const QString& root) {
    const QString path = root + "/e/crece";
    int have = 0;
    for (int n : {100000, 300000}) {
        // Only the missing documents are written: the second step adds 200,000 to the 100,000
        // already there.
        populate(db, path, n, have);
        have = n;
        std::optional<QuerySnapshot> last;
        auto reg = db.collection(path).addSnapshotListener([&](const QuerySnapshot& s) { last = s; });
        spinUntil([&] { return last.has_value(); }, 300000);
        std::vector<double> snapMs, ackMs;
        DocumentReference doc = db.collection(path).document("d000500");
        for (int i = 0; i < 21; ++i) {
            // Cleared before the write, so that the next snapshot to arrive ends the wait and not
            // the one already held.
            last.reset();
            Map m = movement(500);
            // The stored quantity is 55 at first, and each write uses a new value from 1000 up, so
            // every write is a real change.
            m["cantidad"] = 1000.0 + i;
            QElapsedTimer t;
            t.start();
            WriteResult w = doc.set(m);
            spinUntil([&] { return last.has_value(); }, 20000);
            const double seen = t.nsecsElapsed() / 1e6;
            // The acknowledgement is awaited after the snapshot but timed from the same start, so
            // its figure is never below that of the snapshot.
            waitWrite(w);
            if (i == 0) continue;  // the first pays for the write path's warm-up
            snapMs.push_back(seen);
            ackMs.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("  one change -> own listener's snapshot, %d documents (median of 20): %s; write acknowledged %.2f ms\n", n,
                    qPrintable(QStringLiteral("%1 ms").arg(spread(snapMs).median, 0, 'f', 2)), spread(ackMs).median);
    }
}

void benchBackend(const Settings& settings, const QTemporaryDir& dir) {
    // The fresh identifier keeps the collections of this run apart from those an earlier run left
    // on the same server.
    const QString root = QStringLiteral("bench_") + autoId();
    std::printf("== %s\n", qPrintable(settings.backend));
    auto db = open(settings);
    // QUARNEL_BENCH_ONLY: a comma-separated choice of propagation, reads, change, writes.
    const QStringList only = qEnvironmentVariable("QUARNEL_BENCH_ONLY").split(u',', Qt::SkipEmptyParts);
    // With no choice given, every part runs.
    auto runs = [&](const char* part) { return only.isEmpty() || only.contains(QLatin1String(part)); };
    if (runs("propagation")) propagation(*db, settings, root, dir);
    if (runs("reads")) reads(*db, settings, root);
    if (runs("change")) ownChange(*db, root);
    if (runs("writes")) {
        CollectionReference c = db->collection(root + "/e/rafaga");
        QElapsedTimer t;
        t.start();
        int failed = 0, acked = 0;
        for (int i = 0; i < 1000; ++i) {
            WriteResult w = c.document(QStringLiteral("w%1").arg(i)).set(movement(i));
            w.onDone([&](const Status& s) {
                // Failures count as answers too, so a failed write doesn't keep the wait below
                // from ending.
                ++acked;
                if (!s.ok()) ++failed;
            });
        }
        spinUntil([&] { return acked == 1000; }, 120000);
        std::printf("  1,000 back-to-back writes acknowledged: %.0f ms (%d failed)\n", t.nsecsElapsed() / 1e6, failed);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // A negative result means that this process was not started as a helper of the floor
    // measurements, and the normal program goes on.
    if (const int rc = anchors::childMain(argc, argv); rc >= 0) return rc;
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && args.front() == "--child") return runChild(args.mid(1));
    if (args.isEmpty()) args = {"sqlite", "postgres"};
    std::printf("cores: %u\n", std::thread::hardware_concurrency());
    QTemporaryDir dir;
    for (const QString& backend : args) {
        Settings s;
        s.backend = backend;
        if (backend == "sqlite") {
            s.sqlitePath = dir.filePath("bench.sqlite");
        } else if (backend == "postgres") {
            const anchors::PgParams pg = anchors::pgFromEnvironment();
            s.pgHost = pg.host;
            s.pgPort = pg.port;
            s.pgDatabase = pg.database;
            s.pgUser = pg.user;
            // Without a server, this backend is skipped with a note and the others still run; the
            // exit code stays 0.
            if (!pg.valid()) {
                std::printf("== postgres: skipped (QUARNEL_TEST_PG_HOST is not set)\n");
                continue;
            }
        }
        benchBackend(s, dir);
    }
    return 0;
}
