// What every end of a run shares: the run freed, moulds taken off to their rack, a leftover back in stock.
#include "espera.h"
#include "plan_texto.h"
#include "production/reglas/fin_corrida.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Ends a run by hand-built records and checks what each step leaves behind. liberarCorrida changes
// the machine in place, while moldesAlRack and devolverSobrante only append entries to a Plan,
// read back as text through kit::lineas or by type through std::get. movimientoSobrante builds the
// stock movement that devolverSobrante then puts on the plan. The fixture resets the shared lists
// around each test, because the mould test fills the global listaMoldes and reads it by index.
class FinCorrida : public ::testing::Test {
protected:
    void SetUp() override { reiniciarListas(); }
    void TearDown() override { reiniciarListas(); }
};

// Gives the mould a known place, R1 / P1, so a test can tell a kept place from a newly chosen one.
std::shared_ptr<Molde> molde(const QString& codigo, const QString& estado, const QString& maquina) {
    auto m = std::make_shared<Molde>(codigo, QString(), QString(), estado, QStringLiteral("ana"));
    m->maquina = maquina;
    m->rack = QStringLiteral("R1");
    m->posicion = QStringLiteral("P1");
    return m;
}

TEST_F(FinCorrida, LaCorridaLiberadaNoGuardaNadaDeLaCorridaYDejaLoDemas) {
    Maquina m(QStringLiteral("INY-01"), QStringLiteral("Marca"), QStringLiteral("M1"), 150, 2019, QStringLiteral("ana"),
              QStringLiteral("nota"));
    m.enUso = m.usoManual = m.usoOrdenCompartida = true;
    // The same mark goes into each run text, so one that the release misses fails isEmpty below. A
    // text added here must also be added to the second list.
    for (QString* t : {&m.usoOrden, &m.usoMoldeCodigo, &m.usoMaterial, &m.usoMaterialCodigo, &m.usoNota, &m.usoDesde,
                       &m.usoParteNumero, &m.usoParteNombre, &m.usoCliente, &m.usoPO, &m.usoLote, &m.usoCiclo,
                       &m.usoDisparo, &m.usoWorkCenter, &m.usoOrdenAutorizadaPor, &m.usoOrdenAutorizadaEn})
        *t = QStringLiteral("x");
    m.usoPiezas = 10;
    m.usoCavidades = 2;
    m.usoRequerido = 5;
    // Set away from their empty values before the release, otherwise the last two checks could not
    // show that it leaves them alone.
    m.pausada = true;
    m.operadorActual = QStringLiteral("op");
    liberarCorrida(m);

    Maquina vacia(m.nombre, m.marca, m.modelo, m.capacidadToneladas, m.anio, m.creadoPor, m.notas);
    vacia.pausada = true;
    vacia.operadorActual = QStringLiteral("op");
    EXPECT_EQ(m.enUso, vacia.enUso);
    EXPECT_FALSE(m.usoManual || m.usoOrdenCompartida);
    // Starts at 10 + 2; a forgotten usoCavidades would leave 2.
    EXPECT_EQ(m.usoPiezas + m.usoCavidades, 0);
    EXPECT_EQ(m.usoRequerido, 0.0);
    for (const QString* t : {&m.usoOrden, &m.usoMoldeCodigo, &m.usoMaterial, &m.usoMaterialCodigo, &m.usoNota, &m.usoDesde,
                             &m.usoParteNumero, &m.usoParteNombre, &m.usoCliente, &m.usoPO, &m.usoLote, &m.usoCiclo,
                             &m.usoDisparo, &m.usoWorkCenter, &m.usoOrdenAutorizadaPor, &m.usoOrdenAutorizadaEn})
        EXPECT_TRUE(t->isEmpty());
    // The stop and the operator are the caller's.
    EXPECT_TRUE(m.pausada);
    EXPECT_EQ(m.operadorActual, QStringLiteral("op"));
}

TEST_F(FinCorrida, SoloLosMoldesDeEseCodigoEnEsaMaquinaVanAlRack) {
    // Only the first mould qualifies. The others differ from it in one thing each: machine, state,
    // case of the code, case of the machine. Both names are therefore compared exactly.
    listaMoldes << molde(QStringLiteral("TA0001"), QStringLiteral("On machine"), QStringLiteral("INY-01"))
                << molde(QStringLiteral("TA0001"), QStringLiteral("On machine"), QStringLiteral("INY-02"))
                << molde(QStringLiteral("TA0001"), QStringLiteral("Maintenance"), QStringLiteral("INY-01"))
                << molde(QStringLiteral("ta0001"), QStringLiteral("On machine"), QStringLiteral("INY-01"))
                << molde(QStringLiteral("TA0001"), QStringLiteral("On machine"), QStringLiteral("iny-01"));
    Plan sinLugar;
    moldesAlRack(QStringLiteral("TA0001"), QStringLiteral("INY-01"), std::nullopt, sinLugar);
    EXPECT_EQ(kit::lineas(sinLugar),
              QStringList({QStringLiteral("molde TA0001 = In rack en "), QStringLiteral("guardar molde TA0001")}));
    // The entry points at the mould object held in the list, not at a copy, and carries the new
    // values beside it. The list itself is untouched until the plan is applied, which is why the
    // second call below still finds this mould on the machine.
    const auto& puesto = std::get<cambio::PonerMolde>(sinLugar[0]);
    EXPECT_EQ(puesto.destino, listaMoldes[0]);
    // With nullopt the mould goes back to the place it already had.
    EXPECT_EQ(puesto.valor.rack, QStringLiteral("R1"));
    EXPECT_EQ(puesto.valor.posicion, QStringLiteral("P1"));

    Plan conLugar;
    moldesAlRack(QStringLiteral("TA0001"), QStringLiteral("INY-01"), LugarRack{QStringLiteral("R9"), QStringLiteral("3")},
                 conLugar);
    // Must stop the test on failure, since the next lines index the plan.
    ASSERT_EQ(conLugar.size(), 2u);
    EXPECT_EQ(std::get<cambio::PonerMolde>(conLugar[0]).valor.rack, QStringLiteral("R9"));
    EXPECT_EQ(std::get<cambio::PonerMolde>(conLugar[0]).valor.posicion, QStringLiteral("3"));

    Plan sinCodigo;
    moldesAlRack(QString(), QStringLiteral("INY-01"), std::nullopt, sinCodigo);
    EXPECT_TRUE(sinCodigo.empty());
}

