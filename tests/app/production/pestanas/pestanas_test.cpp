// The floor's three tabs on the main screen as a person uses them, with the mouse, the keyboard
// and a screen reader, while another computer writes.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>

#include "core/sesion.h"
#include "pantallas.h"
#include "production/maquinas/pestana_maquinas_registro.h"
#include "production/moldes/pestana_moldes.h"
#include "production/ordenes/pestana_ordenes.h"
#include "ui/carta_chips.h"
#include "ui/avisos.h"
#include "ui/barra_app.h"
#include "ui/texto_acotado.h"
#include "ui/chips.h"

namespace {

using kit::esperarQue;

// A machine with no run, no wait and an empty note, which the tab counts as available. Each test
// turns it into another state by setting fields before writing it.
Maquina maquina(const QString& nombre) { return Maquina(nombre, "Norpress", "X", 150, 2020, "ana", ""); }

// A record of 10 shots with 2 cavities, which makes 10 x 2 = 20 pieces. The caller passes the
// piece count apart, so 19 gives a record that contradicts itself and counts as one to review.
RegistroProduccion registro(const QString& maquina, const QString& orden, double piezas) {
    RegistroProduccion r;
    r.fechaHora = QDateTime(QDate(2026, 12, 8), QTime(9, 0));
    r.maquina = maquina;
    r.orden = orden;
    r.cavidades = 2;
    r.shots = 10;
    r.piezas = piezas;  // 20 squares
    return r;
}

// The tests here keep one order: write the starting data, sign in with entrarComo, bring a tab
// forward with elegir, then fetch it with pestana. Writes made after the sign-in stand for the
// other computer and are awaited with esperarQue, since they reach the lists through the
// listeners.
class Pestanas : public kit::Pantallas {
protected:
    // Writes the user before opening the app, so that the sign-in finds it. It returns void
    // because the ASSERT macros leave the function with a plain return.
    void entrarComo(const QString& rol) {
        poner("usuarios/ana", kit::usuarioDoc("ana", "1", rol));
        abrir();
        ASSERT_TRUE(esperarQue([&] { return alDia(); }));
        entrar("ana", "1");
        if (rol == "Operator") {
            // No machine of these is ready for an operator: the sign-in's picker offers only "Back".
            QPushButton* volver = nullptr;
            // The picker appears some time after the sign-in, so each poll looks through the open
            // dialogs again and keeps the button it finds in volver for the click below.
            ASSERT_TRUE(esperarQue([&] {
                for (auto* d : DialogoBase::abiertos())
                    if (d->objectName() == "dialogoPicker") volver = d->findChild<QPushButton*>("botonVolver");
                return volver != nullptr;
            }));
            volver->click();
        }
        // The screen alone is not enough: until the ten subscriptions are open, a later write
        // could go unnoticed by the list a test is watching.
        ASSERT_TRUE(esperarQue([&] { return en("PantallaInventario") && Nube::_numSubs() == 10; }));
        kit::avanzar(400);
    }
    // The tab of that key, chosen as a person does.
    void elegir(const char* clave) {
        // The tab is found by the key in its data, not by its text or position, so this works in
        // either language and for each role. A key that no tab carries leaves the current tab as
        // it is.
        auto* barra = arriba()->findChild<QTabBar*>("barraPestanas");
        for (int i = 0; i < barra->count(); ++i)
            if (barra->tabData(i).toString() == QLatin1String(clave)) barra->setCurrentIndex(i);
        kit::girar();
    }
    // Searches by type under the top screen, so it gives null while a detail screen is on top.
    // Fetch the tab while the main screen is showing, and again after that screen is replaced.
    template <class P>
    P* pestana() const {
        return arriba()->findChild<P*>();
    }
    // The texts in chip order, counts included where the tab shows them. The position in this list
    // is the index that chip(i) takes.
    static QStringList chips(ui::FilaChips* f) {
        QStringList r;
        for (int i = 0; i < f->cantidad(); ++i) r << f->chip(i)->text();
        return r;
    }
    // The display text of each row in order. Group headings are rows too, so they appear here and
    // shift the indexes of the cards below them.
    static QStringList titulos(const QAbstractItemModel* m) {
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i) r << m->index(i, 0).data().toString();
        return r;
    }
    // A click on a row's card, away from its chips.
    static void tocar(QListView* v, int fila) {
        // Scrolling comes first because visualRect is measured in the viewport, and a row out of
        // view would put the click outside it. The point lies 120 pixels in from the card's left
        // edge, at half its height.
        const QModelIndex i = v->model()->index(fila, 0);
        v->scrollTo(i);
        const QRect r = v->visualRect(i);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(r.x() + 120, r.center().y()));
    }
    // The focus widget is looked up at each key, so once a dialog opens the next key goes to it.
    // It is null while no window of the app is active, hence alFrente before the first key.
    void tecla(int k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
        kit::girar();
    }
    // Activation is up to the window system and may arrive later, so it is awaited rather than
    // assumed.
    void alFrente() {
        arriba()->window()->activateWindow();
        ASSERT_TRUE(esperarQue([&] { return QApplication::activeWindow() == arriba()->window(); }));
    }

    // Five machines in five states: in use, stopped, waiting, under repair, available.
    void cincoMaquinas() {
        // Each state comes from different fields, with no field that names it. Here enUso alone,
        // without a pause, gives "In use".
        Maquina usada = maquina("M-01");
        usada.enUso = true;
        usada.usoOrden = "100";
        usada.operadorActual = "luis";
        poner("maquinas", "M-01", Nube::_maqMap(usada));
        // Both enUso and pausada are set: the pause wins, so this machine counts under "Paused"
        // and not under "In use".
        Maquina parada = maquina("M-02");
        parada.enUso = true;
        parada.pausada = true;
        parada.pausaMotivo = "Breakdown";
        parada.usoOrden = "101";
        poner("maquinas", "M-02", Nube::_maqMap(parada));
        // Not in use, but with a reason for waiting. It joins M-02 under "Paused", which is why
        // that chip reads 2.
        Maquina espera = maquina("M-03");
        espera.esperaMotivo = "Waiting for material";
        poner("maquinas", "M-03", Nube::_maqMap(espera));
        // The note is what puts it under repair. The different brand makes it the one machine that
        // a search for "ENGEL" can find.
        Maquina reparacion = maquina("M-10");
        reparacion.notas = "Fuera de servicio";
        reparacion.marca = "Engelmax";
        poner("maquinas", "M-10", Nube::_maqMap(reparacion));
        Maquina libre = maquina("AUTO-4");
        libre.modoTrabajo = "automatica";
        poner("maquinas", "AUTO-4", Nube::_maqMap(libre));
    }
    void moldes() {
        // The racks "A1" and "a1" differ in case alone, to show that grouping keeps them apart. K3
        // has no rack, being on a machine.
        for (auto [c, rack, estado] : {std::tuple{"K1", "B2", "In rack"}, {"K2", "A1", "Maintenance"}, {"K3", "", "On machine"},
                                       {"K4", "a1", "In rack"}, {"K5", "A1", "In rack"}}) {
            Molde k(c, QStringLiteral("Cap ") + c, "", estado, "ana");
            k.rack = rack;
            if (QLatin1String(estado) == QLatin1String("On machine")) k.maquina = "M-03";
            poner("moldes", c, Nube::_moldeMap(k));
        }
        // K3's machine is waiting, so that the mould's card has a reason to show that comes from
        // the machine's document and not from its own.
        Maquina espera = maquina("M-03");
        espera.esperaMotivo = "Waiting for packaging";
        poner("maquinas", "M-03", Nube::_maqMap(espera));
    }
};

