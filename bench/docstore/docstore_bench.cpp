// Figures of the document database backends:
//  - a write on one process reaching a listener on another (median, 99th percentile over
//    1,000 changes, with a 10,000-document collection open),
//  - reading a 100,000-document collection of movement-sized documents (15 keys),
//  - 1,000 back-to-back writes acknowledged.
// PostgreSQL settings come from QUARNEL_TEST_PG_HOST/PORT/DATABASE/USER (scripts/test.sh or
// scripts/pg-test-cluster.sh); SQLite uses a file in a temporary folder.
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
#include <optional>
#include <thread>

using namespace docstore;

namespace {

bool spinUntil(const std::function<bool()>& pred, int timeoutMs) {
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

template <class T>
QCoro::Task<> storeInto(QCoro::Task<T> t, std::optional<T>* out) {
    auto v = co_await t;
    out->emplace(std::move(v));
}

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

QStringList settingsArgs(const Settings& s) {
    return {s.backend, s.sqlitePath, s.pgHost, s.pgPort, s.pgDatabase, s.pgUser};
}

std::int64_t nowUs() { return qclock::clock().nowUs(); }

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

// Child: listens to the big collection; for every probe it sees, notes how long the change
// took to arrive (one clock for both processes) and answers in the ack collection.
int runChild(const QStringList& args) {
    auto db = open(settingsFromArgs(args));
    const QString big = args.value(6), ack = args.value(7);
    const int count = args.value(8).toInt();
    std::vector<double> latMs;
    std::int64_t lastSeen = -1;
    bool ready = false;
    CollectionReference ackColl = db->collection(ack);
    auto reg = db->collection(big).addSnapshotListener([&](const QuerySnapshot& snap) {
        const std::int64_t now = nowUs();
        if (!ready) {
            ready = true;
            std::printf("ready %lld\n", static_cast<long long>(snap.size()));
            std::fflush(stdout);
        }
        // The probe's identifier sorts first.
        const DocumentSnapshot& probe = snap.documents().front();
        if (probe.id() != "!probe") return;
        const std::int64_t i = probe.get("i").toInt();
        if (i == lastSeen) return;
        lastSeen = i;
        latMs.push_back(double(now - probe.get("t").toInt()) / 1000.0);
        (void)ackColl.document("ack").set({{"i", i}});
    });
    if (!spinUntil([&] { return int(latMs.size()) >= count; }, 600000)) return 3;
    std::printf("result %.3f %.3f %.3f\n", percentile(latMs, 0.5), percentile(latMs, 0.99),
                *std::max_element(latMs.begin(), latMs.end()));
    std::fflush(stdout);
    spinUntil([] { return false; }, 200);
    return 0;
}

void populate(Database& db, const QString& path, int n, int from = 0) {
    CollectionReference c = db.collection(path);
    WriteResult last;
    for (int i = from; i < n; i += 500) {
        WriteBatch b = db.batch();
        for (int j = i; j < std::min(n, i + 500); ++j) b.set(c.document(QStringLiteral("d%1").arg(j, 6, 10, QChar(u'0'))), movement(j));
        last = b.commit();
    }
    Status s = waitWrite(last);
    if (!s.ok()) std::printf("  populate failed: %s\n", qPrintable(s.message()));
}

void benchBackend(const Settings& settings) {
    const QString root = QStringLiteral("bench_") + autoId();
    std::printf("== %s\n", qPrintable(settings.backend));
    auto db = open(settings);

    // 1. Propagation between two processes.
    {
        const QString big = root + "/e/movimientos", ack = root + "/e/ack";
        populate(*db, big, 10000);
        const int changes = 1000;
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.setProcessEnvironment(settings::childEnvironment());
        child.start(QCoreApplication::applicationFilePath(),
                    QStringList{"--child"} + settingsArgs(settings) + QStringList{big, ack, QString::number(changes)});
        QByteArray out;
        if (!spinUntil([&] {
                out += child.readAllStandardOutput();
                return out.contains("ready");
            }, 60000)) {
            std::printf("  child did not start\n");
            return;
        }
        std::int64_t acked = -1;
        auto reg = db->collection(ack).addSnapshotListener([&](const QuerySnapshot& s) {
            if (!s.empty()) acked = s.documents().front().get("i").toInt();
        });
        DocumentReference probe = db->collection(big).document("!probe");
        QElapsedTimer total;
        total.start();
        for (int i = 0; i < changes; ++i) {
            (void)probe.set({{"i", i}, {"t", static_cast<long long>(nowUs())}});
            if (!spinUntil([&] { return acked == i; }, 20000)) {
                std::printf("  no answer for change %d\n", i);
                break;
            }
        }
        spinUntil([&] {
            out += child.readAllStandardOutput();
            return child.state() == QProcess::NotRunning;
        }, 60000);
        out += child.readAllStandardOutput();
        const qsizetype at = out.indexOf("result");
        double med = 0, p99 = 0, mx = 0;
        if (at >= 0) std::sscanf(out.constData() + at, "result %lf %lf %lf", &med, &p99, &mx);
        std::printf("  propagation to another process (10,000-document collection open, %d changes): median %.2f ms, p99 %.2f ms, max %.2f ms (round trips took %.1f s)\n",
                    changes, med, p99, mx, total.elapsed() / 1000.0);
    }

    // 2. Reading 100,000 movement documents.
    {
        const QString path = root + "/e/lectura";
        QElapsedTimer t;
        t.start();
        populate(*db, path, 100000);
        std::printf("  writing 100,000 documents in batches of 500: %.2f s\n", t.elapsed() / 1000.0);
        auto fresh = open(settings);
        for (int round = 0; round < 2; ++round) {
            std::optional<Result<QuerySnapshot>> r;
            t.restart();
            auto task = storeInto(fresh->collection(path).get(Source::Server), &r);
            spinUntil([&] { return r.has_value(); }, 120000);
            const double ms = t.nsecsElapsed() / 1e6;
            std::printf("  read of 100,000 documents of 15 keys (%s): %.0f ms, %lld documents\n",
                        round == 0 ? "first" : "again", ms, r && r->ok() ? static_cast<long long>(r->value().size()) : -1LL);
        }
        std::size_t first = 0;
        t.restart();
        auto reg = fresh->collection(path).addSnapshotListener([&](const QuerySnapshot& s) { first = std::size_t(s.size()); });
        spinUntil([&] { return first > 0; }, 120000);
        std::printf("  first listener snapshot of the same collection: %.0f ms\n", t.nsecsElapsed() / 1e6);
    }

    // 3. 1,000 back-to-back writes acknowledged.
    {
        CollectionReference c = db->collection(root + "/e/rafaga");
        QElapsedTimer t;
        t.start();
        WriteResult last;
        int failed = 0;
        int acked = 0;
        for (int i = 0; i < 1000; ++i) {
            last = c.document(QStringLiteral("w%1").arg(i)).set(movement(i));
            last.onDone([&](const Status& s) {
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
            s.pgHost = qEnvironmentVariable("QUARNEL_TEST_PG_HOST");
            s.pgPort = qEnvironmentVariable("QUARNEL_TEST_PG_PORT");
            s.pgDatabase = qEnvironmentVariable("QUARNEL_TEST_PG_DATABASE");
            s.pgUser = qEnvironmentVariable("QUARNEL_TEST_PG_USER");
            if (s.pgHost.isEmpty()) {
                std::printf("== postgres: skipped (QUARNEL_TEST_PG_HOST is not set)\n");
                continue;
            }
        }
        benchBackend(s);
    }
    return 0;
}
