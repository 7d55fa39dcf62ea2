/*
 * Checks the shared shop-floor rules: the shift an hour belongs to, lookups from typed text, the
 * sums of a run, what each role may do, and the states of a machine. Many of these rules read
 * global lists such as listaMaquinas and movimientos, so the tests fill those lists first and the
 * fixture resets them around each test. Lookups are compared by pointer, which means they must
 * return the stored object itself and not an equal copy. Closing an operator works in two stages:
 * it changes the machine value at once but puts the event in a plan, and the event list changes
 * only when that plan is applied.
 */
#include "production/reglas/estado_maquina.h"
#include "production/vocabulario.h"

#include "plan_texto.h"

#include <gtest/gtest.h>

namespace {
std::shared_ptr<Maquina> maq(const QString& nombre) { return std::make_shared<Maquina>(nombre, "", "", 0, 0, "", ""); }
std::shared_ptr<MaterialAlmacen> mat(const QString& codigo, const QString& nombre, const QString& grado = {}) {
    auto m = std::make_shared<MaterialAlmacen>(codigo, nombre, 0, "2026-12-09");
    m->grado = grado;
    return m;
}
// Builds a delivery to a machine. Tests that need an incoming movement or one known by machine id
// change the fields afterwards.
std::shared_ptr<Movimiento> salida(const QString& codigo, const QString& orden, const QString& maquina, double lb) {
    auto m = std::make_shared<Movimiento>();
    m->tipo = "OUT";
    m->codigo = codigo;
    m->orden = orden;
    m->maquina = maquina;
    m->cantidad = lb;
    return m;
}

class Vocabulario : public ::testing::Test {
protected:
    void SetUp() override { reiniciarListas(); materiales.clear(); }
    void TearDown() override { reiniciarListas(); }
};
}  // namespace

// The cases sit on the edges of the shifts: the first runs from 06:00 up to 14:00, the second up
// to 22:30, and the third across midnight up to 06:00. Each start belongs to the new shift, so
// 22:29:59 is still the second and 22:30 the third.
TEST_F(Vocabulario, TurnoSegunHora) {
    const std::pair<QTime, const char*> casos[] = {
        {QTime(5, 59, 59), "3rd"}, {QTime(6, 0), "1st"},  {QTime(13, 59), "1st"}, {QTime(14, 0), "2nd"},
        {QTime(22, 29, 59), "2nd"}, {QTime(22, 30), "3rd"}, {QTime(0, 0), "3rd"},
    };
    for (const auto& [h, t] : casos) EXPECT_EQ(turnoSegunHora(QDateTime(QDate(2026, 12, 9), h)), t) << h.toString().toStdString();

    const QDateTime a1405(QDate(2026, 12, 9), QTime(14, 5)), a0610(QDate(2026, 12, 10), QTime(6, 10));
    // The shift names of the two times are compared. 13:50 is the first shift and 14:05 the
    // second, so the operator is from another shift; 23:10 is the third and also differs. An empty
    // or unreadable time gives false, so a machine without a usable start is not reported.
    const struct {
        const char* desde;
        QDateTime ahora;
        bool otro;
    } turnos[] = {
        {"", a1405, false},
        {"not a date", a1405, false},
        {"2026-12-09T13:50:00.000", a1405, true},
        {"2026-12-09T13:50:00.000", a0610, false},  // another day, the same shift's name
        {"2026-12-09 23:10", a1405, true},
        {"2026-12-09T13:50:00Z", a1405, true},  // the hour as written, whatever the zone
        // A date alone tells no shift; read as midnight it would be the third and pass as a change.
        {"2026-12-09", a1405, false},
    };
    for (const auto& c : turnos) {
        Maquina m("M", "", "", 0, 0, "", "");
        m.operadorDesde = c.desde;
        EXPECT_EQ(operadorEsDeOtroTurno72(m, c.ahora), c.otro) << c.desde;
    }
}