TEST_F(Pestanas, TheMachinesTabCountsTheWholeListWhateverIsSearched) {
    cincoMaquinas();
    entrarComo("Editor");
    elegir("Maquinas");
    auto* p = pestana<PestanaMaquinasRegistro>();
    ASSERT_TRUE(p);
    // The five counts add up to the whole list, 1 + 2 + 1 + 1 = 5: each machine falls under
    // exactly one state.
    const QStringList cuentas = {"All (5)", "In use (1)", "Paused (2)", "Under repair (1)", "Available (1)"};
    EXPECT_EQ(chips(p->chips()), cuentas);
    EXPECT_EQ(titulos(p->modelo()), QStringList({"AUTO-4", "M-01", "M-02", "M-03", "M-10"}));
    EXPECT_TRUE(buscar<QPushButton>("botonNuevaMaquina"));
    const QString usada = p->modelo()->index(1, 0).data(Qt::AccessibleTextRole).toString();
    EXPECT_EQ(usada, QString::fromUtf8("M-01, Norpress X 150 t, In use · Order #100, Operator: luis, In use"));
    EXPECT_TRUE(p->modelo()->index(0, 0).data(Qt::AccessibleTextRole).toString().endsWith("Available, AUTOMATIC"));

    // Chip 2 is "Paused", and it holds both the stopped machine and the waiting one.
    p->chips()->chip(2)->click();
    EXPECT_EQ(titulos(p->modelo()), QStringList({"M-02", "M-03"}));
    // Search and chip apply together. M-10 matches the text whatever its case, but it is under
    // repair, so under "Paused" nothing is left.
    QTest::keyClicks(p->busqueda(), "ENGEL");
    EXPECT_TRUE(buscar<QLabel>("sinMaquinas")->isVisible());
    EXPECT_EQ(buscar<QLabel>("sinMaquinas")->text(), "No machines found");
    // Back at "All" the same search text finds M-10, while the chips still count all five
    // machines.
    p->chips()->chip(0)->click();
    EXPECT_EQ(titulos(p->modelo()), QStringList({"M-10"}));
    EXPECT_EQ(chips(p->chips()), cuentas);
    // A change elsewhere counts at once, the search stays.
    Maquina libre = maquina("M-03");
    // M-03 is written again without its wait, so it moves from one count to the other: available
    // goes from 1 to 2 and paused from 2 to 1. The search hides M-03, yet the chips must follow.
    poner("maquinas", "M-03", Nube::_maqMap(libre));
    ASSERT_TRUE(esperarQue([&] { return chips(p->chips()).value(4) == "Available (2)"; }));
    EXPECT_EQ(p->busqueda()->text(), "ENGEL");
    EXPECT_EQ(chips(p->chips()).value(2), "Paused (1)");
}

