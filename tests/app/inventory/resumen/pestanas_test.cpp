// The summary and by-machine tabs on the main screen.
#include "../inventario_solo.h"

#include "inventory/materiales/pestana_materiales.h"
#include "inventory/resumen/pestana_maquinas.h"
#include "inventory/resumen/pestana_resumen.h"

#include <QAccessible>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTreeView>

using kit::esperarQue;

namespace {

// Builds an OUT movement stamped with the current moment, so the summary counts it among today's
// movements. The tests that need another kind or material change the record afterwards or pass the
// third argument.
std::shared_ptr<Movimiento> salida(const QString& maquina, double lb, const QString& material = "ABS") {
    auto m = std::make_shared<Movimiento>();
    m->tipo = "OUT";
    m->maquina = maquina;
    m->cantidad = lb;
    m->material = material;
    m->fechaHora = FechaHora::ahora();
    return m;
}

// Reads the figure of one box: the frame is found by its object name, then the label named
// valorCaja inside it. Both results are used directly, so the name passed must belong to a box
// that exists under w.
QString valor(QWidget* w, const char* caja) {
    return w->findChild<QFrame*>(caja)->findChild<QLabel*>("valorCaja")->text();
}

// Object names of the summary boxes, walked by the hidden-tab test to compare two summaries figure
// by figure.
const char* const kCajas[] = {"cajaMateriales", "cajaStockTotal", "cajaStockBajo",
                              "cajaMovimientosHoy", "cajaEntradasHoy", "cajaSalidasHoy"};

// What a tree shows: every row's texts, the sections' children under them.
QStringList filas(const QAbstractItemModel* m, const QModelIndex& padre = {}) {
    QStringList r;
    for (int i = 0; i < m->rowCount(padre); ++i) {
        const QModelIndex x = m->index(i, 0, padre);
        // Joins four roles of a row: display text, tooltip, the string list under UserRole + 1 and
        // the subtitle. Two trees with the same texts in the same order give equal lists, so one
        // comparison covers the whole content.
        r << x.data().toString() + " | " + x.data(Qt::ToolTipRole).toString() + " | " +
                 x.data(Qt::UserRole + 1).toStringList().join("; ") + " | " + x.data(ui::RolSubtitulo).toString();
        // Recurses into the children and indents them by two spaces per level, so a child row
        // can't be mistaken for a section with the same texts.
        for (const QString& h : filas(m, x)) r << "  " + h;
    }
    return r;
}

}  // namespace

// Fixture for tests that work on the in-memory lists alone. A test fills materiales and
// movimientos, calls abrirInventario to make the main screen, and picks a tab with elegir. Later
// edits to the lists reach the screen through pantalla->reconstruir().
class Pestanas : public kit::InventarioSolo {
protected:
    void SetUp() override {
        kit::InventarioSolo::SetUp();
        sinBaseDatos();
    }
    // The tab of that key, chosen as a person does.
    void elegir(const char* clave) {
        auto* barra = pantalla->findChild<QTabBar*>("barraPestanas");
        // Tabs are matched by the key stored in their data, not by their caption, so the choice
        // doesn't depend on the language. A key that matches nothing leaves the current tab as it
        // was.
        for (int i = 0; i < barra->count(); ++i)
            if (barra->tabData(i).toString() == QLatin1String(clave)) barra->setCurrentIndex(i);
    }
};

