// The warehouse's main road on a real database file, driven as a person would and shown as PNG
// files (not a test): inventario_capturas <folder> <database file>. An Admin signs in, takes
// stock in, takes stock out to an unregistered machine with a new mould, is refused a stock out
// to a machine that runs another order, makes a transfer and opens the material dialog, in
// English and in Spanish; then every document the road wrote is printed, key by key, as a fresh
// client reads it from the file.
#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <cstdio>

#include "core/nube_interno.h"
#include "core/pantallas/my_app.h"
#include "core/pantallas/pantalla_login.h"
#include "core/textos.h"
#include "docstore/docstore.h"
#include "inventory/materiales/pestana_materiales.h"
#include "inventory/principal/pantalla_inventario.h"
#include "ui/dialogo.h"
#include "ui/navegador.h"

namespace {

// Set in main while the MyApp object is alive and cleared before that object goes. The helpers
// below reach the window and the current screen through it, so they work between those two points.
MyApp* g_app = nullptr;
QString g_dir;

// Waits for a stretch of real time while events keep being handled, so timers, animations and
// store replies go on as they would for a user.
void esperar(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
}

// Polls a condition every 10 ms or so and gives up after ms, 8 seconds by default. The condition
// is tried first, so one that already holds costs no wait.
bool esperarQue(const std::function<bool()>& listo, int ms = 8000) {
    QElapsedTimer t;
    t.start();
    while (!listo()) {
        if (t.elapsed() > ms) return false;
        esperar(10);
    }
    return true;
}

QWidget* arriba() { return g_app->navegador()->pantallaActual(); }

// Finds a widget by object name the way a person would reach it: the open dialogs are searched
// from the last to the first, then the current screen. When a question and the dialog under it
// share a name, the one on top wins. The result is null when no widget of type W has that name.
template <class W = QWidget>
W* buscar(const char* nombre) {
    const auto dialogos = DialogoBase::abiertos();
    for (auto it = dialogos.rbegin(); it != dialogos.rend(); ++it)
        if (auto* w = (*it)->findChild<W*>(QLatin1String(nombre))) return w;
    return arriba() ? arriba()->findChild<W*>(QLatin1String(nombre)) : nullptr;
}

// Replaces a field's text by typing it key by key, so the completions and status lines that react
// to typing run as usual. An empty text just clears the field. An unknown name is reported on
// stderr and the road goes on.
void escribir(const char* nombre, const QString& texto) {
    auto* c = buscar<QLineEdit>(nombre);
    if (!c) {
        std::fprintf(stderr, "no field %s\n", nombre);
        return;
    }
    c->setFocus();
    c->clear();
    QTest::keyClicks(c, texto);
    esperar(30);
}

// Clicks a button by name and leaves 150 ms for what it sets off, such as a dialog opening or
// closing. QAbstractButton is searched for, so any kind of button will do.
void pulsar(const char* nombre) {
    if (auto* b = buscar<QAbstractButton>(nombre)) b->click();
    else std::fprintf(stderr, "no button %s\n", nombre);
    esperar(150);
}

// The window with the dialogs open over it, as the screen shows them.
void captura(const QString& nombre) {
    // Lets animations and pending repaints finish before the window is grabbed.
    esperar(250);
    QPixmap base = g_app->window()->grab();
    QPainter p(&base);
    const auto dialogos = DialogoBase::abiertos();
    // Grabbing the main window doesn't include the dialogs, which are painted on by hand. One dark
    // veil goes between them and the window, however many are open.
    if (!dialogos.isEmpty()) p.fillRect(base.rect(), QColor(0, 0, 0, 110));
    for (auto* d : dialogos) {
        if (!d->isVisible()) continue;
        // The dialog's place relative to the main window, from the two origins in screen
        // coordinates. Dialogs are drawn in list order, so a later one covers an earlier one.
        const QPoint en = d->mapToGlobal(QPoint(0, 0)) - g_app->window()->mapToGlobal(QPoint(0, 0));
        p.drawPixmap(en, d->grab());
    }
    // The painter has to release the pixmap before it is saved.
    p.end();
    base.save(g_dir + QLatin1Char('/') + nombre + QStringLiteral(".png"));
    std::printf("screenshot %s/%s.png\n", qPrintable(g_dir), qPrintable(nombre));
}

// Looked up afresh on each call, so no pointer is kept to a tab whose screen may have been
// replaced.
PestanaMateriales* pestana() { return arriba()->findChild<PestanaMateriales*>("pestanaMateriales"); }

// Position of a material in the model's list, which pulsarTarjeta uses as the row number; -1 when
// the code isn't there.
int filaDe(const QString& codigo) {
    const auto& l = pestana()->modelo()->lista();
    for (int i = 0; i < l.size(); ++i)
        if (l[i]->codigo == codigo) return i;
    return -1;
}

// Presses the stock-out or stock-in area of a material's card with a real mouse click. The card is
// scrolled into view first, because its rectangle must lie inside the viewport for the click to
// land on it.
void pulsarTarjeta(const QString& codigo, bool salida) {
    QListView* v = pestana()->vista();
    const QModelIndex i = pestana()->modelo()->index(filaDe(codigo));
    v->scrollTo(i);
    esperar(50);
    // The card is painted, not built from widgets, so its pressable areas are computed from the
    // row's rectangle and the view's font.
    const auto z = TarjetaMaterial::zonas(v->visualRect(i), true, v->font());
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, (salida ? z.salida : z.entrada).center());
    esperar(200);
}