// Another computer writes a shift record of a machine down a long list, then the machine itself:
// its card changes in place, the list stays where it was scrolled and is never reset.
TEST_F(Pestanas, AChangeElsewhereShowsOnItsCardAndTheListStaysWhereItWas) {
    // Two digits with a leading zero make the order by name equal the order by number, so row 40
    // is M-40 and row 41 is M-41. M-40 runs order 540, the one named in the record below.
    for (int i = 0; i < 60; ++i) {
        Maquina m = maquina(QStringLiteral("M-%1").arg(i, 2, 10, QChar('0')));
        m.enUso = true;
        m.usoOrden = QString::number(500 + i);
        poner("maquinas", m.nombre, Nube::_maqMap(m));
    }
    entrarComo("Viewer");
    elegir("Maquinas");
    auto* p = pestana<PestanaMaquinasRegistro>();
    QListView* v = p->vista();
    // The spies start after the sign-in, so the filling of the list is not counted and what they
    // catch comes from the two writes below.
    QSignalSpy reinicios(v->model(), &QAbstractItemModel::modelReset);
    QSignalSpy cambios(v->model(), &QAbstractItemModel::dataChanged);
    v->verticalScrollBar()->setValue(v->verticalScrollBar()->maximum() / 2);
    const int donde = v->verticalScrollBar()->value();
    // At position 0 the later checks would pass even if the list had jumped back to the top, so
    // the list must really be scrolled.
    ASSERT_GT(donde, 0);
    // 19 pieces against 10 x 2 = 20 make one alert on M-40.
    poner("produccion", "r1", Nube::_prodMap(registro("M-40", "540", 19)));
    ASSERT_TRUE(esperarQue([&] { return p->modelo()->filas().value(40).alertas == 1; }));
    EXPECT_TRUE(p->modelo()->index(40, 0).data(Qt::AccessibleTextRole).toString().contains(
        QString::fromUtf8("⚠ Production to review (1)")));
    // One signal for one row: a model that announced all its rows at each snapshot would fail
    // here.
    ASSERT_EQ(cambios.count(), 1);
    EXPECT_EQ(cambios[0][0].value<QModelIndex>().row(), 40);
    EXPECT_EQ(v->verticalScrollBar()->value(), donde);

    // M-41 goes from in use to waiting. Its state changes, but its row must not, since the list is
    // ordered by name.
    Maquina m = maquina("M-41");
    m.esperaMotivo = "Waiting for order";
    poner("maquinas", "M-41", Nube::_maqMap(m));
    ASSERT_TRUE(esperarQue([&] { return !p->modelo()->filas().value(41).maquina->enUso; }));
    EXPECT_EQ(v->verticalScrollBar()->value(), donde);
    EXPECT_EQ(reinicios.count(), 0);
    EXPECT_EQ(p->modelo()->rowCount(), 60);
}

