// The users screen: who may do what to whom, the menu's actions, changes made elsewhere meanwhile,
// and the session closing while a flow waits on a dialog.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <lumeron/lumeron.h>

#include "core/pantallas/pantalla_usuarios.h"
#include "core/sesion.h"
#include "pantallas.h"
#include "ui/avisos.h"

namespace {

using kit::esperarQue;
using kit::usuarioDoc;

// Users get into these tests in two ways. abrirCargado and agregar fill only the list in memory,
// enough for what the screen shows and decides; poner followed by abrir puts documents on the
// server and lets them load, which a test needs when it reads the stored result back.
class Usuarios : public kit::Pantallas {
protected:
    // The root with its sign-in screen loaded, so that no load replaces the list afterwards.
    void abrirCargado() {
        abrir();
        ASSERT_TRUE(esperarQue([&] { return cargado() && Nube::_numSubs() == 10; }));
        kit::avanzar(100);
        listaUsuarios.clear();
    }
    // Nothing is sent to the server. The pointer returned is the one the list holds, so a test can
    // watch a change the screen makes to that user, as the password test does with luis.
    std::shared_ptr<Usuario> agregar(const QString& n, const QString& c, const QString& r) {
        auto u = std::make_shared<Usuario>(n, c, r);
        listaUsuarios.append(u);
        return u;
    }
    // Looks through the cards as they were built, not through listaUsuarios: a card can outlast
    // its user's entry, or show an older state of it. The name must match exactly, and without a
    // match the result is null.
    QPushButton* tarjeta(QWidget* p, const QString& nombre) {
        for (auto* b : p->findChildren<QPushButton*>("tarjetaUsuario"))
            if (b->property("usuario").toString() == nombre) return b;
        return nullptr;
    }
};

// The screen keeps the ana it was given, which still says Admin after the list is replaced by new
// objects. The test passes only if the permission is checked against the list at the moment of the
// click.
TEST_F(Usuarios, ActingUserDemotedElsewhereCannotKeepActing) {
    abrirCargado();
    auto ana = agregar("ana", "1", "Admin");
    agregar("luis", "2", "Editor");
    nav()->abrir(new PantallaUsuarios(ana));
    ASSERT_TRUE(esperarQue([&] { return en("PantallaUsuarios"); }));
    auto* p = arriba();
    // The user list arrives anew from another computer, with ana now a Viewer.
    listaUsuarios = {std::make_shared<Usuario>("ana", "1", "Viewer"), std::make_shared<Usuario>("luis", "2", "Editor")};
    tarjeta(p, "luis")->click();
    // A dialog that must not appear cannot be waited for, as the condition would hold at once.
    // Time is moved on first, so that a wrongly opened menu would be there to see.
    kit::avanzar(100);
    EXPECT_EQ(dialogo("menuUsuario"), nullptr);
    EXPECT_EQ(Avisos::ultimo(), "Your user can no longer manage users");
    // Removed altogether.
    listaUsuarios = {std::make_shared<Usuario>("luis", "2", "Editor")};
    // Being absent from the list is told apart from holding too low a role: same refusal, another
    // notice.
    p->findChild<QPushButton*>("botonAgregarUsuario")->click();
    kit::avanzar(100);
    EXPECT_EQ(dialogo("dialogoNuevoUsuario"), nullptr);
    EXPECT_EQ(Avisos::ultimo(), "Your user is no longer in the user list");
}

TEST_F(Usuarios, NewUserRefusesNamesThatWouldShareADocumentAndSavesTheRest) {
    // The document planta-1 holds the name "planta/1". Typed as " Planta-1 ", the name differs in
    // spaces, case and the slash, yet it must count as the same user.
    poner("usuarios/admin", usuarioDoc("admin", "9", "Super Admin"));
    poner("usuarios/planta-1", usuarioDoc("planta/1", "2", "Editor"));
    abrir();
    ASSERT_TRUE(esperarQue([&] { return cargado() && Nube::_numSubs() == 10 && listaUsuarios.size() == 2; }));
    auto jefe = listaUsuarios.first();
    nav()->abrir(new PantallaUsuarios(jefe));
    ASSERT_TRUE(esperarQue([&] { return en("PantallaUsuarios"); }));
    arriba()->findChild<QPushButton*>("botonAgregarUsuario")->click();
    DialogoBase* d = nullptr;
    // The pointer is assigned inside the condition, so the dialog that ended the wait is the one
    // used below.
    ASSERT_TRUE(esperarQue([&] { return (d = dialogo("dialogoNuevoUsuario")) != nullptr; }));
    auto* nombre = d->findChild<QLineEdit*>("campoNuevoUsuario");
    auto* clave = d->findChild<QLineEdit*>("campoNuevaClave");
    EXPECT_EQ(clave->echoMode(), QLineEdit::Password);
    // Viewer is preselected although Super Admin is item 0, so a combo left at its first entry
    // would fail here and would hand out the highest role by default.
    EXPECT_EQ(d->findChild<QComboBox*>("comboRolNuevo")->currentText(), "Viewer");
    EXPECT_EQ(d->findChild<QComboBox*>("comboRolNuevo")->itemText(0), "Super Admin");
    nombre->setText(" Planta-1 ");
    clave->setText("  ");
    // Enter in a field takes the main action, Save.
    QTest::keyClick(clave, Qt::Key_Return);
    EXPECT_EQ(d->error(), "That user already exists");
    // The refused dialog is still open and is used again. The password stays at two spaces from
    // before: the name is trimmed to "Nueva", while the password is neither trimmed nor taken for
    // empty.
    nombre->setText(" Nueva ");
    // Qt::Key_Enter is the keypad's key and Qt::Key_Return the main one; between them the two
    // attempts cover both.
    QTest::keyClick(nombre, Qt::Key_Enter);
    ASSERT_TRUE(esperarQue([&] { return listaUsuarios.size() == 3; }));
    std::shared_ptr<Usuario> nueva;
    for (const auto& u : listaUsuarios)
        if (u->nombre == "Nueva") nueva = u;
    ASSERT_TRUE(nueva);
    EXPECT_EQ(nueva->contrasena, "  ");
    EXPECT_EQ(nueva->rol, "Viewer");
    // The entry in the list does not prove the write, so the stored document gets a wait of its
    // own.
    ASSERT_TRUE(esperarQue([&] {
        for (const auto& doc : leer("usuarios"))
            if (doc.id() == "Nueva") return doc.get("contrasena").toString() == "  ";
        return false;
    }));
    EXPECT_NE(tarjeta(arriba(), "Nueva"), nullptr);
}

TEST_F(Usuarios, DialogsAnswerEnterEscapeAndATapBehindAndDeleteIsNeverTheDefault) {
    abrirCargado();
    auto jefe = agregar("admin", "1", "Super Admin");
    auto luis = agregar("luis", "2", "Editor");
    nav()->abrir(new PantallaUsuarios(jefe));
    ASSERT_TRUE(esperarQue([&] { return en("PantallaUsuarios"); }));
    tarjeta(arriba(), "luis")->click();
    DialogoBase* menu = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (menu = dialogo("menuUsuario")) != nullptr && menu->isVisible(); }));
    auto* borrar = menu->findChild<QPushButton*>("opcionBorrar");
    // In a QDialog an auto-default button becomes the default when it gets the focus, and a
    // focused button also answers the space bar. All three checks are needed to be sure that no
    // stray key deletes a user.
    EXPECT_FALSE(borrar->isDefault());
    EXPECT_FALSE(borrar->autoDefault());
    EXPECT_NE(QApplication::focusWidget(), borrar);
    // Escape closes the menu with no choice.
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(esperarQue([&] { return dialogo("menuUsuario") == nullptr; }));
    EXPECT_EQ(listaUsuarios.size(), 2);
    // So does a tap on the screen behind it.
    tarjeta(arriba(), "luis")->click();
    ASSERT_TRUE(esperarQue([&] { return (menu = dialogo("menuUsuario")) != nullptr && menu->isVisible(); }));
    EXPECT_TRUE(lumeron::tapOutsideModalDialog(arriba()->window()->windowHandle()));
    ASSERT_TRUE(esperarQue([&] { return dialogo("menuUsuario") == nullptr; }));
    EXPECT_EQ(listaUsuarios.size(), 2);

    // Change password: Enter saves; Escape and a tap behind cancel.
    for (int tecla : {int(Qt::Key_Escape), 0, int(Qt::Key_Return)}) {
        tarjeta(arriba(), "luis")->click();
        ASSERT_TRUE(esperarQue([&] { return (menu = dialogo("menuUsuario")) != nullptr && menu->isVisible(); }));
        menu->findChild<QPushButton*>("opcionClave")->click();
        DialogoBase* d = nullptr;
        ASSERT_TRUE(esperarQue([&] { return (d = dialogo("dialogoClave")) != nullptr && d->isVisible(); }));
        auto* campo = d->findChild<QLineEdit*>("campoClaveNueva");
        campo->setText("nueva");
        // A tecla of 0 stands for no key and selects the tap behind the dialog.
        if (tecla) QTest::keyClick(campo, Qt::Key(tecla));
        else EXPECT_TRUE(lumeron::tapOutsideModalDialog(arriba()->window()->windowHandle()));
        ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoClave") == nullptr; }));
        // The dialog is gone before the flow that waited on it has necessarily resumed. Without
        // this turn a password wrongly changed by a cancel could go unnoticed.
        kit::girar();
        // Escape and the tap must leave "2", and only Return gives "nueva". Return comes last in
        // the loop because it changes the password that the two cancels are compared with.
        EXPECT_EQ(luis->contrasena, tecla == Qt::Key_Return ? "nueva" : "2");
    }
}

