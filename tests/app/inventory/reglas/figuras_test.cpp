// The material-at-machines figures, the remainder colour, the replenishment rule, the usage
// entries, the administrator check, the drying-temperature rules and the pickers' search.
#include "listas_limpias.h"
#include "core/textos.h"
#include "inventory/reglas/borrado.h"
#include "plan_texto.h"
#include "inventory/reglas/figuras.h"
#include "inventory/reglas/reposicion.h"
#include "inventory/reglas/selectores.h"
#include "inventory/reglas/fotos.h"
#include "inventory/reglas/temperatura.h"
#include "inventory/reglas/uso.h"
#include "production/vocabulario.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include "espera.h"


namespace {

// Tests the inventory rules without a screen. Small builders make materials, machines, movements
// and production records; a test puts them in the global lists (materiales, listaMaquinas,
// movimientos, produccion) or passes them as arguments, then compares what the rule returns. The
// globals must be filled before the call, and movements must be sorted newest first where the
// latest one decides. Rules that change data return a plan: a test can read it as lines, and
// aplicarPlan carries it out.
std::shared_ptr<MaterialAlmacen> material(const QString& codigo, double cantidad = 0, const QString& nombre = "PP",
                                          const QString& grado = {}) {
    auto m = std::make_shared<MaterialAlmacen>(codigo, nombre, cantidad, QStringLiteral("2026-01-01"));
    m->grado = grado;
    return m;
}

// The code fills both usoMaterialCodigo and usoMaterial, so these machines show the code where a
// material name could stand. A requerido of 0 means the machine carries no requirement, and piezas
// 0 that no piece count is set.
std::shared_ptr<Maquina> maquina(const QString& nombre, bool enUso, const QString& orden, const QString& codigoMat = {},
                                 double requerido = 0, std::int64_t piezas = 0) {
    auto m = std::make_shared<Maquina>(nombre, "Norpress", "X", 100, 2020, "ana", QString());
    m->enUso = enUso;
    m->usoOrden = orden;
    m->usoMaterialCodigo = codigoMat;
    m->usoMaterial = codigoMat;
    m->usoRequerido = requerido;
    m->usoPiezas = piezas;
    return m;
}

// Shared by every test in the process and never reset. Each call to mov gets a time one minute
// after the last, the first being 8:01, so a movement made later in a test is always the newer
// one.
int minuto = 0;
std::shared_ptr<Movimiento> mov(const QString& tipo, const QString& codigo, double cantidad, const QString& maq = {},
                                const QString& orden = {}, const QString& molde = {}, const QString& maqId = {}) {
    auto m = std::make_shared<Movimiento>();
    m->fechaHora = FechaHora(QDateTime(QDate(2026, 3, 1), QTime(8, 0)).addSecs(60 * ++minuto));
    m->tipo = tipo;
    m->codigo = codigo;
    m->cantidad = cantidad;
    m->maquina = maq;
    m->maquinaId = maqId;
    m->orden = orden;
    m->moldeCodigo = molde;
    return m;
}

// All records carry the same instant, so no test can rely on their order in time.
std::shared_ptr<RegistroProduccion> reg(const QString& maq, const QString& orden, double lb, const QString& codigo = {},
                                        double piezas = 0) {
    auto r = std::make_shared<RegistroProduccion>();
    r->fechaHora = FechaHora(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    r->maquina = maq;
    r->orden = orden;
    r->consumidoLb = lb;
    r->materialCodigo = codigo;
    r->piezas = piezas;
    return r;
}

class Reglas : public kit::ListasLimpias {
protected:
    // Newest first, as the store keeps them.
    void conMovimientos(ListaMovimientos l) {
        // The list came by value, so the caller's own copy keeps its order. The builders produce
        // oldest first, and this turns it round.
        ordenarMovimientos(l);
        movimientos = l;
    }
};

TEST_F(Reglas, EntregadoCuentaSoloSalidasDelMaterialALaMaquinaYOrden) {
    auto m1 = maquina("M-1", true, "A");
    conMovimientos({
        mov("OUT", "P1", 10, "M-1", "A"),
        mov("OUT", "P1", 5, "otra", "A", {}, "M-1"),  // by its machine id
        mov("OUT", "P1", 7, "M-2", "A"),               // another machine
        mov("OUT", "P1", 3, "M-1", "B"),               // another order
        mov("OUT", "P2", 4, "M-1", "A"),               // another material
        mov("IN", "P1", 50, "M-1", "A"),               // a return is no delivery
        mov("TRANSFER", "P1", 2, "M-1", "A"),
        mov("OUT", "P1", 9, "m-1", "A"),               // exact names: case counts
    });
    // Only the first two count, 10 + 5 = 15. The second names another machine but its id is M-1,
    // so the id is enough to match.
    EXPECT_DOUBLE_EQ(entregadoDeMaterial(*m1, "P1"), 15);
    // Material codes are compared by exact case too: p1 finds nothing delivered for P1.
    EXPECT_DOUBLE_EQ(entregadoDeMaterial(*m1, "p1"), 0);
}

// The material's own records are used when they add up to something; otherwise the whole run
// counts, whatever material its records name. That is why the second case gives 4 + 6 = 10
// although the 6 belongs to P2.
TEST_F(Reglas, ConsumidoUsaLosRegistrosDelMaterialOTodosCuandoNoSuman) {
    auto m1 = maquina("M-1", true, "A");
    struct Caso {
        const char* nombre;
        ListaProduccion registros;
        double esperado;
    } casos[] = {
        {"own records", {reg("M-1", "A", 4, "P1"), reg("M-1", "A", 6, "P2"), reg("M-1", "A", 1, "P1")}, 5},
        {"no own records: all of the run", {reg("M-1", "A", 4), reg("M-1", "A", 6, "P2")}, 10},
        {"own records summing 0: all", {reg("M-1", "A", 0, "P1"), reg("M-1", "A", 3)}, 3},
        {"other run and machine ignored", {reg("M-1", "B", 4, "P1"), reg("M-2", "A", 6, "P1")}, 0},
    };
    for (const auto& c : casos) {
        // Replaces the global list on each pass, so no case sees the records of the one before.
        produccion = c.registros;
        EXPECT_DOUBLE_EQ(consumidoDeMaterialEn(*m1, "P1"), c.esperado) << c.nombre;
    }
}

TEST_F(Reglas, RestanteYTotalNoSeRecortan) {
    auto p1 = material("P1", 100);
    auto m1 = maquina("M-1", true, "A"), m2 = maquina("M-2", true, "B"), m3 = maquina("M-3", false, "C"),
         m4 = maquina("M-4", true, "D");
    listaMaquinas = {m1, m2, m3, m4};
    conMovimientos({mov("OUT", "P1", 30, "M-1", "A"), mov("OUT", "P1", 10, "M-2", "B"), mov("OUT", "P1", 10, "M-3", "C")});
    produccion = {reg("M-1", "A", 12, "P1"), reg("M-2", "B", 25, "P1"), reg("M-4", "D", 5, "P1")};
    // 30 delivered less 12 consumed leaves 18. On M-2, 10 less 25 gives -15, which is kept as it
    // is and not raised to 0.
    EXPECT_DOUBLE_EQ(restanteDeMaterialEn(*m1, "P1"), 18);
    EXPECT_DOUBLE_EQ(restanteDeMaterialEn(*m2, "P1"), -15);
    // M-3 is idle and M-4 received none: neither holds it.
    const auto con = maquinasConMaterial(*p1);
    ASSERT_EQ(con.size(), 2);
    EXPECT_EQ(con[0], m1);
    EXPECT_EQ(con[1], m2);
    // 18 - 15 = 3: a machine that consumed more than it received lowers the total.
    EXPECT_DOUBLE_EQ(totalEnMaquinas(*p1), 3);
}

TEST_F(Reglas, ColorDelRestante) {
    struct Caso {
        double restante, requerido;
        NivelRestante nivel;
    } casos[] = {
        {0, 100, NivelRestante::Nada},      {-3, 0, NivelRestante::Nada},     {20, 0, NivelRestante::Poco},
        {20.1, 0, NivelRestante::Suficiente}, {50, 100, NivelRestante::Poco}, {50.1, 100, NivelRestante::Suficiente},
        {5, 100, NivelRestante::Nada},      {5.1, 100, NivelRestante::Poco},  {0.5, 0, NivelRestante::Poco},
    };
    // With 100 required the cuts lie at 5 and 50, and with no requirement at 0 and 20. A value
    // exactly on a cut belongs to the lower level: 50 is Poco, 50.1 is Suficiente.
    for (const auto& c : casos) EXPECT_EQ(nivelRestante(c.restante, c.requerido), c.nivel) << c.restante << "/" << c.requerido;
}

// When pieces are set, the need shrinks by the share already made: 900 of 1000 leave 100 x 0.1 =
// 10. Without pieces the consumption is subtracted, 100 - 40 = 60. A need of 0.001 or less gives
// no value, so 1200 pieces of 1000 give none rather than a negative need.
TEST_F(Reglas, NecesidadDelRecordatorio) {
    auto p1 = material("P1");
    struct Caso {
        const char* nombre;
        double requerido;
        std::int64_t piezas;
        ListaMovimientos movs;
        ListaProduccion registros;
        std::optional<double> esperado;
    } casos[] = {
        {"pieces: 900 of 1000 leave a tenth", 100, 1000, {}, {reg("M-1", "A", 0, {}, 600), reg("M-1", "A", 0, {}, 300)}, 10},
        {"no pieces: consumption taken off", 100, 0, {}, {reg("M-1", "A", 40)}, 60},
        {"more pieces than ordered: nothing left", 100, 1000, {}, {reg("M-1", "A", 0, {}, 1200)}, std::nullopt},
        {"need exactly 0.001 is none", 0.001, 0, {}, {}, std::nullopt},
        {"no requirement, no stock out carrying one", 0, 0, {mov("OUT", "P1", 5, "M-1", "A")}, {}, std::nullopt},
    };
    for (const auto& c : casos) {
        auto m = maquina("M-1", true, "A", "P1", c.requerido, c.piezas);
        // The figures are built from the case's own lists, not from the global ones.
        const FigurasMaquinas f(c.movs, c.registros);
        const auto n = necesidadPendiente(*m, *p1, f);
        // Once both are known to agree on having a value, testing n is enough to read *c.esperado
        // as well.
        ASSERT_EQ(n.has_value(), c.esperado.has_value()) << c.nombre;
        if (n) {
            // The share of pieces is a fraction that binary numbers may not hold exactly, hence
            // the tolerance.
            EXPECT_NEAR(*n, *c.esperado, 1e-9) << c.nombre;
        }
    }
}

TEST_F(Reglas, NecesidadTomaElRequisitoDeLaSalidaMasRecienteQueLoLleva) {
    auto p1 = material("P1");
    auto m = maquina("M-1", true, "A", "P1", 0);
    auto vieja = mov("OUT", "P1", 5, "M-9", "A");
    vieja->ordenRequiere = 80;
    auto nueva = mov("OUT", "P1", 5, "M-2", "A");  // any machine
    nueva->ordenRequiere = 120;
    auto sinRequisito = mov("OUT", "P1", 5, "M-1", "A");
    auto otraOrden = mov("OUT", "P1", 5, "M-1", "B");
    otraOrden->ordenRequiere = 999;
    ListaMovimientos l{vieja, nueva, sinRequisito, otraOrden};
    // The movements were made oldest first, and the rule takes the most recent one, so they are
    // sorted before the figures are built.
    ordenarMovimientos(l);
    const FigurasMaquinas f(l, {});
    // nueva's 120 wins over the older 80. sinRequisito is newer but carries no requirement, and
    // otraOrden, the newest, is for order B. With no production records the whole 120 is still
    // needed; the -1 turns a missing value into a plain failure.
    EXPECT_DOUBLE_EQ(necesidadPendiente(*m, *p1, f).value_or(-1), 120);
}

// Short means having at most a fifth of what is needed, the edge included: a fifth of 60 is 12, so
// 12 is short and 12.01 is not.
TEST_F(Reglas, UmbralDelVeintePorCiento) {
    EXPECT_TRUE(faltaMaterial(2, 10));
    EXPECT_TRUE(faltaMaterial(12, 60));
    EXPECT_FALSE(faltaMaterial(12.01, 60));
    EXPECT_TRUE(faltaMaterial(0, 0.01));
}

TEST_F(Reglas, MaterialesPorReponer) {
    auto p1 = material("P1", 1), p2 = material("P2", 50);
    materiales = {p1, p2};
    auto corta = maquina("M-1", true, "A", "P1", 100, 1000);  // 50 lb left to make; 1 + 1 available
    auto sobrada = maquina("M-2", true, "B", "P2", 100);       // 50 in stock: plenty
    auto devuelta = maquina("M-3", true, "C", "P1", 100);      // consumed more than delivered: 0 at the machine
    auto parada = maquina("M-4", false, "D", "P1", 100);       // not in use
    auto sinMaterial = maquina("M-5", true, "E", "", 100);     // no material
    listaMaquinas = {corta, sobrada, devuelta, parada, sinMaterial};
    conMovimientos({mov("OUT", "P1", 3, "M-1", "A"), mov("OUT", "P1", 10, "M-3", "C")});
    produccion = {reg("M-1", "A", 2, "P1", 500), reg("M-3", "C", 30, "P1")};
    const auto l = materialesPorReponer();
    // The rows follow the order of listaMaquinas. M-2 is left out because its 50 in stock exceeds
    // a fifth of the 100 it needs.
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].maquina, corta);
    EXPECT_EQ(l[0].material, p1);
    // Stock and what is at the machine are added: 1 + (3 - 2) = 2. Half of the pieces are made, so
    // 50 is still needed, and 2 is under a fifth of that.
    EXPECT_DOUBLE_EQ(l[0].disponible, 2);
    EXPECT_DOUBLE_EQ(l[0].requerido, 50);
    EXPECT_EQ(l[1].maquina, devuelta);
    // 10 delivered less 30 consumed would be -20, but here a negative remainder counts as 0, so
    // only the 1 in stock is available. The need is 100 - 30 = 70.
    EXPECT_DOUBLE_EQ(l[1].disponible, 1);
    EXPECT_DOUBLE_EQ(l[1].requerido, 70);
}