// A tap on a card opens the machine's detail, and so does Enter on the card in focus; the tab
// follows what changed once the detail closes.
TEST_F(Pestanas, AMachinesDetailByTapAndByKeyboard) {
    cincoMaquinas();
    entrarComo("Editor");
    elegir("Maquinas");
    auto* p = pestana<PestanaMaquinasRegistro>();
    // Kept so that the return can be recognised: after the pop the same main screen must be on
    // top, and p still belongs to it.
    QWidget* principal = arriba();
    tocar(p->vista(), 3);
    ASSERT_TRUE(esperarQue([&] { return en("PantallaDetalleMaquina"); }));
    EXPECT_EQ(arriba()->property("maquina").toString(), "M-03");
    nav()->pop();
    ASSERT_TRUE(esperarQue([&] { return arriba() == principal; }));

    alFrente();
    p->busqueda()->setFocus(Qt::OtherFocusReason);
    // Over the chips and "New Machine" onto the list.
    for (int i = 0; i < 10 && QApplication::focusWidget() != p->vista(); ++i) tecla(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), p->vista());
    // A fixed starting row makes the result of the Down key certain: from row 0, AUTO-4, to row 1,
    // M-01.
    p->vista()->setCurrentIndex(p->modelo()->index(0, 0));
    tecla(Qt::Key_Down);
    EXPECT_EQ(p->vista()->currentIndex().row(), 1);
    QAccessibleInterface* lista = QAccessible::queryAccessibleInterface(p->vista());
    // The accessible children follow the rows, so child 1 is the card the keyboard has just
    // reached.
    ASSERT_TRUE(lista && lista->child(1));
    EXPECT_EQ(lista->child(1)->role(), QAccessible::ListItem);
    EXPECT_TRUE(lista->child(1)->text(QAccessible::Name).startsWith("M-01, Norpress X 150 t"));
    tecla(Qt::Key_Return);
    ASSERT_TRUE(esperarQue([&] { return en("PantallaDetalleMaquina"); }));
    EXPECT_EQ(arriba()->property("maquina").toString(), "M-01");
}

