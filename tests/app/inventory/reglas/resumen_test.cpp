/*
 * Checks the figures of the inventory summary, the sections of stock outs by machine, and the
 * lines that show both. resumenInventario takes the current time as an argument, so most cases
 * pass a fixed QDateTime, and one takes it from a scripted clock. The summary cases run in a fixed
 * time zone, because which movements are today's depends on local midnight. The sections and lines
 * do not depend on today and use plain tests.
 */
#include "inventory/reglas/resumen.h"

#include "clock/clock.h"
#include "core/nube_interno.h"

#include "espera.h"

#include <gtest/gtest.h>

namespace {

// A zone whose midnight is not UTC's, so "today" is decided in local time.
class ZonaLocal : public ::testing::Test {
protected:
    // The zone has to be in place before a test builds its local times, since QDateTime turns them
    // into instants with the zone of that moment. TearDown puts back the earlier value, so later
    // tests in the same process are not affected.
    void SetUp() override {
        antes_ = qgetenv("TZ");
        qputenv("TZ", "America/Mexico_City");
        tzset();
    }
    void TearDown() override {
        if (antes_.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", antes_);
        tzset();
    }
    QByteArray antes_;
};

// The machine is empty unless given; seccionesPorMaquina leaves such a stock out aside.
std::shared_ptr<Movimiento> mov(const QString& tipo, double lb, FechaHora f, const QString& maquina = {}) {
    auto m = std::make_shared<Movimiento>();
    m->tipo = tipo;
    m->cantidad = lb;
    m->fechaHora = f;
    m->maquina = maquina;
    return m;
}

FechaHora local(int d, int h, int mi, int s = 0) { return FechaHora(QDateTime(QDate(2026, 3, d), QTime(h, mi, s))); }

}  // namespace

using ResumenHoy = ZonaLocal;

TEST_F(ResumenHoy, CountsTodaysMovementsAroundMidnight) {
    const ListaMovimientos movs{
        mov("IN", 100, local(5, 23, 59, 59)),   // yesterday, one second before midnight
        mov("IN", 40, local(6, 0, 0)),          // today's first moment
        mov("OUT", 25, local(6, 12, 0), "M-1"),
        mov("TRANSFER", 10, local(6, 23, 59, 59)),
        mov("OUT", 7, local(7, 0, 0)),          // tomorrow
        // Read with a zone: 2026-03-06 on the UTC clock counts; 05:59 UTC is still the 6th there.
        mov("IN", 3, FechaHora::desdeUs(QDateTime(QDate(2026, 3, 6), QTime(5, 59), Qt::UTC).toMSecsSinceEpoch() * 1000)),
        mov("IN", 1000, FechaHora()),           // no time at all
    };
    // On the local clock this instant is 23:59 on the 5th. With the flag set its date is read on
    // the UTC clock, so its 3 lb belong to the 6th.
    movs[5]->fechaHora.utc = true;
    auto abs = std::make_shared<MaterialAlmacen>("AB1", "ABS", -20, "");
    auto pc = std::make_shared<MaterialAlmacen>("PC1", "PC", 55, "");
    // Stock equal to the minimum is low, and one pound above it, as in pa, is not. With no minimum
    // set neither zero nor negative stock is listed as low.
    pc->stockMinimo = 55;
    auto pa = std::make_shared<MaterialAlmacen>("PA1", "PA", 56, "");
    pa->stockMinimo = 55;
    auto cero = std::make_shared<MaterialAlmacen>("C1", "C", 0, "");

    // For the 6th, 40 + 3 lb came in and 25 + 10 went out, the transfer counting as an outgoing
    // amount: four movements. For the 5th there is just the 100 lb of 23:59:59. The movement
    // without a time falls on neither day.
    for (const auto& [ahora, hoy, entradas, salidas] : {
             std::tuple{QDateTime(QDate(2026, 3, 6), QTime(0, 0, 0)), 4, 43.0, 35.0},
             std::tuple{QDateTime(QDate(2026, 3, 6), QTime(23, 59, 59, 999)), 4, 43.0, 35.0},
             std::tuple{QDateTime(QDate(2026, 3, 5), QTime(23, 59, 59)), 1, 100.0, 0.0},
         }) {
        const ResumenInventario r = resumenInventario({abs, pc, pa, cero}, movs, ahora);
        EXPECT_EQ(r.movimientosHoy, hoy) << ahora.toString().toStdString();
        EXPECT_EQ(r.entradasHoy, entradas);
        EXPECT_EQ(r.salidasHoy, salidas);
        EXPECT_EQ(r.materiales, 4);
        // -20 + 55 + 56 + 0.
        EXPECT_EQ(r.stockTotal, 91);  // negative stock added as it is
        EXPECT_EQ(r.bajos, ListaMateriales({pc}));
    }
    EXPECT_EQ(subtituloStockBajo(*pc), "55 lb (minimum 55 lb) - ");
}

// Figures another client stored as NaN or an infinity show as "-" and count as 0 in the sums;
// the records keep them.
TEST_F(ResumenHoy, FiguresThatAreNotFiniteCountAsZeroAndShowAsADash) {
    // One bad figure added as it is would turn the whole sum into NaN or an infinity, and the
    // other records' amounts would be lost with it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const ListaMovimientos movs{mov("IN", nan, local(6, 8, 0)), mov("IN", 5, local(6, 9, 0)),
                                mov("OUT", -inf, local(6, 10, 0), "M-1"), mov("OUT", 2, local(6, 11, 0), "M-1")};
    auto raro = std::make_shared<MaterialAlmacen>("AB1", "ABS", -inf, "");
    raro->stockMinimo = nan;
    auto bien = std::make_shared<MaterialAlmacen>("PC1", "PC", 12.5, "");
    const ResumenInventario r = resumenInventario({raro, bien}, movs, QDateTime(QDate(2026, 3, 6), QTime(12, 0)));
    EXPECT_EQ(r.stockTotal, 12.5);
    EXPECT_EQ(r.entradasHoy, 5);
    EXPECT_EQ(r.salidasHoy, 2);
    EXPECT_EQ(subtituloStockBajo(*raro), "- lb (minimum - lb) - ");
    const auto secciones = seccionesPorMaquina(movs);
    ASSERT_EQ(secciones.size(), 1);
    EXPECT_EQ(secciones[0].total, 2);
    // The cleaning is done on the way to the sums and texts; the stored records must come out
    // unchanged.
    EXPECT_TRUE(std::isinf(raro->cantidad));
    EXPECT_TRUE(std::isnan(movs[0]->cantidad));
}

