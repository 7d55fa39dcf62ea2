// The replenishment reminder on the main screen: shown once per screen, for those who may edit
// materials, once materials, machines and movements have arrived; a tapped row opens the detail.
#include "almacen.h"
#include "core/nube_interno.h"

#include <QListView>

namespace {

class Reposicion : public prueba::Almacen {
protected:
    // M-1 runs order A with P1 and still needs 100 lb; 1 lb of it in stock.
    void maquinaCorta() {
        poner("materiales/P1", prueba::materialDoc("P1", "PP", "H5", 1));
        auto m = prueba::maquinaDoc("M-1", true, "A");
        m.insert("usoMaterialCodigo", "P1");
        m.insert("usoMaterial", "PP H5");
        m.insert("usoRequerido", 100.0);
        poner("maquinas/M-1", m);
    }
    // And 3 lb delivered to the machine.
    void plantaCorta() {
        maquinaCorta();
        Movimiento mv;
        mv.fechaHora = FechaHora(QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
        mv.codigo = "P1";
        mv.tipo = "OUT";
        mv.cantidad = 3;
        mv.maquina = "M-1";
        mv.orden = "A";
        poner("movimientos/s1", Nube::_movMap(mv));
    }
};

TEST_F(Reposicion, UnaVezYElMaterialTocadoAbreSuDetalle) {
    plantaCorta();
    entrarComo("Material Handler");
    // The check runs at the first change of the store after the screen opened, not at its opening.
    kit::avanzar(300);
    EXPECT_EQ(dialogo("dialogoReposicion"), nullptr);
    poner("materiales/P3", prueba::materialDoc("P3", "PE", "", 500));
    ASSERT_TRUE(kit::esperarQue([] { return dialogo("dialogoReposicion") != nullptr; }));
    auto* lista = buscar<QListView>("listaReposicion");
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->model()->rowCount(), 1);
    EXPECT_EQ(lista->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(),
              "PP H5, Order A on M-1 - only 4.0 lb left (needs 100.0 lb to finish)");
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(lista->model()->index(0, 0)).center());
    ASSERT_TRUE(kit::esperarQue([&] { return en("PantallaDetalle"); }));
    nav()->pop();
    ASSERT_TRUE(kit::esperarQue([&] { return en("PantallaInventario"); }));

    // More snapshots: the same screen does not remind again.
    poner("materiales/P2", prueba::materialDoc("P2", "ABS", "", 0));
    kit::avanzar(500);
    EXPECT_EQ(dialogo("dialogoReposicion"), nullptr);
    EXPECT_TRUE(principal()->_reposicionRevisada);
}

TEST_F(Reposicion, NadieQueNoEditeMateriales) {
    plantaCorta();
    entrarComo("Viewer");
    poner("materiales/P3", prueba::materialDoc("P3", "PE", "", 500));
    kit::avanzar(800);
    EXPECT_EQ(dialogo("dialogoReposicion"), nullptr);
}

TEST_F(Reposicion, SinMovimientosEsperaHastaQueLlegue) {
    maquinaCorta();
    entrarComo("Admin");
    kit::avanzar(500);
    EXPECT_EQ(dialogo("dialogoReposicion"), nullptr);
    EXPECT_FALSE(principal()->_reposicionRevisada);
    Movimiento mv;
    mv.codigo = "P1";
    mv.tipo = "IN";
    mv.cantidad = 1;
    poner("movimientos/e1", Nube::_movMap(mv));
    ASSERT_TRUE(kit::esperarQue([] { return dialogo("dialogoReposicion") != nullptr; }));
    EXPECT_TRUE(principal()->_reposicionRevisada);
    kit::Pantallas::pulsar("botonMasTarde");
    EXPECT_TRUE(kit::esperarQue([] { return dialogo("dialogoReposicion") == nullptr; }));
}

}  // namespace
