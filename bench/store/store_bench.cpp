// A large plant on the embedded database: the time to the end of the one-shot load, and the
// time from one changed movement on another client to the end of handling its snapshot.
#include "core/nube_interno.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>
#include <optional>

using docstore::Map;

namespace {
bool hasta(const std::function<bool()>& listo, int ms = 120'000) {
    QElapsedTimer t;
    t.start();
    while (!listo() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return listo();
}

template <class T>
QCoro::Task<> guardarEn(QCoro::Task<T> t, std::optional<T>& out) {
    out.emplace(co_await std::move(t));
}
template <class T>
T esperar(QCoro::Task<T> t) {
    std::optional<T> out;
    auto w = guardarEn(std::move(t), out);
    hasta([&] { return w.isReady(); });
    return std::move(*out);
}

void llenar(docstore::Database& db, const QString& coleccion, int n, const std::function<Map(int)>& doc,
            const std::function<QString(int)>& id = {}) {
    const auto c = db.collection(QStringLiteral("empresas/planta/") + coleccion);
    for (int i = 0; i < n;) {
        auto lote = db.batch();
        for (int k = 0; k < 500 && i < n; ++k, ++i) lote.set(id ? c.document(id(i)) : c.document(), doc(i));
        auto w = lote.commit();
        auto t = w.wait();
        hasta([&] { return t.isReady(); });
        if (!w.status().ok()) {
            std::fprintf(stderr, "fill %s: %s\n", qPrintable(coleccion), qPrintable(w.status().message()));
            std::exit(1);
        }
    }
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    docstore::Settings s;
    s.backend = "sqlite";
    s.sqlitePath = dir.filePath("planta.db");
    Nube::empresaActual = "planta";

    QElapsedTimer reloj;
    reloj.start();
    {
        auto otro = docstore::open(s);
        const QDateTime base(QDate(2026, 1, 1), QTime(6, 0));
        llenar(*otro, "materiales", 2000, [](int i) {
            MaterialAlmacen m(QStringLiteral("MA%1").arg(i, 4, 10, QLatin1Char('0')), "PP", i * 1.5, "2026-12-09");
            m.grado = "H110";
            m.proveedor = "Acme";
            return Nube::_matMap(m);
        }, [](int i) { return QStringLiteral("MA%1").arg(i, 4, 10, QLatin1Char('0')); });
        llenar(*otro, "movimientos", 100'000, [&](int i) {
            Movimiento m;
            m.fechaHora = base.addSecs(i * 60);
            m.codigo = QStringLiteral("MA%1").arg(i % 2000, 4, 10, QLatin1Char('0'));
            m.material = "PP H110";
            m.tipo = i % 3 ? "OUT" : "IN";
            m.cantidad = 25;
            m.usuario = "ana";
            m.maquina = QStringLiteral("M-%1").arg(i % 200);
            m.orden = QString::number(i % 5000);
            return Nube::_movMap(m);
        });
        llenar(*otro, "produccion", 50'000, [&](int i) {
            RegistroProduccion r;
            r.fechaHora = base.addSecs(i * 300);
            r.maquina = QStringLiteral("M-%1").arg(i % 200);
            r.orden = QString::number(i % 5000);
            r.shots = 500;
            r.disparoGramos = 12.5;
            r.cavidades = 4;
            r.piezas = 1990;
            r.consumidoLb = 13.8;
            r.turno = "1st";
            return Nube::_prodMap(r);
        });
        llenar(*otro, "maquinas", 200, [](int i) {
            Maquina m(QStringLiteral("M-%1").arg(i), "Acme", "X", 150, 2019, "admin", "");
            m.enUso = true;
            m.usoOrden = QString::number(i);
            return Nube::_maqMap(m);
        }, [](int i) { return QStringLiteral("M-%1").arg(i); });
        llenar(*otro, "moldes", 2000, [](int i) {
            return Nube::_moldeMap(Molde(QStringLiteral("MO%1").arg(i, 4, 10, QLatin1Char('0')), "Cap", "1", "In rack", "admin"));
        }, [](int i) { return QStringLiteral("MO%1").arg(i, 4, 10, QLatin1Char('0')); });
        llenar(*otro, "ordenes", 5000, [&](int i) {
            OrdenProduccion o;
            o.numeroOrden = QString::number(i);
            o.fechaCreacion = textoIsoLocal(FechaHora(base.addSecs(i * 3600)));
            o.estado = "Running";
            return Nube::_ordenMap(o);
        }, [](int i) { return QStringLiteral("ORD-%1").arg(i); });
        const QString datos = QString::fromLatin1(QByteArray(200 * 1024, 'x').toBase64());
        llenar(*otro, "fotos", 500, [&](int i) {
            const int dueno = i / 3, slot = i % 3;
            return Map{{"tipo", "mat"}, {"codigo", QStringLiteral("MA%1").arg(dueno, 4, 10, QLatin1Char('0'))}, {"indice", slot}, {"datos", datos}};
        }, [](int i) { return QStringLiteral("mat_MA%1_%2").arg(i / 3, 4, 10, QLatin1Char('0')).arg(i % 3); });
        llenar(*otro, "usuarios", 1, [](int) { return Map{{"nombre", "ana"}, {"rol", "Editor"}}; }, [](int) { return QStringLiteral("ana"); });
    }
    std::printf("cores (nproc): %d\n", QThread::idealThreadCount());
    std::printf("fill: %.1f s\n", reloj.elapsed() / 1000.0);