TEST_F(Reglas, FilasDelRecordatorio) {
    auto pp = material("P1", 0, "PP", "H5"), abs = material("A1", 0, "ABS");
    auto m = maquina("M-07", true, "4410");
    EXPECT_EQ(tituloPendiente({pp, m, 0, 0}), "PP H5");
    // With no grade the title is the name alone, without a trailing space.
    EXPECT_EQ(tituloPendiente({abs, m, 0, 0}), "ABS");
    // Weights are shown with one decimal: 1.25 becomes 1.3 and 60 becomes 60.0.
    EXPECT_EQ(subtituloPendiente({pp, m, 1.25, 60}), "Order 4410 on M-07 - only 1.3 lb left (needs 60.0 lb to finish)");
}

TEST_F(Reglas, ElRecordatorioEsperaAQueLleguenLasListas) {
    materiales = {material("P1")};
    listaMaquinas = {maquina("M-1", true, "A")};
    EXPECT_FALSE(reposicionLista(true));  // no movement yet
    movimientos = {mov("IN", "P1", 1)};
    EXPECT_TRUE(reposicionLista(true));
    // With false the answer is no, even though materials, machines and movements are all there.
    EXPECT_FALSE(reposicionLista(false));
}

TEST_F(Reglas, EntradasDeUsoUnaPorMaquinaMoldeYOrdenLaMasReciente) {
    auto a1 = mov("OUT", "P1", 1, "M-1", "A", "MO1");
    auto a2 = mov("OUT", "P1", 1, "M-1", "A", "MO1");
    auto a3 = mov("OUT", "P1", 1, "x", "A", "MO1", "M-1");  // the same machine through its id
    auto b = mov("OUT", "P1", 1, "M-1", "B", "MO1");
    auto sinMaquina = mov("OUT", "P1", 1);
    auto entrada = mov("IN", "P1", 1, "M-1", "C");
    auto otro = mov("OUT", "P2", 1, "M-1", "D");
    ListaMovimientos l{a1, a2, a3, b, sinMaquina, entrada, otro};
    ordenarMovimientos(l);
    const auto e = entradasDeUso(l, "P1");
    // Seven movements leave two entries. The three for order A share one key; the one without a
    // machine, the one coming in and the one for P2 are not uses of P1.
    ASSERT_EQ(e.size(), 2);
    // Entries come newest first, and b was made after a3.
    EXPECT_EQ(e[0], b);
    // Its id names M-1, so it shares the key of the two before it and, newest, stands for them.
    EXPECT_EQ(claveUso(*a3), "M-1|MO1|A");
    EXPECT_EQ(e[1], a3);
}

