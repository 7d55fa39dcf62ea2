// A large plant on the embedded database, each figure next to its floor (bench/anchors):
//  - the one-shot load, and the load up to every list current with its photos, against a raw
//    SELECT of the same collections copied out;
//  - memory signed in, against the document data stored;
//  - one movement changed on another client until its snapshot is handled, against the
//    layer's own delivery of that change to a plain listener;
//  - movements written by another process until the store's list shows them, against the
//    same writes reaching a plain listener of this process.
// store_bench [scale]: the plant times scale (1: 2,000 materials, 100,000 movements, 50,000
// records, 5,000 orders, 500 photos of 200 KB); run it at 1 and 3 to see the change flat.
// The plant is written by a child process, so this one starts as a signed-in computer does;
// QUARNEL_BENCH_PLANT=file keeps it for the next run; QUARNEL_BENCH_ONLY=load stops after the
// load and the memory signed in (for a profiler).
#include "anchors.h"
#include "core/nube_interno.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <malloc.h>

using docstore::Map;

namespace {
// Waits as the app does, blocked until an event comes: a loop that spins takes a core from the
// work it measures.
bool hasta(const std::function<bool()>& listo, int ms = 300'000) {
    QTimer limite;
    limite.setSingleShot(true);
    limite.start(ms);
    while (!listo() && limite.isActive()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return listo();
}

// The longest the event loop went without turning while it runs: a timer of 5 ms that measures
// its own lateness.
class Latido {
public:
    Latido() {
        t_.setInterval(5);
        QObject::connect(&t_, &QTimer::timeout, [this] {
            if (pulso_.isValid()) hueco_ = std::max(hueco_, pulso_.nsecsElapsed() / 1e6);
            pulso_.start();
        });
        t_.start();
    }
    void parar() { t_.stop(); }
    double hueco() const { return hueco_; }

private:
    QTimer t_;
    QElapsedTimer pulso_;
    double hueco_ = 0;
};

void girarDurante(int ms) {
    QTimer fin;
    fin.setSingleShot(true);
    fin.start(ms);
    hasta([&] { return !fin.isActive(); }, ms + 1000);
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

const QString kRaiz = QStringLiteral("empresas/planta/");
// Changes timed one by one: enough that a slow disk sync here and there moves no median.
constexpr int kVueltas = 200;
const QStringList kNueve = {"usuarios", "materiales", "movimientos", "produccion", "edicionesProduccion",
                            "moldes", "maquinas", "ordenes", "eventosOperador"};

void llenar(docstore::Database& db, const QString& coleccion, int n, const std::function<Map(int)>& doc,
            const std::function<QString(int)>& id = {}) {
    const auto c = db.collection(kRaiz + coleccion);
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

int llenarPlanta(const docstore::Settings& s, int escala) {
    auto otro = docstore::open(s);
    const QDateTime base(QDate(2026, 1, 1), QTime(6, 0));
    llenar(*otro, "materiales", 2000 * escala, [](int i) {
        MaterialAlmacen m(QStringLiteral("MA%1").arg(i, 5, 10, QLatin1Char('0')), "PP", i * 1.5, "2026-12-09");
        m.grado = "H110";
        m.proveedor = "Acme";
        return Nube::_matMap(m);
    }, [](int i) { return QStringLiteral("MA%1").arg(i, 5, 10, QLatin1Char('0')); });
    llenar(*otro, "movimientos", 100'000 * escala, [&](int i) {
        Movimiento m;
        m.fechaHora = base.addSecs(i * 60);
        m.codigo = QStringLiteral("MA%1").arg(i % 2000, 5, 10, QLatin1Char('0'));
        m.material = "PP H110";
        m.tipo = i % 3 ? "OUT" : "IN";
        m.cantidad = 25;
        m.usuario = "ana";
        m.maquina = QStringLiteral("M-%1").arg(i % 200);
        m.orden = QString::number(i % 5000);
        return Nube::_movMap(m);
    });
    llenar(*otro, "produccion", 50'000 * escala, [&](int i) {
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
    llenar(*otro, "maquinas", 200 * escala, [](int i) {
        Maquina m(QStringLiteral("M-%1").arg(i), "Acme", "X", 150, 2019, "admin", "");
        m.enUso = true;
        m.usoOrden = QString::number(i);
        return Nube::_maqMap(m);
    }, [](int i) { return QStringLiteral("M-%1").arg(i); });
    llenar(*otro, "moldes", 2000 * escala, [](int i) {
        return Nube::_moldeMap(Molde(QStringLiteral("MO%1").arg(i, 5, 10, QLatin1Char('0')), "Cap", "1", "In rack", "admin"));
    }, [](int i) { return QStringLiteral("MO%1").arg(i, 5, 10, QLatin1Char('0')); });
    llenar(*otro, "ordenes", 5000 * escala, [&](int i) {
        OrdenProduccion o;
        o.numeroOrden = QString::number(i);
        o.fechaCreacion = textoIsoLocal(FechaHora(base.addSecs(i * 3600)));
        o.estado = "Running";
        return Nube::_ordenMap(o);
    }, [](int i) { return QStringLiteral("ORD-%1").arg(i); });
    const QString datos = QString::fromLatin1(QByteArray(200 * 1024, 'x').toBase64());
    llenar(*otro, "fotos", 500, [&](int i) {
        const int dueno = i / 3, slot = i % 3;
        return Map{{"tipo", "mat"}, {"codigo", QStringLiteral("MA%1").arg(dueno, 5, 10, QLatin1Char('0'))}, {"indice", slot}, {"datos", datos}};
    }, [](int i) { return QStringLiteral("mat_MA%1_%2").arg(i / 3, 5, 10, QLatin1Char('0')).arg(i % 3); });
    llenar(*otro, "usuarios", 1, [](int) { return Map{{"nombre", "ana"}, {"rol", "Editor"}}; }, [](int) { return QStringLiteral("ana"); });
    return 0;
}

QStringList rutas(const QStringList& colecciones) {
    QStringList out;
    for (const QString& c : colecciones) out << kRaiz + c;
    return out;
}

std::int64_t relojUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Another computer's movements, as another process writes them: each carries the wall time it
// was written at, and dates after every other so that it heads the list.
int escribirMovimientos(const docstore::Settings& s, int n) {
    auto db = docstore::open(s);
    const auto c = db->collection(kRaiz + "movimientos");
    for (int k = 0; k < n; ++k) {
        girarDurante(150);
        Movimiento m;
        m.fechaHora = QDateTime(QDate(2030, 1, 1), QTime(6, 0)).addSecs(k * 60);
        m.codigo = "MA00001";
        m.material = "PP H110";
        m.tipo = "IN";
        m.cantidad = 25;
        m.usuario = "luis";
        m.nota = QString::number(relojUs());
        auto w = c.document(QStringLiteral("otro-%1").arg(k)).set(Nube::_movMap(m));
        auto t = w.wait();
        hasta([&] { return t.isReady(); });
        if (!w.status().ok()) return 1;
    }
    return 0;
}

// An import on another computer: n materials in batches, as fast as the database takes them.
int escribirRafaga(const docstore::Settings& s, int n) {
    auto db = docstore::open(s);
    llenar(*db, "materiales", n, [](int i) {
        MaterialAlmacen m(QStringLiteral("IM%1").arg(i, 6, 10, QLatin1Char('0')), "PP", i % 50, "2026-12-09");
        m.proveedor = "Acme";
        return Nube::_matMap(m);
    }, [](int i) { return QStringLiteral("IM%1").arg(i, 6, 10, QLatin1Char('0')); });
    return 0;
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    docstore::Settings s;
    s.backend = "sqlite";
    if (args.value(0) == "--fill") {
        s.sqlitePath = args.value(1);
        return llenarPlanta(s, std::max(1, args.value(2).toInt()));
    }
    if (args.value(0) == "--burst") {
        s.sqlitePath = args.value(1);
        return escribirRafaga(s, args.value(2).toInt());
    }
    if (args.value(0) == "--write") {
        s.sqlitePath = args.value(1);
        return escribirMovimientos(s, args.value(2).toInt());
    }
    const int escala = std::max(1, args.value(0).toInt());
    QTemporaryDir dir;
    // QUARNEL_BENCH_PLANT: a file to keep the plant in and use again (it is the given scale).
    const QString guardada = qEnvironmentVariable("QUARNEL_BENCH_PLANT");
    s.sqlitePath = guardada.isEmpty() ? dir.filePath("planta.db") : guardada;
    Nube::empresaActual = "planta";

    QElapsedTimer reloj;
    reloj.start();
    if (guardada.isEmpty() || !QFile::exists(guardada)) {
        QProcess hijo;
        hijo.setProcessChannelMode(QProcess::ForwardedChannels);
        hijo.start(QCoreApplication::applicationFilePath(), {"--fill", s.sqlitePath, QString::number(escala)});
        if (!hijo.waitForFinished(1'800'000) || hijo.exitCode() != 0) return 1;
    }
    std::printf("cores (nproc): %d; plant x%d\n", QThread::idealThreadCount(), escala);
    std::printf("fill (another process): %.1f s\n", reloj.elapsed() / 1000.0);

    const std::size_t rssInicio = anchors::residentBytes();

    // A fresh client, as at start-up: the load, then the sign-in screen listens.
    Nube::usarBaseDatos(docstore::open(s));
    // The window's answer meanwhile, from the load to every list current.
    Latido latidoCarga;
    reloj.restart();
    auto carga = Nube::cargarTodo();
    hasta([&] { return carga.isReady(); });
    const double tCarga = reloj.nsecsElapsed() / 1e6;
    QSet<const Movimiento*> deLaCarga;
    for (const auto& m : movimientos) deLaCarga.insert(m.get());
    QObject pantalla;
    int llamadas = 0;
    std::function<void()> alCambiar = [&] { ++llamadas; };
    Nube::escuchar(&pantalla, [&] { alCambiar(); });
    double tDiez = 0;
    hasta([&] {
        if (Nube::_primerasRecibidas() && tDiez == 0) tDiez = reloj.nsecsElapsed() / 1e6;
        return Nube::_primerasRecibidas() && Nube::_fotosRecibidas && !Nube::_cargandoFotos;
    });
    const double tAlDia = reloj.nsecsElapsed() / 1e6;
    latidoCarga.parar();
    qsizetype mismos = 0;
    for (const auto& m : movimientos) mismos += deLaCarga.contains(m.get()) ? 1 : 0;
    deLaCarga.clear();
    girarDurante(500);  // what snapshots replaced is let go on later turns
    const std::size_t rss = anchors::residentBytes();
    malloc_trim(0);
    const std::size_t rssRecortado = anchors::residentBytes();
    // The floors, read after the memory is measured: their reads leave nothing behind in it.
    const anchors::Stored guardado = anchors::sqliteStored(s.sqlitePath, "/fotos");
    const anchors::Read nueve = anchors::sqliteSelect(s.sqlitePath, rutas(kNueve));
    const anchors::Read diez = anchors::sqliteSelect(s.sqlitePath, rutas(kNueve + QStringList{"fotos"}));
    std::printf("the store's load (cargarTodo; %lld materials, %lld movements, %lld records, %lld machines, %lld moulds, %lld orders):\n"
                "  %s against a raw SELECT of the same nine collections\n",
                (long long)materiales.size(), (long long)movimientos.size(), (long long)produccion.size(),
                (long long)listaMaquinas.size(), (long long)listaMoldes.size(), (long long)listaOrdenes.size(),
                qPrintable(anchors::withFloor(tCarga, nueve.ms)));
    std::printf("load, listeners' first snapshots and photos attached (every list current): %s against the same with the photos\n",
                qPrintable(anchors::withFloor(tAlDia, diez.ms)));
    std::printf("  the ten subscriptions' first snapshots handled at %.0f ms; movement records they kept from the load: %lld of %lld\n",
                tDiez, (long long)mismos, (long long)movimientos.size());
    std::printf("  the longest the window went without answering meanwhile: %.0f ms (target < 100 ms)\n", latidoCarga.hueco());

    std::printf("memory signed in: %.0f MiB resident (%.0f MiB before the load) against %.0f MB of document data stored "
                "(photos %.0f MB): %.2fx\n",
                rss / 1048576.0, rssInicio / 1048576.0, guardado.bytes / 1e6, guardado.part / 1e6, double(rss) / double(guardado.bytes));
    std::printf("  with the memory freed meanwhile handed back to the system: %.0f MiB (%.2fx)\n", rssRecortado / 1048576.0,
                double(rssRecortado) / double(guardado.bytes));

    if (qEnvironmentVariable("QUARNEL_BENCH_ONLY") == QLatin1String("load")) {
        Nube::usarBaseDatos(nullptr);
        return 0;
    }

    // One movement changed on another client, until the end of the store's handling of it.
    auto otro = docstore::open(s);
    const auto movs = otro->collection(kRaiz + "movimientos");
    auto primero = esperar(movs.limit(1).get());
    const QString id = primero->documents().at(0).id();
    const Map datos = primero->documents().at(0).data();
    auto cambiar = [&](double cantidad, const std::function<bool()>& visto, QElapsedTimer& t) {
        Map d = datos;
        d["cantidad"] = cantidad;
        t.start();
        auto w = movs.document(id).set(d);
        hasta(visto, 20'000);
    };
    std::vector<double> manejo;
    qsizetype donde = -1;
    for (int vuelta = 0; vuelta <= kVueltas; ++vuelta) {
        const double nueva = 1000 + vuelta;
        bool visto = false;
        double ms = 0;
        QElapsedTimer t;
        // The end of the handling is the callback that follows it (nothing else changes); the
        // list is checked for the new value only afterwards, outside the time.
        alCambiar = [&] {
            if (visto) return;
            visto = true;
            ms = t.nsecsElapsed() / 1e6;
        };
        cambiar(nueva, [&] { return visto; }, t);
        // Found where the first change put it (the record keeps its place): a walk of the
        // whole list after every change would leave the processor's caches cold for the next
        // one, the more so the larger the plant.
        if (donde < 0 || donde >= movimientos.size() || movimientos[donde]->cantidad != nueva) {
            const auto it = std::find_if(movimientos.cbegin(), movimientos.cend(), [&](const auto& m) { return m->cantidad == nueva; });
            donde = it == movimientos.cend() ? -1 : it - movimientos.cbegin();
            if (donde < 0) std::printf("  change %d not in the list\n", vuelta);
            else if (vuelta > 0) std::printf("  change %d moved in the list\n", vuelta);
        }
        if (vuelta > 0) manejo.push_back(ms);
    }
    Nube::dejarDeEscuchar(&pantalla);

    // The floor: the same change delivered by the layer to a plain listener of the collection.
    std::vector<double> entrega;
    {
        std::optional<docstore::QuerySnapshot> ultimo;
        auto reg = Nube::col("movimientos").addSnapshotListener([&](const docstore::QuerySnapshot& q) { ultimo = q; });
        hasta([&] { return ultimo.has_value(); });
        for (int vuelta = 0; vuelta <= kVueltas; ++vuelta) {
            const double nueva = 2000 + vuelta;
            QElapsedTimer t;
            double ms = 0;
            bool visto = false;
            ultimo.reset();
            cambiar(nueva, [&] {
                if (!visto && ultimo && ultimo->incremental())
                    for (const auto& c : ultimo->changes())
                        if (c.doc.get("cantidad").toDouble() == nueva) {
                            visto = true;
                            ms = t.nsecsElapsed() / 1e6;
                        }
                return visto;
            }, t);
            if (vuelta > 0) entrega.push_back(ms);
        }
    }
    std::printf("one movement changed on another client -> its snapshot handled (%lld movements, median of %d): %s against the "
                "layer's delivery to a plain listener\n",
                (long long)movimientos.size(), kVueltas, qPrintable(anchors::withFloor(mediana(manejo), mediana(entrega))));

    // Movements written by another process, from the write until the store's list shows each
    // (the screens' callback after it); the floor is the same write reaching a plain listener.
    {
        constexpr int kOtros = 40;
        std::vector<double> enLista, plano;
        QSet<QString> vistos;
        bool primera = false;
        auto reg = Nube::col("movimientos").addSnapshotListener([&](const docstore::QuerySnapshot& q) {
            primera = true;
            if (!q.incremental()) return;
            for (const auto& c : q.changes())
                if (c.doc.id().startsWith(QLatin1String("otro-")) && !vistos.contains(c.doc.id())) {
                    vistos.insert(c.doc.id());
                    plano.push_back((relojUs() - c.doc.get("nota").toString().toLongLong()) / 1000.0);
                }
        });
        // Each heads the list when it arrives; two that came in one snapshot are both counted.
        QSet<QString> enListaVistos;
        const qsizetype antes = movimientos.size();
        const std::int64_t desde = relojUs();
        alCambiar = [&] {
            const std::int64_t ahora = relojUs();
            for (qsizetype k = 0; k < std::min<qsizetype>(4, movimientos.size()); ++k) {
                const QString& nota = movimientos[k]->nota;
                if (movimientos[k]->usuario != QLatin1String("luis") || nota.toLongLong() < desde || enListaVistos.contains(nota))
                    continue;
                enListaVistos.insert(nota);
                enLista.push_back((ahora - nota.toLongLong()) / 1000.0);
            }
        };
        // The writes start once every list is current: the listeners open afresh here.
        int llamadasAntes = 0;
        std::function<void()> medir = std::move(alCambiar);
        alCambiar = [&] { ++llamadasAntes; };
        Nube::escuchar(&pantalla, [&] { alCambiar(); });
        hasta([&] { return llamadasAntes >= 1 && Nube::_primerasRecibidas() && primera && Nube::_fotosRecibidas && !Nube::_cargandoFotos; });
        alCambiar = std::move(medir);
        QProcess escritor;
        escritor.setProcessChannelMode(QProcess::ForwardedChannels);
        escritor.start(QCoreApplication::applicationFilePath(), {"--write", s.sqlitePath, QString::number(kOtros)});
        hasta([&] { return int(enLista.size()) >= kOtros && int(plano.size()) >= kOtros; }, 60'000);
        escritor.waitForFinished(10'000);
        Nube::dejarDeEscuchar(&pantalla);
        // A kept plant stays as it was written.
        auto quitar = otro->batch();
        for (int k = 0; k < kOtros; ++k) quitar.remove(movs.document(QStringLiteral("otro-%1").arg(k)));
        auto q = quitar.commit();
        auto tq = q.wait();
        hasta([&] { return tq.isReady(); });
        auto maximo = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };
        std::printf("a movement written by another process -> the store's list shows it (%lld movements, %zu of %d seen): "
                    "median %s, max %s\n",
                    (long long)antes, enLista.size(), kOtros, qPrintable(anchors::withFloor(mediana(enLista), mediana(plano))),
                    qPrintable(anchors::withFloor(maximo(enLista), maximo(plano))));
    }
    // A burst: another computer imports 100,000 materials; this one's list takes them while the
    // window keeps answering (the longest the event loop went without turning).
    {
        constexpr int kRafaga = 100'000;
        const qsizetype antes = materiales.size();
        int llamadas = 0;
        alCambiar = [&] { ++llamadas; };
        Nube::escuchar(&pantalla, [&] { alCambiar(); });
        hasta([&] { return Nube::_primerasRecibidas() && Nube::_fotosRecibidas && !Nube::_cargandoFotos; });
        llamadas = 0;
        QElapsedTimer total;
        QProcess escritor;
        escritor.setProcessChannelMode(QProcess::ForwardedChannels);
        total.start();
        Latido latido;
        escritor.start(QCoreApplication::applicationFilePath(), {"--burst", s.sqlitePath, QString::number(kRafaga)});
        double fin = 0;
        hasta([&] {
            if (materiales.size() >= antes + kRafaga && fin == 0) fin = total.nsecsElapsed() / 1e6;
            return fin > 0 && escritor.state() == QProcess::NotRunning;
        }, 120'000);
        latido.parar();
        const double escrito = fin;
        std::printf("an import of %d materials on another computer -> all in this one's list: %.0f ms after its first write "
                    "(target < 2000 ms), in %d updates; the longest the window went without answering: %.0f ms\n",
                    kRafaga, escrito, llamadas, latido.hueco());
        Nube::dejarDeEscuchar(&pantalla);
        auto c = otro->collection(kRaiz + "materiales");
        for (int i = 0; i < kRafaga;) {
            auto lote = otro->batch();
            for (int k = 0; k < 500 && i < kRafaga; ++k, ++i) lote.remove(c.document(QStringLiteral("IM%1").arg(i, 6, 10, QLatin1Char('0'))));
            auto w = lote.commit();
            auto t = w.wait();
            hasta([&] { return t.isReady(); });
        }
    }
    Nube::usarBaseDatos(nullptr);
    return 0;
}