TEST_F(Usuarios, ANameOfTenMegabytesShowsCutOnItsCard) {
    abrirCargado();
    auto jefe = agregar("admin", "1", "Super Admin");
    const QString enorme = QString(10'000'000, QChar('M'));
    agregar(enorme, "2", "Editor");
    nav()->abrir(new PantallaUsuarios(jefe));
    ASSERT_TRUE(esperarQue([&] { return en("PantallaUsuarios"); }));
    kit::girar();
    // The card is found by the full name, so only the text shown is cut, not the identity the card
    // carries.
    auto* t = tarjeta(arriba(), enorme);
    ASSERT_TRUE(t);
    auto* nombre = t->findChild<QLabel*>("nombreTarjeta");
    EXPECT_TRUE(nombre->text().endsWith(QChar(0x2026)));
    EXPECT_LE(nombre->width(), arriba()->width());
    // The accessible name is a separate string from the label, so cutting the label alone would
    // not bound it.
    EXPECT_LE(t->accessibleName().size(), 320);
}

// The role is not enough: jefe is a Super Admin and is refused even on their own card, while the
// user named admin opens their own menu in MenuActionsChangeSaveAndDelete.
TEST_F(Usuarios, ProtectedAccountsAndOwnUser) {
    abrirCargado();
    auto jefe = agregar("jefe", "1", "Super Admin");
    nav()->abrir(new PantallaUsuarios(jefe));
    ASSERT_TRUE(esperarQue([&] { return en("PantallaUsuarios"); }));
    tarjeta(arriba(), "jefe")->click();
    kit::avanzar(100);
    EXPECT_EQ(dialogo("menuUsuario"), nullptr);
    EXPECT_EQ(Avisos::ultimo(), "Only the main Super Admin can edit that account");
}