TEST_F(Reglas, ContarMovimientosPorTipo) {
    movimientos = {mov("IN", "P1", 1), mov("OUT", "P1", 1), mov("OUT", "P1", 1), mov("TRANSFER", "P1", 1),
                   mov("IN", "P2", 1)};
    // The incoming movement of P2 is not counted, so P1 has one in, two out and one transfer.
    const auto c = contarMovimientos(movimientos, "P1");
    EXPECT_EQ(c.entradas, 1);
    EXPECT_EQ(c.salidas, 2);
    EXPECT_EQ(c.transferencias, 1);
    EXPECT_EQ(movimientosDeTipo(movimientos, "P1", "OUT").size(), 2);
}

TEST_F(Reglas, CredencialDeCualquierAdministrador) {
    listaUsuarios = {std::make_shared<Usuario>("Ana", "1234", "Admin"), std::make_shared<Usuario>(" Beto ", "pw", "Super Admin"),
                     std::make_shared<Usuario>("Eva", "ed", "Editor"), std::make_shared<Usuario>("Sin", "", "Admin")};
    listaUsuariosLeida = true;
    struct Caso {
        const char* nombre;
        const char* clave;
        bool pasa;
    } casos[] = {
        {"ana", "1234", true},   {"  ANA ", "1234", true}, {"beto", "pw", true},  {"Ana", "1234 ", false},
        {"Ana", " 1234", false}, {"Ana", "x", false},      {"Eva", "ed", false},  {"", "", false},
        {"Sin", "", false},  // an empty stored password matches nothing
    };
    // Names match without regard to case or outer spaces, both as typed and as stored, as " Beto "
    // shows. Passwords must match exactly, spaces included, and an Editor's correct password is
    // not enough.
    for (const auto& c : casos) EXPECT_EQ(credencialAdminValida(c.nombre, c.clave), c.pasa) << c.nombre << "/" << c.clave;
}

