// The floor's dialogs driven as a person would, signed in on the main screen over the in-memory
// database: the set-up form and its order picker, the run-start checks, the machine dialog with a
// rename, the mould dialog with a change of code, and a machine's deletion.
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QToolButton>
#include <QWindow>
#include <lumeron/lumeron.h>

#include "pantallas.h"
#include "production/maquinas/dialogos_arranque.h"
#include "production/produccion.h"
#include "registros.h"

#include <gtest/gtest.h>

namespace {

using kit::esperarQue;

// Each dialog is started as a task that stays pending while the test works its widgets, and its
// answer is read only after the press or tap that ends it.
class Dialogos : public kit::Pantallas {
protected:
    void TearDown() override {
        // Open dialogs go first and the event loop turns once more, so that pending tasks finish
        // while the base's screens and database still exist.
        DialogoBase::cerrarTodos();
        kit::girar();
        kit::Pantallas::TearDown();
    }

    // Waits until the dialog is visible, as its task may need a few turns of the event loop to
    // show it.
    DialogoBase* abierto(const char* nombre) {
        DialogoBase* d = nullptr;
        esperarQue([&] { return (d = dialogo(nombre)) != nullptr && d->isVisible(); });
        return d;
    }
    // Waits until the lookup finds nothing.
    bool cerrado(const char* nombre) {
        return esperarQue([&] { return dialogo(nombre) == nullptr; });
    }
    QString texto(const char* nombre) const {
        const auto* l = buscar<QLabel>(nombre);
        // A text no label shows, so a comparison fails readably when the label is missing and a
        // test can also ask for its absence.
        return l ? l->text() : QString("<none>");
    }
    // The tests read true where the tap closes the dialog and false where it stays open.
    bool tocarFuera() { return lumeron::tapOutsideModalDialog(arriba()->window()->windowHandle()); }
    // Taps the row of the picker's list that shows texto.
    void tocarFila(const char* lista, const QString& texto) {
        auto* v = buscar<QListView>(lista);
        // Ends only this helper and not the test that called it; such a check also needs a
        // function that returns void.
        ASSERT_NE(v, nullptr);
        for (int i = 0; i < v->model()->rowCount(); ++i) {
            const QModelIndex ix = v->model()->index(i, 0);
            // Part of the text is enough and the first row that has it wins: "#999" finds its
            // order whatever else the row says.
            if (!ix.data().toString().contains(texto)) continue;
            // A row out of view has its rectangle outside the viewport, where the click would miss
            // it.
            v->scrollTo(ix);
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(ix).center());
            return;
        }
        FAIL() << "no row " << texto.toStdString();
    }
    // The user entrarComo signs in; null until the list of users has arrived.
    std::shared_ptr<Usuario> yo() const { return usuarioPorNombre("ana"); }
    static std::shared_ptr<Usuario> usuarioPorNombre(const QString& n) {
        for (const auto& u : listaUsuarios)
            if (u->nombre == n) return u;
        return nullptr;
    }
    // The first photo slot of a machine ("maq") or a mould ("mol").
    void ponerFoto(const QString& tipo, const QString& clave) {
        // The id joins type, key and slot: a machine M-01 gives maq_M-01_0. That is why a change
        // of name or code has to move photos as well.
        poner("fotos", Nube::_idFoto(tipo, clave, 0),
              docstore::Map{{"tipo", tipo}, {"codigo", clave}, {"indice", std::int64_t(0)}, {"datos", "aGk="}});
    }
};