TEST_F(Pestanas, SummaryBoxesAndLowStockList) {
    auto bajo = std::make_shared<MaterialAlmacen>("EJ0003", "EJEMPLO NYLON", 55, "");
    bajo->grado = "PA66-GF30";
    // The minimum equals the quantity, 55 lb, which pins the edge: a material exactly at its
    // minimum counts as low stock.
    bajo->stockMinimo = 55;
    bajo->ubicacion = "A3";
    materiales = {std::make_shared<MaterialAlmacen>("EJ0001", "EJEMPLO ABS", 110, ""),
                  std::make_shared<MaterialAlmacen>("EJ0002", "EJEMPLO PC", 220, ""), bajo};
    movimientos = {salida("M-1", 25)};
    abrirInventario();
    elegir("Resumen");
    auto* r = pantalla->findChild<PestanaResumen*>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(valor(r, "cajaMateriales"), "3");
    // 110 + 220 + 55 = 385.
    EXPECT_EQ(valor(r, "cajaStockTotal"), "385 lb");
    EXPECT_EQ(valor(r, "cajaStockBajo"), "1");
    EXPECT_EQ(valor(r, "cajaMovimientosHoy"), "1");
    // The one movement is an OUT of 25 lb, so it counts in the movements box and in today's outs
    // but adds nothing to today's ins.
    EXPECT_EQ(valor(r, "cajaEntradasHoy"), "0 lb");
    EXPECT_EQ(valor(r, "cajaSalidasHoy"), "25 lb");
    auto* lista = r->findChild<QListView*>("listaStockBajo");
    ASSERT_EQ(lista->model()->rowCount(), 1);
    // The row's title is the name followed by the grade; the subtitle checked next carries stock,
    // minimum and location.
    EXPECT_EQ(lista->model()->index(0, 0).data().toString(), "EJEMPLO NYLON PA66-GF30");
    EXPECT_EQ(lista->model()->index(0, 0).data(ui::RolSubtitulo).toString(), "55 lb (minimum 55 lb) - A3");

    // A change without low stock hides the list.
    bajo->cantidad = 60;
    // The record was edited in place and its pointer is still the same, so it is marked as changed
    // before the screen is rebuilt. At 60 lb against a minimum of 55 it leaves the low-stock list,
    // which was the list's one row.
    marcarCambiado(*bajo);
    pantalla->reconstruir();
    EXPECT_EQ(valor(r, "cajaStockBajo"), "0");
    EXPECT_TRUE(lista->isHidden());
}

