// The main screen by role, the language switch and sign-out.
#include <QLabel>
#include <QTabBar>
#include <QToolButton>

#include "inventory/principal/pantalla_inventario.h"
#include "inventory/reglas/principal.h"
#include "pantallas.h"
#include "ui/texto_acotado.h"

namespace {

using kit::esperarQue;
using kit::usuarioDoc;

// Checks the inventory main screen at two depths. The first test builds PantallaInventario
// directly for a list of roles and compares its widgets with the rule functions. The others run
// the app: they store a user document with poner, open the app, wait for cargado, sign in with
// entrar and wait until the screen is on top. Each step waits through esperarQue, because its
// effect arrives later, and the outcome is read from the widgets, from globals such as
// usuarioActual and listaUsuarios, and from the stored documents.
class Principal : public kit::Pantallas {};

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

// Expected tabs and actions come from the same rule functions the app has, so this proves that the
// screen agrees with the rules, not that the rules are right.
TEST_F(Principal, ShowsTheTabsFirstTabAndActionsOfEachRole) {
    const char* todas[] = {"accionUsuarios", "accionImportar", "accionRespaldo", "accionAyuda", "botonIdiomaInv",
                           "accionCerrarSesion"};
    for (const char* rol : {"Super Admin", "Admin", "Editor", "Material Handler", "Viewer", "QC", "Mechanic",
                            "Operator", "operator"}) {
        auto u = std::make_shared<Usuario>("luis", "x", rol);
        PantallaInventario p(u);
        auto* barra = p.findChild<QTabBar*>("barraPestanas");
        const auto esperadas = pestanasInventario(rol);
        ASSERT_EQ(barra->count(), int(esperadas.size())) << rol;
        EXPECT_EQ(barra->currentIndex(), pestanaInicialInventario(rol)) << rol;
        EXPECT_EQ(barra->tabText(barra->count() - 1), "Machines") << rol;
        const auto acciones = accionesInventario(rol);
        // Walks the full list of names rather than the role's own actions, so an action that the
        // role must not have fails here as well.
        for (const char* nombre : todas) {
            const bool debe = std::any_of(acciones.begin(), acciones.end(),
                                          [&](AccionInv a) { return QByteArray(nombreAccion(a)) == nombre; });
            // findChild also returns hidden widgets, so an action the role lacks must not exist at
            // all; hiding it would fail.
            EXPECT_EQ(p.findChild<QWidget*>(nombre) != nullptr, debe) << rol << " " << nombre;
        }
        EXPECT_EQ(p.findChild<QWidget*>("botonNuevoMaterial") != nullptr, PantallaInventario::puedeEditar(rol)) << rol;
        EXPECT_EQ(p.findChild<ui::EtiquetaLinea*>("franjaUsuario")->texto(), QString("luis - ") + rol);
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
    EXPECT_EQ(barra->currentIndex(), 5);
    // Moves off the role's starting tab, so that finding index 5 on the new screen shows it starts
    // afresh instead of keeping tab 1.
    barra->setCurrentIndex(1);
    auto* boton = viejo->findChild<QPushButton*>("botonIdiomaInv");
    EXPECT_EQ(boton->text(), "ES");
    // A QPointer turns null once its object is destroyed. Waiting only for a PantallaInventario on
    // top would succeed at once with the old screen; after this wait viejo, barra and boton must
    // not be used.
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
    ASSERT_TRUE(esperarQue([&] {
        for (const auto& d : leer("usuarios"))
            if (d.id() == "qc") return d.get("idioma").toString() == "es";
        return false;
    }));
    // The fresh screen still hears about changes made elsewhere.
    ASSERT_TRUE(esperarQue([&] { return Nube::_numSubs() == 10; }));
    poner("usuarios/otro", usuarioDoc("otro", "2", "Viewer"));
    // Two users: qc and the one just stored.
    ASSERT_TRUE(esperarQue([&] { return listaUsuarios.size() == 2; }));
}

TEST_F(Principal, LanguageSwitchKeepsChangesMadeElsewhereToTheUser) {
    poner("usuarios/ed", usuarioDoc("ed", "1", "Admin"));
    abrir();
    ASSERT_TRUE(esperarQue([&] { return cargado(); }));
    entrar("ed", "1");
    ASSERT_TRUE(esperarQue([&] { return en("PantallaInventario") && Nube::_numSubs() == 10; }));
    // Another computer binds ed to a machine (a demotion or a new password would close the session).
    poner("usuarios/ed", usuarioDoc("ed", "1", "Admin", "en", "INY-7"));
    // The outside change has to be in memory before the click; otherwise the test would race the
    // snapshot against the language save.
    ASSERT_TRUE(esperarQue([&] { return listaUsuarios.first()->ultimaMaquina == "INY-7"; }));
    arriba()->findChild<QPushButton*>("botonIdiomaInv")->click();
    ASSERT_TRUE(esperarQue([&] {
        const auto docs = leer("usuarios");
        // The size is tested first, so docs[0] is read only when it exists, and a stray second
        // user document keeps the wait from succeeding.
        return docs.size() == 1 && docs[0].get("idioma").toString() == "es";
    }));
    const auto d = leer("usuarios")[0];
    EXPECT_EQ(d.get("ultimaMaquina").toString(), "INY-7");
    EXPECT_EQ(d.get("rol").toString(), "Admin");
}

TEST_F(Principal, SignOutLeavesOnlyTheSignInScreen) {
    poner("usuarios/ed", usuarioDoc("ed", "1", "Editor"));
    abrir();
    ASSERT_TRUE(esperarQue([&] { return cargado(); }));
    entrar("ed", "1");
    ASSERT_TRUE(esperarQue([&] { return en("PantallaInventario"); }));
    arriba()->findChild<QToolButton*>("accionCerrarSesion")->click();
    ASSERT_TRUE(esperarQue([&] { return cargado() && nav()->profundidad() == 1; }));
    EXPECT_FALSE(Sesion::abierta);
    EXPECT_EQ(usuarioActual, "");
    // Signing in a second time shows that sign-out left the app able to start another session.
    entrar("ed", "1");
    ASSERT_TRUE(esperarQue([&] { return en("PantallaInventario"); }));
}

}  // namespace