// The delivered order, mould and material come from the call and are locked; the order's own data
// only completes the rest.
TEST_F(Dialogos, TheSetUpFormShowsWhatTheStockOutDeliveredLocked) {
    poner("maquinas", "M-01", kit::doc(*kit::maquina("M-01")));
    auto k = kit::molde("AB0001", "Cap");
    k->numeroMolde = "17";
    poner("moldes", "AB0001", kit::doc(*k));
    poner("materiales", "PC0001", kit::doc(*kit::material("PC0001", "PC", "2405")));
    auto o = kit::orden("ORD-1", "123");
    o->cliente = "Acme";
    o->cantidadPiezas = 1000;
    poner("ordenes", "ORD-1", kit::doc(*o));
    poner("ordenes", "ORD-2", kit::doc(*kit::orden("ORD-2", "999")));
    entrarComo();
    // Mould and order are passed with spaces around them and must still match. The task is not
    // waited for here, since nobody has answered its dialog yet.
    auto t = configurarMaquinaDesdeSalida(arriba(), maquinaPorNombre("M-01"), yo(), materiales.first(),
                                          moldePorCodigo("AB0001"), " AB0001 ", false, " 123 ", 40);
    DialogoBase* d = abierto("dialogoConfiguracion");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(texto("tituloDialogo"), "Mark M-01 in use");
    auto* orden = buscar<QLineEdit>("campoOrdenConfiguracion");
    EXPECT_EQ(orden->text(), "123");
    EXPECT_TRUE(orden->isReadOnly());
    EXPECT_EQ(texto("ordenBloqueada"), "Delivered in the stock out - locked");
    auto* molde = buscar<QComboBox>("campoMoldeConfiguracion");
    EXPECT_FALSE(molde->isEnabled());
    EXPECT_EQ(molde->currentText(), "AB0001 - Cap (Mold # 17)");
    EXPECT_EQ(molde->itemText(0), "No mold");
    EXPECT_EQ(buscar<QLineEdit>("campoMaterialConfiguracion")->text(), "PC0001 - PC 2405");
    EXPECT_TRUE(buscar<QLineEdit>("campoMaterialConfiguracion")->isReadOnly());
    EXPECT_EQ(buscar<QLineEdit>("campoRequerido")->text(), "40");
    // The mould was found, so there is no notice that a new one will be created.
    EXPECT_EQ(texto("moldeNuevo"), "<none>");

    // The picker: another order is refused, the delivered one fills the form.
    pulsar("botonBuscarOrden");
    ASSERT_NE(abierto("dialogoElegirOrden"), nullptr);
    tocarFila("listaOrden", "#999");
    // The picker closes even when its choice is refused; the refusal appears on the form below it,
    // which is d.
    ASSERT_TRUE(cerrado("dialogoElegirOrden"));
    EXPECT_EQ(d->error(), "That is not the order delivered in the stock out (#123). The delivered order, material and "
                          "mold are locked.");
    pulsar("botonBuscarOrden");
    ASSERT_NE(abierto("dialogoElegirOrden"), nullptr);
    tocarFila("listaOrden", "#123");
    ASSERT_TRUE(cerrado("dialogoElegirOrden"));
    // The right order also clears the error left by the wrong one.
    EXPECT_TRUE(d->error().isEmpty());
    EXPECT_EQ(buscar<QLineEdit>("campoCliente")->text(), "Acme");
    EXPECT_EQ(buscar<QLineEdit>("campoPiezas")->text(), "1000");
    // Still the 40 delivered, although the order has just filled in 1000 pieces: the pick does not
    // work the quantity out again.
    EXPECT_EQ(buscar<QLineEdit>("campoRequerido")->text(), "40");

    pulsar("botonMarcarEnUso");
    EXPECT_TRUE(kit::resultado(t));
    EXPECT_TRUE(maquinaPorNombre("M-01")->enUso);
    EXPECT_EQ(ordenPorNumero("123")->estado, "Running");
    // Still the two stored at the start: " 123 " was matched to ORD-1 and did not create a third.
    EXPECT_EQ(listaOrdenes.size(), 2);

    // Then running or paused: a tap outside leaves it running.
    auto p = preguntarCorriendoOPausa(arriba(), maquinaPorNombre("M-01"));
    ASSERT_NE(abierto("dialogoCorriendoOPausa"), nullptr);
    EXPECT_EQ(texto("tituloDialogo"), "Machine M-01 is set up");
    // Not the default button, so a stray Enter does not pause the machine.
    EXPECT_FALSE(buscar<QPushButton>("botonPausada")->isDefault());
    EXPECT_TRUE(tocarFuera());
    // True stands for running.
    EXPECT_TRUE(kit::resultado(p));
}

TEST_F(Dialogos, AMouldTextThatNamesNoMouldIsShownNewAndACancelSetsNothingUp) {
    poner("maquinas", "M-01", kit::doc(*kit::maquina("M-01")));
    poner("materiales", "PC0001", kit::doc(*kit::material("PC0001", "PC")));
    entrarComo();
    // No mould is passed, only the text "Tapa 38", and a required quantity of 0.
    auto t = configurarMaquinaDesdeSalida(arriba(), maquinaPorNombre("M-01"), yo(), materiales.first(), nullptr,
                                          "Tapa 38", false, "5", 0);
    ASSERT_NE(abierto("dialogoConfiguracion"), nullptr);
    EXPECT_EQ(texto("moldeNuevo"), "Mold: Tapa 38 (new: it will be created on this machine)");
    // The new mould is announced by the label alone; the list has no entry for it.
    EXPECT_EQ(buscar<QComboBox>("campoMoldeConfiguracion")->currentText(), "No mold");
    // A quantity of 0 leaves the field empty, where 40 was written out in the test before.
    EXPECT_TRUE(buscar<QLineEdit>("campoRequerido")->text().isEmpty());
    EXPECT_TRUE(tocarFuera());
    EXPECT_FALSE(kit::resultado(t));
    EXPECT_FALSE(maquinaPorNombre("M-01")->enUso);
    // The announced mould is created only with the set-up itself, so a cancel leaves none behind.
    EXPECT_TRUE(listaMoldes.isEmpty());
}

