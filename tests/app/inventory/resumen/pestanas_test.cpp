// The summary and by-machine tabs on the main screen.
#include "../inventario_solo.h"

#include "inventory/resumen/pestana_maquinas.h"
#include "inventory/resumen/pestana_resumen.h"

#include <QAccessible>
#include <QLabel>
#include <QListView>
#include <QTreeView>

using kit::esperarQue;

namespace {

std::shared_ptr<Movimiento> salida(const QString& maquina, double lb, const QString& material = "ABS") {
    auto m = std::make_shared<Movimiento>();
    m->tipo = "OUT";
    m->maquina = maquina;
    m->cantidad = lb;
    m->material = material;
    m->fechaHora = FechaHora::ahora();
    return m;
}

QString valor(QWidget* w, const char* caja) {
    return w->findChild<QFrame*>(caja)->findChild<QLabel*>("valorCaja")->text();
}

}  // namespace

class Pestanas : public kit::InventarioSolo {
protected:
    void SetUp() override {
        kit::InventarioSolo::SetUp();
        sinBaseDatos();
    }
};

TEST_F(Pestanas, SummaryBoxesAndLowStockList) {
    auto bajo = std::make_shared<MaterialAlmacen>("EJ0003", "EJEMPLO NYLON", 55, "");
    bajo->grado = "PA66-GF30";
    bajo->stockMinimo = 55;
    bajo->ubicacion = "A3";
    materiales = {std::make_shared<MaterialAlmacen>("EJ0001", "EJEMPLO ABS", 110, ""),
                  std::make_shared<MaterialAlmacen>("EJ0002", "EJEMPLO PC", 220, ""), bajo};
    movimientos = {salida("M-1", 25)};
    abrirInventario();
    auto* r = pantalla->findChild<PestanaResumen*>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(valor(r, "cajaMateriales"), "3");
    EXPECT_EQ(valor(r, "cajaStockTotal"), "385 lb");
    EXPECT_EQ(valor(r, "cajaStockBajo"), "1");
    EXPECT_EQ(valor(r, "cajaMovimientosHoy"), "1");
    EXPECT_EQ(valor(r, "cajaEntradasHoy"), "0 lb");
    EXPECT_EQ(valor(r, "cajaSalidasHoy"), "25 lb");
    auto* lista = r->findChild<QListView*>("listaStockBajo");
    ASSERT_EQ(lista->model()->rowCount(), 1);
    EXPECT_EQ(lista->model()->index(0, 0).data().toString(), "EJEMPLO NYLON PA66-GF30");
    EXPECT_EQ(lista->model()->index(0, 0).data(ui::RolSubtitulo).toString(), "55 lb (minimum 55 lb) - A3");

    // A snapshot without low stock hides the list.
    bajo->cantidad = 60;
    pantalla->reconstruir();
    EXPECT_EQ(valor(r, "cajaStockBajo"), "0");
    EXPECT_TRUE(lista->isHidden());
}

TEST_F(Pestanas, SectionsStartClosedAndStayOpenAcrossSnapshots) {
    movimientos = {salida("M-2", 5), salida("M-10", 7), salida("M-2", 3)};
    abrirInventario();
    auto* t = pantalla->findChild<PestanaMaquinas*>();
    ASSERT_NE(t, nullptr);
    QTreeView* v = t->vista();
    ASSERT_EQ(v->model()->rowCount(), 2);
    const QModelIndex m2 = v->model()->index(1, 0);
    EXPECT_EQ(m2.data().toString(), "M-2");
    EXPECT_EQ(m2.data(Qt::ToolTipRole).toString(), "8 lb - 2 stock outs");
    EXPECT_FALSE(v->isExpanded(v->model()->index(0, 0)));
    EXPECT_FALSE(v->isExpanded(m2));
    v->setExpanded(m2, true);

    // New movements arrive: M-2 moves down a row and stays open.
    movimientos.prepend(salida("M-1", 1));
    pantalla->reconstruir();
    ASSERT_EQ(v->model()->rowCount(), 3);
    EXPECT_FALSE(v->isExpanded(v->model()->index(0, 0)));
    EXPECT_TRUE(v->isExpanded(v->model()->index(2, 0)));
    EXPECT_EQ(v->model()->rowCount(v->model()->index(2, 0)), 2);
    EXPECT_EQ(v->model()->index(0, 0, v->model()->index(2, 0)).data(Qt::UserRole + 1).toStringList().first(),
              "Out: 5 lb");

    // A new main screen starts closed.
    abrirInventario();
    auto* nueva = pantalla->findChild<PestanaMaquinas*>();
    EXPECT_TRUE(nueva->abiertas().isEmpty());
    EXPECT_FALSE(nueva->vista()->isExpanded(nueva->vista()->model()->index(2, 0)));

    // A screen reader opens and closes a section with its action, and finds each box where it is
    // drawn; the rows of an open section follow it in the list.
    QAccessibleInterface* lista = QAccessible::queryAccessibleInterface(nueva->vista());
    ASSERT_TRUE(lista);
    ASSERT_EQ(lista->childCount(), 3);
    QAccessibleInterface* seccion = lista->child(2);
    EXPECT_EQ(seccion->text(QAccessible::Name), "M-2");
    EXPECT_EQ(seccion->text(QAccessible::Description), "8 lb - 2 stock outs");
    const QRect fila = nueva->vista()->visualRect(nueva->vista()->model()->index(2, 0));
    EXPECT_EQ(seccion->rect(),
              QRect(nueva->vista()->viewport()->mapToGlobal(fila.topLeft() + QPoint(12, 4)), fila.size() - QSize(24, 8)));
    EXPECT_TRUE(seccion->state().expandable && seccion->state().collapsed);
    ASSERT_TRUE(seccion->actionInterface());
    EXPECT_EQ(seccion->actionInterface()->actionNames().first(), QAccessibleActionInterface::toggleAction());
    seccion->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(nueva->vista()->isExpanded(nueva->vista()->model()->index(2, 0)));
    EXPECT_TRUE(nueva->abiertas().contains("M-2"));
    ASSERT_EQ(lista->childCount(), 5);
    EXPECT_EQ(lista->child(3)->text(QAccessible::Name), "ABS");
    EXPECT_TRUE(lista->child(2)->state().expanded);
    lista->child(2)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(nueva->vista()->isExpanded(nueva->vista()->model()->index(2, 0)));
    EXPECT_EQ(lista->childCount(), 3);

    movimientos.clear();
    pantalla->reconstruir();
    EXPECT_FALSE(nueva->findChild<QLabel*>("textoSinSalidas")->isHidden());
    EXPECT_EQ(nueva->findChild<QLabel*>("textoSinSalidas")->text(), "No stock outs to machines yet");
}
