// Renders the sign-in screen (both languages, wide and narrow) and the main screen to PNG.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/pantallas/my_app.h"
#include "core/nube.h"
#include "core/pantallas/pantalla_login.h"
#include "core/sesion.h"
#include "core/textos.h"
#include "docstore/docstore.h"
#include "ui/dialogo.h"
#include "empresa.h"
#include "ui/navegador.h"
#include <QScreen>

namespace {

// On the system clock: the screens' animations run their course in real time.
void esperar(int ms) { kit::avanzar(ms); }

}  // namespace

// Walks one run of the program and saves a PNG at each stop, into the folder given as first
// argument or into capturas. The stops depend on each other: each starts from the screen, user and
// language the one before left. It returns 1 when a sign-in screen is needed and another screen is
// on top.
int main(int argc, char** argv) {
    QApplication a(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("capturas");
    QDir().mkpath(dir);
    {
        // The loading state: a database that never answers.
        auto mudo = docstore::MemoryServer::create();
        // Set before the connection is made, so that the very first read already gets no answer.
        // The block then destroys this app before the database is replaced.
        docstore::Faults f;
        f.neverAnswer = true;
        mudo->setFaults(f);
        Nube::usarBaseDatos(mudo->connect());
        Nube::empresaActual = "acme";
        MyApp cargando;
        cargando.resize(1280, 720);
        cargando.show();
        esperar(600);
        cargando.grab().save(dir + "/login_cargando.png");
    }
    auto server = docstore::MemoryServer::create();
    auto db = server->connect();
    Nube::usarBaseDatos(db);
    Nube::empresaActual = "acme";
    docstore::Map cfg;
    cfg.insert("cliente", "Tembril Plastics - Plant 2");
    (void)db->document("empresas/acme/config/general").set(cfg);
    (void)db->document("empresas/acme/usuarios/Maria").set(kit::usuarioDoc("Maria", "x", "Admin"));
    auto oscar = kit::usuarioDoc("oscar", "y", "Operator");
    // The app is back in English before oscar signs in, so the Spanish of
    // principal_operador_es.png has to come from this field.
    oscar.insert("idioma", "es");
    (void)db->document("empresas/acme/usuarios/oscar").set(oscar);
    docstore::Map acceso;
    acceso.insert("usuario", "web");
    acceso.insert("rol", "");
    acceso.insert("fechaHora", "2026-03-06T00:07:00.000");
    acceso.insert("origen", "team-page");
    (void)db->document("empresas/acme/accesos/a1").set(acceso);
    // Gives the writes above time to land before the app starts reading.
    esperar(100);

    MyApp app;
    app.show();
    // Both languages at both widths; the last view also carries the error and the lost connection,
    // to show the longest sign-in screen in the narrow window.
    const struct {
        const char* nombre;
        QSize tam;
        const char* idioma;
        bool sinConexion;
    } vistas[] = {{"login_en_ancho", {1280, 720}, "en", false}, {"login_es_ancho", {1280, 720}, "es", false},
                  {"login_en_angosto", {480, 860}, "en", false}, {"login_es_angosto", {480, 860}, "es", true}};
    for (const auto& v : vistas) {
        app.resize(v.tam);
        idiomaActual = QString::fromLatin1(v.idioma);
        // Fetched anew in each round; the cast gives null if the screen on top is not the sign-in
        // one.
        auto* l = qobject_cast<PantallaLogin*>(app.navegador()->pantallaActual());
        if (!l) return 1;
        // The QByteArray makes this compare the text; two plain char pointers would compare
        // addresses.
        l->findChild<QPushButton*>(v.idioma == QByteArray("es") ? "botonES" : "botonEN")->click();
        if (v.sinConexion) {
            // The error is put straight into the screen's fields, outside its own sign-in flow.
            // The language button is clicked again afterwards so that the shot is taken with these
            // values shown.
            l->_error = QStringLiteral("Wrong user or password");
            l->_sinConexion = true;
            l->_detalleError = QStringLiteral("The database server cannot be reached. Check the network.");
            l->findChild<QPushButton*>("botonES")->click();
        }
        esperar(900);
        app.grab().save(dir + "/" + v.nombre + ".png");
    }
    auto* l = qobject_cast<PantallaLogin*>(app.navegador()->pantallaActual());
    // The forced error is taken back before the real sign-in, or it would linger into the next
    // steps.
    l->_error.clear();
    l->_sinConexion = false;
    l->findChild<QPushButton*>("botonEN")->click();
    app.resize(1280, 720);
    // The stored user is Maria, so the shots of the main screen rely on the sign-in ignoring case.
    l->findChild<QLineEdit*>("campoUsuario")->setText("maria");
    l->findChild<QLineEdit*>("campoClave")->setText("x");
    l->findChild<QPushButton*>("botonEntrar")->click();
    esperar(900);
    app.grab().save(dir + "/principal_admin.png");
    auto* usuarios = app.navegador()->pantallaActual()->findChild<QToolButton*>("accionUsuarios");
    if (usuarios) usuarios->click();
    esperar(900);
    app.grab().save(dir + "/usuarios.png");
    if (auto* b = app.navegador()->pantallaActual()->findChild<QPushButton*>("botonAgregarUsuario")) {
        b->click();
        esperar(500);
        // Dialogs are not looked up under the current screen but in the list of open ones. The
        // name typed differs from the stored Maria only in case, and Guardar is clicked before the
        // shot to show the dialog's answer.
        for (auto* d : DialogoBase::abiertos()) {
            if (auto* n = d->findChild<QLineEdit*>("campoNuevoUsuario")) n->setText("maria");
            if (auto* c = d->findChild<QLineEdit*>("campoNuevaClave")) c->setText("secreta");
            if (auto* g = d->findChild<QPushButton*>("botonGuardar")) g->click();
        }
        esperar(300);
        // Copies the app's area from the screen itself, because app.grab() paints only the app's
        // own widget tree and would miss a dialog in a window of its own.
        QPixmap pm = app.screen()->grabWindow(0, app.geometry().x(), app.geometry().y(), app.width(), app.height());
        pm.save(dir + "/usuarios_nuevo.png");
        DialogoBase::cerrarTodos();
        esperar(300);
    }
    if (auto* b = app.navegador()->pantallaActual()->findChild<QToolButton*>("botonEmpresa")) b->click();
    esperar(900);
    app.grab().save(dir + "/empresa.png");
    // Back to the users screen, where the next button is found.
    app.navegador()->pop();
    esperar(600);
    if (auto* b = app.navegador()->pantallaActual()->findChild<QToolButton*>("botonAccesos")) b->click();
    esperar(900);
    app.grab().save(dir + "/accesos.png");
    app.navegador()->pop();
    esperar(600);
    // The cards share one object name, so the right one is told by its usuario property.
    for (auto* b : app.navegador()->pantallaActual()->findChildren<QPushButton*>("tarjetaUsuario"))
        if (b->property("usuario").toString() == "oscar") b->click();
    esperar(500);
    {
        QPixmap pm = app.screen()->grabWindow(0, app.geometry().x(), app.geometry().y(), app.width(), app.height());
        pm.save(dir + "/usuarios_menu.png");
    }
    DialogoBase::cerrarTodos();
    esperar(300);
    app.navegador()->pop();
    esperar(600);
    if (auto* b = app.navegador()->pantallaActual()->findChild<QToolButton*>("accionAyuda")) b->click();
    esperar(900);
    app.grab().save(dir + "/ayuda.png");
    app.navegador()->pop();
    esperar(600);
    Sesion::cerrar();
    esperar(600);
    // The earlier pointer belongs to the sign-in screen from before the session, so the current
    // one is fetched and checked again.
    l = qobject_cast<PantallaLogin*>(app.navegador()->pantallaActual());
    if (!l) return 1;
    l->findChild<QLineEdit*>("campoUsuario")->setText("oscar");
    l->findChild<QLineEdit*>("campoClave")->setText("y");
    l->findChild<QPushButton*>("botonEntrar")->click();
    esperar(900);
    app.grab().save(dir + "/principal_operador_es.png");
    Sesion::cerrar();
    esperar(300);
    {
        idiomaActual = "en";
        // With no company set, a new MyApp opens on the first-run screen.
        Nube::empresaActual.clear();
        MyApp primera;
        primera.resize(1280, 720);
        primera.show();
        esperar(600);
        primera.grab().save(dir + "/primer_uso.png");
        // Identifiers that cannot name the company, refused with the red line, in both languages.
        auto* pantalla = primera.navegador()->pantallaActual();
        auto* campo = pantalla->findChild<QLineEdit*>("campoEmpresa");
        auto* continuar = pantalla->findChild<QPushButton*>("botonContinuar");
        // Four bad identifiers: one dot, two dots, 1501 characters, and a text ending in half of a
        // surrogate pair, which is not valid Unicode by itself.
        const struct {
            const char* nombre;
            QString texto;
        } malos[] = {{"punto", "."}, {"puntos", ".."}, {"largo", QString(1501, QChar('x'))},
                     {"unicode", QString("planta") + QChar(0xD800)}};
        // Two languages by four identifiers give eight files, such as primer_uso_punto_en.png. The
        // language is switched once per round and the same field is refilled each time.
        for (const char* idioma : {"en", "es"}) {
            pantalla->findChild<QPushButton*>(idioma == QByteArray("es") ? "botonIdiomaEs" : "botonIdiomaEn")->click();
            for (const auto& m : malos) {
                campo->setText(m.texto);
                continuar->click();
                esperar(100);
                primera.grab().save(dir + "/primer_uso_" + m.nombre + "_" + idioma + ".png");
            }
        }
    }
    {
        // Ten megabytes of a company name and of a user name from another computer.
        idiomaActual = "en";
        Nube::empresaActual = "acme";
        // The phrase has 56 characters, so 180,000 copies make 10,080,000, one byte each in UTF-8.
        const QString enorme = QString("Tembril Plastics, the plant with a name that never ends ").repeated(180'000);
        docstore::Map largo;
        largo.insert("cliente", enorme);
        (void)db->document("empresas/acme/config/general").set(largo);
        (void)db->document("empresas/acme/usuarios/largo").set(kit::usuarioDoc(enorme, "z", "Admin"));
        esperar(200);
        MyApp grande;
        grande.resize(1280, 720);
        grande.show();
        esperar(1200);
        grande.grab().save(dir + "/nombre_largo_login.png");
        auto* l2 = qobject_cast<PantallaLogin*>(grande.navegador()->pantallaActual());
        if (!l2) return 1;
        // Signs in with the short name; the long user is there to fill a card in the users list,
        // and the long company name to fill the headers.
        l2->findChild<QLineEdit*>("campoUsuario")->setText("maria");
        l2->findChild<QLineEdit*>("campoClave")->setText("x");
        l2->findChild<QPushButton*>("botonEntrar")->click();
        esperar(900);
        grande.grab().save(dir + "/nombre_largo_principal.png");
        if (auto* b = grande.navegador()->pantallaActual()->findChild<QToolButton*>("accionUsuarios")) b->click();
        esperar(900);
        grande.grab().save(dir + "/nombre_largo_usuarios.png");
        Sesion::cerrar();
        esperar(300);
    }
    return 0;
}