TEST_F(Pestanas, SectionsStartClosedAndStayOpenAcrossSnapshots) {
    // Two stock outs for M-2 and one for M-10 make two sections. They sort as text, so M-10 comes
    // before M-2 and M-2 is row 1 with 5 + 3 = 8 lb.
    movimientos = {salida("M-2", 5), salida("M-10", 7), salida("M-2", 3)};
    abrirInventario();
    elegir("PorMaquina");
    auto* t = pantalla->findChild<PestanaMaquinas*>();
    ASSERT_NE(t, nullptr);
    QTreeView* v = t->vista();
    ASSERT_EQ(v->model()->rowCount(), 2);
    const QModelIndex m2 = v->model()->index(1, 0);
    EXPECT_EQ(m2.data().toString(), "M-2");
    EXPECT_EQ(m2.data(Qt::ToolTipRole).toString(), "8 lb - 2 stock outs");
    EXPECT_FALSE(v->isExpanded(v->model()->index(0, 0)));
    EXPECT_FALSE(v->isExpanded(m2));
    // Opens the second row while the first stays closed, so the checks after the rebuild can tell
    // whether the open state follows the machine or the row number.
    v->setExpanded(m2, true);

    // New movements arrive: M-2 moves down a row and stays open.
    movimientos.prepend(salida("M-1", 1));
    pantalla->reconstruir();
    // The order is now M-1, M-10, M-2. Had the open state stuck to the row, M-10 at row 1 would be
    // open instead of M-2 at row 2.
    ASSERT_EQ(v->model()->rowCount(), 3);
    EXPECT_FALSE(v->isExpanded(v->model()->index(0, 0)));
    EXPECT_TRUE(v->isExpanded(v->model()->index(2, 0)));
    EXPECT_EQ(v->model()->rowCount(v->model()->index(2, 0)), 2);
    // Within a section the stock outs keep the order of movimientos: the 5 lb one was listed
    // before the 3 lb one.
    EXPECT_EQ(v->model()->index(0, 0, v->model()->index(2, 0)).data(Qt::UserRole + 1).toStringList().first(),
              "Out: 5 lb");

    // A new main screen starts closed.
    abrirInventario();
    elegir("PorMaquina");
    auto* nueva = pantalla->findChild<PestanaMaquinas*>();
    // The set of open sections belongs to the tab object, so the new screen doesn't inherit M-2
    // from the previous one.
    EXPECT_TRUE(nueva->abiertas().isEmpty());
    EXPECT_FALSE(nueva->vista()->isExpanded(nueva->vista()->model()->index(2, 0)));

    // A screen reader opens and closes a section with its action, and finds each box where it is
    // drawn; the rows of an open section follow it in the list.
    QAccessibleInterface* lista = QAccessible::queryAccessibleInterface(nueva->vista());
    ASSERT_TRUE(lista);
    // With all sections closed the accessible children are just the three sections, so child 2 is
    // M-2, as in the model.
    ASSERT_EQ(lista->childCount(), 3);
    QAccessibleInterface* seccion = lista->child(2);
    EXPECT_EQ(seccion->text(QAccessible::Name), "M-2");
    EXPECT_EQ(seccion->text(QAccessible::Description), "8 lb - 2 stock outs");
    // The view's rectangle for the row is in viewport coordinates, while the accessible one is in
    // screen coordinates. The box is drawn inset by 12 pixels on the left and right and 4 above
    // and below, hence the width less 24 and the height less 8.
    const QRect fila = nueva->vista()->visualRect(nueva->vista()->model()->index(2, 0));
    EXPECT_EQ(seccion->rect(),
              QRect(nueva->vista()->viewport()->mapToGlobal(fila.topLeft() + QPoint(12, 4)), fila.size() - QSize(24, 8)));
    EXPECT_TRUE(seccion->state().expandable && seccion->state().collapsed);
    ASSERT_TRUE(seccion->actionInterface());
    EXPECT_EQ(seccion->actionInterface()->actionNames().first(), QAccessibleActionInterface::toggleAction());
    seccion->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(nueva->vista()->isExpanded(nueva->vista()->model()->index(2, 0)));
    EXPECT_TRUE(nueva->abiertas().contains("M-2"));
    // Three sections plus the two stock outs of M-2. The rows of the open section come right after
    // it, so child 3 is its first stock out, titled with the material.
    ASSERT_EQ(lista->childCount(), 5);
    EXPECT_EQ(lista->child(3)->text(QAccessible::Name), "ABS");
    EXPECT_TRUE(lista->child(2)->state().expanded);
    // The same action closes the section again, and the child count falls back to three.
    lista->child(2)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(nueva->vista()->isExpanded(nueva->vista()->model()->index(2, 0)));
    EXPECT_EQ(lista->childCount(), 3);

    // With no movements left the tab shows a message in place of sections. The check is on the
    // label's own hidden flag.
    movimientos.clear();
    pantalla->reconstruir();
    EXPECT_FALSE(nueva->findChild<QLabel*>("textoSinSalidas")->isHidden());
    EXPECT_EQ(nueva->findChild<QLabel*>("textoSinSalidas")->text(), "No stock outs to machines yet");
}