TEST_F(Dialogos, TheWatcherIsChosenOrTheQuestionCancelledNeverDismissedByATap) {
    poner("usuarios", "vic", kit::usuarioDoc("vic", "1", "Operator"));
    poner("usuarios", "Bea", kit::usuarioDoc("Bea", "1", "Operator"));
    entrarComo();
    auto t = elegirVigilante78(arriba());
    ASSERT_NE(abierto("dialogoVigilante"), nullptr);
    EXPECT_EQ(texto("textoVigilante"), "An automatic machine needs a watcher");
    // The form above takes a tap outside as a cancel; this question does not, and stays open until
    // someone is chosen or Cancel is pressed.
    EXPECT_FALSE(tocarFuera());
    ASSERT_NE(dialogo("dialogoVigilante"), nullptr);
    const auto* lista = buscar<QListView>("listaVigilantes");
    // Two rows for three users: ana is signed in but is not an Operator.
    ASSERT_EQ(lista->model()->rowCount(), 2);
    EXPECT_EQ(lista->model()->index(0, 0).data().toString(), "Bea");  // upper case first
    tocarFila("listaVigilantes", "vic");
    EXPECT_EQ(kit::resultado(t), QString("vic"));

    // Nobody to watch it: the notice, and only Cancel.
    listaUsuarios = {yo()};
    auto u = elegirVigilante78(arriba());
    ASSERT_NE(abierto("dialogoVigilante"), nullptr);
    EXPECT_EQ(texto("sinVigilantes"), "There are no users with the Operator role to watch it.");
    pulsar("botonCancelar");
    // An empty answer tells a cancel from a chosen name.
    EXPECT_EQ(kit::resultado(u), std::nullopt);
}

TEST_F(Dialogos, ASharedRunNeedsTheFirstMatchingUserToBeAnAdministrator) {
    // This Editor and the Admin after it share name and password once spaces and case are set
    // aside. The Editor comes first in the list, so "jefe" with 0042 meets the wrong role and is
    // refused; the search does not go on to the Admin.
    poner("usuarios", "ed", kit::usuarioDoc(" Jefe ", "0042", "Editor"));
    poner("usuarios", "jefe2", kit::usuarioDoc("JEFE", "0042", "Admin"));
    poner("usuarios", "rosa", kit::usuarioDoc("Rosa", "r1", "Super Admin"));
    entrarComo("Editor");
    auto t = autorizarOrdenCompartida(arriba(), "900", "M-02");
    DialogoBase* d = abierto("dialogoOrdenCompartida");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(texto("textoOrdenCompartida"), "Order #900 is already running on M-02. Only a supervisor or "
                                             "administrator can authorize running it on two machines at the same time.");
    // Goes with the Enter check below: authorising takes a press of the button itself.
    EXPECT_FALSE(buscar<QPushButton>("botonAutorizar")->isDefault());
    const QString error = "Wrong user or password, or that user is not an administrator";
    // The second pair fails on its password: "r1 " is not "r1". Names are compared without spaces
    // at the ends or case, passwords exactly as typed.
    for (auto [usuario, clave] : {std::pair{"jefe", "0042"}, {"rosa", "r1 "}}) {
        escribir("campoUsuarioSupervisor", usuario);
        escribir("campoClaveSupervisor", clave);
        pulsar("botonAutorizar");
        EXPECT_EQ(d->error(), error) << usuario;
    }
    // Enter in the password field authorises nothing.
    escribir("campoClaveSupervisor", "r1");
    QTest::keyClick(buscar<QLineEdit>("campoClaveSupervisor"), Qt::Key_Return);
    kit::girar();
    ASSERT_NE(dialogo("dialogoOrdenCompartida"), nullptr);
    escribir("campoUsuarioSupervisor", " ROSA ");
    pulsar("botonAutorizar");
    // The answer is the name as stored, not " ROSA " as typed.
    EXPECT_EQ(kit::resultado(t), QString("Rosa"));
}

