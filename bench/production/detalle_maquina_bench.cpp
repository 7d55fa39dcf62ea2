// detalle_maquina_bench: in the large plant, the machine detail rebuilt whole (every figure,
// line and tile of the machine whose order lies deepest), and a shift's record saved and
// verified on the embedded database and, when QUARNEL_TEST_PG_HOST names one, on PostgreSQL.
// Each median beside its floor.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <optional>

#include "../mediana.h"
#include "core/nube.h"
#include "docstore/docstore.h"
#include "planta_grande.h"
#include "production/maquinas/pantalla_detalle_maquina.h"
#include "production/reglas/figuras.h"

namespace {

using banco::mediana;

// The label is padded to 52 columns and both times keep three decimals, so the rows line up; a
// longer label is printed whole and pushes its own figures to the right.
void fila(const char* que, double ms, double piso, const char* deQue) {
    std::printf("  %-52s %8.3f ms   floor %7.3f ms (%s)\n", que, ms, piso, deQue);
}

// Waits for a coroutine from plain synchronous code by turning the event loop here until the
// result arrives. The optional comes back empty when 30 seconds pass first, so a caller has to
// tell empty from a result.
template <class T>
std::optional<T> esperar(QCoro::Task<T> t) {
    std::optional<T> out;
    // The task comes in as a parameter and not as a capture, so it lives in the coroutine's own
    // frame while co_await needs it.
    auto guardar = [](QCoro::Task<T> t, std::optional<T>& o) -> QCoro::Task<> { o.emplace(co_await std::move(t)); };
    // QCoro starts a task at once: one that never suspends has already filled out here, and the
    // loop below makes no turn.
    auto g = guardar(std::move(t), out);
    QElapsedTimer r;
    r.start();
    while (!out && r.elapsed() < 30'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return out;
}

// The median of verified saves of new records, beside the floor of a plain write and read-back.
void guardados(const char* donde, const docstore::Settings& s) {
    Nube::empresaActual = QStringLiteral("banco");
    auto db = docstore::open(s);
    Nube::usarBaseDatos(db);
    Nube::enLinea = true;
    const auto m = listaMaquinas.first();
    int n = 0;
    auto registro = [&] {
        auto r = std::make_shared<RegistroProduccion>();
        r->fechaHora = FechaHora::ahora();
        r->maquina = m->nombre;
        r->orden = m->usoOrden;
        // n grows with each record made, so the shots run 500, 501, 502 and no two records of one
        // call are alike.
        r->shots = 500 + n++;
        r->cavidades = 2;
        r->piezas = 1000;
        r->consumidoLb = 12.5;
        r->turno = QStringLiteral("1st");
        return r;
    };
    bool todos = true;
    // Three saves outside the clock absorb the cost of first use. The save stands to the left of
    // &&, so it still runs after an earlier one failed, and value_or(false) counts a timeout as a
    // failure.
    for (int i = 0; i < 3; ++i) todos = esperar(Nube::guardarProduccionVerificado(registro())).value_or(false) && todos;
    const double t = mediana(31, [&] { todos = esperar(Nube::guardarProduccionVerificado(registro())).value_or(false) && todos; });
    const auto col = db->collection(QStringLiteral("empresas/banco/produccion"));
    // Each run writes a new document with a single field, so the floor holds the two waits on the
    // store and almost no content.
    const double piso = mediana(31, [&] {
        auto d = col.document();
        esperar(d.set(docstore::Map{{QStringLiteral("shots"), docstore::Value(qint64(n++))}}).wait());
        esperar(d.get(docstore::Source::Server));
    });
    std::printf("%s:\n", donde);
    fila("guardarProduccionVerificado", t, piso, "one write and one read of the server");
    std::printf("  every save confirmed: %s; target under 50 ms: %s\n", todos ? "yes" : "NO", t < 50 ? "met" : "NOT met");
    // Nube's state is global: it goes back offline and without a database before db goes out of
    // scope, and the next call sets its own.
    Nube::enLinea = false;
    Nube::usarBaseDatos(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    banco::llenar();
    std::printf("cores (nproc): %d\n", QThread::idealThreadCount());
    std::printf("plant: %lld machines, %lld production records, %lld movements\n", qint64(listaMaquinas.size()),
                qint64(produccion.size()), qint64(movimientos.size()));

    // The machine whose order is furthest down listaOrdenes.
    const auto m = banco::maquinaMasHonda().first;
    auto u = std::make_shared<Usuario>(QStringLiteral("ana"), QStringLiteral("1"), QStringLiteral("Admin"));
    listaUsuarios << u;
    PantallaDetalleMaquina pantalla(m, u);
    pantalla.resize(1100, 800);
    // Storing each sum in a volatile keeps the optimizer from dropping the loops that produce it.
    volatile double sumidero = 0;
    const double pisoProd = mediana(31, [&] {
        double s = 0;
        for (const auto& p : produccion) s += p->piezas;
        sumidero = s;
    });
    const double pisoMovs = mediana(31, [&] {
        double s = 0;
        for (const auto& mv : movimientos) s += mv->cantidad;
        sumidero = s;
    });
    std::printf("the machine detail of %s (%lld records in its run):\n", qPrintable(m->nombre), qint64(produccionDe(*m).size()));
    // No event loop runs between rebuilds, so objects given to deleteLater would pile up; sending
    // the deferred deletes destroys them inside the timed run and counts their cost.
    const double t = mediana(31, [&] {
        pantalla.reconstruir();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    fila("rebuilt whole", t, pisoProd + pisoMovs, "one pass over 50,000 records and 100,000 movements");
    std::printf("  target under 20 ms: %s\n", t < 20 ? "met" : "NOT met");

    QTemporaryDir dir;
    docstore::Settings s;
    s.backend = QStringLiteral("sqlite");
    // The database file starts new in each execution and goes away with dir at the end of main.
    s.sqlitePath = dir.filePath(QStringLiteral("banco.db"));
    guardados("the embedded database (SQLite)", s);
    // A variable that is set but empty counts as not set.
    if (!qEnvironmentVariable("QUARNEL_TEST_PG_HOST").isEmpty()) {
        docstore::Settings pg;
        pg.backend = QStringLiteral("postgres");
        pg.pgHost = qEnvironmentVariable("QUARNEL_TEST_PG_HOST");
        pg.pgPort = qEnvironmentVariable("QUARNEL_TEST_PG_PORT");
        pg.pgDatabase = qEnvironmentVariable("QUARNEL_TEST_PG_DATABASE");
        pg.pgUser = qEnvironmentVariable("QUARNEL_TEST_PG_USER");
        guardados("PostgreSQL on loopback", pg);
    } else {
        std::printf("PostgreSQL: not measured (QUARNEL_TEST_PG_HOST not set)\n");
    }
    return 0;
}
