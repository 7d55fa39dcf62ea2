// A shift's production: the shift and day of a time, the form's opening and checks in order, and
// the record a save sends.
#include "production/reglas/turno.h"

#include "listas_limpias.h"
#include "registros.h"

#include <gtest/gtest.h>

namespace {

using TurnoReglas = kit::ListasLimpias;

// Shifts start at 06:00, 14:00 and 22:00, and a record belongs to the day its shift began. 03:10
// on 9 December is therefore the 3rd shift of the 8th, started at 22:00 that day, while 22:30 on
// the 9th stays on the 9th. The rows sit on both sides of 06:00 and at the first minute of the 2nd
// shift, where a wrong comparison would show.
TEST_F(TurnoReglas, ElTurnoYElDiaDeUnaHora) {
    const QDate hoy(2026, 12, 9);
    const struct {
        QTime hora;
        const char* turno;
        int dias;  // the record's day from hoy
        QTime inicio;
    } casos[] = {
        {QTime(0, 0), "3rd", -1, QTime(22, 0)},  {QTime(3, 10), "3rd", -1, QTime(22, 0)},
        {QTime(5, 59), "3rd", -1, QTime(22, 0)}, {QTime(6, 0), "1st", 0, QTime(6, 0)},
        {QTime(13, 59), "1st", 0, QTime(6, 0)},  {QTime(14, 0), "2nd", 0, QTime(14, 0)},
        {QTime(22, 30), "3rd", 0, QTime(22, 0)}, {QTime(23, 59), "3rd", 0, QTime(22, 0)},
    };
    for (const auto& c : casos) {
        const TurnoDelDia t = turnoDelDia(QDateTime(hoy, c.hora));
        EXPECT_EQ(t.turno, c.turno) << c.hora.toString().toStdString();
        EXPECT_EQ(t.fecha, hoy.addDays(c.dias)) << c.hora.toString().toStdString();
        // The start is rebuilt from the shift and its day, so after midnight it must fall on the
        // day before.
        EXPECT_EQ(inicioDeTurno(t), QDateTime(hoy.addDays(c.dias), c.inicio));
    }
}

TEST_F(TurnoReglas, ElFormularioAbreConLoDeLaMaquina) {
    auto m = kit::maquina("M-01", "100", "AB0001");
    m->usoDisparo = "12.5 g";
    m->usoCavidades = 4;
    m->usoParteNombre = "Cap";
    auto u = kit::usuario("ana", "1", "Operator");
    AperturaTurno a = abrirTurno(*m, *u, QDateTime(QDate(2026, 12, 9), QTime(8, 0)));
    // A weight and a cavity count known from the machine are locked in the form; the weight loses
    // its unit, "12.5 g" opening as "12.5".
    EXPECT_TRUE(a.pesoBloqueado && a.cavidadesBloqueadas);
    EXPECT_EQ(a.inicial.disparo, "12.5");
    EXPECT_EQ(a.inicial.cavidades, "4");
    EXPECT_EQ(a.inicial.operador, "ana");
    EXPECT_EQ(a.inicial.scrap, "0");
    EXPECT_EQ(a.titulo, "Shift production - M-01");
    EXPECT_EQ(a.lineaOrden, "Order 100 - Cap");
    // Neither value is usable now, so both fields open unlocked: the weight empty, the cavities at
    // 1.
    m->usoDisparo = "about";
    m->usoCavidades = 0;
    a = abrirTurno(*m, *u, QDateTime(QDate(2026, 12, 9), QTime(8, 0)));
    EXPECT_FALSE(a.pesoBloqueado || a.cavidadesBloqueadas);
    EXPECT_EQ(a.inicial.disparo, "");
    EXPECT_EQ(a.inicial.cavidades, "1");
}

TEST_F(TurnoReglas, LasRevisionesEnSuOrden) {
    auto m = kit::maquina("M-01", "100", "AB0001");
    const AperturaTurno a = abrirTurno(*m, *kit::usuario("ana"), QDateTime(QDate(2026, 12, 9), QTime(8, 0)));
    // The first and last fields, operator and end time, stay empty; the accepted rows show that
    // these checks do not ask for them.
    auto f = [](const char* shots, const char* peso, const char* cav, const char* scrap, const char* razon) {
        return FormularioTurno{"", shots, peso, cav, scrap, razon, ""};
    };
    // The first row has several faults at once and must report the shots, which fixes what is
    // checked first. The scrap limit is shots x cavities, 100 x 2 = 200: 200 passes with a reason,
    // 201 does not even with one.
    const struct {
        FormularioTurno f;
        std::optional<QString> error;
    } casos[] = {
        {f("", "", "", "x", ""), "Enter the shots of the shift"},
        {f("12.5", "10", "2", "0", ""), "Enter the shots of the shift"},
        {f("0", "10", "2", "0", ""), "Enter the shots of the shift"},
        {f("100", "nan", "2", "0", ""), "Enter the shot weight in grams"},
        {f("100", "inf", "2", "0", ""), "Enter the shot weight in grams"},
        {f("100", "10", "0", "0", ""), "Enter the cavities"},
        {f("100", "10", "2", "-1", ""), "Scrap must be between 0 and shots x cavities"},
        {f("100", "10", "2", "201", "x"), "Scrap must be between 0 and shots x cavities"},
        {f("100", "10", "2", "5", "  "), "Enter the reason for the scrap"},
        {f("100", "10", "2", "200", "flash"), std::nullopt},
        {f("100", "10", "2", "", ""), std::nullopt},     // empty scrap: none, no reason needed
        {f("100", "10", "2", "nan", ""), std::nullopt},  // a word counts 0 scrap
    };
    for (const auto& c : casos) EXPECT_EQ(revisarTurno(a, c.f), c.error) << c.f.shots.toStdString() << "|" << c.f.scrap.toStdString();

    const FormularioTurno ok{"", "1000", "12.5", "4", "20", "flash", ""};
    // 1000 shots x 4 cavities - 20 scrap = 3980 pieces. 1000 x 12.5 g = 12500 g, divided by
    // 453.592 g per pound, is 27.56 lb, shown as 27.6.
    const LineaViva l = lineaVivaTurno(a, ok);
    EXPECT_EQ(l.texto, "= 3980 good pieces - 27.6 lb of material");
    EXPECT_FALSE(l.aviso);
    // 10 shots x 1 cavity make 10 pieces, so 11 scrap brings the warning while typing.
    EXPECT_EQ(lineaVivaTurno(a, {"", "10", "12.5", "1", "11", "", ""}).aviso, "Scrap cannot be more than shots x cavities");
}

TEST_F(TurnoReglas, ElRegistroQueSeGuarda) {
    auto m = kit::maquina("M-01", "100", "AB0001");
    auto salida = [](const char* orden, const char* maquina, const char* codigo) {
        auto mv = std::make_shared<Movimiento>();
        mv->tipo = "OUT";
        mv->orden = orden;
        mv->maquina = maquina;
        mv->codigo = codigo;
        return mv;
    };
    // The material comes from the OUT movements of this order and machine. The first entry is of
    // order 101 and is passed over; of the two that match, the earlier in the list wins, PC0001.
    movimientos = {salida("101", "M-01", "X"), salida("100", "M-01", "PC0001"), salida("100", "M-01", "PC0000")};
    auto u = kit::usuario("ana", "1", "Operator");
    // Opened at 03:10 but saved at 06:05, when the 1st shift has begun. The record must keep the
    // shift of the opening; the time of saving goes to registradoEn.
    const AperturaTurno a = abrirTurno(*m, *u, QDateTime(QDate(2026, 12, 10), QTime(3, 10)));
    const FechaHora ahora(QDateTime(QDate(2026, 12, 10), QTime(6, 5)));
    const RegistroProduccion r = registroDeTurno(a, {"  ", "1000", "12.5", "4", "20", " flash ", " 05:50 "}, *m, *u, "p-1", ahora);
    EXPECT_EQ(r.fechaHora, FechaHora(QDateTime(QDate(2026, 12, 9), QTime(22, 0))));  // opened at 03:10: yesterday's 3rd
    EXPECT_EQ(r.turno, "3rd");
    EXPECT_EQ(r.horaInicio, "22:00");
    EXPECT_EQ(r.horaFin, "05:50");
    EXPECT_EQ(r.materialCodigo, "PC0001");
    EXPECT_EQ(r.piezas, 3980);
    EXPECT_NEAR(r.consumidoLb, 27.5578, 1e-4);
    EXPECT_EQ(r.operador, "ana");  // an empty operator field: the user
    EXPECT_EQ(r.razonScrap, "flash");
    EXPECT_EQ(r.docId, "p-1");
    EXPECT_EQ(r.registradoEn, ahora);
}

TEST_F(TurnoReglas, SoloElVigilanteOUnAdministradorEnUnaAutomatica) {
    auto m = kit::maquina("M-01", "100");
    m->modoTrabajo = "automatica";
    m->operadorActual = "Ana";
    // No notice means the user may register. The watcher is the machine's operadorActual, and "ana
    // " matches "Ana" without blanks or case.
    EXPECT_FALSE(avisoVigilanteTurno(*m, *kit::usuario("ana ", "1", "Operator")));
    EXPECT_FALSE(avisoVigilanteTurno(*m, *kit::usuario("jefe", "1", "Admin")));
    // An Editor who is not the watcher is refused, and the text names the watcher as stored.
    const auto aviso = avisoVigilanteTurno(*m, *kit::usuario("Luis", "1", "Editor"));
    ASSERT_TRUE(aviso);
    EXPECT_EQ(aviso->texto, "Only the watcher of this automatic machine (Ana) or an administrator can register its production.");
    // With no watcher, a user with an empty name must still be refused: two empty names are not a
    // match.
    m->operadorActual.clear();
    EXPECT_TRUE(avisoVigilanteTurno(*m, *kit::usuario("", "1", "Operator")));
}

}  // namespace