TEST_F(Vocabulario, BusquedasPorTextoEscrito) {
    auto m1 = maq("M-01"), m2 = maq("  Prensa 2 "), vacia = maq("");
    // The nameless machine goes first on purpose: a search for blanks that compared empty with
    // empty would find it at once instead of returning null.
    listaMaquinas << vacia << m1 << m2;
    EXPECT_EQ(maquinaPorNombre("  m-01 "), m1);
    EXPECT_EQ(maquinaPorNombre("PRENSA 2"), m2);
    EXPECT_EQ(maquinaPorNombre("   "), nullptr);
    EXPECT_EQ(maquinaPorNombre("M-02"), nullptr);

    m1->enUso = true;
    m1->usoOrden = "A77";
    m2->enUso = true;
    m2->usoOrden = " a77 ";
    auto m3 = maq("M-03");
    m3->usoOrden = "A77";  // not in use
    listaMaquinas << m3;
    // The second argument is the machine to leave out, matched without regard to case or outer
    // spaces. With M-01 left out the answer is the other one, its name returned with the spaces it
    // was stored with.
    EXPECT_EQ(ordenEnOtraMaquina("a77", "m-01"), "  Prensa 2 ");
    EXPECT_EQ(ordenEnOtraMaquina("a77", "prensa 2"), "M-01");
    EXPECT_EQ(ordenEnOtraMaquina(" ", "x"), std::nullopt);
    EXPECT_EQ(ordenEnOtraMaquina("A77", "x"), "M-01");
    EXPECT_EQ(ordenEnOtraMaquina("A78", "x"), std::nullopt);
    vacia->enUso = true;
    vacia->usoOrden = "B1";
    EXPECT_EQ(ordenEnOtraMaquina("b1", "M-01"), QString());  // a machine, though its name is empty
    // All matches in list order. M-03 has the order too but is not in use, so it is missing.
    EXPECT_EQ(maquinasConOrden("A77"), (QList<QString>{"M-01", "  Prensa 2 "}));
    EXPECT_EQ(maquinasConOrden("A77", " M-01"), (QList<QString>{"  Prensa 2 "}));
    EXPECT_TRUE(maquinasConOrden("").isEmpty());

    auto o1 = std::make_shared<OrdenProduccion>(), o2 = std::make_shared<OrdenProduccion>();
    o1->numeroOrden = " a77";
    o2->numeroOrden = "A77";
    o2->estado = "Running";
    o2->maquina = "M-01";
    listaOrdenes << o1 << o2;
    // Both orders match once trimmed and lower-cased, and the first in the list wins, whatever its
    // state.
    EXPECT_EQ(ordenPorNumero("A77 "), o1);
    EXPECT_EQ(ordenPorNumero(""), nullptr);
    // This lookup also wants the order running on that machine, so it passes over o1 and finds o2.
    EXPECT_EQ(ordenRunningDe(*m1), o2);
    m1->usoOrden = "a77";
    // Unlike ordenPorNumero(), the order number is compared exactly here: "a77" on the machine
    // does not find "A77".
    EXPECT_EQ(ordenRunningDe(*m1), nullptr);
    EXPECT_EQ(ordenRunningDe(*m2), nullptr);

    auto molde = std::make_shared<Molde>("MO0001", "Cap", "17", "In rack", "admin");
    auto sinNumero = std::make_shared<Molde>("MO0002", "Lid", "", "In rack", "admin");
    listaMoldes << molde << sinNumero;
    EXPECT_EQ(moldePorCodigo(" mo0001"), molde);
    // The number is shown only if the mould has one. An unknown code comes back as typed, so the
    // text still says something.
    EXPECT_EQ(textoMolde("mo0001"), "Mold #17 Cap");
    EXPECT_EQ(textoMolde("MO0002"), "Mold Lid");
    EXPECT_EQ(textoMolde("zz"), "zz");
    EXPECT_EQ(textoMolde(""), "");
}

