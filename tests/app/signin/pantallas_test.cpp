// The main screen by role, the language switch and sign-out; the users screen; the header.
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QToolButton>

#include "core/pantallas/encabezado_empresa.h"
#include "core/pantallas/pantalla_accesos.h"
#include "core/pantallas/pantalla_usuarios.h"
#include "entorno.h"
#include "inventory/principal/pantalla_inventario.h"
#include "inventory/reglas/principal.h"
#include "ui/avisos.h"

namespace {

using prueba::esperar;
using prueba::esperarQue;
using prueba::usuarioDoc;

class Principal : public prueba::Empresa {};

// Object name of the widget that stands for an action. The empty string at the end equals none of
// the names the test looks for.
const char* nombreAccion(AccionInv a) {
    switch (a) {
    case AccionInv::Usuarios: return "accionUsuarios";
    case AccionInv::Importar: return "accionImportar";
    case AccionInv::Respaldo: return "accionRespaldo";
    case AccionInv::Ayuda: return "accionAyuda";
    case AccionInv::Idioma: return "botonIdiomaInv";
    case AccionInv::CerrarSesion: return "accionCerrarSesion";
    }
    return "";
}

TEST_F(Principal, ShowsTheTabsFirstTabAndActionsOfEachRole) {
    // All six names, so that the test also checks that the actions a role lacks have no widget.
    const char* todas[] = {"accionUsuarios", "accionImportar", "accionRespaldo", "accionAyuda", "botonIdiomaInv",
                           "accionCerrarSesion"};
    // The lowercase "operator" is there to check a role name in other case against the same rule
    // functions.
    for (const char* rol : {"Super Admin", "Admin", "Editor", "Material Handler", "Viewer", "QC", "Mechanic",
                            "Operator", "operator"}) {
        auto u = std::make_shared<Usuario>("luis", "x", rol);
        // The screen is built directly, without the root window, the navigator or a sign-in; its
        // widgets exist as soon as the constructor ends.
        PantallaInventario p(u);
        auto* barra = p.findChild<QTabBar*>("barraPestanas");
        const auto esperadas = pestanasInventario(rol);
        ASSERT_EQ(barra->count(), int(esperadas.size())) << rol;
        EXPECT_EQ(barra->currentIndex(), pestanaInicialInventario(rol)) << rol;
        EXPECT_EQ(barra->tabText(barra->count() - 1), "Machines") << rol;
        const auto acciones = accionesInventario(rol);
        for (const char* nombre : todas) {
            // QByteArray makes this a comparison of the text; two plain char pointers would be
            // compared by address.
            const bool debe = std::any_of(acciones.begin(), acciones.end(),
                                          [&](AccionInv a) { return QByteArray(nombreAccion(a)) == nombre; });
            EXPECT_EQ(p.findChild<QWidget*>(nombre) != nullptr, debe) << rol << " " << nombre;
        }
        EXPECT_EQ(p.findChild<QWidget*>("botonNuevoMaterial") != nullptr, PantallaInventario::puedeEditar(rol)) << rol;
        EXPECT_EQ(p.findChild<QLabel*>("franjaUsuario")->text(), QString("luis - ") + rol);
        EXPECT_EQ(usuarioActual, "luis");
    }
}

TEST_F(Principal, LanguageSwitchSavesTheUserAndOpensAFreshScreenThatKeepsListening) {
    poner("usuarios/qc", usuarioDoc("qc", "1", "QC"));
    abrir();
    ASSERT_TRUE(esperarQue([&] { return cargado(); }));
    entrar("qc", "1");
    ASSERT_TRUE(esperarQue([&] { return en("PantallaInventario"); }));
    auto* viejo = qobject_cast<PantallaInventario*>(arriba());
    auto* barra = viejo->findChild<QTabBar*>("barraPestanas");
    // The start tab of a QC. Tab 1 is chosen next, so that finding 5 again on the fresh screen
    // shows that it opened on the role's start tab and did not take over the old one.
    EXPECT_EQ(barra->currentIndex(), 5);
    barra->setCurrentIndex(1);
    auto* boton = viejo->findChild<QPushButton*>("botonIdiomaInv");
    // The button names the language it switches to, not the one in force.
    EXPECT_EQ(boton->text(), "ES");
    // Becomes null when the old screen is deleted. Both screens have the same object name, so en()
    // alone would already hold before the switch had happened.
    QPointer<PantallaInventario> v(viejo);
    boton->click();
    ASSERT_TRUE(esperarQue([&] { return v.isNull() && en("PantallaInventario"); }));
    auto* nuevo = qobject_cast<PantallaInventario*>(arriba());
    EXPECT_EQ(idiomaActual, "es");
    EXPECT_EQ(nuevo->usuario()->idioma, "es");
    EXPECT_EQ(nuevo->findChild<QPushButton*>("botonIdiomaInv")->text(), "EN");
    auto* b2 = nuevo->findChild<QTabBar*>("barraPestanas");
    EXPECT_EQ(b2->currentIndex(), 5);
    EXPECT_EQ(b2->tabText(0), "Materiales");
    // The document is read again on each try, because the save may still be under way when the new
    // screen is already up.
    ASSERT_TRUE(esperarQue([&] {
        for (const auto& d : leer("usuarios"))
            if (d.id() == "qc") return d.get("idioma").toString() == "es";
        return false;
    }));
    // The fresh screen still hears about changes made elsewhere.
    ASSERT_TRUE(esperarQue([&] { return Nube::_numSubs() == 10; }));
    poner("usuarios/otro", usuarioDoc("otro", "2", "Viewer"));
    // qc and otro: the second can only have come through a listener, since the test wrote it
    // straight to the database.
    ASSERT_TRUE(esperarQue([&] { return listaUsuarios.size() == 2; }));
}

TEST_F(Principal, LanguageSwitchKeepsChangesMadeElsewhereToTheUser) {
    poner("usuarios/ed", usuarioDoc("ed", "1", "Admin"));
    abrir();
    ASSERT_TRUE(esperarQue([&] { return cargado(); }));
    entrar("ed", "1");
    // The ten listeners have to be open before the change below, which the local list learns of
    // through them.
    ASSERT_TRUE(esperarQue([&] { return en("PantallaInventario") && Nube::_numSubs() == 10; }));
    // Another computer demotes ed and changes the password.
    poner("usuarios/ed", usuarioDoc("ed", "2", "Viewer"));
    // The click waits until the demotion has reached the local list, so the switch starts from a
    // user that differs from the one who signed in.
    ASSERT_TRUE(esperarQue([&] { return listaUsuarios.first()->rol == "Viewer"; }));
    arriba()->findChild<QPushButton*>("botonIdiomaInv")->click();
    // The size check also makes sure that the save did not add a second document for the same
    // user.
    ASSERT_TRUE(esperarQue([&] {
        const auto docs = leer("usuarios");
        return docs.size() == 1 && docs[0].get("idioma").toString() == "es";
    }));
    const auto d = leer("usuarios")[0];
    // Had the switch written the user as it was at sign-in, the role would be Admin again and the
    // password "1".
    EXPECT_EQ(d.get("rol").toString(), "Viewer");
    EXPECT_EQ(d.get("contrasena").toString(), "2");
}

TEST_F(Principal, SignOutLeavesOnlyTheSignInScreen) {
    poner("usuarios/ed", usuarioDoc("ed", "1", "Editor"));
    abrir();
    ASSERT_TRUE(esperarQue([&] { return cargado(); }));
    entrar("ed", "1");
    ASSERT_TRUE(esperarQue([&] { return en("PantallaInventario"); }));
    arriba()->findChild<QToolButton*>("accionCerrarSesion")->click();
    // A depth of 1 means that the sign-in screen is the only one in the navigator, with no screen
    // of the closed session beneath it.
    ASSERT_TRUE(esperarQue([&] { return cargado() && nav()->profundidad() == 1; }));
    EXPECT_FALSE(Sesion::abierta);
    EXPECT_EQ(usuarioActual, "");
    // Signing in a second time shows that the screen left behind is a working one.
    entrar("ed", "1");
    ASSERT_TRUE(esperarQue([&] { return en("PantallaInventario"); }));
}

class Usuarios : public prueba::Empresa {
protected:
    // The root with its sign-in screen loaded, so that no load replaces the list afterwards.
    void abrirCargado() {
        abrir();
        ASSERT_TRUE(esperarQue([&] { return cargado() && Nube::_numSubs() == 10; }));
        // Time for whatever the load still has queued, before the list is emptied for the test's
        // own users.
        esperar(100);
        listaUsuarios.clear();
    }
    // Adds to the local list only; the database knows nothing of this user.
    std::shared_ptr<Usuario> agregar(const QString& n, const QString& c, const QString& r) {
        auto u = std::make_shared<Usuario>(n, c, r);
        listaUsuarios.append(u);
        return u;
    }
    // The cards share one object name and are told apart by their "usuario" property. Null when
    // the user has no card.
    QPushButton* tarjeta(QWidget* p, const QString& nombre) {
        for (auto* b : p->findChildren<QPushButton*>("tarjetaUsuario"))
            if (b->property("usuario").toString() == nombre) return b;
        return nullptr;
    }
    // The first open dialog of that name, or null. Flows open their dialogs some turns after the
    // click, so tests poll this inside esperarQue.
    DialogoBase* dialogo(const char* nombre) {
        for (auto* d : DialogoBase::abiertos())
            if (d->objectName() == QLatin1String(nombre)) return d;
        return nullptr;
    }
};

TEST_F(Usuarios, ActingUserDemotedElsewhereCannotKeepActing) {
    abrirCargado();
    auto ana = agregar("ana", "1", "Admin");
    agregar("luis", "2", "Editor");
    // The screen keeps the ana object made above, whose role stays Admin when the list is replaced
    // below.
    nav()->abrir(new PantallaUsuarios(ana));
    ASSERT_TRUE(esperarQue([&] { return en("PantallaUsuarios"); }));
    auto* p = arriba();
    // The user list arrives anew from another computer, with ana now a Viewer.
    listaUsuarios = {std::make_shared<Usuario>("ana", "1", "Viewer"), std::make_shared<Usuario>("luis", "2", "Editor")};
    // The list now holds new objects, so the refusal has to come from looking ana up again, not
    // from the object the screen was given.
    tarjeta(p, "luis")->click();
    // No event marks a dialog that does not open, so a fixed wait gives it the chance to appear
    // before the check.
    esperar(100);
    EXPECT_EQ(dialogo("menuUsuario"), nullptr);
    EXPECT_EQ(Avisos::ultimo(), "Your user can no longer manage users");
    // Removed altogether.
    listaUsuarios = {std::make_shared<Usuario>("luis", "2", "Editor")};
    // Here ana is missing from the list instead of demoted, which has a message of its own.
    p->findChild<QPushButton*>("botonAgregarUsuario")->click();
    esperar(100);
    EXPECT_EQ(dialogo("dialogoNuevoUsuario"), nullptr);
    EXPECT_EQ(Avisos::ultimo(), "Your user is no longer in the user list");
}

TEST_F(Usuarios, NewUserRefusesNamesThatWouldShareADocumentAndSavesTheRest) {
    poner("usuarios/admin", usuarioDoc("admin", "9", "Super Admin"));
    // The name "planta/1" is stored under the id planta-1, since a slash would split the document
    // path.
    poner("usuarios/planta-1", usuarioDoc("planta/1", "2", "Editor"));
    abrir();
    ASSERT_TRUE(esperarQue([&] { return cargado() && Nube::_numSubs() == 10 && listaUsuarios.size() == 2; }));
    auto jefe = listaUsuarios.first();
    nav()->abrir(new PantallaUsuarios(jefe));
    ASSERT_TRUE(esperarQue([&] { return en("PantallaUsuarios"); }));
    arriba()->findChild<QPushButton*>("botonAgregarUsuario")->click();
    DialogoBase* d = nullptr;
    // The condition also stores the dialog, so d is set once the wait succeeds.
    ASSERT_TRUE(esperarQue([&] { return (d = dialogo("dialogoNuevoUsuario")) != nullptr; }));
    auto* nombre = d->findChild<QLineEdit*>("campoNuevoUsuario");
    auto* clave = d->findChild<QLineEdit*>("campoNuevaClave");
    EXPECT_EQ(clave->echoMode(), QLineEdit::Password);
    EXPECT_EQ(d->findChild<QComboBox*>("comboRolNuevo")->currentText(), "Viewer");
    EXPECT_EQ(d->findChild<QComboBox*>("comboRolNuevo")->itemText(0), "Super Admin");
    // Trimmed and without case this is "planta-1", the id that "planta/1" already uses: two names
    // that differ as text but would land on one document.
    nombre->setText(" Planta-1 ");
    clave->setText("  ");
    d->findChild<QPushButton*>("botonGuardar")->click();
    EXPECT_EQ(d->error(), "That user already exists");
    // The dialog stayed open after the refusal, and its password field still holds the two spaces
    // typed before.
    nombre->setText(" Nueva ");
    d->findChild<QPushButton*>("botonGuardar")->click();
    ASSERT_TRUE(esperarQue([&] { return listaUsuarios.size() == 3; }));
    std::shared_ptr<Usuario> nueva;
    for (const auto& u : listaUsuarios)
        if (u->nombre == "Nueva") nueva = u;
    ASSERT_TRUE(nueva);
    // The name was trimmed but the password was not: two spaces are a password and are kept as
    // typed.
    EXPECT_EQ(nueva->contrasena, "  ");
    EXPECT_EQ(nueva->rol, "Viewer");
    // The list and the database are checked apart, because the user showing up locally does not
    // prove that the document was written.
    ASSERT_TRUE(esperarQue([&] {
        for (const auto& doc : leer("usuarios"))
            if (doc.id() == "Nueva") return doc.get("contrasena").toString() == "  ";
        return false;
    }));
    // The card appears on the screen already open, without opening it again.
    EXPECT_NE(tarjeta(arriba(), "Nueva"), nullptr);
}

TEST_F(Usuarios, ProtectedAccountsAndOwnUser) {
    abrirCargado();
    auto jefe = agregar("jefe", "1", "Super Admin");
    nav()->abrir(new PantallaUsuarios(jefe));
    ASSERT_TRUE(esperarQue([&] { return en("PantallaUsuarios"); }));
    // jefe is a Super Admin clicking on his own card, and even so gets no menu. In the next test
    // the user named admin does open the menu on its own card.
    tarjeta(arriba(), "jefe")->click();
    esperar(100);
    EXPECT_EQ(dialogo("menuUsuario"), nullptr);
    EXPECT_EQ(Avisos::ultimo(), "Only the main Super Admin can edit that account");
}

TEST_F(Usuarios, MenuActionsChangeSaveAndDelete) {
    poner("usuarios/admin", usuarioDoc("admin", "9", "Super Admin"));
    poner("usuarios/luis", usuarioDoc("luis", "2", "Editor"));
    poner("usuarios/eva", usuarioDoc("eva", "3", "Admin"));
    abrir();
    ASSERT_TRUE(esperarQue([&] { return cargado() && Nube::_numSubs() == 10 && listaUsuarios.size() == 3; }));
    // Looks in the current list each time rather than keeping a pointer, as the list can be filled
    // with new objects when a change arrives.
    auto buscar = [&](const QString& n) {
        for (const auto& u : listaUsuarios)
            if (u->nombre == n) return u;
        return std::shared_ptr<Usuario>();
    };
    // The fields as stored in the database, or an empty map when there is no such document; the
    // deletion below is recognised by that.
    auto doc = [&](const QString& id) {
        for (const auto& d : leer("usuarios"))
            if (d.id() == id) return d.data();
        return docstore::Map();
    };
    // Gives null when no menu opens within the wait, hence the ASSERT after each use.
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
    // The menu has to be gone before the screen is popped, and before a later search for
    // "menuUsuario" could find the old one.
    ASSERT_TRUE(esperarQue([&] { return DialogoBase::abiertos().isEmpty(); }));
    nav()->pop();
    ASSERT_TRUE(esperarQue([&] { return !en("PantallaUsuarios"); }));

    // The same screen again, this time as a Super Admin, who does get the permission option.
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
    // Shows that the dialog is still there after some turns, not merely that it has not yet had
    // time to close.
    esperar(50);
    EXPECT_NE(dialogo("dialogoClave"), nullptr);
    campo->setText(" Nueva ");
    d->findChild<QPushButton*>("botonGuardar")->click();
    // The outer spaces reach the database: passwords are saved as typed here too.
    ASSERT_TRUE(esperarQue([&] { return doc("luis").value("contrasena").toString() == " Nueva "; }));

    m = abrirMenu("luis");
    ASSERT_NE(m, nullptr);
    m->findChild<QPushButton*>("opcionPermiso")->click();
    ASSERT_TRUE(esperarQue([&] { return (d = dialogo("dialogoPermiso")) != nullptr; }));
    auto* combo = d->findChild<QComboBox*>("comboRol");
    // The list starts on the user's present role, so saving without choosing would leave it as it
    // is.
    EXPECT_EQ(combo->currentText(), "Editor");
    combo->setCurrentText("QC");
    d->findChild<QPushButton*>("botonGuardar")->click();
    ASSERT_TRUE(esperarQue([&] { return doc("luis").value("rol").toString() == "QC"; }));

    m = abrirMenu("admin");
    ASSERT_NE(m, nullptr);
    // The menu offers the option on one's own card; the refusal comes only after choosing it.
    m->findChild<QPushButton*>("opcionBorrar")->click();
    esperar(100);
    EXPECT_EQ(Avisos::ultimo(), "You cannot delete your own user");
    EXPECT_NE(buscar("admin"), nullptr);

    m = abrirMenu("luis");
    ASSERT_NE(m, nullptr);
    m->findChild<QPushButton*>("opcionBorrar")->click();
    // Both sides must agree: the document gone from the database and the user gone from the local
    // list.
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
    // From here on the local list says QC while the open card was built for an Editor.
    ASSERT_TRUE(esperarQue([&] { return listaUsuarios.last()->rol == "QC"; }));
    tarjeta(arriba(), "luis")->click();
    DialogoBase* m = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (m = dialogo("menuUsuario")) != nullptr; }));
    m->findChild<QPushButton*>("opcionClave")->click();
    DialogoBase* d = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (d = dialogo("dialogoClave")) != nullptr; }));
    // Only the password is changed in this flow, so any change of role in the document would come
    // from old data written back.
    d->findChild<QLineEdit*>("campoClaveNueva")->setText("nueva");
    d->findChild<QPushButton*>("botonGuardar")->click();
    ASSERT_TRUE(esperarQue([&] {
        for (const auto& doc : leer("usuarios"))
            if (doc.id() == "luis") return doc.get("contrasena").toString() == "nueva";
        return false;
    }));
    // Writing the whole user as the card knew it would have brought Editor back.
    for (const auto& doc : leer("usuarios"))
        if (doc.id() == "luis") EXPECT_EQ(doc.get("rol").toString(), "QC");
}