TEST_F(FinCorrida, ElSobranteVuelveComoUnCambioDeStock) {
    auto mat = std::make_shared<MaterialAlmacen>(QStringLiteral("AB0001"), QStringLiteral("ABS"), 100.0,
                                                 QStringLiteral("2026-01-02"));
    mat->grado = QStringLiteral("GP-22");
    mat->ubicacion = QStringLiteral("A1");
    Maquina m(QStringLiteral("INY-01"), QString(), QStringLiteral("M1"), 150, 0, QString(), QString());
    m.usoOrden = QStringLiteral("24117");
    m.usoMoldeCodigo = QStringLiteral("TA0001");
    // A fixed moment handed in keeps the result independent of the clock.
    const FechaHora ahora = FechaHora::desdeUs(1'796'774'400'000'000);

    const Movimiento mov = movimientoSobrante(*mat, m, 12.5, QStringLiteral("ana"), ahora, QStringLiteral("nota"));
    // Name and grade joined by a blank: "ABS" and "GP-22".
    EXPECT_EQ(mov.material, QStringLiteral("ABS GP-22"));
    EXPECT_EQ(mov.tipo, QStringLiteral("IN"));
    EXPECT_EQ(mov.maquina, QStringLiteral("INY-01"));
    EXPECT_EQ(mov.maquinaId, QStringLiteral("INY-01"));
    EXPECT_EQ(mov.orden, QStringLiteral("24117"));
    EXPECT_EQ(mov.moldeCodigo, QStringLiteral("TA0001"));
    EXPECT_EQ(mov.maquinaCapacidad, 150.0);
    // Stays unset although the run has an order.
    EXPECT_FALSE(mov.ordenRequiere.has_value());
    EXPECT_TRUE(mov.destino.isEmpty());

    Plan plan;
    ASSERT_TRUE(devolverSobrante(mat, mov, QStringLiteral("B7"), plan));
    // 100 + 12.5 = 112.5 lb. The stock save carries the difference, +12.5, together with its
    // movement; the separate material save comes last and is there because the location moves from
    // A1 to B7.
    EXPECT_EQ(kit::lineas(plan), QStringList({QStringLiteral("material AB0001 = 112.5 lb"), QStringLiteral("+movimiento IN 12.5"),
                                              QStringLiteral("guardar stock AB0001 +12.5 con su movimiento"),
                                              QStringLiteral("guardar material AB0001")}));
    EXPECT_EQ(std::get<cambio::PonerMaterial>(plan[0]).valor.ubicacion, QStringLiteral("B7"));

    Plan sinUbicacion;
    ASSERT_TRUE(devolverSobrante(mat, mov, QString(), sinUbicacion));
    // An empty location means keep the present one. It is still A1 here, as the earlier plan to B7
    // did not alter the material.
    EXPECT_EQ(std::get<cambio::PonerMaterial>(sinUbicacion[0]).valor.ubicacion, QStringLiteral("A1"));
    // The same location: the stock change alone.
    Plan mismaUbicacion;
    ASSERT_TRUE(devolverSobrante(mat, mov, QStringLiteral("A1"), mismaUbicacion));
    EXPECT_EQ(sinUbicacion.size(), 3u);
    EXPECT_EQ(mismaUbicacion.size(), 3u);

    // Nothing to return, or not a number that can be written: nothing on the plan.
    for (double lb : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // A copy, so only the quantity varies. NaN needs its own case: it compares false with any
        // number, so a bare "lb <= 0" test would let it through.
        Movimiento x = mov;
        x.cantidad = lb;
        Plan vacio;
        EXPECT_FALSE(devolverSobrante(mat, x, QStringLiteral("B7"), vacio)) << lb;
        EXPECT_TRUE(vacio.empty());
    }
    Plan sinMaterial;
    EXPECT_FALSE(devolverSobrante(nullptr, mov, QStringLiteral("B7"), sinMaterial));
}

}  // namespace