TEST_F(Reglas, BorrarQuitaElMaterialYSusMovimientosPorCodigo) {
    auto p1 = material("P1"), gemelo = material("P1"), p2 = material("P2");
    materiales = {p1, gemelo, p2};
    movimientos = {mov("IN", "P1", 1), mov("IN", "P2", 1), mov("OUT", "P1", 1)};
    // Reading a plan as lines does not carry it out; the next line builds it again and applies it.
    EXPECT_EQ(kit::lineas(planBorrado("P1")), QStringList({"quitar material P1", "borrar material P1"}));
    aplicarPlan(planBorrado("P1"));
    // Removal goes by code, so the two materials that share P1 both go.
    ASSERT_EQ(materiales.size(), 1);
    EXPECT_EQ(materiales[0], p2);
    ASSERT_EQ(movimientos.size(), 1);
    EXPECT_EQ(movimientos[0]->codigo, "P2");
    aplicarPlan(planBorrado("P1"));  // no longer listed: nothing more, no failure
    EXPECT_EQ(materiales.size(), 1);
}

TEST_F(Reglas, DatosQueFaltanParaInvestigar) {
    auto m = material("P1", 0, "PP", "   ");
    m->fotos = {QByteArray("x")};
    // A grade made only of spaces counts as missing. The photo is present and therefore not
    // listed.
    EXPECT_EQ(faltantesParaInvestigar(*m), QStringList({"the grade", "the supplier / manufacturer"}));
    EXPECT_EQ(textoFaltantes(faltantesParaInvestigar(*m)),
              "To investigate the official drying temperature, this record is missing:\n\n- the grade\n- the supplier / "
              "manufacturer\n\nAdd what is missing and try again: the photo goes in the Photos section of this record, "
              "and the other data with the Edit button.");
    auto completo = material("P2", 0, "PP", "H5");
    completo->proveedor = "Sabic";
    EXPECT_EQ(faltantesParaInvestigar(*completo), QStringList({"a photo of the material / bag"}));
}

