// The operator's machine of the day: which machines the picker offers, and the registration on
// the one picked with the reactivation after a mould repair, as plans.
#include "production/reglas/picker.h"

#include "listas_limpias.h"
#include "plan_texto.h"
#include "registros.h"

#include <gtest/gtest.h>

namespace {

using Picker = kit::ListasLimpias;

// Builds a machine the picker offers: in use, with an order, a mould and a material code. The
// tests then remove or change a field to see what takes it off the list. Without operador and
// desde nobody is on it.
std::shared_ptr<Maquina> lista(const QString& nombre, const QString& operador = {}, const QString& desde = {}) {
    auto m = kit::maquina(nombre, "100", "AB0001");
    m->usoMaterialCodigo = "PC0001";
    m->operadorActual = operador;
    m->operadorDesde = desde;
    return m;
}

TEST_F(Picker, LasMaquinasQueOfrece) {
    // 15:00 falls in the 2nd shift and 10:00 in the 1st, so an operator on the machine since 07:00
    // belongs to an earlier shift at one time and to the current one at the other.
    const QDateTime a15(QDate(2026, 12, 9), QTime(15, 0)), a10(QDate(2026, 12, 9), QTime(10, 0));
    auto sinMaterial = lista("M-05");
    sinMaterial->usoMaterialCodigo.clear();
    auto soloNombre = lista("M-06");
    // With the code gone, the material's name alone is enough for M-06 to be offered; M-05, which
    // gets no name, is left out.
    soloNombre->usoMaterialCodigo.clear();
    soloNombre->usoMaterial = "PC 2405";
    auto sinMolde = lista("M-07");
    // Blanks count as no mould, so M-07 is not offered.
    sinMolde->usoMoldeCodigo = "  ";
    auto inactiva = kit::maquina("M-08");
    auto deOtroTurno = lista("M-2", " luis ", "2026-12-09T07:00:00.000");
    // A start that cannot be read as a time does not pass for another shift: M-09 stays with luis
    // and off the list.
    auto ilegible = lista("M-09", "luis", "yesterday");
    auto automatica = lista("AUTO-1");
    automatica->modoTrabajo = "automatica";
    const ListaMaquinas todas{deOtroTurno, sinMaterial, soloNombre, sinMolde, inactiva, ilegible, lista("M-10"), automatica,
                              lista("m-01")};
    ListasPicker l = listasPicker(todas, a15);
    QStringList con;
    for (const auto& f : l.conOperador) con << f.nombre;
    // By character code: upper case first, M-10 before M-2.
    EXPECT_EQ(con, (QStringList{"M-06", "M-10", "M-2", "m-01"}));
    // Index 2 is M-2 in the order above. Its operator is stored as " luis " and shown trimmed.
    EXPECT_EQ(l.conOperador[2].anterior, "Previous operator: luis · Shift change");
    EXPECT_TRUE(l.conOperador[0].anterior.isEmpty());
    // An automatic machine goes to a list of its own, which is why AUTO-1 is missing from the
    // names above.
    ASSERT_EQ(l.automaticas.size(), 1);
    EXPECT_EQ(l.automaticas[0].nombre, "AUTO-1");
    // At 10:00 the 07:00 operator is of this shift.
    EXPECT_FALSE(lista78(*deOtroTurno, a10));
    EXPECT_TRUE(listasPicker({inactiva}, a15).vacias());
}

TEST_F(Picker, RegistrarDesdeElPicker) {
    const FechaHora ahora(QDateTime(QDate(2026, 12, 9), QTime(15, 0)));
    auto ana = kit::usuario("ana", "1", "Operator");
    listaUsuarios = {ana};
    auto libre = lista("M-01");
    // Nobody holds M-01, so the event is "registro". It is not yet ana's last machine, so the plan
    // also changes and saves her user record.
    auto r = planRegistrarDesdePicker(libre, ana, ahora);
    EXPECT_FALSE(r.reactivada);
    EXPECT_EQ(kit::lineas(r.plan), (QStringList{"maquina M-01 molde=AB0001", "guardar maquina M-01", "+evento registro M-01",
                                                "guardar evento registro de ana en M-01", "usuario ana rol=Operator idioma=en",
                                                "guardar usuario ana"}));
    // Someone of another shift held it: "cambio"; the last machine is already this one.
    ana->ultimaMaquina = "M-01";
    auto tomada = lista("M-01", "luis", "2026-12-09T07:00:00.000");
    EXPECT_EQ(kit::lineas(planRegistrarDesdePicker(tomada, ana, ahora).plan),
              (QStringList{"maquina M-01 molde=AB0001", "guardar maquina M-01", "+evento cambio M-01",
                           "guardar evento cambio de ana en M-01"}));
    // An automatic machine makes the operator its watcher, not their last machine.
    auto automatica = lista("AUTO-1");
    automatica->modoTrabajo = "automatica";
    const auto pa = planRegistrarDesdePicker(automatica, ana, ahora).plan;
    // Joined into one text, so a single search covers all the plan's lines.
    EXPECT_FALSE(kit::lineas(pa).join("|").contains("usuario"));
    // Any other role: nothing.
    EXPECT_TRUE(planRegistrarDesdePicker(libre, kit::usuario("ed", "1", "Editor"), ahora).plan.empty());
}

TEST_F(Picker, LaReactivacionTrasUnaReparacion) {
    const FechaHora ahora(QDateTime(QDate(2026, 12, 9), QTime(15, 0)));
    auto ana = kit::usuario("ana", "1", "Operator");
    ana->ultimaMaquina = "M-01";
    // Takes the first machine event the plan saves. A plan without one gives a default event, so
    // the comparisons below can still run and report a difference.
    auto eventoDe = [](const Plan& p) {
        for (const auto& c : p)
            if (const auto* e = std::get_if<cambio::GuardarEventoMaquina>(&c)) return *e;
        return cambio::GuardarEventoMaquina{};
    };
    // A long pause ends on registration when its motive is "Mold damaged" or the mould is in
    // Maintenance. A breakdown with the mould on the machine stays paused, and so does a short
    // pause even with the mould in Maintenance.
    const struct {
        const char* motivo;
        const char* estadoMolde;
        bool corta;  // only short-paused
        bool reactivada;
        const char* evento;
        const char* destino;
    } casos[] = {
        {"Mold damaged", "On machine", false, true, "Machine reactivated on operator registration (was paused: Mold damaged)", ""},
        {"Breakdown", "Maintenance", false, true, "Mold released from repair; machine reactivated on operator registration",
         "On machine"},
        {"Breakdown", "On machine", false, false, "", ""},
        {"", "Maintenance", true, false, "", ""},
    };
    for (const auto& c : casos) {
        auto k = kit::molde("AB0001", "Cap", c.estadoMolde, "M-01");
        listaMoldes = {k};
        auto m = lista("M-01");
        // Sets exactly one of the two pause flags, so each row tests one kind of pause.
        m->pausada = !c.corta;
        m->pausaCorta = c.corta;
        m->pausaMotivo = c.motivo;
        m->esperaMotivo = "Material";
        const auto r = planRegistrarDesdePicker(m, ana, ahora);
        EXPECT_EQ(r.reactivada, c.reactivada) << c.motivo;
        const auto e = eventoDe(r.plan);
        EXPECT_EQ(e.motivo, c.evento);
        EXPECT_EQ(e.moldeDestino, c.destino);
        // The rest checks the state after a reactivation, so rows that stay paused end here
        // without their plan being applied.
        if (!c.reactivada) continue;
        aplicarPlan(r.plan);
        EXPECT_FALSE(m->pausada || m->pausaCorta);
        EXPECT_TRUE(m->pausaMotivo.isEmpty());
        EXPECT_EQ(m->esperaMotivo, "Material");  // waiting stays
        EXPECT_EQ(m->operadorActual, "ana");
        // An empty destino means the mould's state must not move; the mould in Maintenance must
        // end "On machine".
        EXPECT_EQ(k->estado, QString(c.destino).isEmpty() ? c.estadoMolde : "On machine");
    }
}

}  // namespace
