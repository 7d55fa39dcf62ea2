// A stock change as the store writes it (one batch: the stock raised on the server and the
// movement added) against the two writes it used to be (the whole material document set, then
// the movement added), on the embedded database and on PostgreSQL through this computer's copy:
//  - shown: from the write until this client's listener shows the new stock (what the screen
//    waits for: acknowledged here);
//  - confirmed: until the server has committed all of it.
// Both beside the floor: one bare transaction of two rows with plain SQLite or libpq. Rounds
// alternate the two forms; medians (and the 99th percentile) are printed.
#include "anchors.h"
#include "docstore/docstore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <algorithm>
#include <optional>
#include <thread>

using namespace docstore;

namespace {

// This is the number of changes for each form, so the loop in medir runs twice as many rounds. The
// floors are taken with the same number.
constexpr int kRondas = 200;

// Events are handled on this thread while it waits, and the loop does not sleep between turns, so
// a change is noticed quickly at the price of a busy core. A condition that already holds returns
// at once, and false means the time ran out.
bool spinUntil(const std::function<bool()>& pred, int timeoutMs = 60000) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// The whole document has 15 fields. The two-write form sends all of them for each change, while
// the batch names only cantidad.
Map material(double cantidad) {
    return Map{{"codigo", "AB0001"}, {"nombre", "ABS"}, {"grado", "750"}, {"lote", "L-1"}, {"categoria", "Resin"},
               {"proveedor", "Acme"}, {"presentacion", "Bag 55 lb"}, {"color", "Natural"}, {"ubicacion", "A1"},
               {"cantidad", cantidad}, {"stockMinimo", 55.0}, {"tempSecado", 180.0}, {"nota", ""},
               {"fecha", "2026-12-09"}, {"creadoPor", "ana"}};
}

Map movimiento(double q) {
    return Map{{"fechaHora", "2026-12-09T10:00:00"}, {"codigo", "AB0001"}, {"material", "ABS 750"}, {"tipo", "IN"},
               {"cantidad", q}, {"usuario", "ana"}, {"maquina", ""}, {"destino", ""}, {"orden", ""},
               {"ordenRequiere", Value()}, {"maquinaId", ""}, {"maquinaModelo", ""}, {"maquinaCapacidad", 0.0},
               {"moldeCodigo", ""}, {"nota", ""}};
}

// Times are in milliseconds. Both vectors grow together, so the same index in each belongs to the
// same stock change.
struct Cifras {
    std::vector<double> mostrado, confirmado;
};

void medir(const char* nombre, Database& db, const anchors::Latency& suelo) {
    // A fresh id in the path keeps the documents of earlier runs, which a PostgreSQL server would
    // still hold, out of this one.
    const QString base = QStringLiteral("bench/") + autoId();
    auto mats = db.collection(base + "/materiales");
    auto movs = db.collection(base + "/movimientos");
    double stock = 100;
    {
        // The material is stored and confirmed before any timing, so every round changes a
        // document that already exists. If this write fails, nothing is measured for this
        // database.
        auto w = mats.document("AB0001").set(material(stock));
        if (!spinUntil([&] { return w.isDone(); }) || !w.status().ok()) {
            std::printf("%s: the first write failed: %s\n", nombre, qPrintable(w.status().message()));
            return;
        }
    }
    // Empty means that no snapshot has brought a stock yet, which a plain 0 could not tell apart.
    // It is declared before the listener's handle, so it is destroyed after it.
    std::optional<double> visto;
    auto reg = mats.addSnapshotListener([&](const QuerySnapshot& s) {
        for (const auto& d : s) visto = d.get("cantidad").toDouble();
    });
    // Waiting for the first snapshot keeps the cost of attaching the listener out of the first
    // round.
    spinUntil([&] { return visto.has_value(); });
    Cifras dos, lote;
    // Even rounds make the two writes and odd rounds the batch, so a slow spell of the machine
    // falls on both forms. The stock goes 101.5, 103 and so on, up to 700 after 400 rounds.
    for (int i = 0; i < 2 * kRondas; ++i) {
        const bool enLote = i % 2 == 1;
        // The value 1.5 and all the sums it gives here are exact in binary, which the equality
        // test on the stock below depends on. A step such as 0.1 would gather rounding errors.
        const double q = 1.5;
        stock += q;
        QElapsedTimer t;
        t.start();
        std::vector<WriteResult> escritos;
        if (enLote) {
            WriteBatch b = db.batch();
            b.update(mats.document("AB0001"), Map{{"cantidad", Value::increment(q)}}).set(movs.document(), movimiento(q));
            escritos.push_back(b.commit(QStringLiteral("stock|materiales|AB0001")));
        } else {
            // The stock is the total worked out here, not an increment. The second write starts
            // without waiting for the first, so both are under way together.
            escritos.push_back(mats.document("AB0001").set(material(stock)));
            escritos.push_back(movs.add(movimiento(q)));
        }
        spinUntil([&] { return visto && *visto == stock; });
        const double mostrado = t.nsecsElapsed() / 1e6;
        // The same clock keeps running, so the confirmed time includes the shown time and is never
        // smaller, even when the server finishes first.
        spinUntil([&] { return std::all_of(escritos.begin(), escritos.end(), [](const WriteResult& w) { return w.isDone(); }); });
        const double confirmado = t.nsecsElapsed() / 1e6;
        for (const auto& w : escritos)
            if (!w.status().ok()) std::printf("  a write failed: %s\n", qPrintable(w.status().message()));
        Cifras& c = enLote ? lote : dos;
        c.mostrado.push_back(mostrado);
        c.confirmado.push_back(confirmado);
    }
    // Shown and confirmed are both set against the median of the same bare transaction.
    auto linea = [&](const char* que, const Cifras& c) {
        const double m = anchors::percentile(c.mostrado, 0.5), k = anchors::percentile(c.confirmado, 0.5);
        std::printf("  %-34s shown %s, p99 %.2f ms; confirmed %s, p99 %.2f ms\n", que, qPrintable(anchors::withFloor(m, suelo.median)),
                    anchors::percentile(c.mostrado, 0.99), qPrintable(anchors::withFloor(k, suelo.median)),
                    anchors::percentile(c.confirmado, 0.99));
    };
    std::printf("%s (%d stock changes of each form, median):\n", nombre, kRondas);
    linea("the batch (increment + movement):", lote);
    linea("the two writes (set + add):", dos);
    std::printf("  floor, one bare transaction of two rows: median %.2f ms, p99 %.2f ms\n", suelo.median, suelo.p99);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList que = app.arguments().mid(1);
    if (que.isEmpty()) que = {"sqlite", "postgres"};
    // The directory is removed with its files when it is destroyed. It is declared before the
    // databases, so they are released first.
    QTemporaryDir dir;
    std::printf("stock_bench on %u cores\n", std::thread::hardware_concurrency());
    if (que.contains("sqlite")) {
        Settings s;
        s.backend = "sqlite";
        s.sqlitePath = dir.filePath("stock.db");
        auto db = open(s);
        // The floor is taken in the same directory as the database file, so both use the same
        // disk, and it is finished before medir begins.
        medir("sqlite, this computer's file", *db, anchors::sqliteBareTransaction(dir.path(), kRondas));
    }
    if (que.contains("postgres")) {
        const anchors::PgParams pg = anchors::pgFromEnvironment();
        // Without connection settings this part is skipped and the exit code stays 0, so the bench
        // also runs where there is no server.
        if (!pg.valid()) {
            std::printf("postgres: QUARNEL_TEST_PG_* are not set\n");
            return 0;
        }
        Settings s;
        s.backend = "postgres";
        s.pgHost = pg.host;
        s.pgPort = pg.port;
        s.pgDatabase = pg.database;
        s.pgUser = pg.user;
        // The floor is measured once and serves both PostgreSQL runs, with and without the local
        // copy.
        const anchors::Latency suelo = anchors::pgBareTransaction(pg, kRondas);
        {
            // The inner block releases this client before the next one opens, so the two do not
            // run side by side.
            auto db = open(s);
            medir("postgres, no local copy", *db, suelo);
        }
        // The path of the copy is the only setting that differs from the run above, so a
        // difference between the two results comes from the copy.
        s.localCopyPath = dir.filePath("copy.sqlite");
        auto db = open(s);
        medir("postgres through this computer's copy and outbox (as the app)", *db, suelo);
    }
    return 0;
}