// A typed temperature must be a finite number above zero with a point for decimals; "inf" and
// "nan" are refused even though they can parse as numbers. The note is trimmed before the new line
// is added, and an empty note gets no blank line first.
TEST_F(Reglas, TemperaturaTecleada) {
    EXPECT_EQ(temperaturaValida(" 185 "), 185);
    EXPECT_EQ(temperaturaValida("180.5"), 180.5);
    for (const char* malo : {"0", "-5", "abc", "", "   ", "1,5", "inf", "nan"})
        EXPECT_FALSE(temperaturaValida(malo).has_value()) << malo;
    EXPECT_EQ(notaConTemperatura("Dry well ", 185),
              "Dry well\nTemperatura de secado investigada: 185 F (hoja de datos oficial).");
    EXPECT_EQ(notaConTemperatura("  ", 180.5), "Temperatura de secado investigada: 180.5 F (hoja de datos oficial).");
    const QString dos = notaConTemperatura(notaConTemperatura("", 170), 175);
    // A second temperature is added below the first and does not replace it: one line break, two
    // lines.
    EXPECT_EQ(dos.count('\n'), 1);
    EXPECT_TRUE(dos.endsWith("175 F (hoja de datos oficial)."));
}

TEST_F(Reglas, LaTemperaturaTecleadaYLasFotosSonPlanes) {
    auto m = material("P1", 0, "PP", "H5");
    m->nota = "Dry well";
    EXPECT_EQ(kit::lineas(planTemperaturaManual(m, 185)), QStringList({"material P1 = 0 lb", "guardar material P1"}));
    aplicarPlan(planTemperaturaManual(m, 185));
    EXPECT_EQ(m->tempSecado, 185);
    EXPECT_EQ(m->nota, "Dry well\nTemperatura de secado investigada: 185 F (hoja de datos oficial).");

    // The viewer opened on the second photo; meanwhile the first one went: the one viewed goes.
    m->fotos = {QByteArray("a"), QByteArray("b"), QByteArray("c")};
    // A copy of the photo's bytes, not its position. Once the first photo is gone, index 1 would
    // be "c", and removing by position would take the wrong one.
    const Foto vista = m->fotos[1];
    m->fotos.removeFirst();
    EXPECT_EQ(kit::lineas(planQuitarFoto(m, vista)), QStringList({"material P1 = 0 lb", "guardar 2 fotos de P1"}));
    aplicarPlan(planQuitarFoto(m, vista));
    EXPECT_EQ(m->fotos, ListaFotos({QByteArray("c")}));
    EXPECT_TRUE(planQuitarFoto(m, vista).empty());  // no longer there: nothing to do
    aplicarPlan(planAgregarFoto(m, QByteArray("d")));
    EXPECT_EQ(m->fotos, ListaFotos({QByteArray("c"), QByteArray("d")}));
}