// Keys outside ASCII are compared as Qt lower-cases (names) or upper-cases (codes) them.
TEST_F(Vocabulario, ClavesFueraDeAscii) {
    auto prensa = maq("Prensa Ñ"), strasse = maq("STRASSE");
    listaMaquinas << strasse << prensa;
    auto embolo = std::make_shared<Molde>("ÉMBOLO-1", "", "", "In rack", "ana");
    auto calle = std::make_shared<Molde>("STRASSE", "", "", "In rack", "ana");
    listaMoldes << embolo << calle;
    EXPECT_EQ(maquinaPorNombre(" prensa ñ "), prensa);
    // Only case is levelled, not accents: Ñ and N stay different letters.
    EXPECT_EQ(maquinaPorNombre("PRENSA N"), nullptr);
    EXPECT_EQ(maquinaPorNombre("straße"), nullptr);  // lower-cased, ß stays ß
    EXPECT_EQ(moldePorCodigo("émbolo-1"), embolo);
    EXPECT_EQ(moldePorCodigo("straße"), calle);  // upper-cased, ß becomes SS
}

// The material is looked for in four steps, and a later step counts only when the earlier ones
// find nothing. Each part of the test therefore removes what would satisfy the step before it.
TEST_F(Vocabulario, MaterialDeMaquinaEnSuOrden) {
    auto abs = mat("AB0001", "ABS", "HF-1"), pc = mat("PC0001", "PC"), pp = mat("pp0001", "Poli Pro");
    materiales << abs << pc << pp;
    auto m = maq("M-01");
    m->usoOrden = "77";
    movimientos << salida("PC0001", "77", "M-01", 10) << salida("ZZ", "77", "M-01", 5);
    // Step 1: a code in usoMaterial beats a delivery of another material.
    m->usoMaterial = " ab0001 ";
    EXPECT_EQ(materialDeMaquina(*m), abs);
    // Step 2: the newest delivery whose code is in the catalogue.
    m->usoMaterial = "something";
    // Put at the front because the newest movement comes first. ZZ is not in the catalogue, so it
    // is passed over and the delivery of PC0001 decides.
    movimientos.prepend(salida("ZZ", "77", "M-01", 1));
    EXPECT_EQ(materialDeMaquina(*m), pc);
    // With deliveries left in the list, step 2 would answer PC0001 and the name would not be
    // reached.
    movimientos.clear();
    // Step 3: full name or name, exactly.
    m->usoMaterial = "ABS HF-1";
    EXPECT_EQ(materialDeMaquina(*m), abs);
    // Step 4: loosely.
    m->usoMaterial = "  poli pro ";
    EXPECT_EQ(materialDeMaquina(*m), pp);
    // A machine that names no material runs none, not one that has no name.
    materiales << mat("ZZ0001", "");
    m->usoMaterial = "";
    EXPECT_EQ(materialDeMaquina(*m), nullptr);
    // Step 2 with no order matches OUT movements without an order.
    m->usoOrden = "";
    movimientos << salida("PC0001", "", "M-01", 3);
    EXPECT_EQ(materialDeMaquina(*m), pc);
}

TEST_F(Vocabulario, SumasDeLaCorrida) {
    auto m = maq("M-01");
    m->usoOrden = "77";
    auto t = [](int d) { return QDateTime(QDate(2026, 12, d), QTime(6, 0)); };
    // Days 1 and 3 belong to the run. Day 2 has another order, and day 4 has the machine in lower
    // case, which does not count because the name is compared exactly. That leaves 2.5 + 1.0 = 3.5
    // lb.
    for (auto [d, maquina, orden, lb] : {std::tuple{1, "M-01", "77", 2.5}, {3, "M-01", "77", 1.0}, {2, "M-01", "78", 9.0}, {4, "m-01", "77", 9.0}}) {
        auto r = std::make_shared<RegistroProduccion>();
        r->fechaHora = t(d);
        r->maquina = maquina;
        r->orden = orden;
        r->consumidoLb = lb;
        produccion << r;
    }
    const auto de = produccionDe(*m);
    ASSERT_EQ(de.size(), 2);
    // Newest first: day 3 leads, although day 1 was added before it.
    EXPECT_EQ(de[0]->fechaHora, FechaHora(t(3)));
    EXPECT_DOUBLE_EQ(materialConsumido(*m), 3.5);
    auto otra = salida("X", "77", "", 4);
    otra->maquinaId = "M-01";
    auto entrada = salida("X", "77", "M-01", 100);
    entrada->tipo = "IN";
    movimientos << salida("A", "77", "M-01", 10) << otra << entrada << salida("A", "78", "M-01", 1);
    // 10 by machine name + 4 by machine id = 14. The IN movement of 100 and the delivery for order
    // 78 are left out.
    EXPECT_DOUBLE_EQ(entregadoAMaquina(*m), 14);
}

