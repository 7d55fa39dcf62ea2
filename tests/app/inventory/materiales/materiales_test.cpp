// The materials tab as a person uses it, and the material dialog.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QListView>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "almacen.h"
#include "entorno.h"
#include "inventory/inventario.h"
#include "inventory/materiales/dialogo_material.h"
#include "ui/avisos.h"

namespace {

using kit::esperarQue;
using prueba::Almacen;
using Zona = Almacen::Zona;

// Both photos used here have the same 300 by 200 size, so they differ only in colour.
QByteArray png(Qt::GlobalColor color) { return prueba::png(color, 300, 200); }

// Adds two helpers to the shared fixture: a catalog of predictable records, and the message shown
// by the open dialog.
class Materiales : public Almacen {
protected:
    // Odd numbers are ABS and even ones PP, with the number as grade and 100 plus the number as
    // quantity: 1 gives MA0001, ABS 1 with 101, and 2 gives MA0002, PP 2 with 102. The counts,
    // names and sums expected in the tests rest on this pattern.
    void ponerVarios(int n) {
        for (int i = 1; i <= n; ++i) {
            // The number is padded with zeros to four digits, so 7 gives MA0007 and sorting the
            // codes as text keeps them in number order up to 9999.
            const QString c = QStringLiteral("MA%1").arg(i, 4, 10, QLatin1Char('0'));
            poner("materiales/" + c, prueba::materialDoc(c, i % 2 ? "ABS" : "PP", QString::number(i), 100 + i));
        }
    }
    QString error() const {
        // The loop returns on its first pass, so just the first open dialog is asked. An empty
        // answer may also mean that no dialog is open.
        for (auto* d : DialogoBase::abiertos()) return d->error();
        return {};
    }
};

TEST_F(Materiales, LaBusquedaSobreviveALasInstantaneasConSuTextoFocoYCursor) {
    ponerVarios(40);
    entrarComo();
    ASSERT_EQ(pestana()->modelo()->rowCount(), 40);
    QLineEdit* campo = pestana()->busqueda();
    campo->setFocus();
    QTest::keyClicks(campo, "ab");
    EXPECT_EQ(principal()->_busqueda, "ab");
    // Lower case "ab" matches the 20 odd records, all ABS; neither PP nor the MA codes contain it.
    EXPECT_EQ(pestana()->modelo()->rowCount(), 20);
    // Rewriting the text of a QLineEdit puts its cursor at the end, here 2. A cursor left at 1
    // therefore shows that the field was not refilled with the same text.
    campo->setCursorPosition(1);
    // Another computer adds an ABS: the list follows, the field is untouched.
    poner("materiales/MA0099", prueba::materialDoc("MA0099", "ABS", "X", 5));
    // 20 matches plus the new ABS make 21. Had the snapshot dropped the filter, the count would be
    // 41.
    ASSERT_TRUE(esperarQue([&] { return pestana()->modelo()->rowCount() == 21; }));
    EXPECT_EQ(pestana()->busqueda(), campo);
    EXPECT_EQ(campo->text(), "ab");
    EXPECT_TRUE(campo->hasFocus());
    EXPECT_EQ(campo->cursorPosition(), 1);

    // The list keeps its place too.
    auto* borrar = campo->findChild<QAction*>("borrarBusqueda");
    ASSERT_TRUE(borrar && borrar->isVisible());
    borrar->trigger();
    EXPECT_EQ(principal()->_busqueda, "");
    EXPECT_FALSE(borrar->isVisible());
    QScrollBar* barra = pestana()->vista()->verticalScrollBar();
    // The scroll bar limits the value to its range, so the place reached is read back instead of
    // assuming 900. It must be above 0, or a list that jumped to the top would pass too.
    barra->setValue(900);
    const int antes = barra->value();
    ASSERT_GT(antes, 0);
    poner("materiales/MA0100", prueba::materialDoc("MA0100", "PC", "Y", 5));
    // With the search cleared the whole catalog counts: the first 40, MA0099 and MA0100.
    ASSERT_TRUE(esperarQue([&] { return pestana()->modelo()->rowCount() == 42; }));
    EXPECT_EQ(barra->value(), antes);

    QTest::keyClicks(campo, "zzz");
    EXPECT_TRUE(arriba()->findChild<QLabel*>("sinMateriales")->isVisible());
    EXPECT_FALSE(pestana()->vista()->isVisible());
}

// A stock in with the keyboard alone, from the search field: Tab onto the card, Tab onto its
// Stock In, Enter, the quantity, Enter. Shift+Tab goes back over the buttons to the card.
TEST_F(Materiales, UnaEntradaSoloConElTeclado) {
    ponerVarios(3);
    entrarComo();
    QLineEdit* campo = pestana()->busqueda();
    QListView* vista = pestana()->vista();
    // Without an active window QApplication::focusWidget() is null and the keys below would have
    // nowhere to go, so activation is awaited before the focus is set.
    arriba()->window()->activateWindow();
    ASSERT_TRUE(esperarQue([&] { return QApplication::activeWindow() == arriba()->window(); }));
    campo->setFocus(Qt::OtherFocusReason);
    // The focus widget is looked up again at each key, so a key that moves the focus decides where
    // the next one lands.
    auto tecla = [](int k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
        kit::girar();
    };
    tecla(Qt::Key_Tab);
    ASSERT_TRUE(vista->hasFocus());
    const QModelIndex primera = pestana()->modelo()->index(0);
    ASSERT_EQ(vista->currentIndex(), primera);
    // -1 means that the card itself has the keyboard; 0 and 1 are its buttons from the first on,
    // the order the accessible children follow too.
    EXPECT_EQ(pestana()->tarjeta()->botonEnFoco(primera), -1);
    tecla(Qt::Key_Tab);
    EXPECT_EQ(pestana()->tarjeta()->botonEnFoco(primera), 0);
    tecla(Qt::Key_Right);
    EXPECT_EQ(pestana()->tarjeta()->botonEnFoco(primera), 1);
    // Shift+Tab can arrive as Tab with Shift or as Backtab, so one step back uses each form: from
    // button 1 to 0, then from 0 to the card.
    tecla(Qt::Key_Tab, Qt::ShiftModifier);
    tecla(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(pestana()->tarjeta()->botonEnFoco(primera), -1);
    EXPECT_TRUE(vista->hasFocus());
    tecla(Qt::Key_Tab);
    tecla(Qt::Key_Return);
    ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoEntrada"); }));
    // The quantity field must have the focus as soon as the dialog opens, since the digits are
    // typed without a click.
    EXPECT_EQ(QApplication::focusWidget(), buscar<QLineEdit>("campoCantidad"));
    QTest::keyClicks(QApplication::focusWidget(), "12.5");
    tecla(Qt::Key_Return);
    ASSERT_TRUE(esperarQue([&] {
        // MA0001 starts at 101, and 101 + 12.5 = 113.5. A missing record reads as an empty map,
        // hence 0, and the wait goes on.
        return leer("materiales", "MA0001").value_or(docstore::Map{}).value("cantidad").toDouble() == 113.5;
    }));
    // Down the list, the keyboard is on the next card itself.
    ASSERT_TRUE(esperarQue([&] { return DialogoBase::abiertos().isEmpty(); }));
    kit::avanzar(500);
    arriba()->window()->activateWindow();
    ASSERT_TRUE(esperarQue([&] { return QApplication::activeWindow() == arriba()->window(); }));
    vista->setFocus(Qt::OtherFocusReason);
    tecla(Qt::Key_Down);
    EXPECT_EQ(vista->currentIndex().row(), 1);
    EXPECT_EQ(pestana()->tarjeta()->botonEnFoco(vista->currentIndex()), -1);
}

// What a screen reader finds: each card an item named by what it shows, its box the card drawn;
// its buttons as buttons with their names and places, pressed by their action; the card's own
// actions open it; the magnifier in the search field is no button.
TEST_F(Materiales, UnLectorDePantallaVeLasTarjetasYSusBotones) {
    ponerVarios(3);
    entrarComo();
    QListView* vista = pestana()->vista();
    QAccessibleInterface* lista = QAccessible::queryAccessibleInterface(vista);
    ASSERT_TRUE(lista);
    EXPECT_EQ(lista->role(), QAccessible::List);
    ASSERT_EQ(lista->childCount(), 3);
    // Accessible rectangles are in screen coordinates while the card's zones are in those of the
    // viewport. Only the corner is moved; the size stays.
    const auto global = [&](const QRect& r) { return QRect(vista->viewport()->mapToGlobal(r.topLeft()), r.size()); };
    for (int fila : {0, 2}) {  // the last card's row also holds the room under it
        QAccessibleInterface* carta = lista->child(fila);
        ASSERT_TRUE(carta);
        // The expected places come from the card's own layout function with the view's font, so
        // the test holds no pixel numbers.
        const auto z = TarjetaMaterial::zonas(vista->visualRect(pestana()->modelo()->index(fila)), true, vista->font());
        EXPECT_EQ(carta->role(), QAccessible::ListItem);
        EXPECT_TRUE(carta->text(QAccessible::Name).startsWith(fila ? "ABS 3, MA0003 - A-1" : "ABS 1, MA0001 - A-1"))
            << qPrintable(carta->text(QAccessible::Name));
        EXPECT_EQ(carta->rect(), global(z.caja));
        ASSERT_EQ(carta->childCount(), 2);
        EXPECT_EQ(carta->child(0)->role(), QAccessible::Button);
        EXPECT_EQ(carta->child(0)->text(QAccessible::Name), "Stock In");
        EXPECT_EQ(carta->child(0)->rect(), global(z.entrada));
        EXPECT_EQ(carta->child(1)->text(QAccessible::Name), "Stock Out");
        EXPECT_EQ(carta->child(1)->rect(), global(z.salida));
        // Looking up a child's index must undo child(), for a card in the list as for a button in
        // its card.
        EXPECT_EQ(lista->indexOfChild(carta), fila);
        EXPECT_EQ(carta->indexOfChild(carta->child(1)), 1);
        // The difference between the card's screen and viewport positions turns the button's x
        // into a screen x: with the box at 8 in the viewport and 108 on screen, 100 is added. A
        // point over a button must find the button, not the card around it.
        EXPECT_EQ(lista->childAt(z.salida.center().x() + carta->rect().x() - z.caja.x(),
                                 global(z.salida).center().y()),
                  carta->child(1));
    }
    // Row 1 is PP 2 and its second child is Stock Out, which is why the dialog's title names both.
    QAccessibleInterface* salida = lista->child(1)->child(1);
    ASSERT_TRUE(salida->actionInterface());
    salida->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoSalida"); }));
    EXPECT_EQ(buscar<QLabel>("tituloDialogo")->text(), "Stock Out - PP 2");
    pulsar("botonCancelar");
    ASSERT_TRUE(esperarQue([&] { return DialogoBase::abiertos().isEmpty(); }));

    QAccessibleInterface* carta = lista->child(0);
    EXPECT_TRUE(carta->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    carta->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    ASSERT_TRUE(esperarQue([&] { return en("PantallaDetalle"); }));
    nav()->cerrar(arriba());
    ASSERT_TRUE(esperarQue([&] { return en("PantallaInventario"); }));

    for (QAction* a : pestana()->busqueda()->actions()) {
        // An action in a line edit is associated with the field and also with the small widget
        // that shows its icon. The field is skipped, and so is the clear action, which is a real
        // button.
        for (QObject* o : a->associatedObjects()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w == pestana()->busqueda()) continue;
            QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
            if (a->objectName() == "borrarBusqueda") continue;
            EXPECT_NE(i->role(), QAccessible::Button);
            EXPECT_TRUE(i->state().invisible);
        }
    }
}

TEST_F(Materiales, QuienNoEditaVeLasTarjetasSinBotonesYLasAbre) {
    // The quantity 10 lies under the 20 given beside it, and the text expected for the card says
    // LOW STOCK.
    poner("materiales/AB0001", prueba::materialDoc("AB0001", "ABS", "750", 10, 20));
    entrarComo("Viewer");
    EXPECT_FALSE(pestana()->tarjeta()->puedeEditar);
    // The button must not exist at all for this role; a hidden or disabled one would still be
    // found here.
    EXPECT_EQ(arriba()->findChild<QWidget*>("botonNuevoMaterial"), nullptr);
    EXPECT_EQ(pestana()->modelo()->index(0).data(Qt::AccessibleTextRole).toString(),
              "ABS 750, LOW STOCK, AB0001 - A-1, 10 lb");
    pulsarTarjeta(0, Zona::Tarjeta);
    ASSERT_TRUE(esperarQue([&] { return en("PantallaDetalle"); }));
    kit::avanzar(400);
    nav()->pop();
    ASSERT_TRUE(esperarQue([&] { return en("PantallaInventario"); }));

    // The floor opens a material it could not resolve: a notice, and no screen.
    auto t = abrirFichaMaterial(principal(), nullptr, principal()->usuario());
    ASSERT_TRUE(kit::terminar(t));
    EXPECT_EQ(Avisos::ultimo(), "That material is not in the catalog");
    EXPECT_TRUE(en("PantallaInventario"));
}

TEST_F(Materiales, LasMiniaturasSeDecodificanUnaVezMientrasLaFotoEsLaMisma) {
    poner("materiales/AB0001", prueba::materialDoc("AB0001", "ABS", "750", 10));
    entrarComo();
    // The photo is set on the record in memory, not in the database, so reconstruir() stands in
    // for the snapshot.
    materiales.first()->fotos = {png(Qt::darkCyan)};
    principal()->reconstruir();
    // grab() makes the view paint, and painting is what asks for the thumbnail. The count has to
    // be read after it.
    pestana()->vista()->grab();
    EXPECT_EQ(pestana()->miniaturas().decodificadas(), 1);
    for (int i = 0; i < 3; ++i) {
        principal()->reconstruir();
        pestana()->vista()->grab();
    }
    // A new record with the same bytes (a snapshot) is no new photo either.
    auto otro = std::make_shared<MaterialAlmacen>(*materiales.first());
    // The list now holds another object, so a cache that went by the record's address would decode
    // again and count 2.
    materiales = {otro};
    principal()->reconstruir();
    pestana()->vista()->grab();
    EXPECT_EQ(pestana()->miniaturas().decodificadas(), 1);
    otro->fotos = {png(Qt::darkRed)};
    pestana()->vista()->grab();
    // One decode for each of the two photos. The last one needed no reconstruir(): painting alone
    // noticed the change.
    EXPECT_EQ(pestana()->miniaturas().decodificadas(), 2);
}

TEST_F(Materiales, MaterialNuevoConSusComprobacionesYElAvisoDeTemperatura) {
    poner("materiales/AB0001", prueba::materialDoc("AB0001", "ABS", "750", 10));
    entrarComo("Editor");
    pulsar("botonNuevoMaterial");
    ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoMaterial"); }));
    EXPECT_EQ(buscar<QLabel>("tituloDialogo")->text(), "New Material");
    EXPECT_EQ(buscar<QLabel>("agregadoPor")->text(), "Added by: ana (automatic, cannot be changed)");
    pulsar("botonGuardar");
    EXPECT_EQ(error(), "Name and Grade are required");
    escribir("campoNombre", " abs ");
    escribir("campoGrado", "750 ");
    pulsar("botonGuardar");
    // Spaces and case are ignored in the comparison: " abs " and "750 " meet the stored ABS 750.
    EXPECT_EQ(error(), "A material with that name and grade already exists");
    escribir("campoNombre", "  polycarbonate");
    escribir("campoGrado", "2805");
    escribir("campoCodigo", "ab0001");
    pulsar("botonGuardar");
    // The new name and grade pass the first check, so the code is compared next, again without
    // regard to case.
    EXPECT_EQ(error(), "A material with that code already exists");
    escribir("campoCodigo", "");
    escribir("campoStock", "1,200");
    pulsar("botonGuardar");
    // A thousands comma is refused rather than guessed at, as 1,200 could be read as 1200 or as
    // 1.2.
    EXPECT_EQ(error(), "Enter a valid quantity");
    escribir("campoStock", "1200");
    escribir("campoTemperatura", "180F");
    escribir("campoUbicacion", " B-2 ");
    pulsar("botonGuardar");
    // "180F" does not stop the save: the record is stored with a null temperature and the notice
    // follows. The record is therefore read while the notice is still open.
    ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoAviso"); }));
    EXPECT_EQ(buscar<QLabel>("tituloDialogo")->text(), "Drying temperature pending");
    EXPECT_TRUE(buscar<QLabel>("textoAviso")->text().startsWith("The material \"POLYCARBONATE 2805\" was saved without"));
    // With the code field left empty one is made from the name: POLYCARBONATE gives PO0001.
    const auto d = leer("materiales", "PO0001");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->value("nombre").toString(), "POLYCARBONATE");
    EXPECT_EQ(d->value("cantidad"), docstore::Value(1200.0));
    EXPECT_TRUE(d->value("tempSecado").isNull());
    EXPECT_EQ(d->value("ubicacion").toString(), "B-2");
    EXPECT_EQ(d->value("creadoPor").toString(), "ana");
    EXPECT_EQ(d->value("fecha").toString(), qclock::now().date().toString("yyyy-MM-dd"));
    pulsar("botonAceptar");
    ASSERT_TRUE(esperarQue([&] { return DialogoBase::abiertos().isEmpty(); }));
    EXPECT_EQ(materiales.last()->codigo, "PO0001");
}

TEST_F(Materiales, EditarSobreElRegistroDeAhoraYCambiarElCodigoMueveElDocumento) {
    poner("materiales/AB0001", prueba::materialDoc("AB0001", "ABS", "750", 100));
    entrarComo();
    auto tarea = dialogoMaterial(principal(), materiales.first(), principal()->usuario());
    ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoMaterial"); }));
    EXPECT_EQ(buscar<QLabel>("tituloDialogo")->text(), "Edit Material");
    EXPECT_EQ(buscar<QLabel>("agregadoPor")->text(), "Added by: ana (cannot be changed)");
    EXPECT_EQ(buscar<QLineEdit>("campoStock")->text(), "100");
    // A stock out elsewhere while the dialog is open.
    poner("materiales/AB0001", prueba::materialDoc("AB0001", "ABS", "750", 64));
    // The save must start after the new quantity has reached the local list, or the test would not
    // show which record the edit builds on.
    ASSERT_TRUE(esperarQue([&] { return materiales.first()->cantidad == 64; }));
    escribir("campoCodigo", " ab0002 ");
    escribir("campoNota", "keep dry");
    pulsar("botonGuardar");
    ASSERT_TRUE(kit::terminar(tarea));
    // The code is the document's id, so changing it means a new document and the removal of the
    // old one. Both are awaited.
    ASSERT_TRUE(esperarQue([&] { return leer("materiales", "AB0002") && !leer("materiales", "AB0001"); }));
    const auto d = leer("materiales", "AB0002");
    // The field still showed 100, but it was not touched, so the 64 written meanwhile must survive
    // the save.
    EXPECT_EQ(d->value("cantidad"), docstore::Value(64.0));
    EXPECT_EQ(d->value("nota").toString(), "keep dry");
    EXPECT_EQ(d->value("creadoPor").toString(), "ana");

    // Cancel writes nothing.
    auto otra = dialogoMaterial(principal(), materiales.first(), principal()->usuario());
    ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoMaterial"); }));
    escribir("campoNota", "x");
    pulsar("botonCancelar");
    ASSERT_TRUE(kit::terminar(otra));
    // A write sent by mistake gets time to arrive before the note is read again.
    kit::avanzar(200);
    EXPECT_EQ(leer("materiales", "AB0002")->value("nota").toString(), "keep dry");
}

}  // namespace