// The session closes (idle) while a flow of the users screen waits on a dialog: every dialog
// goes, the screen goes, and the flow changes and saves nothing.
TEST_F(Usuarios, SessionCloseEndsTheWaitingFlowsWithoutChanges) {
    poner("usuarios/admin", usuarioDoc("admin", "9", "Super Admin"));
    poner("usuarios/luis", usuarioDoc("luis", "2", "Editor"));
    abrir();
    ASSERT_TRUE(esperarQue([&] { return cargado() && Nube::_numSubs() == 10 && listaUsuarios.size() == 2; }));
    // Taken after the two documents were written, so any later commit comes from a flow under
    // test.
    const auto commits = server->commitCount();
    // Each round stops at one dialog, the one named by paso, and closes the session there.
    for (const char* paso : {"menuUsuario", "dialogoClave", "dialogoPermiso", "dialogoNuevoUsuario"}) {
        SCOPED_TRACE(paso);
        // The round before ended with the session closed, so each one starts a new session.
        Sesion::iniciar();
        nav()->abrir(new PantallaUsuarios(listaUsuarios.first()));
        ASSERT_TRUE(esperarQue([&] { return en("PantallaUsuarios"); }));
        // Follows the screen without owning it and turns null when the navigator deletes it.
        QPointer<QWidget> pantalla = arriba();
        // A new user starts from the button on the screen; the other three flows go through the
        // card's menu, and "menuUsuario" stops at the menu itself.
        if (QLatin1String(paso) == QLatin1String("dialogoNuevoUsuario")) {
            pantalla->findChild<QPushButton*>("botonAgregarUsuario")->click();
        } else {
            tarjeta(pantalla, "luis")->click();
            DialogoBase* m = nullptr;
            ASSERT_TRUE(esperarQue([&] { return (m = dialogo("menuUsuario")) != nullptr; }));
            if (QLatin1String(paso) == QLatin1String("dialogoClave")) m->findChild<QPushButton*>("opcionClave")->click();
            if (QLatin1String(paso) == QLatin1String("dialogoPermiso")) m->findChild<QPushButton*>("opcionPermiso")->click();
        }
        DialogoBase* d = nullptr;
        ASSERT_TRUE(esperarQue([&] { return (d = dialogo(paso)) != nullptr; }));
        // With a password already typed, a flow that carried on after the close would have
        // something to save and would show up in the commit count.
        if (auto* campo = d->findChild<QLineEdit*>("campoClaveNueva")) campo->setText("nueva");
        Sesion::cerrar();
        // Three things must come together: the screen deleted, no dialog left open, and the
        // sign-in screen on top.
        EXPECT_TRUE(esperarQue([&] { return !pantalla && DialogoBase::abiertos().isEmpty() && login(); }));
        // A flow that wrongly resumed gets some turns to write before the next round and the final
        // count.
        esperar(50);
    }
    EXPECT_EQ(server->commitCount(), commits);
    // The local list is checked as well as the documents, since a change could be made there
    // without ever being saved.
    ASSERT_EQ(listaUsuarios.size(), 2);
    for (const auto& doc : leer("usuarios")) {
        if (doc.id() == "luis") {
            EXPECT_EQ(doc.get("contrasena").toString(), "2");
            EXPECT_EQ(doc.get("rol").toString(), "Editor");
        }
    }
}