TEST_F(Pestanas, AnOperatorSeesTheMachineOfTheDay) {
    cincoMaquinas();
    entrarComo("Operator");
    elegir("Maquinas");
    auto* p = pestana<PestanaMaquinasRegistro>();
    // For an operator these are null, not hidden: the tab does not make them, so code shared
    // between roles has to check before using them.
    EXPECT_FALSE(p->busqueda());
    EXPECT_FALSE(p->chips());
    EXPECT_FALSE(buscar<QPushButton>("botonNuevaMaquina"));
    EXPECT_EQ(buscar<QLabel>("tuMaquinaHoy")->text() + buscar<QLabel>("maquinaDelDia")->text(),
              "Your machine today: No machine selected yet");
    EXPECT_EQ(buscar<QPushButton>("botonElegirMaquina")->text(), "Select machine");
    // With no machine chosen the list is not narrowed, and all five are shown.
    EXPECT_EQ(p->modelo()->rowCount(), 5);

    // This is a plain variable and no listener reports its change, so the open tabs are told by
    // hand through cambiaronEn.
    maquinaOperador = "M-02";
    ui::Pestana::cambiaronEn(arriba());
    EXPECT_EQ(buscar<QLabel>("maquinaDelDia")->text(), "M-02");
    EXPECT_EQ(buscar<QPushButton>("botonElegirMaquina")->text(), "Change");
    EXPECT_EQ(titulos(p->modelo()), QStringList({"M-02"}));
    // A chosen machine that is missing from the list gives an empty tab with its message. It does
    // not fall back to showing all machines.
    maquinaOperador = "M-99";  // no longer listed
    ui::Pestana::cambiaronEn(arriba());
    EXPECT_TRUE(buscar<QLabel>("sinMaquinas")->isVisible());
    EXPECT_EQ(buscar<QLabel>("sinMaquinas")->text(), "No machines found");
}

// Adds nothing to Pestanas; it gives the mould tests a suite name of their own in gtest.
class PestanaMoldesPrueba : public Pestanas {};

TEST_F(PestanaMoldesPrueba, ByRackAndTheStateMenuByKeyboard) {
    moldes();
    entrarComo("Mechanic");
    elegir("Moldes");
    auto* p = pestana<PestanaMoldes>();
    ASSERT_TRUE(p);
    // A mechanic may change a mould's state, as shown further down, but gets no button to create
    // one.
    EXPECT_FALSE(buscar<QPushButton>("botonNuevoMolde"));
    EXPECT_EQ(chips(p->chips()), QStringList({"All", "In rack", "On machine", "Maintenance"}));
    EXPECT_EQ(titulos(p->modelo()), QStringList({"K1", "K2", "K3", "K4", "K5"}));
    EXPECT_EQ(p->modelo()->index(2, 0).data(Qt::AccessibleTextRole).toString(),
              "K3 - Cap K3, Machine: M-03, Waiting: Waiting for packaging, On machine");
    p->porRack()->click();
    // Headings are rows of the model. Moulds without a rack come first, then the racks by
    // character code, which puts "B2" before "a1".
    EXPECT_EQ(titulos(p->modelo()), QStringList({"No rack", "K3", "Rack A1", "K2", "K5", "Rack B2", "K1", "Rack a1", "K4"}));
    // A rack left without matching moulds loses its heading as well, so just A1 with K2 remains.
    p->chips()->chip(3)->click();
    EXPECT_EQ(titulos(p->modelo()), QStringList({"Rack A1", "K2"}));
    p->chips()->chip(0)->click();

    // The keyboard onto the chip of K5's card, and Enter: the menu; In rack is its state.
    alFrente();
    p->vista()->setFocus(Qt::OtherFocusReason);
    // The list is still grouped by rack: row 0 is "No rack", 1 K3, 2 "Rack A1", 3 K2 and 4 K5.
    p->vista()->setCurrentIndex(p->modelo()->index(4, 0));
    // From the current card, Tab goes to its chip before it leaves the list. The index 0 below is
    // the card's first button.
    tecla(Qt::Key_Tab);
    auto* tarjeta = static_cast<ui::DelegadoCartaChips*>(p->vista()->itemDelegate());
    EXPECT_EQ(tarjeta->botonEnFoco(p->modelo()->index(4, 0)), 0);
    QAccessibleInterface* carta = QAccessible::queryAccessibleInterface(p->vista())->child(4);
    ASSERT_TRUE(carta && carta->childCount() == 1);
    EXPECT_EQ(carta->child(0)->role(), QAccessible::Button);
    EXPECT_EQ(carta->child(0)->text(QAccessible::Name), "Status: In rack");
    tecla(Qt::Key_Return);
    ASSERT_TRUE(esperarQue([&] { return dialogo("menuEstadoMolde"); }));
    auto* opciones = buscar<QListView>("menuEstadoMoldeLista");
    EXPECT_EQ(titulos(opciones->model()), QStringList({"In rack  (current)", "On machine", "Maintenance"}));
    // The menu opens on the current state, so two steps down from "In rack" pass "On machine" and
    // land on "Maintenance".
    tecla(Qt::Key_Down);
    tecla(Qt::Key_Down);
    tecla(Qt::Key_Return);
    // The stored document is checked first and the card afterwards, as the change has to come back
    // through the listener. The empty map makes a missing document count as not yet changed.
    ASSERT_TRUE(esperarQue([&] {
        return Nube::_texto(leer("moldes", "K5").value_or(docstore::Map{}).value("estado")) == "Maintenance";
    }));
    ASSERT_TRUE(esperarQue([&] { return p->modelo()->index(4, 0).data(Qt::AccessibleTextRole).toString().endsWith("Maintenance"); }));
    EXPECT_EQ(Avisos::ultimo(), "Status of K5 is now Maintenance");
}