// Changes while the summary and by-machine tabs are hidden: shown, each shows what a tab made
// afresh over the same lists shows.
TEST_F(Pestanas, AHiddenTabShownAfterChangesShowsWhatAFreshTabWould) {
    // PP starts low, 40 lb against a minimum of 50, and rises above it during the rounds, so the
    // low-stock list has to lose a row as well as gain some.
    auto pp = std::make_shared<MaterialAlmacen>("PP1", "PP", 40, "");
    pp->stockMinimo = 50;
    materiales = {pp, std::make_shared<MaterialAlmacen>("AB1", "ABS", 500, "")};
    movimientos = {salida("M-1", 25), salida("M-2", 4)};
    abrirInventario();
    // Both tabs are shown once, so they hold content from before the changes, and M-1's section is
    // opened. Going to the materials tab then hides them.
    elegir("Resumen");
    elegir("PorMaquina");
    auto* porMaquina = pantalla->findChild<PestanaMaquinas*>();
    porMaquina->vista()->setExpanded(porMaquina->vista()->model()->index(0, 0), true);
    elegir("Materiales");

    auto* resumen = pantalla->findChild<PestanaResumen*>();
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        // Round 0 brings in a new machine, M-3; rounds 1 and 2 add to M-1, whose section is open.
        // Both the set of sections and the content of an existing one change while hidden.
        movimientos.prepend(salida(vuelta ? "M-1" : "M-3", 10 + vuelta, "PC"));
        auto in = salida("", 7);
        in->tipo = "IN";
        movimientos.prepend(in);
        // PP goes 70, 100, 130 lb, edited in place and therefore marked. Each round also appends a
        // material with 1 lb against a minimum of 5, which is low.
        pp->cantidad += 30;
        marcarCambiado(*pp);
        materiales.append(std::make_shared<MaterialAlmacen>(QStringLiteral("N%1").arg(vuelta), "NY", 1, ""));
        materiales.last()->stockMinimo = 5;
        pantalla->reconstruir();
        // A hidden tab doesn't redraw on a rebuild; it marks itself pending and catches up when it
        // is shown.
        EXPECT_TRUE(resumen->pendiente());
        EXPECT_TRUE(porMaquina->pendiente());
    }
    // New movements go in at the front, so the last entry is still the one M-2 started with. No
    // rebuild follows: the pending tabs read the lists as they stand when they are chosen below.
    movimientos.removeAt(movimientos.size() - 1);  // M-2's only stock out goes

    elegir("Resumen");
    elegir("PorMaquina");
    PestanaResumen nuevoResumen;
    PestanaMaquinas nuevaPorMaquina;
    // These tabs stand alone without a main screen, so they are filled by hand. They have no
    // earlier state and serve as the reference.
    nuevoResumen.refrescar();
    nuevaPorMaquina.refrescar();
    for (const char* c : kCajas) EXPECT_EQ(valor(resumen, c), valor(&nuevoResumen, c)) << c;
    const auto* bajos = resumen->findChild<QListView*>("listaStockBajo")->model();
    EXPECT_EQ(filas(bajos), filas(nuevoResumen.findChild<QListView*>("listaStockBajo")->model()));
    // N0, N1 and N2 are low; PP, at 130 lb, no longer is.
    EXPECT_EQ(bajos->rowCount(), 3);
    // Row 0 is opened here too, so both trees are compared in the same state.
    nuevaPorMaquina.vista()->setExpanded(nuevaPorMaquina.vista()->model()->index(0, 0), true);
    EXPECT_EQ(filas(porMaquina->vista()->model()), filas(nuevaPorMaquina.vista()->model()));
    // M-1 and M-3 remain. M-1 is still row 0 and still open, though the tab was hidden during all
    // the changes.
    EXPECT_EQ(porMaquina->vista()->model()->rowCount(), 2);
    EXPECT_TRUE(porMaquina->vista()->isExpanded(porMaquina->vista()->model()->index(0, 0)));
}