TEST_F(Dialogos, MovingAMouldIsAskedAndEnterSaysNo) {
    entrarComo();
    auto k = kit::molde("CD0001", "Lid", "On machine", "M-02");
    auto sin = confirmarTransferenciaMolde70(arriba(), kit::molde("AB0001"), "M-01");
    EXPECT_TRUE(kit::resultado(sin));  // in its rack: nothing to ask
    auto t = confirmarTransferenciaMolde70(arriba(), k, "M-01");
    ASSERT_NE(abierto("dialogoPregunta"), nullptr);
    EXPECT_EQ(buscar<QPushButton>("botonSi")->text(), "Transfer mold to machine M-01");
    // The key goes to the dialog and not to a button, so it shows what Enter does by default: the
    // mould stays where it is.
    QTest::keyClick(dialogo("dialogoPregunta"), Qt::Key_Return);
    EXPECT_FALSE(kit::resultado(t));
}

TEST_F(Dialogos, TheMachineDialogNewAndARenameThatMovesTheDocumentAndPhotos) {
    auto m = kit::maquina("M-01");
    // Set here so that the rename has something to lose: the moved document must still have it at
    // the end.
    m->modoTrabajo = "automatica";
    poner("maquinas", "M-01", kit::doc(*m));
    ponerFoto("maq", "M-01");
    auto o = kit::orden("ORD-1", "123", "Running", "M-01");
    poner("ordenes", "ORD-1", kit::doc(*o));
    entrarComo();
    // The photo has to be in memory before the rename, which moves the photos along with the
    // machine.
    ASSERT_TRUE(esperarQue([] { return maquinaPorNombre("M-01")->fotos.size() == 1 && Nube::_fotosRecibidas; }));

    // New: an administrator picks the work mode; a name taken in another case is refused.
    auto nuevo = dialogoMaquina(arriba(), nullptr, yo());
    DialogoBase* d = abierto("dialogoMaquina");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(texto("tituloDialogo"), "New Machine");
    EXPECT_EQ(texto("agregadoPor"), "Added by: ana (automatic, cannot be changed)");
    // Refused although it differs in case and has a space in front. The dialog stays open after
    // each error, so d remains good for the next attempts.
    escribir("campoNombreMaquina", " m-01");
    pulsar("botonGuardar");
    EXPECT_EQ(d->error(), "That machine already exists");
    escribir("campoNombreMaquina", "");
    pulsar("botonGuardar");
    EXPECT_EQ(d->error(), "Number / name is required");
    // Stored as M-05, without the spaces and in upper case.
    escribir("campoNombreMaquina", " m-05 ");
    escribir("campoCapacidad", "250");
    // Entry 1 is the automatic mode, as the stored "automatica" shows below.
    buscar<QComboBox>("campoModoTrabajo")->setCurrentIndex(1);
    pulsar("botonGuardar");
    ASSERT_TRUE(kit::terminar(nuevo));
    auto doc5 = esperarDoc("maquinas", [](const docstore::Map& x) { return x.value("nombre").toString() == "M-05"; });
    ASSERT_TRUE(doc5);
    EXPECT_EQ(doc5->value("modoTrabajo").toString(), "automatica");
    EXPECT_EQ(doc5->value("capacidadToneladas").toDouble(), 250);
    EXPECT_EQ(listaMaquinas.last()->nombre, "M-05");

    // Edit from the machine detail, renamed.
    mostrar(nuevaPantallaDetalleMaquina(maquinaPorNombre("M-01"), yo()));
    pulsar("accionEditarMaquina");
    ASSERT_NE(d = abierto("dialogoMaquina"), nullptr);
    EXPECT_EQ(texto("tituloDialogo"), "Edit Machine");
    EXPECT_EQ(buscar<QComboBox>("campoModoTrabajo")->currentIndex(), 1);
    escribir("campoNombreMaquina", "m-02");
    pulsar("botonGuardar");
    ASSERT_TRUE(cerrado("dialogoMaquina"));
    // The name is the document's id, so a rename writes a new document and deletes the old one.
    // Both halves are waited for, since either may arrive first.
    ASSERT_TRUE(esperarQue([&] { return leer("maquinas", "M-02").has_value() && !leer("maquinas", "M-01"); }));
    // The photo's id contains the name and moves in the same way, from maq_M-01_0 to maq_M-02_0.
    EXPECT_TRUE(esperarQue([&] { return leer("fotos", "maq_M-02_0").has_value() && !leer("fotos", "maq_M-01_0"); }));
    EXPECT_EQ(leer("maquinas", "M-02")->value("modoTrabajo").toString(), "automatica");
    EXPECT_EQ(leer("ordenes", "ORD-1")->value("maquina").toString(), "M-01");  // others keep the old name
    EXPECT_EQ(arriba()->property("maquina").toString(), "M-02");  // the detail shows the new name
}