// Makes a JPEG in memory, a gradient with translucent discs, so the seeded photos need no image
// files.
QByteArray foto(QColor a, QColor b) {
    QImage img(320, 240, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 320, 240);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(img.rect(), g);
    p.setBrush(QColor(255, 255, 255, 90));
    p.setPen(Qt::NoPen);
    // The remainders scatter the discs but keep them inside the picture. For i = 5, x = 40 + 265 %
    // 260 = 45 and y = 50 + 185 % 150 = 85. Centres reach at most 299 and 199, which with a radius
    // of 18 fits in 320 by 240.
    for (int i = 0; i < 14; ++i) p.drawEllipse(QPointF(40 + (i * 53) % 260, 50 + (i * 37) % 150), 18, 18);
    p.end();
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG", 85);
    return out;
}

// Writes one document under the company's path and waits for the write to finish, so the seeds go
// in one after another. The path must match the company that main sets as current.
void poner(const std::shared_ptr<docstore::Database>& db, const QString& ruta, const docstore::Map& m) {
    auto w = db->document(QStringLiteral("empresas/acme/") + ruta).set(m);
    esperarQue([&] { return w.isDone(); });
}

// A full material document: the arguments are what differs between the seeds, the rest is the same
// for all of them.
docstore::Map material(const QString& c, const QString& n, const QString& g, double q, double min, const QString& ub,
                       const QString& lote) {
    return docstore::Map{{"codigo", c},      {"nombre", n},       {"grado", g},         {"lote", lote},
                         {"categoria", "Resin"}, {"proveedor", "Polimex"}, {"presentacion", "Bag 55 lb"},
                         {"color", "Natural"}, {"ubicacion", ub},  {"cantidad", q},      {"stockMinimo", min},
                         {"tempSecado", 180.0}, {"nota", ""},       {"fecha", "2026-01-02"}, {"creadoPor", "Maria"}};
}

