// The order and mould details driven as a person would, signed in on the main screen over the
// in-memory database: an order sent to a machine from the picker and completed through its dialog,
// what each role is offered, and a mould's banner, material and deletion.
#include <QLabel>
#include <QListView>
#include <QToolButton>

#include "pantallas.h"
#include "production/moldes/pantalla_detalle_molde.h"
#include "production/ordenes/pantalla_detalle_orden.h"
#include "production/produccion.h"
#include "registros.h"

#include <gtest/gtest.h>

namespace {

using kit::esperarQue;

// The order tests put their documents first, sign in with entrarComo, and then show a screen built
// from the lists that the sign-in filled. The helpers look at what is on top at the moment of the
// call, so a result from before mostrar() or after a close belongs to another screen.
class Detalles : public kit::Pantallas {
protected:
    // A failed ASSERT can leave a dialog open. Dialogs are closed first and the events turned
    // once, so that what the closing sets off runs before the base fixture takes its own set-up
    // down.
    void TearDown() override {
        DialogoBase::cerrarTodos();
        kit::girar();
        kit::Pantallas::TearDown();
    }
    // A press starts a flow that may open its dialog later, so this polls until the dialog is both
    // found and visible. When the wait runs out it returns what the last lookup gave, which is
    // null when there is no such dialog.
    DialogoBase* abierto(const char* nombre) {
        DialogoBase* d = nullptr;
        esperarQue([&] { return (d = dialogo(nombre)) != nullptr && d->isVisible(); });
        return d;
    }
    QString texto(const char* nombre) const {
        const auto* l = buscar<QLabel>(nombre);
        return l ? l->text() : QString("<none>");
    }
    // The names of the order detail's action buttons shown, in order.
    QStringList botones() const {
        // Buttons are picked by their "rol" property, not by name, so an action that should not be
        // offered also turns up in the comparison. The order is that of the widget tree.
        // isVisible() is false until the screen itself is shown.
        QStringList r;
        for (auto* b : arriba()->findChildren<QPushButton*>())
            if (b->property("rol") == "accionOrden" && b->isVisible()) r << b->text();
        return r;
    }
    // Searches the list again at each call, so it also sees an order that a change from another
    // computer replaced. Null when the id is not loaded.
    std::shared_ptr<OrdenProduccion> ordenPorId(const QString& id) const {
        for (const auto& o : listaOrdenes)
            if (o->id == id) return o;
        return nullptr;
    }
    std::shared_ptr<Usuario> yo() const {
        for (const auto& u : listaUsuarios)
            if (u->nombre == "ana") return u;
        return nullptr;
    }
};

// Follows one order through Pending, Running and Completed. After each step it checks the screen
// first and then the documents, because the chip can change before the database holds the save.
TEST_F(Detalles, AnOrderSentFromThePickerAndCompletedThroughItsDialog) {
    poner("maquinas", "M-01", kit::doc(*kit::maquina("M-01")));
    // M-02 already runs order 900, so the picker has one idle and one busy machine to show.
    poner("maquinas", "M-02", kit::doc(*kit::maquina("M-02", "900")));
    poner("moldes", "AB0001", kit::doc(*kit::molde("AB0001", "Cap")));
    poner("materiales", "PC0001", kit::doc(*kit::material("PC0001", "PC", "2405")));
    auto o = kit::orden("ORD-5", "500");
    o->cliente = "Acme";
    o->moldeCodigo = "AB0001";
    o->materialCodigo = "PC0001";
    o->materialNombre = "PC 2405";
    o->cantidadPiezas = 1000;
    poner("ordenes", "ORD-5", kit::doc(*o));
    // Signing in comes after all the documents are put, because ordenPorId() on the next line
    // reads the loaded list without waiting.
    entrarComo("Editor");
    mostrar(nuevaPantallaDetalleOrden(ordenPorId("ORD-5"), yo()));
    EXPECT_EQ(texto("chipEstadoOrden"), "Pending");
    EXPECT_EQ(botones(), QStringList({"Send to machine", "Cancel order"}));
    // Naming no machine: no production panel.
    EXPECT_EQ(arriba()->findChild<QWidget*>("panelProduccion"), nullptr);

    pulsar("botonEnviarAMaquina");
    ASSERT_NE(abierto("dialogoEnviarAMaquina"), nullptr);
    auto* lista = buscar<QListView>("listaMaquinasEnvio");
    ASSERT_NE(lista, nullptr);
    // The busy machine is listed too, and its row names the order it runs.
    ASSERT_EQ(lista->model()->rowCount(), 2);
    EXPECT_TRUE(lista->model()->index(1, 0).data(Qt::AccessibleTextRole).toString().contains("Order #900"));
    const QModelIndex m01 = lista->model()->index(0, 0);
    // The click goes to the viewport because visualRect() gives viewport coordinates and a list
    // view takes its mouse events there. Tapping the row is the whole answer; no button confirms
    // it.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(m01).center());
    ASSERT_TRUE(esperarQue([&] { return texto("chipEstadoOrden") == "Running"; }));
    EXPECT_EQ(botones(), QStringList({"Complete order", "Open machine M-01"}));
    EXPECT_NE(arriba()->findChild<QWidget*>("panelProduccion"), nullptr);
    // The machine's document is waited for, but the mould's is read at once after it, so this
    // relies on the mould's save having arrived by then.
    ASSERT_TRUE(esperarQue([&] { return leer("maquinas", "M-01")->value("usoOrden").toString() == "500"; }));
    EXPECT_EQ(leer("moldes", "AB0001")->value("maquina").toString(), "M-01");

    pulsar("botonCompletarOrden");
    DialogoBase* d = abierto("dialogoCompletarOrden");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Complete order - M-01");
    EXPECT_EQ(texto("lineaCompletarOrden"), "Order #500 - Acme");
    // Each refusal must leave the same dialog open with its own message. A leftover of 3 needs a
    // location, and two blanks count as none; "inf" reads as a number, so it has a message of its
    // own.
    for (auto [lb, lugar, error] : {std::tuple{"-1", "", "Leftover cannot be negative"},
                                    {"3", "  ", "Enter the leftover location"},
                                    {"inf", "B-4", "Leftover must be a finite number"}}) {
        escribir("campoSobrante", lb);
        escribir("campoUbicacionSobrante", lugar);
        pulsar("botonCompletar");
        EXPECT_EQ(d->error(), error) << lb;
        EXPECT_EQ(dialogo("dialogoCompletarOrden"), d);
    }
    escribir("campoSobrante", "12.5");
    // The blanks around B-4 are typed on purpose: the material must end up with the trimmed
    // location.
    escribir("campoUbicacionSobrante", " B-4 ");
    pulsar("botonCompletar");
    ASSERT_TRUE(esperarQue([&] { return texto("chipEstadoOrden") == "Completed"; }));
    EXPECT_TRUE(botones().isEmpty());
    ASSERT_TRUE(esperarQue([&] { return leer("ordenes", "ORD-5")->value("estado").toString() == "Completed"; }));
    EXPECT_FALSE(leer("maquinas", "M-01")->value("enUso").toBool());
    EXPECT_EQ(leer("moldes", "AB0001")->value("estado").toString(), "In rack");
    // The material starts with 100, so 100 + 12.5 = 112.5: completing adds the leftover and takes
    // nothing else from the stock.
    EXPECT_EQ(leer("materiales", "PC0001")->value("cantidad").toDouble(), 112.5);
    EXPECT_EQ(leer("materiales", "PC0001")->value("ubicacion").toString(), "B-4");
    ASSERT_EQ(leer("movimientos").size(), 1);
}

TEST_F(Detalles, WhatEachRoleIsOfferedOnARunningOrder) {
    poner("maquinas", "M-01", kit::doc(*kit::maquina("M-01", "500")));
    poner("ordenes", "ORD-5", kit::doc(*kit::orden("ORD-5", "500", "Running", "M-01")));
    // The session stays Admin throughout the loop. The offers must follow the user handed to the
    // screen, not the one signed in.
    entrarComo("Admin");
    for (auto [rol, esperados] : {std::pair{"Viewer", QStringList({"Open machine M-01"})},
                                  {"Editor", QStringList({"Complete order", "Open machine M-01"})}}) {
        mostrar(nuevaPantallaDetalleOrden(ordenPorId("ORD-5"), kit::usuario("x", "1", rol)));
        EXPECT_EQ(botones(), esperados) << rol;
        EXPECT_EQ(arriba()->findChild<QToolButton*>("botonAbrirMaterial"), nullptr) << rol;  // no material named
        // Closed before the next role, so that arriba() does not find the buttons of the screen
        // before.
        nav()->cerrar(arriba());
        kit::girar();
    }
    // Completed on another computer while open: the action finds it so, writes nothing and shows it.
    mostrar(nuevaPantallaDetalleOrden(ordenPorId("ORD-5"), yo()));
    auto completada = kit::orden("ORD-5", "500", "Completed", "M-01");
    completada->completadaPor = "luis";
    poner("ordenes", "ORD-5", kit::doc(*completada));
    // The press must come after the local list has the remote change; pressed earlier, the action
    // would still find the order Running and open its dialog.
    ASSERT_TRUE(esperarQue([&] { return ordenPorId("ORD-5")->estado == "Completed"; }));
    pulsar("botonCompletarOrden");
    ASSERT_TRUE(esperarQue([&] { return texto("chipEstadoOrden") == "Completed"; }));
    EXPECT_EQ(dialogo("dialogoCompletarOrden"), nullptr);
    EXPECT_TRUE(botones().isEmpty());
    // The other computer wrote just the order, so a machine still in use shows that the press here
    // did not release it.
    EXPECT_TRUE(leer("maquinas", "M-01")->value("enUso").toBool());
}

TEST_F(Detalles, AMouldsBannerMaterialAndDeletion) {
    auto m = kit::maquina("M-01", "500", "AB0001");
    m->usoMaterial = "PC 2405";
    m->usoMaterialCodigo = "PC0001";
    m->esperaMotivo = "Waiting for material";
    m->esperaNota = "2 bags";
    poner("maquinas", "M-01", kit::doc(*m));
    poner("moldes", "AB0001", kit::doc(*kit::molde("AB0001", "Cap", "On machine", "M-01")));
    poner("materiales", "PC0001", kit::doc(*kit::material("PC0001", "PC", "2405")));
    // ed has a valid password but is an Editor, which lets the credential step below be tried with
    // a real user who is not an administrator.
    poner("usuarios", "ed", kit::usuarioDoc("ed", "2", "Editor"));
    entrarComo("Admin");
    const struct {
        const char* rol;
        bool borrar, editar, estados, agregarFoto;
    } roles[] = {{"Admin", true, true, true, true}, {"Editor", false, true, true, true},
                 {"Mechanic", false, false, true, false}, {"Viewer", false, false, false, false}};
    for (const auto& r : roles) {
        // These screens are built but not shown, so the check is whether a button exists, not
        // whether it is visible. The navigator does not get them, so the loop deletes them itself.
        auto* p = nuevaPantallaDetalleMolde(moldePorCodigo("AB0001"), kit::usuario("x", "1", r.rol));
        EXPECT_EQ(p->findChild<QToolButton*>("accionEliminarMolde") != nullptr, r.borrar) << r.rol;
        EXPECT_EQ(p->findChild<QToolButton*>("accionEditarMolde") != nullptr, r.editar) << r.rol;
        EXPECT_EQ(p->findChild<QPushButton*>("botonEstado_Inrack") != nullptr, r.estados) << r.rol;
        EXPECT_EQ(p->findChild<QToolButton*>("botonAgregarFoto") != nullptr, r.agregarFoto) << r.rol;
        delete p;
    }
    // Kept to recognise the main screen later: the detail must close by itself once the mould is
    // deleted.
    QWidget* principal = arriba();
    mostrar(nuevaPantallaDetalleMolde(moldePorCodigo("AB0001"), yo()));
    EXPECT_EQ(texto("tituloMolde"), "AB0001 - Cap");
    // The mould holds no wait of its own here; the reason and the note come from the record of
    // M-01.
    EXPECT_EQ(texto("esperaMolde"), "WAITING on M-01 - Waiting for material - 2 bags");
    EXPECT_NE(buscar<QPushButton>("botonVerMaterial"), nullptr);

    pulsar("accionEliminarMolde");
    ASSERT_NE(abierto("dialogoPregunta"), nullptr);
    EXPECT_EQ(texto("textoPregunta"),
              "Are you sure you want to delete \"AB0001 - Cap\"?\n\nThis will permanently delete the mold. This cannot be undone.");
    // Enter must not confirm a deletion, so Yes is not the default button.
    EXPECT_FALSE(buscar<QPushButton>("botonSi")->isDefault());
    pulsar("botonSi");
    DialogoBase* cred = abierto("dialogoCredencialAdmin");
    ASSERT_NE(cred, nullptr);
    escribir("campoUsuarioAdmin", "ed");
    escribir("campoClaveAdmin", "2");
    pulsar("botonConfirmarEliminar");
    // The password was right for ed, yet the message is the same as for a wrong one, and the
    // dialog stays open for a second try.
    EXPECT_EQ(cred->error(), "Wrong administrator user or password");
    escribir("campoUsuarioAdmin", "ana");
    escribir("campoClaveAdmin", "1");
    pulsar("botonConfirmarEliminar");
    ASSERT_TRUE(esperarQue([&] { return arriba() == principal; }));
    EXPECT_TRUE(esperarQue([&] { return !leer("moldes", "AB0001"); }));
    EXPECT_EQ(moldePorCodigo("AB0001"), nullptr);
    // What named it keeps the code.
    EXPECT_EQ(leer("maquinas", "M-01")->value("usoMoldeCodigo").toString(), "AB0001");
}

TEST_F(Detalles, AMechanicChangesTheMouldsStateFromItsDetail) {
    auto k = kit::molde("AB0001", "Cap");
    // A rack is set so that the end of the test can show that a change of state leaves it alone.
    k->rack = "R1";
    poner("moldes", "AB0001", kit::doc(*k));
    entrarComo("Mechanic");
    mostrar(nuevaPantallaDetalleMolde(moldePorCodigo("AB0001"), yo()));
    // The current state: nothing saved, nothing rebuilt.
    QWidget* cuerpo = arriba()->findChild<QWidget*>("cuerpoMolde");
    pulsar("botonEstado_Inrack");
    kit::girar();
    // A rebuild would put a new widget under this name, so the same pointer shows that the body
    // was left as it was.
    EXPECT_EQ(arriba()->findChild<QWidget*>("cuerpoMolde"), cuerpo);
    pulsar("botonEstado_Maintenance");
    ASSERT_TRUE(esperarQue([&] { return texto("chipEstadoMolde") == "Maintenance"; }));
    ASSERT_TRUE(esperarQue([&] { return leer("moldes", "AB0001")->value("estado").toString() == "Maintenance"; }));
    EXPECT_EQ(leer("moldes", "AB0001")->value("rack").toString(), "R1");
}

}  // namespace