// Another computer changes one material and one stock out of long lists: the rows change in place,
// the lists stay where they were scrolled, what was opened stays open, and no model is reset.
TEST_F(Pestanas, ARowChangeKeepsTheListWhereItWas) {
    ListaMateriales mats;
    // Codes are padded to three digits, M000 to M299, so that text order and list order agree and
    // a row number names a known material.
    for (int i = 0; i < 300; ++i) mats << std::make_shared<MaterialAlmacen>(QStringLiteral("M%1").arg(i, 3, 10, QChar('0')), "PP", i, "");
    materiales = mats;
    ListaMovimientos movs;
    // Padded as well: machine MQ-40 is row 40 of the tree, with one stock out of 41 lb.
    for (int i = 0; i < 60; ++i) movs << salida(QStringLiteral("MQ-%1").arg(i, 2, 10, QChar('0')), 1 + i);
    movimientos = movs;
    abrirInventario();
    kit::girar();

    auto* lista = pantalla->findChild<PestanaMateriales*>()->vista();
    // The spies are attached after the screen is filled, so they count just what the edits below
    // cause.
    QSignalSpy reinicios(lista->model(), &QAbstractItemModel::modelReset);
    QSignalSpy cambios(lista->model(), &QAbstractItemModel::dataChanged);
    lista->verticalScrollBar()->setValue(lista->verticalScrollBar()->maximum() / 2);
    const int donde = lista->verticalScrollBar()->value();
    // The scroll position must be above zero; otherwise a list that jumped back to the top would
    // pass unnoticed.
    ASSERT_GT(donde, 0);
    // A copy under a new pointer, unlike the in-place edits of the other tests, so no mark is
    // needed: the model has to notice that the pointer at row 150 differs.
    auto nuevo = std::make_shared<MaterialAlmacen>(*materiales[150]);
    nuevo->cantidad = 9999;
    materiales[150] = nuevo;  // as a snapshot replaces a changed document's record
    pantalla->reconstruir();
    EXPECT_EQ(lista->verticalScrollBar()->value(), donde);
    EXPECT_EQ(reinicios.count(), 0);
    ASSERT_EQ(cambios.count(), 1);
    // The first argument of dataChanged is the top-left index, here the changed row. One signal
    // means that the other 299 rows were left alone.
    EXPECT_EQ(cambios[0][0].value<QModelIndex>().row(), 150);
    // The model must hand out the new record; keeping the old pointer would go on showing the old
    // quantity.
    EXPECT_EQ(lista->model()->index(150, 0).data(ModeloMateriales::RolMaterial).value<std::shared_ptr<MaterialAlmacen>>(), nuevo);

    // A material added at the end and one removed below the view: still where it was.
    materiales.append(std::make_shared<MaterialAlmacen>("Z999", "PE", 1, ""));
    materiales.removeAt(290);
    pantalla->reconstruir();
    EXPECT_EQ(lista->verticalScrollBar()->value(), donde);
    EXPECT_EQ(reinicios.count(), 0);
    // 300 + 1 - 1. Both edits fall below the visible part, so no row above it shifts.
    EXPECT_EQ(lista->model()->rowCount(), 300);

    elegir("PorMaquina");
    kit::girar();  // laid out once shown
    auto* arbol = pantalla->findChild<PestanaMaquinas*>()->vista();
    QSignalSpy reiniciosArbol(arbol->model(), &QAbstractItemModel::modelReset);
    arbol->setExpanded(arbol->model()->index(40, 0), true);
    // The section is opened before the position is taken, because its extra row lengthens the
    // scroll range.
    arbol->verticalScrollBar()->setValue(arbol->verticalScrollBar()->maximum() / 2);
    const int dondeArbol = arbol->verticalScrollBar()->value();
    ASSERT_GT(dondeArbol, 0);
    movimientos.prepend(salida("MQ-40", 2.5));
    pantalla->reconstruir();
    EXPECT_EQ(reiniciosArbol.count(), 0);
    EXPECT_TRUE(arbol->isExpanded(arbol->model()->index(40, 0)));
    // The new stock out joins the open section: 41 + 2.5 = 43.5 lb in two rows, inserted without a
    // model reset.
    EXPECT_EQ(arbol->model()->rowCount(arbol->model()->index(40, 0)), 2);
    EXPECT_EQ(arbol->model()->index(40, 0).data(Qt::ToolTipRole).toString(), "43.5 lb - 2 stock outs");
    EXPECT_EQ(arbol->verticalScrollBar()->value(), dondeArbol);
}