// Roles are compared letter by letter, so "admin" and "Editor " with a space get no rights. An
// Operator may run a machine but not correct a shift, and a Mechanic may only change the state of
// a mould.
TEST_F(Vocabulario, RolesDelPiso) {
    struct Caso {
        const char* rol;
        bool editor, operar, molde;
    };
    for (const Caso& c : {Caso{"Admin", true, true, true}, {"Super Admin", true, true, true}, {"Editor", true, true, true},
                          {"Operator", false, true, false}, {"Mechanic", false, false, true}, {"QC", false, false, false},
                          {"Viewer", false, false, false}, {"Material Handler", false, false, false},
                          {"admin", false, false, false}, {"Editor ", false, false, false}, {"", false, false, false}}) {
        Usuario u("x", "", c.rol);
        EXPECT_EQ(esRolEditorProduccion(c.rol), c.editor) << c.rol;
        EXPECT_EQ(puedeEditarTurno(u), c.editor) << c.rol;
        EXPECT_EQ(esRolOperarMaquina(c.rol), c.operar) << c.rol;
        EXPECT_EQ(puedeCambiarEstadoMolde(u), c.molde) << c.rol;
    }
}

// The deletes ask whether some administrator matches; the shared run asks the first user who
// matches, and only then whether it is an administrator.
TEST_F(Vocabulario, LasDosReglasDeAdministrador) {
    auto u = [](const char* n, const char* c, const char* r) { return std::make_shared<Usuario>(n, c, r); };
    // The order of this list matters. Two entries read as "ana" with the same password, and the
    // Editor stands before the Admin: that is the case where the two rules give different answers.
    const ListaUsuarios usuarios = {u(" ana ", "x1", "Editor"), u("ANA", "x1", "Admin"), u("Rosa", "r1", "Editor"),
                                    u("rosa", "r2", "Super Admin"), u(" Jefe ", "0042", "Admin"), u("Luis", "", "Admin")};
    const struct {
        const char* nombre;
        const char* contrasena;
        bool borrado;
        // Empty when nobody may authorise the shared run; otherwise the matching user's name as
        // stored, not as typed.
        std::optional<QString> autorizante;
    } casos[] = {
        {"ana", "x1", true, std::nullopt},   // the first match is an Editor: the walk stops there
        {" ANA ", "x1", true, std::nullopt},
        {"rosa", "r2", true, "rosa"},         // the first whose password matches
        {"rosa", "r1", false, std::nullopt},
        {"JEFE", "0042", true, " Jefe "},     // the name as stored
        {"jefe", "0042 ", false, std::nullopt},
        {"luis", "", false, std::nullopt},    // an empty stored password matches nothing
        {"nadie", "x1", false, std::nullopt},
    };
    listaUsuariosLeida = true;
    for (const auto& c : casos) {
        EXPECT_EQ(credencialAdminValida(usuarios, c.nombre, c.contrasena), c.borrado) << c.nombre;
        EXPECT_EQ(autorizanteOrdenCompartida(usuarios, c.nombre, c.contrasena), c.autorizante) << c.nombre;
    }
    // The overload for a single user applies the same check without going through a list.
    EXPECT_TRUE(credencialAdminValida(*usuarios[1], "ana", "x1"));

    // The built-in list, never read from the database, vouches for nobody.
    listaUsuariosLeida = false;
    EXPECT_FALSE(credencialAdminValida(usuarios, "jefe", "0042"));
    EXPECT_EQ(autorizanteOrdenCompartida(usuarios, "jefe", "0042"), std::nullopt);
    // Even the built-in user's own password is refused while the flag is false.
    EXPECT_FALSE(credencialAdminValida(*usuarioInicial(), "admin", usuarioInicial()->contrasena));
}

