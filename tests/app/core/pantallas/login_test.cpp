// Signing in on the sign-in screen against a company's user list.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "pantallas.h"
#include "core/sesion.h"
#include "settings/settings.h"
#include "ui/avisos.h"

namespace {

using kit::esperarQue;
using kit::usuarioDoc;

// Adds nothing to kit::Pantallas, which supplies the server, the app and the helpers. The tests
// share one order: documents are put and faults set before abrir(), then a wait for the load to
// end, then entrar(). Because the load is asynchronous, driving the form before that wait would
// race with it.
class Login : public kit::Pantallas {};

// The user name is matched without outer blanks or case, so "  mARIA " finds the document "Maria".
// What the session and the access record then hold is the stored spelling, not the typed one.
TEST_F(Login, RightPasswordWithNameInOtherCaseAndBlanksSignsInAndRecordsTheAccess) {
    poner("usuarios/Maria", usuarioDoc("Maria", "Uno 1", "Editor", "es"));
    abrir();
    ASSERT_TRUE(esperarQue([&] { return cargado(); }));
    EXPECT_FALSE(login()->findChild<QLabel*>("avisoSinConexion")->isVisibleTo(login()));
    entrar("  mARIA ", "Uno 1");
    ASSERT_TRUE(esperarQue([&] { return en("PantallaInventario"); }));
    EXPECT_TRUE(Sesion::abierta);
    EXPECT_EQ(usuarioActual, "Maria");
    // Comes from the user's own document, whose last argument above is "es"; signing in switches
    // the language to it.
    EXPECT_EQ(idiomaActual, "es");
    // A depth of 1 means that the main screen took the place of the sign-in screen instead of
    // being stacked on it.
    EXPECT_EQ(nav()->profundidad(), 1);
    QList<docstore::DocumentSnapshot> accesos;
    // The record may land after the screen has changed, hence the wait. The predicate keeps its
    // last reading in accesos, which the checks below use.
    ASSERT_TRUE(esperarQue([&] { return !(accesos = leer("accesos")).isEmpty(); }));
    ASSERT_EQ(accesos.size(), 1);
    EXPECT_EQ(accesos[0].get("usuario").toString(), "Maria");
    EXPECT_EQ(accesos[0].get("rol").toString(), "Editor");
    EXPECT_EQ(accesos[0].get("origen").toString(), "app");
    EXPECT_FALSE(accesos[0].get("fechaHora").toString().isEmpty());
}

TEST_F(Login, WrongPasswordShowsTheErrorAndChangesNothing) {
    poner("usuarios/Maria", usuarioDoc("Maria", "Uno 1", "Editor"));
    abrir();
    ASSERT_TRUE(esperarQue([&] { return cargado(); }));
    // Unlike the name, the password must match exactly: these differ from "Uno 1" in case, by a
    // trailing blank, by being only its beginning, and by being empty.
    for (const char* mala : {"uno 1", "Uno 1 ", "Uno", ""}) {
        entrar("maria", mala);
        // A fixed pause, because there is no condition to wait for when the expected result is
        // that the screen stays.
        kit::avanzar(50);
        ASSERT_TRUE(en("PantallaLogin")) << mala;
        auto* error = login()->findChild<QLabel*>("textoError");
        EXPECT_TRUE(error->isVisibleTo(login()));
        EXPECT_EQ(error->text(), "Wrong user or password");
        // The typed password stays in the field, still masked, after a refusal.
        EXPECT_EQ(login()->findChild<QLineEdit*>("campoClave")->text(), QString::fromLatin1(mala));
        EXPECT_EQ(login()->findChild<QLineEdit*>("campoClave")->echoMode(), QLineEdit::Password);
    }
    EXPECT_FALSE(Sesion::abierta);
    EXPECT_EQ(usuarioActual, "");
    EXPECT_TRUE(leer("accesos").isEmpty());
}

TEST_F(Login, FailedLoadOffersTheBuiltInAdministratorAndSendsNoAccess) {
    docstore::Faults f;
    f.unreachable = true;
    server->setFaults(f);
    // Taken before the app opens, so a commit made by the load or by the sign-in would show in the
    // comparison at the end.
    const auto antes = server->commitCount();
    abrir();
    ASSERT_TRUE(esperarQue([&] { return cargado(); }));
    auto* aviso = login()->findChild<QLabel*>("avisoSinConexion");
    auto* detalle = login()->findChild<QLabel*>("detalleErrorCarga");
    EXPECT_TRUE(aviso->isVisibleTo(login()));
    EXPECT_TRUE(detalle->isVisibleTo(login()));
    EXPECT_FALSE(detalle->text().isEmpty());
    EXPECT_FALSE(detalle->text().contains(settings::adminPassword()));
    // The flags are tested as a bit mask: the error detail has to be selectable so that it can be
    // copied.
    EXPECT_TRUE(detalle->textInteractionFlags() & Qt::TextSelectableByMouse);
    entrar(" ADMIN", settings::adminPassword());
    ASSERT_TRUE(esperarQue([&] { return en("PantallaInventario"); }));
    EXPECT_EQ(usuarioActual, "admin");
    kit::avanzar(100);
    EXPECT_EQ(server->commitCount(), antes);
}

TEST_F(Login, ALockedDatabaseFileIsNotHeadedAsTheCloud) {
    docstore::Faults f;
    // The load fails with a status whose message names the database file. That message must reach
    // the detail label word for word, while the heading above it is the screen's own text and
    // follows the language.
    f.rejectReads = docstore::Status(docstore::Code::Unavailable,
                                     "The database file could not be used (/home/ana/quarnel.db): database is locked");
    server->setFaults(*db, f);
    abrir();
    ASSERT_TRUE(esperarQue([&] { return cargado(); }));
    EXPECT_EQ(login()->findChild<QLabel*>("avisoSinConexion")->text(),
              "The database file could not be opened. You can sign in, but changes will not be saved.");
    EXPECT_EQ(login()->findChild<QLabel*>("detalleErrorCarga")->text(),
              "The database file could not be used (/home/ana/quarnel.db): database is locked");
    auto* tarjeta = login()->findChild<QWidget*>("tarjetaLogin");
    // Lets the layout settle first; a height read too early would make both comparisons below
    // meaningless.
    kit::girar();
    const int alto = tarjeta->height();
    login()->findChild<QPushButton*>("botonES")->click();
    kit::girar();
    EXPECT_EQ(login()->findChild<QLabel*>("avisoSinConexion")->text(),
              "No se pudo abrir el archivo de la base de datos. Puedes entrar, pero los cambios no se guardarán.");
    EXPECT_EQ(tarjeta->height(), alto) << "the card keeps its size when the language changes";
    // No such user exists, so this brings up the error line, the second thing that could stretch
    // the card.
    entrar("nadie", "x");
    kit::girar();
    EXPECT_EQ(tarjeta->height(), alto) << "nor when the error line shows";
}

TEST_F(Login, TheBuiltInAdministratorSignedInOfflineGoesWhenTheCompanysUsersSayOtherwise) {
    // The company changed the built-in administrator's password; this computer cannot read it.
    poner("usuarios/admin", usuarioDoc("admin", "7391", "Super Admin"));
    poner("usuarios/luis", usuarioDoc("luis", "1", "Viewer"));
    docstore::Faults f;
    f.unreachable = true;
    server->setFaults(*db, f);
    // Counted after the two user documents are written, so an equal count at the end shows that
    // neither the provisional session nor its closing wrote anything.
    const auto antes = server->commitCount();
    abrir();
    ASSERT_TRUE(esperarQue([&] { return escuchando(); }));
    entrar("admin", settings::adminPassword());
    ASSERT_TRUE(esperarQue([&] { return en("PantallaInventario"); }));
    // Marks a session opened before the company's users could be read; it lasts only until they
    // arrive.
    EXPECT_TRUE(Sesion::porConfirmar);
    // The users screen trusts nobody yet.
    pulsar("accionUsuarios");
    ASSERT_TRUE(esperarQue([&] { return en("PantallaUsuarios"); }));
    pulsar("botonAgregarUsuario");
    kit::girar();
    // While the session is unconfirmed, the button opens no dialog and leaves a notice instead.
    EXPECT_TRUE(DialogoBase::abiertos().isEmpty());
    EXPECT_EQ(Avisos::ultimo(), "The company's users have not been read yet; try again when the database answers");

    // With the fault lifted the users arrive, and the stored admin password "7391" is not the one
    // used to sign in. The session must then close by itself and leave a loaded sign-in screen
    // alone on the stack.
    server->clearFaults(*db);
    ASSERT_TRUE(esperarQue([&] { return !Sesion::abierta && cargado() && nav()->profundidad() == 1; }));
    EXPECT_EQ(usuarioActual, "");
    kit::avanzar(100);
    EXPECT_EQ(server->commitCount(), antes);
    EXPECT_EQ((*leer("usuarios", "admin"))["contrasena"], docstore::Value("7391"));
}

TEST_F(Login, SpinnerUntilTheLoadEndsAndTheOfflineNoticeLeavesWithTheFirstSnapshot) {
    docstore::Faults mudo;
    // With no answer at all the load neither succeeds nor fails, so the spinner stays; an
    // unreachable server, used further down, ends the load with an error.
    mudo.neverAnswer = true;
    server->setFaults(mudo);
    abrir();
    kit::avanzar(200);
    ASSERT_NE(login(), nullptr);
    EXPECT_TRUE(login()->_cargando);
    EXPECT_TRUE(login()->findChild<QWidget*>("vistaCarga")->isVisible());
    EXPECT_FALSE(login()->findChild<QWidget*>("vistaFormulario")->isVisible());
    // The first app is destroyed before the faults change, so the second phase starts with a load
    // of its own.
    app.reset();
    server->clearFaults(*db);

    docstore::Faults fuera;
    fuera.unreachable = true;
    server->setFaults(fuera);
    abrir();
    ASSERT_TRUE(esperarQue([&] { return cargado(); }));
    auto* aviso = login()->findChild<QLabel*>("avisoSinConexion");
    EXPECT_TRUE(aviso->isVisibleTo(login()));
    // Default faults mean none. The same screen stays open, and its notice has to go without a
    // reload by the user.
    server->setFaults(docstore::Faults{});
    ASSERT_TRUE(esperarQue([&] { return !aviso->isVisibleTo(login()); }, 8000));
    EXPECT_TRUE(Nube::enLinea);
}

TEST_F(Login, LanguageButtonsSwitchTheScreenBeforeSigningIn) {
    abrir();
    ASSERT_TRUE(esperarQue([&] { return cargado(); }));
    // The pointer is fetched once and read in both languages, so the button must be retranslated
    // in place, not rebuilt.
    auto* entrarBtn = login()->findChild<QPushButton*>("botonEntrar");
    EXPECT_EQ(entrarBtn->text(), "Sign In");
    login()->findChild<QPushButton*>("botonES")->click();
    EXPECT_EQ(idiomaActual, "es");
    EXPECT_EQ(entrarBtn->text(), "Entrar");
    EXPECT_TRUE(login()->findChild<QPushButton*>("botonES")->font().underline());
    EXPECT_FALSE(login()->findChild<QPushButton*>("botonEN")->font().underline());
}

TEST_F(Login, HelpOpensTheMainManualWithoutAUser) {
    abrir();
    ASSERT_TRUE(esperarQue([&] { return cargado(); }));
    login()->findChild<QPushButton*>("botonAyuda")->click();
    ASSERT_TRUE(esperarQue([&] { return en("PantallaAyuda"); }));
    // Help is stacked over the sign-in screen, so going back returns to it.
    EXPECT_EQ(nav()->profundidad(), 2);
}

// The limit is inclusive: at 760 wide the drawing stands beside the form at full height, and at
// 759 it becomes a strip 168 high across the whole width.
TEST_F(Login, LayoutSideBySideFrom760) {
    abrir({760, 700});
    ASSERT_TRUE(esperarQue([&] { return cargado(); }));
    EXPECT_TRUE(login()->ladoALado());
    auto* planta = login()->findChild<QWidget*>("plantaLogin");
    ASSERT_TRUE(esperarQue([&] { return planta->height() == login()->height(); }));
    app->resize(759, 700);
    ASSERT_TRUE(esperarQue([&] { return !login()->ladoALado(); }));
    EXPECT_EQ(planta->height(), 168);
    EXPECT_EQ(planta->width(), login()->width());
}

// Filled by position: {"INY-1", "operador", " Ana "} is machine INY-1, in mode "operador", held by
// " Ana ".
struct Maq {
    QString nombre, modo, operador;
};

docstore::Map maquinaDoc(const Maq& m) {
    docstore::Map d;
    d.insert("nombre", m.nombre);
    d.insert("modoTrabajo", m.modo);
    d.insert("operadorActual", m.operador);
    return d;
}

TEST_F(Login, UserBoundToTheirMachineGetsItsScreenOnTop) {
    poner("usuarios/ana", usuarioDoc("ana", "1", "Operator"));
    poner("usuarios/vic", usuarioDoc("vic", "2", "Viewer", "en", "INY-3"));
    // The operator is compared without blanks or case, so " Ana " binds this machine to the user
    // "ana".
    poner("maquinas/INY-1", maquinaDoc({"INY-1", "operador", " Ana "}));
    // Names vic as operator, yet it must not be the machine opened for vic: INY-3, from the user's
    // own document, is.
    poner("maquinas/AUTO-2", maquinaDoc({"AUTO-2", "automatica", "vic"}));
    poner("maquinas/INY-3", maquinaDoc({"INY-3", "operador", ""}));
    abrir();
    ASSERT_TRUE(esperarQue([&] { return cargado(); }));
    entrar("ana", "1");
    ASSERT_TRUE(esperarQue([&] { return en("PantallaDetalleMaquina") && nav()->profundidad() == 2; }));
    EXPECT_EQ(arriba()->property("maquina").toString(), "INY-1");
    // The main screen lies underneath, so leaving the machine's screen leads there.
    EXPECT_EQ(nav()->pantallas().first()->objectName(), "PantallaInventario");
    EXPECT_EQ(maquinaOperador, "INY-1");

    // Another role: the last machine opens, but binds no operator's machine.
    Sesion::cerrar();
    ASSERT_TRUE(esperarQue([&] { return cargado() && nav()->profundidad() == 1; }));
    EXPECT_EQ(maquinaOperador, "");
    entrar("vic", "2");
    ASSERT_TRUE(esperarQue([&] { return en("PantallaDetalleMaquina") && nav()->profundidad() == 2; }));
    EXPECT_EQ(arriba()->property("maquina").toString(), "INY-3");
    EXPECT_EQ(maquinaOperador, "");
}

TEST_F(Login, OperatorWithNoMachineToPickGoesBackToTheMainScreen) {
    poner("usuarios/ana", usuarioDoc("ana", "1", "Operator"));
    // The only machine is held by someone else, which leaves ana nothing to pick.
    poner("maquinas/INY-1", maquinaDoc({"INY-1", "operador", "luis"}));
    abrir();
    ASSERT_TRUE(esperarQue([&] { return cargado(); }));
    entrar("ana", "1");
    QPushButton* volver = nullptr;
    // The picker opens some time after sign-in, so each pass searches the open dialogs again until
    // its back button is found.
    ASSERT_TRUE(esperarQue([&] {
        for (auto* d : DialogoBase::abiertos())
            if (d->objectName() == "dialogoPicker") volver = d->findChild<QPushButton*>("botonVolver");
        return volver != nullptr;
    }));
    QTest::mouseClick(volver, Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return en("PantallaInventario"); }));
    kit::avanzar(100);
    EXPECT_EQ(nav()->profundidad(), 1);
    EXPECT_EQ(maquinaOperador, "");
}