TEST_F(Usuarios, MenuActionsChangeSaveAndDelete) {
    poner("usuarios/admin", usuarioDoc("admin", "9", "Super Admin"));
    poner("usuarios/luis", usuarioDoc("luis", "2", "Editor"));
    poner("usuarios/eva", usuarioDoc("eva", "3", "Admin"));
    abrir();
    ASSERT_TRUE(esperarQue([&] { return cargado() && Nube::_numSubs() == 10 && listaUsuarios.size() == 3; }));
    // Looks the user up afresh at each call, since the objects in the list may be replaced when
    // the server's data arrives. Null means absent, which the checks after each deletion rely on.
    auto buscar = [&](const QString& n) {
        for (const auto& u : listaUsuarios)
            if (u->nombre == n) return u;
        return std::shared_ptr<Usuario>();
    };
    // Reads the server's copy. A missing document gives an empty map, which is how the deletion of
    // luis is recognised at the end.
    auto doc = [&](const QString& id) {
        for (const auto& d : leer("usuarios"))
            if (d.id() == id) return d.data();
        return docstore::Map();
    };
    // Returns null when the menu does not come. A fatal assertion needs a function returning void,
    // so each caller checks the result itself.
    auto abrirMenu = [&](const QString& quien) -> DialogoBase* {
        tarjeta(arriba(), quien)->click();
        DialogoBase* m = nullptr;
        esperarQue([&] { return (m = dialogo("menuUsuario")) != nullptr; });
        return m;
    };

    // An Admin gets no "Change permission".
    nav()->abrir(new PantallaUsuarios(buscar("eva")));
    ASSERT_TRUE(esperarQue([&] { return en("PantallaUsuarios"); }));
    auto* m = abrirMenu("luis");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->findChild<QPushButton*>("opcionPermiso"), nullptr);
    EXPECT_NE(m->findChild<QPushButton*>("opcionClave"), nullptr);
    m->descartar();
    ASSERT_TRUE(esperarQue([&] { return DialogoBase::abiertos().isEmpty(); }));
    nav()->pop();
    // The first screen must be gone before the next one opens, or the wait for "PantallaUsuarios"
    // could be met by the old one, still acting as eva.
    ASSERT_TRUE(esperarQue([&] { return !en("PantallaUsuarios"); }));

    nav()->abrir(new PantallaUsuarios(buscar("admin")));
    ASSERT_TRUE(esperarQue([&] { return en("PantallaUsuarios"); }));
    m = abrirMenu("luis");
    ASSERT_NE(m, nullptr);
    m->findChild<QPushButton*>("opcionClave")->click();
    DialogoBase* d = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (d = dialogo("dialogoClave")) != nullptr; }));
    auto* campo = d->findChild<QLineEdit*>("campoClaveNueva");
    EXPECT_EQ(campo->echoMode(), QLineEdit::Password);
    d->findChild<QPushButton*>("botonGuardar")->click();  // empty: stays open
    kit::avanzar(50);
    EXPECT_NE(dialogo("dialogoClave"), nullptr);
    campo->setText(" Nueva ");
    d->findChild<QPushButton*>("botonGuardar")->click();
    ASSERT_TRUE(esperarQue([&] { return doc("luis").value("contrasena").toString() == " Nueva "; }));

    m = abrirMenu("luis");
    ASSERT_NE(m, nullptr);
    m->findChild<QPushButton*>("opcionPermiso")->click();
    ASSERT_TRUE(esperarQue([&] { return (d = dialogo("dialogoPermiso")) != nullptr; }));
    auto* combo = d->findChild<QComboBox*>("comboRol");
    // The combo starts at the user's present role, so saving without choosing would not change it.
    EXPECT_EQ(combo->currentText(), "Editor");
    combo->setCurrentText("QC");
    d->findChild<QPushButton*>("botonGuardar")->click();
    ASSERT_TRUE(esperarQue([&] { return doc("luis").value("rol").toString() == "QC"; }));

    // The menu does open on one's own card; the refusal comes only when delete is chosen.
    m = abrirMenu("admin");
    ASSERT_NE(m, nullptr);
    m->findChild<QPushButton*>("opcionBorrar")->click();
    kit::avanzar(100);
    EXPECT_EQ(Avisos::ultimo(), "You cannot delete your own user");
    EXPECT_NE(buscar("admin"), nullptr);

    m = abrirMenu("luis");
    ASSERT_NE(m, nullptr);
    // No further dialog is answered here: the choice in the menu alone removes luis, both from the
    // server and from the list.
    m->findChild<QPushButton*>("opcionBorrar")->click();
    ASSERT_TRUE(esperarQue([&] { return doc("luis").isEmpty() && !buscar("luis"); }));
}