TEST_F(ResumenHoy, TheScriptedClockDecidesToday) {
    // A movement stamped when read (no readable time) lands on the clock's today.
    qclock::ManualClock reloj(QDateTime(QDate(2026, 3, 6), QTime(23, 59, 30)).toMSecsSinceEpoch());
    qclock::ScopedClock c(&reloj);
    // An empty value has no readable time, so _fecha takes the clock's: 23:59:30 on the 6th. One
    // minute later the summary's day is the 7th, and the movement keeps the stamp it got.
    const ListaMovimientos movs{mov("OUT", 5, Nube::_fecha(docstore::Value()))};
    EXPECT_EQ(resumenInventario({}, movs, qclock::now()).movimientosHoy, 1);
    reloj.advance(60'000);  // past midnight
    EXPECT_EQ(resumenInventario({}, movs, qclock::now()).movimientosHoy, 0);
}

TEST(PorMaquina, SectionsKeyedExactlyAndSortedByCharacterCode) {
    const ListaMovimientos movs{
        mov("OUT", 10, local(6, 9, 0), "m-1"), mov("OUT", 5, local(6, 8, 0), "M-10"),
        mov("OUT", 2, local(6, 7, 0), "M-2"),  mov("TRANSFER", 99, local(6, 6, 0), "M-2"),
        mov("OUT", 3, local(6, 5, 0), ""),     mov("OUT", 4, local(6, 4, 0), "M-1"),
        mov("OUT", 6, local(6, 3, 0), "m-1"),  mov("OUT", 1, local(6, 2, 0), "M-1 "),
    };
    const auto s = seccionesPorMaquina(movs);
    QStringList claves;
    for (const auto& x : s) claves << x.clave;
    // Keys are compared as stored, so "M-1", "M-1 " and "m-1" are three machines. By character
    // code a space comes before a digit, "M-10" before "M-2", and capitals before small letters.
    EXPECT_EQ(claves, QStringList({"M-1", "M-1 ", "M-10", "M-2", "m-1"}));
    EXPECT_EQ(s[4].salidas, ListaMovimientos({movs[0], movs[6]}));  // list order kept
    // 10 + 6 lb from the two stock outs of "m-1".
    EXPECT_EQ(subtituloSeccion(s[4]), "16 lb - 2 stock outs");
    EXPECT_EQ(subtituloSeccion(s[0]), "4 lb - 1 stock outs");
    // A transfer and a stock out without a machine make no section, even when they are all there
    // is.
    EXPECT_TRUE(seccionesPorMaquina({movs[3], movs[4]}).isEmpty());
}

TEST(PorMaquina, LinesOfAStockOut) {
    auto m = mov("OUT", 25, local(6, 13, 5), "M-1");
    m->usuario = "ana";
    // Lines without data are left out instead of being shown empty; quantity, user and time are
    // what remains here.
    EXPECT_EQ(lineasSalida(*m), QStringList({"Out: 25 lb", "By: ana", "2026-03-06 01:05 PM"}));
    m->ordenRequiere = 120.5;
    m->orden = "4411";
    m->moldeCodigo = "MO01";
    m->maquinaModelo = "INY-100";
    m->maquinaCapacidad = 100;
    m->nota = "urgent";
    EXPECT_EQ(lineasSalida(*m), QStringList({"Out: 25 lb", "Requires: 120.5 lb", "Order: 4411", "Mold: MO01",
                                             "Machine: INY-100 - 100 t", "urgent", "By: ana", "2026-03-06 01:05 PM"}));
    // Capacity 0 means unknown and drops its part of the line. Without a model, as below, the
    // whole machine line goes, even with a capacity of 100.
    m->maquinaCapacidad = 0;
    EXPECT_EQ(lineasSalida(*m)[4], "Machine: INY-100");
    m->maquinaModelo.clear();
    m->maquinaCapacidad = 100;
    EXPECT_FALSE(lineasSalida(*m).join('\n').contains("Machine:"));
}
