// detalle_capturas <folder>: pictures of the material detail, its history and its dialogs
// (run under a display server so that dialogs are in the picture), and the dryer label PDFs.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "ui/imagenes.h"
#include "core/pantallas/my_app.h"
#include "core/textos.h"
#include "inventory/documentos/etiqueta_pdf.h"
#include "inventory/materiales/pantalla_detalle.h"
#include "inventory/resumen/recordatorio_reposicion.h"
#include "espera.h"
#include "muestra.h"
#include "ui/dialogo.h"
#include "ui/navegador.h"

namespace {
void esperar(int ms) { kit::avanzar(ms); }
void escribir(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    if (f.open(QIODevice::WriteOnly)) f.write(datos);
}
// Grabs that area of the screen rather than rendering the widget, so a dialog in a window of its
// own is included, as is anything else lying over the application.
void foto(MyApp& app, const QString& ruta) {
    app.screen()->grabWindow(0, app.geometry().x(), app.geometry().y(), app.width(), app.height()).save(ruta);
}
template <class W>
W* buscar(const char* nombre) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String(nombre) && w->isVisible())
            if (auto* x = qobject_cast<W*>(w)) return x;
    return nullptr;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication a(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("capturas");
    QDir().mkpath(dir);
    // Fills the global lists and returns the objects the pictures use: one material, its machine,
    // and the users admin and visor. The same material serves every screen below.
    const auto planta = muestra::llenar();
    escribir(dir + "/etiqueta.pdf", pdfEtiqueta(*planta.material, logoBytes()));

    MyApp app;
    app.resize(1100, 900);
    app.move(0, 0);
    app.show();
    esperar(500);
    // The language changes while no detail is open, and each pass builds its screens anew. The
    // suffix keeps the two sets apart, as in detalle_admin_en.png and detalle_admin_es.png.
    for (const char* idioma : {"en", "es"}) {
        idiomaActual = QString::fromLatin1(idioma);
        const QString sufijo = QLatin1Char('_') + idiomaActual;
        auto* detalle = new PantallaDetalle(planta.material, planta.admin);
        app.navegador()->abrir(detalle);
        esperar(700);
        foto(app, dir + "/detalle_admin" + sufijo + ".png");
        auto* scroll = detalle->findChild<QScrollArea*>("desplazamientoDetalle");
        // The detail is taller than the window, so a second picture shows its lower end.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        esperar(200);
        foto(app, dir + "/detalle_admin_pie" + sufijo + ".png");
        // The history buttons share one object name and are told apart by the property etiqueta,
        // which is compared with the English text in both languages.
        for (auto* b : detalle->findChildren<QToolButton*>("botonHistorial"))
            if (b->property("etiqueta").toString() == QLatin1String("Stock Out")) b->click();
        esperar(500);
        foto(app, dir + "/historial_salidas" + sufijo + ".png");
        // Dialogs are closed before the next step, or they would still be in the following
        // picture.
        DialogoBase::cerrarTodos();
        esperar(200);
        detalle->findChild<QToolButton*>("accionEliminarMaterial")->click();
        esperar(400);
        foto(app, dir + "/eliminar_pregunta" + sufijo + ".png");
        // The question is closed without an answer: the material is needed again by the reminder,
        // the viewer's detail and the second pass.
        DialogoBase::cerrarTodos();
        esperar(200);
        app.navegador()->pop();
        esperar(500);
        // The replenishment reminder over the main screen's place.
        recordatorioReposicion(&app, {{planta.material, planta.maquina, 70.5, 380}});
        esperar(500);
        foto(app, dir + "/recordatorio" + sufijo + ".png");
        DialogoBase::cerrarTodos();
        esperar(200);
        // The same material opened by the other user, to compare with the admin's picture.
        auto* visor = new PantallaDetalle(planta.material, planta.visor);
        app.navegador()->abrir(visor);
        esperar(700);
        foto(app, dir + "/detalle_visor" + sufijo + ".png");
        app.navegador()->pop();
        esperar(500);
    }

    // A name and a note of ten million characters each: the screen shows what fits, and opens
    // as quickly as for a short one.
    idiomaActual = QStringLiteral("en");
    // Changes the shared material itself, so it has to come after the loop, whose pictures need
    // the short name.
    planta.material->nombre = QString(10'000'000, QLatin1Char('W'));
    planta.material->nota = QStringLiteral("Keep dry ") + QString(10'000'000, QLatin1Char('n'));
    QElapsedTimer reloj;
    // Started before the constructor, so the time covers building the screen, opening it and the
    // wait that follows.
    reloj.start();
    auto* largo = new PantallaDetalle(planta.material, planta.admin);
    app.navegador()->abrir(largo);
    esperar(700);
    std::printf("detail of a ten-million-character name built in %lld ms (with 700 ms of waiting)\n",
                static_cast<long long>(reloj.elapsed()));
    foto(app, dir + "/detalle_nombre_largo.png");
    // The delete question and the history are opened for the long name too, as both dialogs are
    // built for the same material.
    largo->findChild<QToolButton*>("accionEliminarMaterial")->click();
    esperar(400);
    foto(app, dir + "/eliminar_nombre_largo.png");
    DialogoBase::cerrarTodos();
    esperar(200);
    // The Stock In history this time; the loop above took Stock Out.
    for (auto* b : largo->findChildren<QToolButton*>("botonHistorial"))
        if (b->property("etiqueta").toString() == QLatin1String("Stock In")) b->click();
    esperar(500);
    foto(app, dir + "/historial_nombre_largo.png");
    DialogoBase::cerrarTodos();
    esperar(200);
    return 0;
}