TEST_F(PestanaMoldesPrueba, AViewersChipIsNoButton) {
    moldes();
    entrarComo("Viewer");
    elegir("Moldes");
    auto* p = pestana<PestanaMoldes>();
    QAccessibleInterface* carta = QAccessible::queryAccessibleInterface(p->vista())->child(0);
    ASSERT_TRUE(carta);
    // The state is still drawn for a viewer, but the card offers no child to a screen reader,
    // since there is nothing to press.
    EXPECT_EQ(carta->childCount(), 0);
    EXPECT_FALSE(buscar<QPushButton>("botonNuevoMolde"));
}

class PestanaOrdenesPrueba : public Pestanas {
protected:
    void ordenes() {
        // The counter gives each order its id and its day: A-1 becomes ORD-1 of 1 December and F-6
        // becomes ORD-6 of the 6th. The single digit in the date allows up to nine orders.
        int i = 0;
        for (auto [n, estado, po] : {std::tuple{"A-1", "Pending", "PO-ABC-1"}, {"B-2", "Running", ""}, {"C-3", "Running", ""},
                                     {"D-4", "Completed", ""}, {"E-5", "Canceled", ""}, {"F-6", "Pending", ""}}) {
            OrdenProduccion o;
            o.numeroOrden = n;
            o.estado = estado;
            o.po = po;
            o.cliente = "Acme";
            o.fechaCreacion = QStringLiteral("2026-12-0%1T08:00:00.000").arg(++i);
            poner("ordenes", QStringLiteral("ORD-%1").arg(i), Nube::_ordenMap(o));
        }
    }
};