// Fills the store with a small plant whose data sets up the scenes in main: a busy machine, an
// idle one, a mould mounted and one in its rack, and materials above and below their minimum.
void sembrar(const std::shared_ptr<docstore::Database>& db) {
    poner(db, "config/general", docstore::Map{{"cliente", "Tembril Plastics - Plant 2"}});
    poner(db, "usuarios/Maria", docstore::Map{{"nombre", "Maria"}, {"contrasena", "x"}, {"rol", "Admin"},
                                              {"idioma", "en"}, {"ultimaMaquina", ""}});
    poner(db, "materiales/AB0001", material("AB0001", "ABS", "750", 1200, 300, "Rack 2 - A", "L-2291"));
    // Below its minimum, 180 against 250, so the first screenshot has low stock to show. NY0001,
    // with 55.5 against 100, is the other one.
    poner(db, "materiales/PP0001", material("PP0001", "POLYPROPYLENE", "H110", 180, 250, "Rack 1 - C", ""));
    poner(db, "materiales/PC0001", material("PC0001", "POLYCARBONATE", "2805", 640, 0, "Rack 4 - B", "PC-88"));
    poner(db, "materiales/NY0001", material("NY0001", "NYLON 6", "GF30", 55.5, 100, "", "N-12"));
    poner(db, "materiales/PE0001", material("PE0001", "HDPE", "HD6719", 2300, 500, "Silo 1", ""));
    poner(db, "materiales/CO0001", material("CO0001", "COLORANT BLUE", "MB-455", 42, 10, "Shelf 9", "CB-1"));
    // Photos are stored as base64 text. The document id repeats the type, code and index held in
    // the fields: mat, AB0001 and 0 give mat_AB0001_0.
    const auto fotoDoc = [](const char* tipo, const char* codigo, const QByteArray& b) {
        return docstore::Map{{"tipo", tipo}, {"codigo", codigo}, {"indice", 0}, {"datos", QString::fromLatin1(b.toBase64())}};
    };
    poner(db, "fotos/mat_AB0001_0", fotoDoc("mat", "AB0001", foto(QColor(210, 190, 140), QColor(120, 90, 40))));
    poner(db, "fotos/mat_PC0001_0", fotoDoc("mat", "PC0001", foto(QColor(170, 200, 230), QColor(60, 90, 140))));
    // M-01 is running order A-100 with mould CA0001. The mould and order documents below say the
    // same from their side, so the three agree. The refused stock out depends on this order
    // number.
    poner(db, "maquinas/M-01", docstore::Map{{"nombre", "M-01"}, {"marca", "Norpress"}, {"modelo", "NP 200"},
                                              {"capacidadToneladas", 200.0}, {"enUso", true}, {"usoOrden", "A-100"},
                                              {"usoMoldeCodigo", "CA0001"}, {"usoMaterial", "ABS 750"},
                                              {"usoMaterialCodigo", "AB0001"}});
    poner(db, "maquinas/M-02", docstore::Map{{"nombre", "M-02"}, {"marca", "Vitrex"}, {"modelo", "470"},
                                              {"capacidadToneladas", 110.0}, {"enUso", false}});
    poner(db, "moldes/CA0001", docstore::Map{{"codigo", "CA0001"}, {"nombre", "Cap 38 mm"}, {"numeroMolde", "38"},
                                              {"estado", "On machine"}, {"maquina", "M-01"}, {"cavidades", 8}});
    poner(db, "moldes/LD0001", docstore::Map{{"codigo", "LD0001"}, {"nombre", "Lid 90"}, {"numeroMolde", "90"},
                                              {"estado", "In rack"}, {"rack", "R3"}, {"posicion", "2"}});
    poner(db, "ordenes/ORD-1", docstore::Map{{"numeroOrden", "A-100"}, {"estado", "Running"}, {"maquina", "M-01"}});
}