TEST_F(Reglas, BusquedaDelSelectorDeMateriales) {
    auto abs = material("M001", 12.5, "ABS", "750");
    auto pp = material("M002", 0, "PP", "H5");
    pp->lote = "L-77";
    ListaMateriales l{abs, pp};
    EXPECT_EQ(filtrarCatalogo(l, "   ").size(), 2);
    // Neither the name "ABS" nor the grade "750" contains this text; only the two joined by a
    // space do.
    EXPECT_EQ(filtrarCatalogo(l, "abs 7"), ListaMateriales({abs}));  // through the full name only
    // Spaces around the search are dropped and case is ignored, so this finds the lot L-77.
    EXPECT_EQ(filtrarCatalogo(l, " l-77"), ListaMateriales({pp}));
    // A match on the code keeps both materials in their original order.
    EXPECT_EQ(filtrarCatalogo(l, "m00"), l);
    EXPECT_TRUE(filtrarCatalogo({}, "").isEmpty());
    EXPECT_EQ(tituloFilaMaterial(*abs), "M001 - ABS 750");
    EXPECT_EQ(subtituloFilaMaterial(*abs), "Lot: -  \u00B7  Stock: 12.5 lb");
    // Set after the English texts have been compared, since the labels are made in the current
    // language.
    idiomaActual = "es";
    EXPECT_EQ(subtituloFilaMaterial(*pp), "Lote: L-77  \u00B7  Existencia: 0 lb");
}

TEST_F(Reglas, BusquedaDelSelectorDeOrdenes) {
    auto o1 = std::make_shared<OrdenProduccion>();
    o1->numeroOrden = "1001";
    o1->cliente = "Acme";
    o1->parteNumero = "P-9";
    o1->estado = "Completed";
    auto o2 = std::make_shared<OrdenProduccion>();
    o2->numeroOrden = "1002";
    o2->estado = "Pending";
    ListaOrdenes l{o1, o2};
    EXPECT_EQ(filtrarOrdenes(l, "ACME"), ListaOrdenes({o1}));
    EXPECT_EQ(filtrarOrdenes(l, "p-9"), ListaOrdenes({o1}));
    EXPECT_EQ(filtrarOrdenes(l, "100"), l);
    EXPECT_EQ(tituloFilaOrden(*o1), "Order #1001");
    EXPECT_EQ(subtituloFilaOrden(*o1), "Acme  \u00B7  Part #P-9  \u00B7  Completed");
    // Without a part number its piece disappears along with its separator, while an empty client
    // still leaves the separator at the start.
    EXPECT_EQ(subtituloFilaOrden(*o2), "  \u00B7  Pending");
}

}  // namespace
