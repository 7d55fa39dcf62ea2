/*
 * Checks the sample data from the decision to offer it to the records that would be added.
 * datosMuestra builds the full set for a user and a date, and muestraSinExistentes then takes out
 * the molds and machines whose key is already in the lists it is given. The tests work on values
 * in memory and need no order among themselves.
 */
#include "inventory/reglas/muestra.h"

#include "espera.h"

#include <gtest/gtest.h>

// The offer needs a non-empty first argument, false as the second and true as the third; each of
// the other rows breaks one of these. The key carries the first argument, so the answer is
// remembered separately for each value.
TEST(Muestra, WhenToOffer) {
    EXPECT_EQ(decidirMuestra("acme", false, true), DecisionMuestra::Ofrecer);
    EXPECT_EQ(decidirMuestra("", false, true), DecisionMuestra::Nada);
    EXPECT_EQ(decidirMuestra("acme", true, true), DecisionMuestra::Nada);
    EXPECT_EQ(decidirMuestra("acme", false, false), DecisionMuestra::Nada);
    EXPECT_EQ(claveMuestraOfrecida("acme"), "muestra_ofrecida_acme");
}

// One record of each kind is compared field by field; the codes and the total stock cover the
// other materials. The user and the date passed in must reach the records unchanged.
TEST(Muestra, TheRecordsOfTheTable) {
    const DatosMuestra d = datosMuestra("ana", "2026-03-07");
    ASSERT_EQ(d.materiales.size(), 3);
    const auto& m = *d.materiales[1];
    EXPECT_EQ(m.codigo, "EJ0002");
    EXPECT_EQ(m.nombre, "EJEMPLO POLICARBONATO");
    EXPECT_EQ(m.grado, "PC-110");
    EXPECT_EQ(m.lote, "EJ-002");
    EXPECT_EQ(m.categoria, "POLICARBONATO");
    EXPECT_EQ(m.proveedor, "EJEMPLO");
    EXPECT_EQ(m.presentacion, "BOLSA 55Lb.");
    EXPECT_EQ(m.color, "CLEAR");
    EXPECT_EQ(m.ubicacion, "A2");
    EXPECT_EQ(m.cantidad, 220);
    EXPECT_EQ(m.stockMinimo, 55);
    EXPECT_EQ(m.tempSecado, 250.0);
    EXPECT_EQ(m.nota, "DATOS DE EJEMPLO / SAMPLE DATA");
    EXPECT_EQ(m.fecha, "2026-03-07");
    EXPECT_EQ(m.creadoPor, "ana");
    double total = 0;
    QStringList codigos;
    for (const auto& x : d.materiales) {
        total += x->cantidad;
        codigos << x->codigo;
    }
    EXPECT_EQ(codigos, QStringList({"EJ0001", "EJ0002", "EJ0003"}));
    // The second material accounts for 220 lb, so the other two must add up to 165.
    EXPECT_EQ(total, 385);

    ASSERT_EQ(d.moldes.size(), 3);
    const auto& mo = *d.moldes[2];
    EXPECT_EQ(mo.codigo, "EJMO03");
    EXPECT_EQ(mo.nombre, "MOLDE EJEMPLO CARCASA");
    EXPECT_EQ(mo.numeroMolde, "EJ-1003");
    EXPECT_EQ(mo.cliente, "CLIENTE EJEMPLO");
    EXPECT_EQ(mo.cavidades, 1);
    EXPECT_EQ(mo.rack, "Rack 2");
    EXPECT_EQ(mo.posicion, "B1");
    EXPECT_EQ(mo.estado, "In rack");
    EXPECT_EQ(mo.maquina, "");
    EXPECT_EQ(mo.notas, "DATOS DE EJEMPLO / SAMPLE DATA");
    EXPECT_EQ(mo.creadoPor, "ana");

    ASSERT_EQ(d.maquinas.size(), 2);
    const auto& mq = *d.maquinas[1];
    EXPECT_EQ(mq.nombre, "M-EJ2");
    EXPECT_EQ(mq.marca, "EJEMPLO");
    EXPECT_EQ(mq.modelo, "INY-200");
    EXPECT_EQ(mq.capacidadToneladas, 200);
    EXPECT_EQ(mq.anio, 2021);
    EXPECT_FALSE(mq.enUso);
    EXPECT_EQ(mq.modoTrabajo, "operador");
    EXPECT_EQ(mq.notas, "DATOS DE EJEMPLO / SAMPLE DATA");
}

TEST(Muestra, LeavesOutWhatAlreadyHasItsDocument) {
    const DatosMuestra d = datosMuestra("ana", "2026-03-07");
    // The trailing blank is deliberate: "M-EJ1 " must still keep the sample M-EJ1 out.
    auto corriendo = std::make_shared<Maquina>("M-EJ1 ", "Real", "X", 300, 2019, "luis", "");
    corriendo->enUso = true;
    auto molde = std::make_shared<Molde>("EJMO02", "Real", "1", "On machine", "luis");
    // The mold matches by its code although its name differs. No materials are passed, so the
    // three samples stay.
    const DatosMuestra s = muestraSinExistentes(d, {}, {molde}, {corriendo});
    EXPECT_EQ(s.materiales.size(), 3);
    ASSERT_EQ(s.moldes.size(), 2);
    EXPECT_EQ(s.moldes[1]->codigo, "EJMO03");
    ASSERT_EQ(s.maquinas.size(), 1);
    EXPECT_EQ(s.maquinas[0]->nombre, "M-EJ2");
}