// Prints four collections as a new client finds them. It opens its own database object on the same
// file, so it shows what reached the disk and not what the program had in memory.
void volcar(const QString& ruta) {
    docstore::Settings s;
    s.backend = QStringLiteral("sqlite");
    s.sqlitePath = ruta;
    auto db = docstore::open(s);
    for (const char* col : {"materiales", "movimientos", "moldes", "maquinas"}) {
        std::optional<docstore::Result<docstore::QuerySnapshot>> r;
        // The collection and the result's address are parameters and not captures: a coroutine
        // keeps its parameters in its own frame, while captures stay in the lambda object.
        auto leer = [](docstore::CollectionReference c,
                       std::optional<docstore::Result<docstore::QuerySnapshot>>* out) -> QCoro::Task<> {
            *out = co_await c.get(docstore::Source::Server);
        };
        auto t = leer(db->collection(QStringLiteral("empresas/acme/") + col), &r);
        // The result is filled in by the coroutine while events are handled here; t and r both
        // stay alive during the wait. A read that times out or fails skips that collection.
        esperarQue([&] { return r.has_value(); });
        if (!r || !r->ok()) continue;
        std::printf("\n== %s (%d documents)\n", col, int(r->value().documents().size()));
        for (const auto& d : r->value().documents()) {
            std::printf("-- %s/%s\n", col, qPrintable(d.id()));
            for (auto it = d.data().begin(); it != d.data().end(); ++it)
                std::printf("   %-18s %s\n", qPrintable(it.key()), qPrintable(it.value().debugString()));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication a(argc, argv);
    g_dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("capturas");
    const QString ruta = argc > 2 ? QString::fromLocal8Bit(argv[2]) : g_dir + QStringLiteral("/almacen.db");
    QDir().mkpath(g_dir);
    // Starts from an empty store, so what an earlier run wrote doesn't mix with the seeds.
    QFile::remove(ruta);
    {
        docstore::Settings s;
        s.backend = QStringLiteral("sqlite");
        s.sqlitePath = ruta;
        auto db = docstore::open(s);
        // The database and the company are set, and the seeds written, before the app is made, so
        // its first reads already find them.
        Nube::usarBaseDatos(db);
        Nube::empresaActual = QStringLiteral("acme");
        sembrar(db);

        MyApp app;
        g_app = &app;
        app.resize(1280, 720);
        app.show();
        // The login fields are used once the login screen has finished loading.
        esperarQue([] { auto* l = qobject_cast<PantallaLogin*>(arriba()); return l && !l->_cargando; });
        escribir("campoUsuario", "Maria");
        escribir("campoClave", "x");
        pulsar("botonEntrar");
        // Signing in is complete when the inventory screen is up and its ten subscriptions are
        // registered; the photos are awaited separately so that the first screenshot includes
        // them.
        esperarQue([] { return arriba()->objectName() == "PantallaInventario" && Nube::_numSubs() == 10; });
        esperarQue([] { return !Nube::_cargandoFotos; });
        esperar(800);
        captura("01_materiales");

        // Stock in of 250 lb of ABS 750.
        pulsarTarjeta("AB0001", false);
        // ABS goes from 1200 to 1450 lb; the 300 lb taken out in the next scene leave 1150.
        escribir("campoCantidad", "250");
        captura("02_entrada");
        pulsar("botonGuardar");
        esperar(400);
        captura("03_tras_entrada");

        // Stock out to a machine that is not registered, with a mould that is not in the catalogue.
        pulsarTarjeta("AB0001", true);
        escribir("campoCantidad", "300");
        escribir("campoMaquina", "Press 9");
        escribir("campoMolde", "Tapa 38");
        escribir("campoOrden", "P-7");
        escribir("campoRequiere", "280");
        captura("04_salida_maquina_nueva");
        pulsar("botonGuardar");
        esperar(400);

        // Refused: M-01 runs order A-100.
        pulsarTarjeta("PC0001", true);
        // The machine is typed in lower case and still has to be recognised as M-01. The refusal
        // leaves the dialog open with its message, so it is captured and then cancelled.
        escribir("campoCantidad", "40");
        escribir("campoMaquina", "m-01");
        escribir("campoMolde", "CA0001");
        escribir("campoOrden", "B-200");
        escribir("campoRequiere", "40");
        pulsar("botonGuardar");
        captura("05_salida_rechazada");
        pulsar("botonCancelar");

        // The questions and the lists.
        pulsarTarjeta("NY0001", true);
        // 60 lb against the 55.5 in stock, so that saving raises the low-stock question.
        escribir("campoCantidad", "60");
        escribir("campoMaquina", "M-02");
        pulsar("botonListaMaquinas");
        // Two letters are enough to bring up matching moulds for the screenshot; the full code
        // replaces them afterwards.
        escribir("campoMolde", "ca");
        captura("06_salida_listas");
        escribir("campoMolde", "CA0001");
        escribir("campoOrden", "D-5");
        escribir("campoRequiere", "50");
        pulsar("botonGuardar");
        captura("07_pregunta_stock_bajo");
        // No closes the question and Cancel closes the stock out beneath it, so this scene takes
        // nothing from the stock.
        pulsar("botonNo");
        pulsar("botonCancelar");

        // A transfer of 75 lb of HDPE to another plant.
        pulsarTarjeta("PE0001", true);
        // The transfer mode is chosen first because the destination field belongs to it. HDPE goes
        // from 2300 to 2225 lb.
        pulsar("segmentoTransferencia");
        escribir("campoCantidad", "75");
        escribir("campoDestino", "Plant 3 - Warehouse");
        escribir("campoOrden", "T-12");
        escribir("campoRequiere", "0");
        captura("08_transferencia");
        pulsar("botonGuardar");
        esperar(400);

        escribir("busquedaMateriales", "ab");
        captura("09_busqueda");
        // The search is cleared so that the later scenes work on the whole list again.
        escribir("busquedaMateriales", "");

        pulsar("botonNuevoMaterial");
        escribir("campoNombre", "pet");
        escribir("campoGrado", "");
        pulsar("botonGuardar");
        captura("10_material_nuevo");
        pulsar("botonCancelar");

        // In Spanish.
        pulsar("botonIdiomaInv");
        // The same screen after the language button, followed by the M-01 refusal again to show
        // its Spanish message.
        esperar(800);
        captura("11_materiales_es");
        pulsarTarjeta("PC0001", true);
        escribir("campoCantidad", "40");
        escribir("campoMaquina", "m-01");
        escribir("campoMolde", "nuevo");
        escribir("campoOrden", "B-200");
        escribir("campoRequiere", "40");
        pulsar("botonGuardar");
        captura("12_salida_rechazada_es");
        pulsar("botonCancelar");
        pulsarTarjeta("PC0001", false);
        captura("13_entrada_es");
        pulsar("botonCancelar");
        esperar(300);
        // The pointer is cleared and the listeners are stopped while the app still exists. At the
        // end of the block the app goes first and then the local database pointer.
        g_app = nullptr;
        Nube::dejarDeEscuchar(nullptr);
    }
    // Drops the program's own hold on the database, and gives it a moment, before volcar opens the
    // file again.
    Nube::usarBaseDatos(nullptr);
    esperar(200);
    volcar(ruta);
    return 0;
}
