// Figures of the local copy and outbox on PostgreSQL: the first snapshot of a large
// collection with and without the copy, the same snapshot from the copy with the server out of
// reach, the time from a write to another client's snapshot, and acknowledged writes per second.
#include "docstore/docstore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <optional>

using namespace docstore;

namespace {

// The predicate is tested before any event is handled. The timer wakes the loop each millisecond,
// since WaitForMoreEvents could otherwise sleep past the deadline.
bool spinUntil(const std::function<bool()>& pred, int timeoutMs = 120000) {
    QElapsedTimer t;
    t.start();
    QTimer tick;
    tick.start(1);
    while (!pred()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Connects with the environment's parameters; an empty path, the default, opens the database
// without a local copy.
Settings pg(const QString& copy = {}) {
    Settings s;
    s.backend = QStringLiteral("postgres");
    s.pgHost = qEnvironmentVariable("QUARNEL_TEST_PG_HOST");
    s.pgPort = qEnvironmentVariable("QUARNEL_TEST_PG_PORT");
    s.pgDatabase = qEnvironmentVariable("QUARNEL_TEST_PG_DATABASE");
    s.pgUser = qEnvironmentVariable("QUARNEL_TEST_PG_USER");
    s.localCopyPath = copy;
    return s;
}

// Time to the first snapshot, and the time the event loop then spends before it is idle.
std::pair<double, double> firstSnapshot(Database& db, const QString& coll, qsizetype expect, bool* fromCache = nullptr) {
    // The clock starts before the listener is added, so the first figure includes its
    // registration. Opening the database is left out, as the caller has already done it.
    QElapsedTimer t;
    t.start();
    std::optional<QuerySnapshot> snap;
    auto reg = db.collection(coll).addSnapshotListener([&](const QuerySnapshot& s) { snap = s; });
    // A timeout gives -1 for both times, which shows up as such in the printed line.
    if (!spinUntil([&] { return snap.has_value(); })) return {-1, -1};
    const double first = t.nsecsElapsed() / 1e6;
    // A wrong size is only reported, on standard error; the time is still returned.
    if (snap->size() != expect) std::fprintf(stderr, "unexpected size %lld\n", (long long)snap->size());
    if (fromCache) *fromCache = snap->metadata().fromCache;
    QElapsedTimer idle;
    idle.start();
    // The work left after the first snapshot, such as writing the copy, is timed here. The second
    // call picks up events posted during the first.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return {first, idle.nsecsElapsed() / 1e6};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariable("QUARNEL_TEST_PG_HOST").isEmpty()) {
        std::fprintf(stderr, "set QUARNEL_TEST_PG_* (scripts/pg-test-cluster.sh start DIR PORT)\n");
        return 2;
    }
    const int n = argc > 1 ? std::atoi(argv[1]) : 20000;
    QTemporaryDir dir;
    const QString coll = QStringLiteral("bench/") + autoId() + QStringLiteral("/materiales");
    std::printf("cores: %d, documents: %d\n", QThread::idealThreadCount(), n);
    {
        auto w = open(pg());
        // The inner loop advances i, so the outer one has no step of its own: 1,200 documents make
        // batches of 500, 500 and 200.
        for (int i = 0; i < n;) {
            WriteBatch b = w->batch();
            for (int k = 0; k < 500 && i < n; ++k, ++i)
                b.set(w->collection(coll).document(QStringLiteral("M%1").arg(i, 6, 10, QChar(u'0'))),
                      Map{{QStringLiteral("codigo"), Value(QStringLiteral("M%1").arg(i))},
                          {QStringLiteral("nombre"), Value(QStringLiteral("Polipropileno homopolimero %1").arg(i))},
                          {QStringLiteral("stockKg"), Value(1250.5 + i)},
                          {QStringLiteral("ubicacion"), Value(QStringLiteral("A-%1").arg(i % 40))},
                          {QStringLiteral("activo"), Value(true)}});
            std::optional<Status> done;
            b.commit().onDone([&](const Status& s) { done = s; });
            // Each batch is answered before the next is built, so the whole collection is on the
            // server before any reader opens.
            spinUntil([&] { return done.has_value(); });
        }
    }
    // The next three blocks share this file and depend on their order: the first fills it, the
    // second finds it filled, and the third has nothing else to read from. Each closes its
    // database before the next opens the file.
    const QString copy = dir.filePath(QStringLiteral("copy.sqlite"));
    {
        auto plain = open(pg());
        auto [first, idle] = firstSnapshot(*plain, coll, n);
        std::printf("first snapshot, no copy:            %8.1f ms\n", first);
    }
    {
        auto db = open(pg(copy));
        auto [first, idle] = firstSnapshot(*db, coll, n);
        std::printf("first snapshot, with copy:          %8.1f ms, then writing the copy %.1f ms\n", first, idle);
    }
    {
        auto db = open(pg(copy));
        auto [first, idle] = firstSnapshot(*db, coll, n);
        std::printf("first snapshot, copy already there: %8.1f ms, then %.1f ms\n", first, idle);
    }
    {
        Settings down = pg(copy);
        // Only the port differs from the earlier settings, and no PostgreSQL server is expected on
        // port 1, so the snapshot has to come from the copy.
        down.pgPort = QStringLiteral("1");
        auto db = open(down);
        bool cached = false;
        auto [first, idle] = firstSnapshot(*db, coll, n, &cached);
        std::printf("first snapshot from the copy alone: %8.1f ms (fromCache %d)\n", first, int(cached));
    }
    {
        // A write on one computer to the snapshot on another, both with a copy.
        auto a = open(pg(dir.filePath(QStringLiteral("a.sqlite"))));
        // Each client has a copy file of its own, as two computers would. Both run in this
        // process, so one event loop serves them and one clock times the way between them.
        auto b = open(pg(dir.filePath(QStringLiteral("b.sqlite"))));
        const QString ping = QStringLiteral("bench/") + autoId() + QStringLiteral("/ping");
        std::int64_t seen = -1;
        auto reg = b->collection(ping).addSnapshotListener([&](const QuerySnapshot& s) {
            // Taking the maximum means that an older value seen again can't move the mark back.
            for (const auto& d : s) seen = std::max(seen, d.get(QStringLiteral("i")).toInt());
        });
        spinUntil([&] { return true; });
        std::optional<Status> ok;
        // The first write pays for setting things up and is not timed. Its value is -1, so it
        // leaves the mark where it was and can't be taken for write 0.
        a->collection(ping).document(QStringLiteral("warm")).set(Map{{QStringLiteral("i"), Value(-1)}}).onDone([&](const Status& s) { ok = s; });
        spinUntil([&] { return ok.has_value(); });
        std::vector<double> ms;
        for (int i = 0; i < 200; ++i) {
            QElapsedTimer t;
            t.start();
            (void)a->collection(ping).document(QStringLiteral("p")).set(Map{{QStringLiteral("i"), Value(i)}});
            // Each write waits until the other client has seen it. After ten seconds without that
            // the loop stops, and the figures use the samples collected so far.
            if (!spinUntil([&] { return seen >= i; }, 10000)) break;
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        // With all 200 samples the median is the one at index 100 and p95 the one at index 190.
        std::sort(ms.begin(), ms.end());
        if (!ms.empty())
            std::printf("write to other computer's snapshot: median %.2f ms, p95 %.2f ms (%zu writes)\n", ms[ms.size() / 2],
                        ms[ms.size() * 95 / 100], ms.size());
        // Acknowledged writes per second, each its own outbox entry.
        QElapsedTimer t;
        t.start();
        int acked = 0;
        for (int i = 0; i < 1000; ++i)
            a->collection(ping).document(QStringLiteral("w%1").arg(i)).set(Map{{QStringLiteral("i"), Value(i)}}).onDone([&](const Status& s) {
                // Only successful writes are counted. The second client still listens to this
                // collection, so its work on the same event loop is part of the time.
                if (s.ok()) ++acked;
            });
        spinUntil([&] { return acked == 1000; });
        std::printf("1000 writes acknowledged:           %8.1f ms\n", t.nsecsElapsed() / 1e6);
    }
    return 0;
}