class Encabezado : public prueba::Empresa {};

TEST_F(Encabezado, NameAndLogoFollowTheCompanySettingsLive) {
    EstiloNombreEmpresa e;
    // The widgets have no parent to delete them, so the test owns them; as locals they are gone
    // before TearDown resets the database.
    auto nombre = std::unique_ptr<QWidget>(nombreEmpresa85(e));
    auto logo = std::unique_ptr<QWidget>(logoEncabezado85(logoLoginBytes(), 76));
    auto vista = std::unique_ptr<QWidget>(imagenLogoEmpresa());
    esperar(100);
    // With no settings stored, the name falls back to this text, the header shows a built-in logo,
    // and the preview has no size at all.
    EXPECT_EQ(nombre->toolTip(), "Warehouse Materials");
    EXPECT_FALSE(logo->property("logoPropio").toBool());
    EXPECT_GT(logo->width(), 0);
    EXPECT_EQ(vista->size(), QSize(0, 0));

    docstore::Map cfg;
    cfg.insert("cliente", "Plant 2");
    // The settings point to a photo that is not stored yet, so the name changes while the logo
    // stays the built-in one.
    cfg.insert("logoId", "no_existe");
    poner("config/general", cfg);
    ASSERT_TRUE(esperarQue([&] { return nombre->toolTip() == "Plant 2"; }));
    esperar(50);
    EXPECT_FALSE(logo->property("logoPropio").toBool());

    docstore::Map foto;
    // Pictures are stored as Base64 text, not as raw bytes.
    foto.insert("datos", QString::fromLatin1(logoBytes().toBase64()));
    // Only the photo document is written and the settings stay as they were, so the logo must be
    // following the photo itself.
    poner("fotos/no_existe", foto);
    ASSERT_TRUE(esperarQue([&] { return logo->property("logoPropio").toBool(); }));
    EXPECT_EQ(logo->height(), 80);
    EXPECT_EQ(vista->height(), 58);

    // Text that is no picture falls back.
    foto.insert("datos", "@@not base64@@");
    // The same document again, now with unusable text: the logo already shown has to be given up,
    // not kept.
    poner("fotos/no_existe", foto);
    ASSERT_TRUE(esperarQue([&] { return !logo->property("logoPropio").toBool(); }));
    EXPECT_EQ(vista->size(), QSize(0, 0));
}