TEST_F(PestanaOrdenesPrueba, ChipsSearchAndANewOrderThroughItsDialog) {
    ordenes();
    Maquina m = maquina("M-01");
    poner("maquinas", "M-01", Nube::_maqMap(m));
    entrarComo("Editor");
    elegir("Ordenes");
    auto* p = pestana<PestanaOrdenes>();
    ASSERT_TRUE(p);
    const QStringList cuentas = {"All (6)", "Pending (2)", "Running (2)", "Completed (1)", "Canceled (1)"};
    EXPECT_EQ(chips(p->chips()), cuentas);
    // Newest first by creation date, the reverse of the order in which they were written.
    EXPECT_EQ(titulos(p->modelo()), QStringList({"Order #F-6", "Order #E-5", "Order #D-4", "Order #C-3", "Order #B-2", "Order #A-1"}));
    // "abc" occurs only in the PO of A-1, so this shows that the PO is searched and that case does
    // not matter.
    QTest::keyClicks(p->busqueda(), "abc");
    EXPECT_EQ(titulos(p->modelo()), QStringList({"Order #A-1"}));
    EXPECT_EQ(chips(p->chips()), cuentas);
    p->busqueda()->findChild<QAction*>("borrarBusquedaOrdenes")->trigger();
    p->chips()->chip(2)->click();
    EXPECT_EQ(titulos(p->modelo()), QStringList({"Order #C-3", "Order #B-2"}));
    p->chips()->chip(0)->click();

    pulsar("botonNuevaOrden");
    ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoOrdenNueva"); }));
    auto* linea = buscar<QLabel>("lineaMaterialRequerido");
    EXPECT_EQ(linea->text(), "Material required: 0 lb");
    // Typed key by key, as the field may treat keys differently from a text set by code. 12.5
    // never becomes a valid piece count, which shows once the required texts are filled in.
    QTest::keyClicks(buscar<QLineEdit>("campoPiezas"), "12.5");
    pulsar("botonCrearOrden");
    EXPECT_EQ(dialogo("dialogoOrdenNueva")->error(), "Order #, client and part # are required");
    // Blanks count as empty: client and part number are given now, yet the same message stays.
    escribir("campoNumeroOrden", "  ");
    escribir("campoClienteOrden", "Halvorsen");
    escribir("campoParteNumero", "HM-1");
    pulsar("botonCrearOrden");
    EXPECT_EQ(dialogo("dialogoOrdenNueva")->error(), "Order #, client and part # are required");
    // A-1 is already the number of an existing order. The dialog accepts it, and the two orders
    // differ by id.
    escribir("campoNumeroOrden", "A-1");
    pulsar("botonCrearOrden");
    EXPECT_EQ(dialogo("dialogoOrdenNueva")->error(), "Pieces must be greater than 0");
    escribir("campoPiezas", "1000");
    // 1000 pieces x 12.5 g / 453.592 g per pound = 27.5578 lb. The line is worked out again at
    // each change of a field, and the cavities set next do not enter into it.
    QTest::keyClicks(buscar<QLineEdit>("campoDisparo"), "12.5");
    EXPECT_EQ(linea->text(), "Material required: 27.557805252297218 lb");
    escribir("campoCavidades", "4");
    EXPECT_EQ(linea->text(), "Material required: 27.557805252297218 lb");
    EXPECT_EQ(dialogo("dialogoOrdenNueva")->error(), "Pieces must be greater than 0");  // until the next attempt
    auto* maquinas = buscar<QComboBox>("campoMaquinaOrden");
    EXPECT_EQ(maquinas->itemText(0), "Not assigned");
    // Entry 0 is "Not assigned", so entry 1 is M-01, the one machine written above.
    maquinas->setCurrentIndex(1);
    pulsar("botonCrearOrden");
    ASSERT_TRUE(esperarQue([&] { return !dialogo("dialogoOrdenNueva"); }));
    ASSERT_TRUE(esperarQue([&] { return titulos(p->modelo()).size() == 7; }));
    EXPECT_EQ(titulos(p->modelo()).first(), "Order #A-1");
    EXPECT_EQ(p->modelo()->index(0, 0).data(Qt::AccessibleTextRole).toString().section(", ", -1), "Pending");
    EXPECT_EQ(chips(p->chips()).value(1), "Pending (3)");
    // The id is made when the order is created, so it is read from the list in memory and then
    // used to find the stored document.
    const auto o = listaOrdenes.first();
    ASSERT_TRUE(esperarQue([&] { return leer("ordenes", o->id).has_value(); }));
    const auto doc = leer("ordenes", o->id).value();
    EXPECT_EQ(Nube::_texto(doc.value("maquina")), "M-01");
    EXPECT_EQ(Nube::_texto(doc.value("estado")), "Pending");
    // Exact equality holds because the same operations in the same order give the same double.
    // Another order of multiplying and dividing could differ in the last digit.
    EXPECT_EQ(doc.value("requeridoLb").toDouble(), 1000 * 12.5 / 453.592);
    // Naming a machine on an order only assigns it. The machine itself stays free until a run is
    // started.
    EXPECT_FALSE(maquinaPorNombre("M-01")->enUso);
}

