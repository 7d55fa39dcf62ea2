// importacion_bench [rows] [file]: a CSV of `rows` materials (100,000 when not given, or the file
// given) imported through the main screen on the embedded database of a plant of 2,000 materials,
// the listeners open as after sign-in. Prints the time to the closing message and until the
// store's list holds every material, what the progress dialog showed, the longest time the UI
// thread did not answer (a timer of 5 ms that measures its own lateness) and the peak memory.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "core/nube_interno.h"
#include "files/files.h"
#include "inventory/documentos/archivo_importacion.h"
#include "inventory/principal/pantalla_inventario.h"
#include "inventory/reglas/importacion.h"
#include "ui/dialogo.h"

namespace {

// Turns the event loop until listo() holds or ms have passed, 600,000 ms being ten minutes. The
// condition is asked once more at the end, so the result tells whether it holds now, not whether
// time was left.
bool hasta(const std::function<bool()>& listo, int ms = 600'000) {
    QTimer limite;
    limite.setSingleShot(true);
    limite.start(ms);
    while (!listo() && limite.isActive()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return listo();
}

// Picks one field of the process status, in kB, or -1 when the file cannot be opened or no line
// starts with campo. The name needs its colon: "VmRSS:   51200 kB" loses the name, is trimmed and
// split at the space, and gives 51200.
long kb(const char* campo) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(campo)) return l.mid(qstrlen(campo)).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Finds an open dialog by object name, null when none has it. Callers look it up afresh each time
// instead of keeping the pointer, since the dialog may close between two turns of the event loop.
DialogoBase* abierto(const char* nombre) {
    for (DialogoBase* d : DialogoBase::abiertos())
        if (d->objectName() == QLatin1String(nombre)) return d;
    return nullptr;
}

QByteArray csv(int filas) {
    QByteArray out = "Code,Name,Grade,Lot,Category,Supplier,Presentation,Color,Location,Stock,Notes,Min Stock,Drying Temp\n";
    for (int i = 0; i < filas; ++i) {
        // Row 7 starts IM000007,IMPORTED RESIN 7,G-7,L7. The IM prefix keeps the codes apart from
        // the plant's MA ones. The stock field holds a comma, so it is quoted: split at bare
        // commas, the row would have 14 fields against the header's 13.
        out += "IM" + QByteArray::number(i).rightJustified(6, '0') + ",IMPORTED RESIN " + QByteArray::number(i) + ",G-" +
               QByteArray::number(i % 97) + ",L" + QByteArray::number(i % 1000) + ",PP,Acme,BAG 55Lb.,NATURAL,Rack " +
               QByteArray::number(i % 40) + ",\"1,2" + QByteArray::number(i % 10) + "\",keep dry," +
               QByteArray::number(55) + "," + QByteArray::number(180) + "\n";
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication, which picks its platform plugin while it is constructed. A
    // value already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // Holds both the CSV and the database file and is removed when main returns. db is declared
    // later, so it is released first.
    QTemporaryDir dir;
    // Also feeds the expected size of the list further down. With a file of one's own, the first
    // argument must be its number of rows: too high a number makes the last wait run to its limit.
    const int filas = args.value(0).isEmpty() ? 100'000 : args.value(0).toInt();
    QString archivo = args.value(1);
    if (archivo.isEmpty()) {
        archivo = dir.filePath(QStringLiteral("materiales.csv"));
        QFile f(archivo);
        f.open(QIODevice::WriteOnly);
        f.write(csv(filas));
    }

    docstore::Settings s;
    s.backend = QStringLiteral("sqlite");
    s.sqlitePath = dir.filePath(QStringLiteral("planta.db"));
    Nube::empresaActual = QStringLiteral("planta");
    auto db = docstore::open(s);
    {
        const auto c = db->collection(QStringLiteral("empresas/planta/materiales"));
        // No step here: the inner loop advances i, so the 2,000 materials go out in four batches
        // of 500.
        for (int i = 0; i < 2000;) {
            auto lote = db->batch();
            for (int k = 0; k < 500 && i < 2000; ++k, ++i) {
                MaterialAlmacen m(QStringLiteral("MA%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("RESINA %1").arg(i),
                                  100, QStringLiteral("2026-01-01"));
                lote.set(c.document(m.codigo), Nube::_matMap(m));
            }
            auto w = lote.commit();
            auto t = w.wait();
            // Each batch is finished before the next is built, with the event loop turning
            // meanwhile.
            hasta([&] { return t.isReady(); });
        }
    }
    Nube::usarBaseDatos(db);
    auto carga = Nube::cargarTodo();
    hasta([&] { return carga.isReady(); });
    PantallaInventario pantalla(std::make_shared<Usuario>(QStringLiteral("ana"), QStringLiteral("1"), QStringLiteral("Admin")));
    pantalla.resize(1280, 720);
    pantalla.show();
    // The import starts only when the ten listeners are open and the list is full, so the first
    // load counts neither in the times nor in the memory noted next.
    hasta([&] { return Nube::_numSubs() == 10 && materiales.size() == 2000; });
    const long rssAntes = kb("VmRSS:");

    // The file as the file service reads it, within the import's limit.
    usarElegirArchivo([archivo](QStringList) -> QCoro::Task<files::PickResult> {
        files::PickResult r;
        files::PickedFile f;
        f.name = QFileInfo(archivo).fileName();
        // An empty code means the file was read. Otherwise r.file stays unset and the code and
        // message go back to the import.
        r.errorCode = files::readRegularFile(archivo, kMaxBytesImportacion, &f.bytes, &r.error);
        if (r.errorCode.isEmpty()) {
            r.error.clear();
            r.file = f;
        }
        co_return r;
    });

    // The UI thread's lateness: a timer of 5 ms that notes how long each turn took.
    QElapsedTimer reloj;
    reloj.start();
    qint64 ultimo = 0, peor = 0, peorEn = 0;
    int sobre100 = 0;
    QStringList tardes;  // the turns later than 100 ms: when, how long
    QTimer pulso;
    pulso.setTimerType(Qt::PreciseTimer);
    QObject::connect(&pulso, &QTimer::timeout, [&] {
        const qint64 ahora = reloj.elapsed();
        // The gap since the previous turn, about 5 ms when the thread is free. With turns at 1000
        // and 1250 ms the gap is 250: peorEn becomes 1250 and the list gets "1.00 s: 250 ms", the
        // moment the stall began.
        const qint64 hueco = ahora - ultimo;
        if (hueco > peor) {
            peor = hueco;
            peorEn = ahora;
        }
        if (hueco > 100) {
            ++sobre100;
            tardes << QStringLiteral("%1 s: %2 ms").arg((ahora - hueco) / 1000.0, 0, 'f', 2).arg(hueco);
        }
        ultimo = ahora;
    });
    // What the progress dialog shows, looked at every 50 ms.
    QStringList textos;
    int muestras = 0, valores = 0, ultimoValor = -1;
    QTimer vista;
    QObject::connect(&vista, &QTimer::timeout, [&] {
        DialogoBase* d = abierto("dialogoProgreso");
        if (!d || !d->isVisible()) return;
        ++muestras;
        if (auto* t = d->findChild<QLabel*>(QStringLiteral("textoProgreso")); t && !textos.contains(t->text())) textos << t->text();
        // ultimoValor starts at -1, so a bar first seen at 0 counts as a value. Values passed
        // between two looks are missed.
        if (auto* b = d->findChild<QProgressBar*>(QStringLiteral("barraProgreso")); b && b->value() != ultimoValor) {
            ultimoValor = b->value();
            ++valores;
        }
    });
    pulso.start(5);
    vista.start(50);
    // Reset just before the import, or the time since reloj started would count as part of the
    // first gap.
    ultimo = reloj.elapsed();
    const qint64 t0 = reloj.elapsed();
    pantalla._importarMateriales();
    const bool dijo = hasta([&] { return abierto("dialogoAviso") != nullptr; });
    const qint64 tMensaje = reloj.elapsed() - t0;
    // Copied now because the timer goes on and peor may still grow while the list fills. The
    // moment is counted from t0 here, whereas the late turns are counted from the start of reloj.
    const qint64 peorHastaMensaje = peor, peorEnHastaMensaje = peorEn - t0;
    QString mensaje;
    if (DialogoBase* d = abierto("dialogoAviso"))
        if (auto* l = d->findChild<QLabel*>(QStringLiteral("textoAviso"))) mensaje = l->text();
    // Each row must bring a new code for this to be reached: 100,000 rows make 102,000.
    const qsizetype esperados = 2000 + filas;
    hasta([&] { return materiales.size() >= esperados && Nube::escriturasPendientes() == 0; });
    const qint64 tLista = reloj.elapsed() - t0;
    // A second with nothing more to come.
    QTimer calma;
    calma.setSingleShot(true);
    calma.start(1000);
    // tLista is already taken, so this second does not lengthen it, but the pulse still runs and a
    // late stall counts in peor.
    hasta([&] { return !calma.isActive(); });
    pulso.stop();

    std::printf("cores (nproc): %d\n", QThread::idealThreadCount());
    std::printf("import of %d rows (%.1f MB file) on the embedded database, 2,000 materials listed, listeners open\n", filas,
                QFileInfo(archivo).size() / 1e6);
    std::printf("  message: %s\n", qPrintable(QString(mensaje).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    std::printf("  closing message after %.2f s%s; the store's list holds all %lld after %.2f s\n", tMensaje / 1000.0,
                dijo ? "" : " (none came)", (long long)esperados, tLista / 1000.0);
    std::printf("  progress dialog seen in %d looks, %d values of its bar, lines: %s\n", muestras, valores,
                qPrintable(textos.join(QStringLiteral(" / "))));
    std::printf("  longest UI-thread stall up to the message: %lld ms (at %.2f s)   (target < 100 ms)\n",
                (long long)peorHastaMensaje, peorEnHastaMensaje / 1000.0);
    std::printf("  longest UI-thread stall up to the list complete: %lld ms; turns later than 100 ms: %d\n", (long long)peor,
                sobre100);
    if (!tardes.isEmpty()) std::printf("  the late turns (from the start of the run): %s\n", qPrintable(tardes.join(QStringLiteral(", "))));
    // VmHWM is the peak since the process started, so building the CSV and the plant counts in it
    // too.
    std::printf("  memory: peak %.0f MB resident (%.0f MB before the import)   (target < 500 MB)\n", kb("VmHWM:") / 1024.0,
                rssAntes / 1024.0);
    // Listeners and database are let go while pantalla still exists, as it is destroyed only when
    // main returns.
    usarElegirArchivo(nullptr);
    DialogoBase::cerrarTodos();
    Nube::dejarDeEscuchar(&pantalla);
    Nube::usarBaseDatos(nullptr);
    // Only a missing closing message makes the run fail; the targets are printed, not checked.
    return dijo ? 0 : 1;
}