TEST_F(Vocabulario, MotivoDeEsperaPreseleccionado) {
    // A stored reason is preselected only when it equals one of the options exactly. Anything
    // else, such as "no operator" in lower case or "Lunch", falls back to "Waiting for order".
    for (const auto& [guardado, elegido] : {std::pair{"", "Waiting for order"}, {"No operator", "No operator"},
                                            {"Machine under repair", "Machine under repair"},
                                            {"no operator", "Waiting for order"}, {"Lunch", "Waiting for order"}})
        EXPECT_EQ(MotivoEspera::preseleccion(guardado), elegido) << guardado;
}

TEST_F(Vocabulario, EstadoYOperadorDeMaquina) {
    auto m = maq("M-01");
    EXPECT_EQ(estadoMaquinaDetalle(*m).en, "AVAILABLE");
    m->esperaMotivo = "Other";
    EXPECT_EQ(estadoMaquinaDetalle(*m).en, "WAITING");
    EXPECT_EQ(estadoMaquinaTarjeta(*m).en, "Waiting");
    m->enUso = true;
    // A short pause shows only on the card: the detail keeps saying IN USE until pausada is set as
    // well.
    m->pausaCorta = true;
    EXPECT_EQ(estadoMaquinaDetalle(*m).en, "IN USE");
    EXPECT_EQ(estadoMaquinaTarjeta(*m).en, "Paused");
    m->pausada = true;
    EXPECT_EQ(estadoMaquinaDetalle(*m).es, "EN PAUSA");

    // Clears both pauses and the waiting reason but leaves enUso, so the machine goes back to
    // running and not to available.
    limpiarPausaYEspera70(*m);
    EXPECT_FALSE(m->pausada || m->pausaCorta);
    EXPECT_TRUE(m->esperaMotivo.isEmpty());
    EXPECT_TRUE(m->enUso);

    // Closing the operator: the machine's value in memory, the "fin" event as steps of the plan.
    const FechaHora ahora(QDateTime(QDate(2026, 12, 9), QTime(14, 5)));
    m->operadorAutorizado = "luis";
    // A copy, so that m keeps its values while the call changes v.
    Maquina v = *m;
    Plan plan;
    // Nobody is working the machine yet, so only the authorisation is cleared and the plan stays
    // empty: there is no run to finish.
    cerrarOperadorMaquina(v, "jefe", ahora, plan);
    EXPECT_TRUE(v.operadorAutorizado.isEmpty());
    EXPECT_TRUE(plan.empty());
    v.operadorActual = "ana";
    v.operadorDesde = "2026-12-09T06:00:00.000";
    cerrarOperadorMaquina(v, "jefe", ahora, plan);
    EXPECT_TRUE(v.operadorActual.isEmpty() && v.operadorDesde.isEmpty());
    EXPECT_EQ(kit::lineas(plan), QStringList({"+evento fin M-01", "guardar evento fin de ana en M-01"}));
    // The plan has only been filled so far. The event reaches the list when aplicarPlan() runs it.
    EXPECT_TRUE(listaEventosOperador.isEmpty());
    aplicarPlan(plan);
    ASSERT_EQ(listaEventosOperador.size(), 1);
    // The event is about ana, the operator who was on the machine, but it records jefe as the one
    // who closed it, at the time passed in.
    EXPECT_EQ(listaEventosOperador[0]->hechoPor, "jefe");
    EXPECT_EQ(listaEventosOperador[0]->fechaHora, ahora);
    EXPECT_EQ(etiquetaEventoOperador("fin"), "Run finished");
    // An unknown kind of event is shown by its own key instead of an empty label.
    EXPECT_EQ(etiquetaEventoOperador("raro"), "raro");
    EXPECT_EQ(eventosDeMaquina("M-01").size(), 1);
    // The machine name is compared exactly here, unlike in maquinaPorNombre().
    EXPECT_EQ(eventosDeMaquina("m-01").size(), 0);
}