TEST_F(Usuarios, ChangesOnAUserKeepWhatAnotherComputerChanged) {
    poner("usuarios/admin", usuarioDoc("admin", "9", "Super Admin"));
    poner("usuarios/luis", usuarioDoc("luis", "2", "Editor"));
    abrir();
    ASSERT_TRUE(esperarQue([&] { return cargado() && Nube::_numSubs() == 10 && listaUsuarios.size() == 2; }));
    nav()->abrir(new PantallaUsuarios(listaUsuarios.first()));
    ASSERT_TRUE(esperarQue([&] { return en("PantallaUsuarios"); }));
    // Elsewhere luis becomes QC; this screen still shows the card it was built with.
    poner("usuarios/luis", usuarioDoc("luis", "2", "QC"));
    // The number of users does not change, so the wait looks at the role. Going on earlier would
    // test the flow with the old record.
    ASSERT_TRUE(esperarQue([&] { return listaUsuarios.last()->rol == "QC"; }));
    tarjeta(arriba(), "luis")->click();
    DialogoBase* m = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (m = dialogo("menuUsuario")) != nullptr; }));
    m->findChild<QPushButton*>("opcionClave")->click();
    DialogoBase* d = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (d = dialogo("dialogoClave")) != nullptr; }));
    d->findChild<QLineEdit*>("campoClaveNueva")->setText("nueva");
    d->findChild<QPushButton*>("botonGuardar")->click();
    ASSERT_TRUE(esperarQue([&] {
        for (const auto& doc : leer("usuarios"))
            if (doc.id() == "luis") return doc.get("contrasena").toString() == "nueva";
        return false;
    }));
    // Had the whole record been saved as the card was built, the role would be back to Editor. QC
    // together with the new password shows that the two changes were merged.
    for (const auto& doc : leer("usuarios")) {
        if (doc.id() == "luis") {
            EXPECT_EQ(doc.get("rol").toString(), "QC");
        }
    }
}