// Takes the task by value, so it lives in the coroutine's own frame until it ends, and leaves the
// result where the waiting test can see it. The pointer is shared because the test may stop
// waiting first.
QCoro::Task<> correr(QCoro::Task<QString> t, std::shared_ptr<std::optional<QString>> r) { *r = co_await std::move(t); }

TEST_F(Encabezado, LogoUploadLimitAndRemoval) {
    // Shared with the lambda below, so the test can change what the picker returns before each
    // upload.
    auto elegida = std::make_shared<std::optional<QByteArray>>();
    // elegirImagenLogo is a global hook; the last line of the test puts it back for the tests that
    // follow.
    const auto antes = elegirImagenLogo;
    elegirImagenLogo = [elegida](QWidget*, int calidad, int ancho) -> QCoro::Task<std::optional<QByteArray>> {
        EXPECT_EQ(calidad, 70);
        EXPECT_EQ(ancho, 512);
        co_return *elegida;
    };
    // Runs one upload and returns its message. "(nothing)" marks an upload that did not end within
    // 20 seconds, which an empty message could not do, as that is a valid result.
    auto subir = [&]() {
        auto r = std::make_shared<std::optional<QString>>();
        correr(_subirLogo85(nullptr), r);
        esperarQue([&] { return r->has_value(); }, 20000);
        return r->value_or("(nothing)");
    };
    const auto commits = server->commitCount();
    *elegida = std::nullopt;
    // No value means that nothing was picked, which ends without a message; an empty array, next,
    // means a picture that could not be read.
    EXPECT_EQ(subir(), "");
    *elegida = QByteArray();
    EXPECT_EQ(subir(), "That image could not be read; pick another one");
    *elegida = QByteArray(712'501, 'x');  // 950,004 characters of Base64
    // Base64 turns every 3 bytes, or part of 3, into 4 characters: 712,501 bytes need 237,501
    // groups, 950,004 characters, and are refused. One byte less makes 237,500 groups, exactly
    // 950,000, and passes.
    EXPECT_EQ(subir(), "That image is too large; pick a smaller one");
    // None of the three refused attempts has written anything.
    EXPECT_EQ(server->commitCount(), commits);
    *elegida = QByteArray(712'500, 'x');  // exactly 950,000
    EXPECT_EQ(subir(), "Logo saved");
    docstore::Map otra;
    otra.insert("cliente", "Plant 2");
    bool hayLogo = false;
    // Looks for the photo under its fixed id, with the whole text and the type "logo".
    for (const auto& d : leer("fotos"))
        if (d.id() == "logo_empresa") hayLogo = d.get("datos").toString().size() == 950'000 && d.get("tipo").toString() == "logo";
    EXPECT_TRUE(hayLogo);
    auto cfg = leer("config");
    // One settings document, which points to the photo by its id.
    ASSERT_EQ(cfg.size(), 1);
    EXPECT_EQ(cfg[0].get("logoId").toString(), "logo_empresa");

    auto r = std::make_shared<std::optional<QString>>();
    correr(_quitarLogo85(), r);
    ASSERT_TRUE(esperarQue([&] { return r->has_value(); }));
    EXPECT_EQ(**r, "Logo removed");
    EXPECT_TRUE(leer("fotos").isEmpty());
    // Removal deletes the photo and takes logoId out of the settings, but the settings document
    // itself stays.
    EXPECT_FALSE(leer("config")[0].contains("logoId"));

    docstore::Faults f;
    // The server refuses writes from here on, while the picture itself is small enough, so the
    // failure can only come from saving.
    f.rejectWrites = docstore::Status(docstore::Code::Aborted, "refused");
    server->setFaults(f);
    *elegida = QByteArray(10, 'y');
    EXPECT_EQ(subir(), "Could not save the logo. Check the connection.");
    elegirImagenLogo = antes;
}

}  // namespace

namespace {

class Accesos : public prueba::Empresa {};

// An entry of the access log as it is stored, the time being ISO text.
docstore::Map acceso(const QString& u, const QString& r, const QString& f, const QString& o) {
    docstore::Map m;
    m.insert("usuario", u);
    m.insert("rol", r);
    m.insert("fechaHora", f);
    m.insert("origen", o);
    return m;
}

TEST_F(Accesos, ListsTheNewestEntriesLiveWithTheirOrigin) {
    usuarioActual = "ana";
    {
        // The block ends this first screen before the server starts to refuse reads.
        PantallaAccesos p;
        ASSERT_TRUE(esperarQue([&] { return p.estado() != PantallaAccesos::Estado::Esperando; }));
        // An empty log is a state of its own, distinct from still waiting and from an error.
        EXPECT_EQ(p.estado(), PantallaAccesos::Estado::Vacio);
        EXPECT_EQ(p.findChild<QLabel*>("mensajeAccesos")->text(), "No accesses recorded yet");
        // Written while the screen is open and out of date order: a2 is the newest and a3 the
        // oldest, so the rows must arrive live and be sorted by time, not by id or by arrival.
        poner("accesos/a1", acceso("ana", "Admin", "2026-03-05T13:30:00.000", "app"));
        poner("accesos/a2", acceso("web", "", "2026-03-06T00:07:00.000", "team-page"));
        poner("accesos/a3", acceso("raro", "QC", "2026-03-04T08:00:00.000", ""));
        ASSERT_TRUE(esperarQue([&] { return p.entradas().rowCount() == 3; }));
        QStringList usuarios, detalles, origenes;
        for (int i = 0; i < 3; ++i) {
            const QModelIndex fila = p.entradas().index(i);
            usuarios << fila.data(Qt::DisplayRole).toString();
            detalles << fila.data(ui::RolSubtitulo).toString();
            origenes << fila.data(ui::RolDerecha).toString();
        }
        EXPECT_EQ(usuarios, (QStringList{"web", "ana", "raro"}));
        // An empty role drops out together with its separator, and times use the 12-hour clock, so
        // 00:07 becomes 12:07 AM and 13:30 becomes 01:30 PM.
        EXPECT_EQ(detalles, (QStringList{"2026-03-06 12:07 AM", "Admin · 2026-03-05 01:30 PM", "QC · 2026-03-04 08:00 AM"}));
        // The origin is shown as stored, and stays blank when the entry has none.
        EXPECT_EQ(origenes, (QStringList{"team-page", "app", ""}));
    }
    docstore::Faults f;
    f.rejectReads = docstore::Status(docstore::Code::PermissionDenied, "no");
    server->setFaults(f);
    // A new screen, whose very first read is refused, ends in Error rather than looking like an
    // empty log.
    PantallaAccesos p;
    ASSERT_TRUE(esperarQue([&] { return p.estado() == PantallaAccesos::Estado::Error; }));
    EXPECT_EQ(p.findChild<QLabel*>("mensajeAccesos")->text(), "Could not load the access log");
}

}  // namespace