TEST_F(Dialogos, TheWorkModeIsForAdministratorsAndLockedWhileInUse) {
    // The order number makes it a machine in use, which is what locks the mode.
    poner("maquinas", "M-01", kit::doc(*kit::maquina("M-01", "123")));
    entrarComo();
    auto t = dialogoMaquina(arriba(), maquinaPorNombre("M-01"), yo());
    ASSERT_NE(abierto("dialogoMaquina"), nullptr);
    // An administrator sees the mode, but disabled and with the reason beside it; the Editor
    // further down does not get the field at all.
    EXPECT_FALSE(buscar<QComboBox>("campoModoTrabajo")->isEnabled());
    EXPECT_EQ(texto("modoBloqueado"),
              "Locked: finish the job or release the machine before changing the work mode");
    pulsar("botonCancelar");
    ASSERT_TRUE(kit::terminar(t));
    // Only passed to the dialog; ana is still the one signed in.
    auto editor = kit::usuario("ed", "1", "Editor");
    auto u = dialogoMaquina(arriba(), maquinaPorNombre("M-01"), editor);
    ASSERT_NE(abierto("dialogoMaquina"), nullptr);
    EXPECT_EQ(buscar<QComboBox>("campoModoTrabajo"), nullptr);
    // For a machine that exists this names who added it, not the ed who has it open.
    EXPECT_EQ(texto("agregadoPor"), "Added by: ana (automatic, cannot be changed)");
    pulsar("botonCancelar");
    ASSERT_TRUE(kit::terminar(u));
}

TEST_F(Dialogos, TheMouldDialogAndAChangeOfCode) {
    auto a = kit::molde("CA0001", "Cap 38mm");
    poner("moldes", "CA0001", kit::doc(*a));
    ponerFoto("mol", "CA0001");
    auto b = kit::molde("AB/7", "Lid", "Maintenance");
    // The code has a slash, which separates the parts of a path, so its document is stored under
    // AB-7 while the code inside stays AB/7.
    poner("moldes", "AB-7", kit::doc(*b));
    ponerFoto("mol", "AB/7");
    entrarComo();
    ASSERT_TRUE(esperarQue([] { return moldePorCodigo("CA0001")->fotos.size() == 1 && Nube::_fotosRecibidas; }));

    auto nuevo = dialogoMolde(arriba(), nullptr, yo());
    DialogoBase* d = abierto("dialogoMolde");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(texto("tituloDialogo"), "New Mold");
    EXPECT_EQ(buscar<QComboBox>("campoEstadoMolde")->currentText(), "In rack");
    escribir("campoNombreMolde", "Cap 40mm");
    // Taken already as CA0001: codes are compared without regard to case.
    escribir("campoCodigoMolde", "ca0001");
    pulsar("botonGuardar");
    EXPECT_EQ(d->error(), "That code already exists");
    // With no code the dialog makes one: CA0001 exists, so the next is CA0002.
    escribir("campoCodigoMolde", "");
    pulsar("botonGuardar");
    ASSERT_TRUE(kit::terminar(nuevo));
    ASSERT_TRUE(esperarQue([&] { return leer("moldes", "CA0002").has_value(); }));

    // Its code emptied: a new automatic code, the document and photos under it.
    auto cambio = dialogoMolde(arriba(), moldePorCodigo("CA0001"), yo());
    ASSERT_NE(abierto("dialogoMolde"), nullptr);
    EXPECT_EQ(texto("tituloDialogo"), "Edit Mold");
    escribir("campoCodigoMolde", "");
    pulsar("botonGuardar");
    ASSERT_TRUE(kit::terminar(cambio));
    EXPECT_TRUE(esperarQue([&] {
        // CA0002 went to the mould just created, so this one becomes CA0003 and does not get its
        // old number back. Two documents are written and two deleted, and the wait covers all
        // four.
        return leer("moldes", "CA0003") && !leer("moldes", "CA0001") && leer("fotos", "mol_CA0003_0") &&
               !leer("fotos", "mol_CA0001_0");
    }));

    // AB/7 to AB-7: one document for both codes, which stays with its photo.
    auto mismo = dialogoMolde(arriba(), moldePorCodigo("ab/7"), yo());
    ASSERT_NE(abierto("dialogoMolde"), nullptr);
    EXPECT_EQ(buscar<QComboBox>("campoEstadoMolde")->currentText(), "Maintenance");
    escribir("campoCodigoMolde", "AB-7");
    pulsar("botonGuardar");
    ASSERT_TRUE(kit::terminar(mismo));
    // The document existed before the save, so its presence proves nothing; the code inside it
    // does.
    ASSERT_TRUE(esperarQue([&] { return leer("moldes", "AB-7") && leer("moldes", "AB-7")->value("codigo").toString() == "AB-7"; }));
    // Old and new code share the id AB-7. Treating this as a move would delete the very document
    // just written, and the 500 ms give such a deletion time to show.
    kit::avanzar(500);
    EXPECT_TRUE(leer("moldes", "AB-7").has_value());
    EXPECT_TRUE(leer("fotos", "mol_AB-7_0").has_value());
}