// A user deleted on another computer while their menu, or a dialog of theirs, is open: the flow
// finds them gone when it resumes, says so, and sends nothing.
TEST_F(Usuarios, AUserDeletedElsewhereMeanwhileIsNeitherChangedNorBroughtBack) {
    poner("usuarios/admin", usuarioDoc("admin", "9", "Super Admin"));
    poner("usuarios/luis", usuarioDoc("luis", "2", "Editor"));
    abrir();
    ASSERT_TRUE(esperarQue([&] { return escuchando() && listaUsuarios.size() == 2; }));
    nav()->abrir(new PantallaUsuarios(listaUsuarios.first()));
    ASSERT_TRUE(esperarQue([&] { return en("PantallaUsuarios"); }));
    for (const char* opcion : {"opcionClave", "opcionBorrar"}) {
        SCOPED_TRACE(opcion);
        // The first pass deletes luis, so the second needs him back; on the first pass this writes
        // the same content again.
        poner("usuarios/luis", usuarioDoc("luis", "2", "Editor"));
        ASSERT_TRUE(esperarQue([&] { return listaUsuarios.size() == 2; }));
        auto* t = tarjeta(arriba(), "luis");
        // The deletion in the previous pass may have taken the card away. The cast holds because
        // the users screen was seen on top before the loop.
        if (!t) {
            static_cast<PantallaUsuarios*>(arriba())->reconstruir();
            t = tarjeta(arriba(), "luis");
        }
        ASSERT_NE(t, nullptr);
        t->click();
        ASSERT_TRUE(esperarQue([&] { return dialogo("menuUsuario") != nullptr; }));
        auto borrado = otro->document(ruta("usuarios/luis")).remove().wait();
        ASSERT_TRUE(kit::resultado(borrado, 10, docstore::Status(docstore::Code::Internal, "unfinished")).ok());
        ASSERT_TRUE(esperarQue([&] { return listaUsuarios.size() == 1; }));
        // Counted after the other client's removal, so the comparison below covers only what this
        // flow sends. A save would bring the document back, and even a needless delete would show.
        const auto commits = server->commitCount();
        pulsar(opcion);
        kit::avanzar(200);
        EXPECT_EQ(dialogo("dialogoClave"), nullptr);
        EXPECT_EQ(Avisos::ultimo(), "That user is no longer in the user list");
        EXPECT_EQ(server->commitCount(), commits);
        EXPECT_FALSE(leer("usuarios", "luis"));
    }
}

