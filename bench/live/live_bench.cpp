// The real app under Xvfb, measured from outside: a change written by another process (this
// one) on the plant's embedded database, from just before its commit to the first frame of the
// app's window that shows it, beside the bare program that sees the same kind of commit
// (bench/anchors). Five changes: a material's stock on the materials tab, a movement of today on
// the summary tab, a stock out to a machine on the by-machine tab, and on the machines tab (with
// 300 machines) a production record of a machine's run and the machine itself. Also the app's
// memory signed in against the document data stored, and sign-in right after the load against
// sign-in a few seconds later.
//   live_bench [scale]   the plant of store_bench at that scale (1: 2,000 materials, 100,000
//                        movements); QUARNEL_BENCH_PLANT=file keeps it for the next run
// Needs Xvfb and xdotool (scripts/install-deps.sh), and a build of the app (build/quarnel).
#include "anchors.h"
#include "core/nube_interno.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

using docstore::Map;

namespace {

const QString kRaiz = QStringLiteral("empresas/planta/");
// Where the Machines tab's label is on the tab bar of a Viewer's main screen.
constexpr int kXMaquinas = 770;
constexpr int kVueltas = 40;
QString g_evidencia;  // where screenshots go (QUARNEL_BENCH_SHOTS)

std::int64_t relojUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
void dormir(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The screen of the X server, read through shared memory: a region in well under a millisecond.
class Pantalla {
public:
    bool abrir(const QByteArray& display) {
        d_ = XOpenDisplay(display.constData());
        if (!d_ || !XShmQueryExtension(d_)) return false;
        root_ = DefaultRootWindow(d_);
        XWindowAttributes a;
        XGetWindowAttributes(d_, root_, &a);
        w_ = a.width;
        h_ = a.height;
        img_ = XShmCreateImage(d_, DefaultVisual(d_, DefaultScreen(d_)), DefaultDepth(d_, DefaultScreen(d_)), ZPixmap, nullptr,
                               &shm_, w_, h_);
        shm_.shmid = shmget(IPC_PRIVATE, std::size_t(img_->bytes_per_line) * h_, IPC_CREAT | 0600);
        shm_.shmaddr = img_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shm_.readOnly = False;
        XShmAttach(d_, &shm_);
        XSync(d_, False);
        shmctl(shm_.shmid, IPC_RMID, nullptr);
        return true;
    }
    ~Pantalla() {
        if (!d_) return;
        XShmDetach(d_, &shm_);
        shmdt(shm_.shmaddr);
        XCloseDisplay(d_);
    }
    // The pixels of r, row after row.
    QByteArray leer(const QRect& r) {
        XImage* sub = XShmCreateImage(d_, DefaultVisual(d_, DefaultScreen(d_)), DefaultDepth(d_, DefaultScreen(d_)), ZPixmap,
                                      shm_.shmaddr, &shm_, r.width(), r.height());
        XShmGetImage(d_, root_, sub, r.x(), r.y(), AllPlanes);
        QByteArray b(sub->data, qsizetype(sub->bytes_per_line) * r.height());
        sub->data = nullptr;
        XDestroyImage(sub);
        return b;
    }
    QImage todo() {
        const QByteArray b = leer(QRect(0, 0, w_, h_));
        return QImage(reinterpret_cast<const uchar*>(b.constData()), w_, h_, w_ * 4, QImage::Format_RGB32).copy();
    }
    QRect rect() const { return QRect(0, 0, w_, h_); }

private:
    Display* d_ = nullptr;
    Window root_ = 0;
    int w_ = 0, h_ = 0;
    XImage* img_ = nullptr;
    XShmSegmentInfo shm_{};
};

// The rectangle where two images differ (empty when they do not).
QRect diferencia(const QImage& a, const QImage& b) {
    int x0 = a.width(), y0 = a.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (pa[x] != pb[x]) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

void guardar(const QImage& i, const QString& nombre) {
    if (!g_evidencia.isEmpty()) i.save(QDir(g_evidencia).filePath(nombre));
}

// The screen stays the same for quieto ms (at most hasta ms in all); a text cursor that blinks
// (a change a few pixels wide) does not count.
QImage quieta(Pantalla& p, int quieto = 700, int hasta = 60'000) {
    QImage antes = p.todo();
    QElapsedTimer t, igual;
    t.start();
    igual.start();
    while (t.elapsed() < hasta) {
        dormir(50);
        QImage ahora = p.todo();
        const QRect d = diferencia(antes, ahora);
        antes = std::move(ahora);
        if (!d.isEmpty() && d.width() > 3) igual.restart();
        else if (igual.elapsed() >= quieto) break;
    }
    return antes;
}

int xdotool(const QByteArray& display, const QStringList& args) {
    QProcess x;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromLatin1(display));
    x.setProcessEnvironment(env);
    x.start("xdotool", args);
    x.waitForFinished(10'000);
    return x.exitCode();
}

bool esperar(const docstore::WriteResult& w) {
    QElapsedTimer t;
    t.start();
    while (!w.isDone() && t.elapsed() < 20'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return w.isDone() && w.status().ok();
}

// The database as another computer: the writes this process times. Sent, not waited for: the
// screen is watched from the moment the commit goes.
struct Escritor {
    std::shared_ptr<docstore::Database> db;
    std::vector<docstore::WriteResult> enviadas;
    void enviar(const QString& coleccion, const QString& id, const Map& datos) {
        enviadas.push_back(db->collection(kRaiz + coleccion).document(id).set(datos));
    }
    bool esperarTodas() {
        bool ok = true;
        for (const auto& w : enviadas) ok = esperar(w) && ok;
        enviadas.clear();
        return ok;
    }
    bool escribir(const QString& coleccion, const QString& id, const Map& datos) {
        enviar(coleccion, id, datos);
        return esperarTodas();
    }
};

// From just before a write until the region r of the screen shows something else; cambio sends
// the write of round k.
std::vector<double> medir(Pantalla& p, Escritor& e, const QRect& r, const std::function<void(int)>& cambio, int desde) {
    std::vector<double> v;
    for (int k = 0; k < kVueltas; ++k) {
        dormir(150);
        const QByteArray antes = p.leer(r);
        const std::int64_t t0 = relojUs();
        cambio(desde + k);
        std::int64_t t1 = 0;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000) {
            if (p.leer(r) != antes) {
                t1 = relojUs();
                break;
            }
        }
        e.esperarTodas();
        if (t1) v.push_back((t1 - t0) / 1000.0);
        if (qEnvironmentVariableIsSet("QUARNEL_BENCH_DEBUG"))
            std::printf("  round %d: %s\n", k, t1 ? qPrintable(QString::number((t1 - t0) / 1000.0)) : "not seen");
    }
    return v;
}

struct App {
    QProcess proc;
    qint64 pid() const { return proc.processId(); }
    std::size_t rss() const {
        QFile f(QStringLiteral("/proc/%1/status").arg(proc.processId()));
        if (!f.open(QIODevice::ReadOnly)) return 0;
        for (const QByteArray& l : f.readAll().split('\n'))
            if (l.startsWith("VmRSS:")) return l.mid(6).trimmed().split(' ').value(0).toULongLong() * 1024;
        return 0;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (const int r = anchors::childMain(argc, argv); r >= 0) return r;
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int escala = std::max(1, app.arguments().value(1).toInt());
    g_evidencia = qEnvironmentVariable("QUARNEL_BENCH_SHOTS");
    if (!g_evidencia.isEmpty()) QDir().mkpath(g_evidencia);
    QTemporaryDir dir;
    const QString guardada = qEnvironmentVariable("QUARNEL_BENCH_PLANT");
    const QString planta = guardada.isEmpty() ? dir.filePath("planta.db") : guardada;
    const QString bin = QCoreApplication::applicationDirPath();
    std::printf("cores (nproc): %d; plant x%d\n", QThread::idealThreadCount(), escala);
    if (!QFile::exists(planta)) {
        QProcess fill;
        fill.setProcessChannelMode(QProcess::ForwardedChannels);
        fill.start(bin + "/store_bench", {"--fill", planta, QString::number(escala)});
        if (!fill.waitForFinished(1'800'000) || fill.exitCode() != 0) return 1;
    }

    docstore::Settings s;
    s.backend = "sqlite";
    s.sqlitePath = planta;
    Escritor otro{docstore::open(s), {}};
    Nube::empresaActual = "planta";
    // A user to sign in with (a Viewer: no reminder or offer comes over the screens).
    if (!otro.escribir("usuarios", "bench", Map{{"nombre", "bench"}, {"contrasena", "1"}, {"rol", "Viewer"}})) return 1;
    // What an earlier run left (one that was stopped) goes first: every round must change what is shown.
    // The machines tab's rounds act on M-0 (in use with order "0"); the plant's 200 machines get
    // 100 more for it, which go again at the end.
    Maquina m0(QStringLiteral("M-0"), "Acme", "X", 150, 2019, "admin", "");
    m0.enUso = true;
    m0.usoOrden = QStringLiteral("0");
    auto quitarRondas = [&] {
        auto lote = otro.db->batch();
        for (const char* tipo : {"IN", "OUT"})
            for (int k = 0; k <= kVueltas; ++k)
                lote.remove(otro.db->collection(kRaiz + "movimientos").document(QStringLiteral("vivo-%1-%2").arg(tipo).arg(k)));
        for (int k = 0; k <= kVueltas; ++k)
            lote.remove(otro.db->collection(kRaiz + "produccion").document(QStringLiteral("vivo-%1").arg(k)));
        for (int i = 200; i < 300; ++i) lote.remove(otro.db->collection(kRaiz + "maquinas").document(QStringLiteral("M-%1").arg(i)));
        lote.set(otro.db->collection(kRaiz + "maquinas").document(m0.nombre), Nube::_maqMap(m0));
        esperar(lote.commit());
    };
    quitarRondas();
    {
        auto lote = otro.db->batch();
        for (int i = 200; i < 300; ++i) {
            Maquina m(QStringLiteral("M-%1").arg(i), "Acme", "X", 150, 2019, "admin", "");
            lote.set(otro.db->collection(kRaiz + "maquinas").document(m.nombre), Nube::_maqMap(m));
        }
        if (!esperar(lote.commit())) return 1;
    }
    const anchors::Stored guardado = anchors::sqliteStored(planta, "/fotos");

    // The X server and the app, as a computer of the plant starts it.
    const QByteArray display = ":" + QByteArray::number(90 + escala);
    QProcess xvfb;
    xvfb.start("Xvfb", {QString::fromLatin1(display), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"});
    dormir(800);
    Pantalla pantalla;
    if (!pantalla.abrir(display)) {
        std::printf("no X server\n");
        return 1;
    }
    auto abrirApp = [&](App& a) {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromLatin1(display));
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("QUARNEL_DB_BACKEND", "sqlite");
        env.insert("QUARNEL_DB_PATH", planta);
        const QString prefs = dir.filePath("preferences.ini");
        {
            QSettings p(prefs, QSettings::IniFormat);
            p.setValue("empresaId", "planta");
        }
        env.insert("QUARNEL_PREFS_FILE", prefs);
        a.proc.setProcessEnvironment(env);
        a.proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        a.proc.start(bin + "/quarnel", {});
        a.proc.waitForStarted();
    };
    // Signs in once the sign-in screen is there (the load ended), after espera ms; the time from
    // the Return key to the first frame of the main screen (its tab bar drawn).
    const QRect barra(700, 300, 400, 100);  // the sign-in picture, which the main screen covers
    auto entrar = [&](int espera) -> double {
        const QImage login = quieta(pantalla);
        guardar(login, QStringLiteral("login_x%1.png").arg(escala));
        dormir(espera);
        xdotool(display, {"type", "--delay", "20", "bench"});
        xdotool(display, {"key", "Return"});
        xdotool(display, {"type", "--delay", "20", "1"});
        dormir(100);
        const QByteArray antes = pantalla.leer(barra);
        const std::int64_t t0 = relojUs();
        xdotool(display, {"key", "Return"});
        std::int64_t t1 = 0;
        for (QElapsedTimer t; !t.isValid() || t.elapsed() < 30'000;) {
            if (!t.isValid()) t.start();
            if (pantalla.leer(barra) != antes) {
                t1 = relojUs();
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return t1 ? (t1 - t0) / 1000.0 : -1;
    };

    // Sign-in a few seconds after the load, then right after it, each in a fresh app.
    double entrarLuego = 0, entrarYa = 0;
    for (int vez = 0; vez < 2; ++vez) {
        App a;
        abrirApp(a);
        const double ms = entrar(vez == 0 ? 5000 : 0);
        (vez == 0 ? entrarLuego : entrarYa) = ms;
        quieta(pantalla);
        a.proc.terminate();
        a.proc.waitForFinished(10'000);
        dormir(300);
    }

    App a;
    abrirApp(a);
    entrar(2000);
    const QImage principal = quieta(pantalla, 1500);
    guardar(principal, QStringLiteral("principal_x%1.png").arg(escala));
    const std::size_t rss = a.rss();

    // Where the tabs are: the labels' row of the tab bar, found by a click that changes the page.
    auto elegir = [&](int x, const QString& nombre) {
        xdotool(display, {"mousemove", QString::number(x), "110", "click", "1"});
        xdotool(display, {"mousemove", "1590", "990"});
        const QImage i = quieta(pantalla, 1000);
        guardar(i, nombre);
        return i;
    };

    // One calibration write shows where the change is drawn; then the rounds.
    auto escenario = [&](const char* que, const std::function<void(int)>& cambio) {
        const QImage antes = quieta(pantalla, 500);
        cambio(0);
        otro.esperarTodas();
        const QImage despues = quieta(pantalla, 500);
        // Around what changed: the next rounds change other digits of the same text.
        const QRect r = diferencia(antes, despues).adjusted(-80, -4, 80, 4).intersected(pantalla.rect());
        if (r.isEmpty()) {
            std::printf("%s: the change did not show\n", que);
            return std::vector<double>{};
        }
        guardar(despues.copy(r.adjusted(-40, -40, 40, 40)), QStringLiteral("%1_x%2.png").arg(QLatin1String(que)).arg(escala));
        return medir(pantalla, otro, r, cambio, 1);
    };

    const auto material = [&](int k) {
        MaterialAlmacen m("MA00000", "PP", 5000 + k, "2026-12-09");
        m.grado = "H110";
        m.proveedor = "Acme";
        otro.enviar("materiales", "MA00000", Nube::_matMap(m));
    };
    auto movimiento = [&](const QString& tipo, const QString& maquina, int k) {
        Movimiento m;
        m.fechaHora = FechaHora::ahora();
        m.codigo = "MA00001";
        m.material = "PP H110";
        m.tipo = tipo;
        m.cantidad = 1 + k % 7 + 0.5 * (k % 2);
        m.usuario = "luis";
        m.maquina = maquina;
        otro.enviar("movimientos", QStringLiteral("vivo-%1-%2").arg(tipo).arg(k), Nube::_movMap(m));

    };

    const auto tMateriales = escenario("materials", material);
    elegir(230, QStringLiteral("resumen_x%1.png").arg(escala));
    const auto tResumen = escenario("summary", [&](int k) { movimiento("IN", QString(), k); });
    elegir(390, QStringLiteral("por_maquina_x%1.png").arg(escala));
    const auto tMaquinas = escenario("by_machine", [&](int k) { movimiento("OUT", "M-0", k); });
    // The machines tab: M-0's card, first by name. A record of its run that does not square
    // raises its review count; the machine's operator changes its operator line.
    elegir(kXMaquinas, QStringLiteral("maquinas_x%1.png").arg(escala));
    const auto tRegistro = escenario("machines_record", [&](int k) {
        RegistroProduccion r;
        r.fechaHora = FechaHora::ahora();
        r.maquina = m0.nombre;
        r.orden = m0.usoOrden;
        r.cavidades = 4;
        r.shots = 500;
        r.piezas = 1990;
        otro.enviar("produccion", QStringLiteral("vivo-%1").arg(k), Nube::_prodMap(r));
    });
    const auto tMaquina = escenario("machines_machine", [&](int k) {
        Maquina m = m0;
        m.operadorActual = QStringLiteral("op-%1").arg(k);
        otro.enviar("maquinas", m.nombre, Nube::_maqMap(m));
    });

    const anchors::Latency piso = anchors::sqliteCommitSeen(dir.path(), kVueltas);
    auto linea = [&](const char* que, const std::vector<double>& v) {
        std::printf("%-58s median %s, max %.2f ms (%zu of %d seen)\n", que, qPrintable(anchors::withFloor(mediana(v), piso.median)),
                    v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()), v.size(), kVueltas);
    };
    std::printf("a change by another process -> the first frame that shows it (target < 3 ms), floor: a bare commit seen by "
                "another process:\n");
    linea("  a material's stock, materials tab", tMateriales);
    linea("  a movement of today, summary tab", tResumen);
    linea("  a stock out to a machine, by-machine tab", tMaquinas);
    linea("  a production record of a machine's run, machines tab", tRegistro);
    linea("  a machine, machines tab", tMaquina);
    std::printf("memory signed in: %.0f MiB resident against %.0f MB of document data stored (photos %.0f MB): %.2fx (target <= 2x)\n",
                rss / 1048576.0, guardado.bytes / 1e6, guardado.part / 1e6, double(rss) / double(guardado.bytes));
    std::printf("sign-in (Return -> the main screen's first frame): right after the load %.0f ms, 5 s later %.0f ms: %+.0f %% "
                "(target <= +20 %%)\n",
                entrarYa, entrarLuego, (entrarYa / entrarLuego - 1) * 100);

    a.proc.terminate();
    a.proc.waitForFinished(10'000);
    // A kept plant stays as it was written (the rounds' writes and the machines added go).
    quitarRondas();
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    return 0;
}