    // A fresh client, as at start-up.
    Nube::usarBaseDatos(docstore::open(s));
    reloj.restart();
    auto carga = Nube::cargarTodo();
    hasta([&] { return carga.isReady(); });
    const double tCarga = reloj.nsecsElapsed() / 1e6;
    std::printf("cargarTodo: %.0f ms (online %d; %lld materials, %lld movements, %lld records, %lld machines, %lld moulds, %lld orders)\n",
                tCarga, Nube::enLinea ? 1 : 0, (long long)materiales.size(), (long long)movimientos.size(),
                (long long)produccion.size(), (long long)listaMaquinas.size(), (long long)listaMoldes.size(),
                (long long)listaOrdenes.size());
    hasta([&] { return Nube::_fotosRecibidas && !Nube::_cargandoFotos; });
    std::printf("background photos attached: %.0f ms after the load started\n", reloj.nsecsElapsed() / 1e6);

    QObject pantalla;
    int llamadas = 0;
    std::function<void()> alCambiar = [&] { ++llamadas; };
    Nube::escuchar(&pantalla, [&] { alCambiar(); });
    hasta([&] { return llamadas >= 10; });
    std::printf("first snapshots of the ten subscriptions: %.0f ms after the load started\n", reloj.nsecsElapsed() / 1e6);

    // One changed movement on another client.
    auto otro = docstore::open(s);
    const auto movs = otro->collection("empresas/planta/movimientos");
    auto primero = esperar(movs.limit(1).get());
    const QString id = primero->documents().at(0).id();
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        const double nuevaCantidad = 1000 + vuelta;
        bool visto = false;
        double tManejo = 0;
        QElapsedTimer t;
        alCambiar = [&] {
            if (visto) return;
            for (const auto& m : movimientos)
                if (m->cantidad == nuevaCantidad) {
                    visto = true;
                    tManejo = t.nsecsElapsed() / 1e6;
                    return;
                }
        };
        Map d = primero->documents().at(0).data();
        d["cantidad"] = nuevaCantidad;
        t.start();
        auto w = movs.document(id).set(d);
        hasta([&] { return visto; });
        std::printf("changed movement -> end of its movimientos snapshot handling: %.0f ms%s\n", tManejo,
                    visto ? "" : " (not seen)");
    }

    // The handling alone, on a listener's snapshot as the store receives it: rebuild and sort
    // the 100,000 movements (one changed), and the same from a one-time read (nothing shared).
    const int vueltas = qEnvironmentVariableIntValue("QUARNEL_BENCH_VUELTAS") > 0 ? qEnvironmentVariableIntValue("QUARNEL_BENCH_VUELTAS") : 5;
    std::optional<docstore::QuerySnapshot> vivo;
    auto reg = Nube::col("movimientos").addSnapshotListener([&](const docstore::QuerySnapshot& q) { vivo = q; });
    hasta([&] { return vivo.has_value(); });
    {
        double mejor = 1e300;
        for (int i = 0; i < vueltas; ++i) {
            QElapsedTimer th;
            th.start();
            Nube::_alMovimientos(*vivo);
            mejor = std::min(mejor, th.nsecsElapsed() / 1e6);
        }
        std::printf("handling one listener snapshot of movimientos (%lld documents), best of %d: %.0f ms\n",
                    (long long)vivo->size(), vueltas, mejor);
    }
    reg.remove();
    QElapsedTimer tl;
    tl.start();
    auto snap = esperar(movs.get());
    std::printf("database one-time read of movimientos alone (%lld documents): %.0f ms\n", (long long)snap->size(), tl.nsecsElapsed() / 1e6);
    tl.restart();
    auto snapP = esperar(otro->collection("empresas/planta/produccion").get());
    std::printf("database one-time read of produccion alone (%lld documents): %.0f ms\n", (long long)snapP->size(), tl.nsecsElapsed() / 1e6);
    double mejor = 1e300;
    for (int i = 0; i < vueltas; ++i) {
        Nube::_olvidarLecturas();  // nothing read before: every document is read
        QElapsedTimer th;
        th.start();
        Nube::_alMovimientos(*snap);
        mejor = std::min(mejor, th.nsecsElapsed() / 1e6);
    }
    std::printf("handling one movimientos snapshot from a one-time read (%lld documents), best of %d: %.0f ms\n", (long long)snap->size(), vueltas, mejor);

    Nube::dejarDeEscuchar(&pantalla);
    Nube::usarBaseDatos(nullptr);
    return 0;
}