TEST_F(Dialogos, AMachineIsDeletedFromItsDetailByAnAdministrator) {
    poner("maquinas", "M-01", kit::doc(*kit::maquina("M-01", "123")));
    ponerFoto("maq", "M-01");
    // A running order on the machine, to see that the deletion does not reach it.
    poner("ordenes", "ORD-1", kit::doc(*kit::orden("ORD-1", "123", "Running", "M-01")));
    poner("usuarios", "ed", kit::usuarioDoc("ed", "2", "Editor"));
    entrarComo();
    ASSERT_TRUE(esperarQue([] { return Nube::_fotosRecibidas; }));
    // Who is offered what.
    for (auto [rol, editar, borrar] : {std::tuple{"Editor", true, false}, {"Operator", false, false}, {"Admin", true, true}}) {
        auto* p = nuevaPantallaDetalleMaquina(maquinaPorNombre("M-01"), kit::usuario("x", "1", rol));
        EXPECT_EQ(p->findChild<QToolButton*>("accionEditarMaquina") != nullptr, editar) << rol;
        EXPECT_EQ(p->findChild<QToolButton*>("accionEliminarMaquina") != nullptr, borrar) << rol;
        // These screens are never handed to mostrar, so the test deletes them itself.
        delete p;
    }
    // Kept to check that deleting closes the detail and returns to this very screen.
    QWidget* principal = arriba();
    mostrar(nuevaPantallaDetalleMaquina(maquinaPorNombre("M-01"), yo()));
    pulsar("accionEliminarMaquina");
    ASSERT_NE(abierto("dialogoPregunta"), nullptr);
    EXPECT_EQ(buscar<QLabel>("textoPregunta")->text(),
              "Are you sure you want to delete \"M-01\"?\n\nThis will permanently delete the machine. This cannot be undone.");
    // The deletion cannot be undone, so Enter must not confirm it.
    EXPECT_FALSE(buscar<QPushButton>("botonSi")->isDefault());
    pulsar("botonSi");
    DialogoBase* cred = abierto("dialogoCredencialAdmin");
    ASSERT_NE(cred, nullptr);
    // The password is right and the role is not: an Editor is refused with the same words as a
    // wrong password.
    escribir("campoUsuarioAdmin", "ed");
    escribir("campoClaveAdmin", "2");
    pulsar("botonConfirmarEliminar");
    EXPECT_EQ(cred->error(), "Wrong administrator user or password");
    // The name passes with spaces and in upper case, as in the shared order's question.
    escribir("campoUsuarioAdmin", " ANA ");
    escribir("campoClaveAdmin", "1");
    pulsar("botonConfirmarEliminar");
    ASSERT_TRUE(esperarQue([&] { return arriba() == principal; }));
    // The photo is a document apart, so its deletion is waited for along with the machine's.
    EXPECT_TRUE(esperarQue([&] { return !leer("maquinas", "M-01") && !leer("fotos", "maq_M-01_0"); }));
    EXPECT_EQ(maquinaPorNombre("M-01"), nullptr);
    // The order goes on as Running and still names M-01, though that machine is gone.
    EXPECT_EQ(leer("ordenes", "ORD-1")->value("estado").toString(), "Running");
    EXPECT_EQ(leer("ordenes", "ORD-1")->value("maquina").toString(), "M-01");
}

}  // namespace