class SesionInactiva : public kit::Pantallas {};

struct Espera {
    bool respondido = false;
    // Starts as true so that an empty value at the end can only have come from the dialog.
    std::optional<bool> respuesta = true;
};

// Runs up to the co_await and resumes when the dialog is answered or dismissed. The shared pointer
// keeps the result alive for both sides, and respondido is set last, so whoever sees it true can
// read respuesta.
QCoro::Task<> esperarDialogo(QPointer<ui::Dialogo<bool>> d, std::shared_ptr<Espera> e) {
    e->respuesta = co_await d->respuesta();
    e->respondido = true;
}

TEST_F(SesionInactiva, IdleCloseReturnsToSignInAloneAndDismissesTheOpenDialog) {
    poner("usuarios/Maria", usuarioDoc("Maria", "1", "Admin", "es"));
    abrir();
    ASSERT_TRUE(esperarQue([&] { return cargado(); }));
    entrar("maria", "1");
    ASSERT_TRUE(esperarQue([&] { return en("PantallaInventario"); }));
    auto* inventario = arriba();
    // A second screen on the stack, so that the idle close has to remove more than the main
    // screen.
    nav()->abrir(new QWidget);

    auto espera = std::make_shared<Espera>();
    auto* d = new ui::Dialogo<bool>(arriba());
    d->setTitulo("?");
    esperarDialogo(d, espera);
    ASSERT_TRUE(esperarQue([&] { return d->isVisible(); }));

    // Ten minutes (600,000 ms) of idleness leave the session open; 20,000 ms more close it, so the
    // limit lies between the two. The second check follows advance() directly, with no event loop
    // turn between.
    reloj.advance(10 * 60'000);
    kit::avanzar(50);
    EXPECT_TRUE(Sesion::abierta);
    reloj.advance(20'000);
    EXPECT_FALSE(Sesion::abierta);
    ASSERT_TRUE(esperarQue([&] { return espera->respondido && cargado() && nav()->profundidad() == 1; }));
    // A dismissed dialog answers with no value, which its caller can tell apart from false.
    EXPECT_FALSE(espera->respuesta.has_value());
    EXPECT_TRUE(DialogoBase::abiertos().isEmpty());
    EXPECT_EQ(usuarioActual, "");
    QPointer<QWidget> viejo(inventario);
    ASSERT_TRUE(esperarQue([&] { return viejo.isNull(); }));
    // The sign-in screen keeps the language of the user who was signed in.
    EXPECT_EQ(login()->findChild<QPushButton*>("botonEntrar")->text(), "Entrar");
}

}  // namespace