TEST_F(PestanaOrdenesPrueba, AViewerOpensOrdersButMakesNone) {
    ordenes();
    entrarComo("Viewer");
    elegir("Ordenes");
    auto* p = pestana<PestanaOrdenes>();
    EXPECT_FALSE(buscar<QPushButton>("botonNuevaOrden"));
    // With the newest first, row 1 is E-5, a canceled order: closed orders can still be opened.
    tocar(p->vista(), 1);
    ASSERT_TRUE(esperarQue([&] { return en("PantallaDetalleOrden"); }));
    EXPECT_EQ(arriba()->findChild<BarraApp*>()->titulo()->texto(), "E-5");
}

// The search and the filter stay through every snapshot while the main screen lives; a fresh
// main screen (another language) starts them empty and at "All", its chips still in English.
TEST_F(PestanaOrdenesPrueba, TheSearchAndFilterLiveAsLongAsTheMainScreen) {
    ordenes();
    moldes();
    entrarComo("Admin");
    elegir("Ordenes");
    auto* p = pestana<PestanaOrdenes>();
    p->chips()->chip(1)->click();
    QTest::keyClicks(p->busqueda(), "f");
    elegir("Moldes");
    QTest::keyClicks(pestana<PestanaMoldes>()->busqueda(), "k");
    pestana<PestanaMoldes>()->porRack()->click();
    // The state is left at its default, which the filter takes as "Pending". The order arrives
    // while the moulds tab is in front, so the orders tab has to keep up unseen.
    OrdenProduccion nueva;
    nueva.numeroOrden = "F-7";
    nueva.fechaCreacion = "2026-12-09T08:00:00.000";
    poner("ordenes", "ORD-9", Nube::_ordenMap(nueva));
    ASSERT_TRUE(esperarQue([] { return listaOrdenes.size() == 7; }));
    elegir("Ordenes");
    EXPECT_EQ(p->busqueda()->text(), "f");
    EXPECT_EQ(p->filtro(), "Pending");
    EXPECT_EQ(titulos(p->modelo()), QStringList({"Order #F-7", "Order #F-6"}));
    EXPECT_TRUE(pestana<PestanaMoldes>()->porRack()->isChecked());

    pulsar("botonIdiomaInv");
    // The name of the screen is the same before and after, so the change is recognised by a
    // different tab object. From here on p belongs to the replaced screen and is not used again.
    ASSERT_TRUE(esperarQue([&] { return en("PantallaInventario") && pestana<PestanaOrdenes>() != p; }));
    kit::avanzar(400);
    elegir("Ordenes");
    auto* nuevaPestana = pestana<PestanaOrdenes>();
    EXPECT_EQ(nuevaPestana->busqueda()->text(), "");
    EXPECT_EQ(nuevaPestana->filtro(), "All");
    // A-1, F-6 and F-7 are pending: the orders outlive the screen, while its search and filter do
    // not.
    EXPECT_EQ(chips(nuevaPestana->chips()).value(1), "Pending (3)");
    EXPECT_EQ(nuevaPestana->busqueda()->placeholderText(), QString::fromUtf8("Buscar orden, cliente, parte, PO, máquina..."));
    EXPECT_FALSE(pestana<PestanaMoldes>()->porRack()->isChecked());
    EXPECT_EQ(pestana<PestanaMoldes>()->busqueda()->text(), "");
}

}  // namespace