// The session closes (idle) while a flow of the users screen waits on a dialog: every dialog
// goes, the screen goes, and the flow changes and saves nothing.
TEST_F(Usuarios, SessionCloseEndsTheWaitingFlowsWithoutChanges) {
    poner("usuarios/admin", usuarioDoc("admin", "9", "Super Admin"));
    poner("usuarios/luis", usuarioDoc("luis", "2", "Editor"));
    abrir();
    ASSERT_TRUE(esperarQue([&] { return cargado() && Nube::_numSubs() == 10 && listaUsuarios.size() == 2; }));
    const auto commits = server->commitCount();
    for (const char* paso : {"menuUsuario", "dialogoClave", "dialogoPermiso", "dialogoNuevoUsuario"}) {
        SCOPED_TRACE(paso);
        // Each pass ends by closing the session, so each has to start one.
        Sesion::iniciar();
        nav()->abrir(new PantallaUsuarios(listaUsuarios.first()));
        ASSERT_TRUE(esperarQue([&] { return en("PantallaUsuarios"); }));
        // The QPointer turns null when the screen is destroyed, which is what the wait after the
        // close checks; a plain pointer would dangle.
        QPointer<QWidget> pantalla = arriba();
        if (QLatin1String(paso) == QLatin1String("dialogoNuevoUsuario")) {
            pantalla->findChild<QPushButton*>("botonAgregarUsuario")->click();
        } else {
            // Three of the four steps go through the menu. For "menuUsuario" neither option below
            // is clicked, and the menu itself is the dialog left waiting.
            tarjeta(pantalla, "luis")->click();
            DialogoBase* m = nullptr;
            ASSERT_TRUE(esperarQue([&] { return (m = dialogo("menuUsuario")) != nullptr; }));
            if (QLatin1String(paso) == QLatin1String("dialogoClave")) m->findChild<QPushButton*>("opcionClave")->click();
            if (QLatin1String(paso) == QLatin1String("dialogoPermiso")) m->findChild<QPushButton*>("opcionPermiso")->click();
        }
        DialogoBase* d = nullptr;
        ASSERT_TRUE(esperarQue([&] { return (d = dialogo(paso)) != nullptr; }));
        // Leaves a typed but unsaved password where the dialog has that field, so a flow that took
        // the close for a Save would store "nueva" instead of "2".
        if (auto* campo = d->findChild<QLineEdit*>("campoClaveNueva")) campo->setText("nueva");
        Sesion::cerrar();
        EXPECT_TRUE(esperarQue([&] { return !pantalla && DialogoBase::abiertos().isEmpty() && login(); }));
        // Gives a flow that resumes late the time to write, so that it is caught by the commit
        // count.
        kit::avanzar(50);
    }
    // The count dates from before the loop, so one comparison covers all four steps.
    EXPECT_EQ(server->commitCount(), commits);
    ASSERT_EQ(listaUsuarios.size(), 2);
    for (const auto& doc : leer("usuarios")) {
        if (doc.id() == "luis") {
            EXPECT_EQ(doc.get("contrasena").toString(), "2");
            EXPECT_EQ(doc.get("rol").toString(), "Editor");
        }
    }
}

}  // namespace
