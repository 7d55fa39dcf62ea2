// The materials tab's filter and card, the material code rule and the material dialog's rules.
#include "listas_limpias.h"
#include "core/nube.h"
#include "core/textos.h"
#include "inventory/reglas/material.h"
#include "inventory/reglas/materiales.h"
#include "plan_texto.h"

#include <gtest/gtest.h>

namespace {

// Checks the rules behind the materials tab and its dialog: the search, the text of a card, the
// next free code, the refusal of bad input, and the plan that saves a new or edited material. Most
// tests are tables of input and expected answer over materials built by mat, whose fixed date lets
// the edit test see that the date is kept. The saving tests work in two stages: planMaterial gives
// a plan, whose steps are compared as text, and aplicarPlan then carries it out on the shared list
// and records. An edit compares the fields with those the dialog opened with, so both sets have to
// be passed.
std::shared_ptr<MaterialAlmacen> mat(const QString& codigo, const QString& nombre, const QString& grado = {},
                                     double cantidad = 0, double minimo = 0) {
    auto m = std::make_shared<MaterialAlmacen>(codigo, nombre, cantidad, QStringLiteral("2026-01-02"));
    m->grado = grado;
    m->stockMinimo = minimo;
    return m;
}

// Every material gets the same name because only the codes matter to the numbering.
ListaMateriales conCodigos(std::initializer_list<const char*> codigos) {
    ListaMateriales l;
    for (const char* c : codigos) l << mat(QString::fromUtf8(c), QStringLiteral("X"));
    return l;
}

// Keeps the order of the list, so comparing the result checks order as well as membership.
QStringList codigos(const ListaMateriales& l) {
    QStringList r;
    for (const auto& m : l) r << m->codigo;
    return r;
}

class MaterialesReglas : public kit::ListasLimpias {};

TEST_F(MaterialesReglas, FiltroBuscaCincoCamposSinRecortarYEnElOrdenDeLaLista) {
    // Category and supplier are filled in to show they are ignored: were the supplier searched,
    // "poli" would also bring this one for "Polimex".
    auto abs = mat("MA0002", "ABS", "GP-22");
    abs->ubicacion = "Rack 4";
    abs->categoria = "Resina";
    abs->proveedor = "Polimex";
    auto pp = mat("MA0001", "Polipropileno", "H 110");
    pp->lote = "L-77";
    auto pc = mat("pc0009", "Policarbonato", "");
    // Neither sorted by code nor by name, so a filter that sorted its result would fail on the
    // empty search, which returns everything.
    const ListaMateriales l{abs, pp, pc};

    const struct {
        const char* busqueda;
        QStringList esperado;
    } casos[] = {
        {"", {"MA0002", "MA0001", "pc0009"}},
        {"gp-22", {"MA0002"}},
        {"abs gp", {}},               // name and grade are not searched together
        {"resina", {}},               // category is not searched
        {"polimex", {}},              // nor the supplier
        {" ", {"MA0002", "MA0001"}},  // a blank is not trimmed away: it matches "Rack 4" and "H 110"
        {"PC00", {"pc0009"}},
        {"rack", {"MA0002"}},
        {"l-77", {"MA0001"}},
        {"poli", {"MA0001", "pc0009"}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(codigos(filtrarMateriales(l, QString::fromUtf8(c.busqueda))), c.esperado) << c.busqueda;
}

// A material is low when it has a minimum above zero and its stock does not exceed it: 50 against
// 50 is low, 110 against 10 is not, and -5 with no minimum is not either.
TEST_F(MaterialesReglas, LineasDeLaTarjeta) {
    const struct {
        double cantidad, minimo;
        const char* lote;
        const char* ubicacion;
        bool bajo;
        const char* stock;
    } casos[] = {
        {0, 0, "", "", false, "0 lb"},           // no minimum: never low
        {-5, 0, "", "", false, "-5 lb"},
        {50, 50, "B1", "A-1", true, "50 lb"},    // at the minimum is low
        {-3, 10, "", "A-1", true, "-3 lb"},
        {110, 10, "", "A-1", false, "110 lb"},
        {12.5, 10, "", "A-1", false, "12.5 lb"},
    };
    for (const auto& c : casos) {
        auto m = mat("AB0001", "ABS", "750", c.cantidad, c.minimo);
        m->lote = c.lote;
        m->ubicacion = c.ubicacion;
        const LineasTarjeta l = lineasTarjeta(*m, true);
        EXPECT_EQ(l.titulo, "ABS 750");
        EXPECT_EQ(l.insignia, c.bajo ? "LOW STOCK" : "");
        EXPECT_EQ(l.bajo, c.bajo);
        EXPECT_EQ(l.stock, c.stock);
        // The separator stays even when the location is empty, giving "AB0001 - ", while the batch
        // line is left empty without a batch.
        EXPECT_EQ(l.codigoUbicacion, QStringLiteral("AB0001 - ") + c.ubicacion);
        EXPECT_EQ(l.lote, QString::fromUtf8(c.lote).isEmpty() ? QString() : QStringLiteral("Batch: ") + c.lote);
    }
    // The texts are chosen when the card is made, so changing the language here is enough for the
    // next call.
    idiomaActual = QStringLiteral("es");
    const auto l = lineasTarjeta(*mat("X", "PP", "", 1, 5), false);
    EXPECT_EQ(l.insignia, "STOCK BAJO");
    EXPECT_FALSE(l.botones);
}

// The prefix is the first two characters of the trimmed name in capitals, filled up with X, and
// the number is one more than the highest found after that prefix in any case of letters. With
// AB0007, ab0012 and AB12 the highest is 12, giving AB0013. Four digits are a minimum width, so
// 9999 is followed by 10000; a number too long to read counts as 0.
TEST_F(MaterialesReglas, CodigoAutomaticoDeMaterial) {
    // For "a/b" the prefix is "A/" and the highest number 1, so A/0002 would come next; A-0002
    // already holds that document, and the answer is A/0003.
    const struct {
        ListaMateriales lista;
        const char* nombre;
        const char* esperado;
    } casos[] = {
        {conCodigos({"AB0007", "ab0012", "AB12", "ABXYZ1"}), "abs", "AB0013"},
        {conCodigos({"CD0001"}), "abs", "AB0001"},
        {{}, "a", "AX0001"},
        {{}, "", "XX0001"},
        {{}, "3D printing", "3D0001"},
        {{}, "  polycarbonate", "PO0001"},
        {conCodigos({"AB9999"}), "ab", "AB10000"},
        {conCodigos({"AB9999", "AB10000"}), "ab", "AB10001"},
        {conCodigos({"AB 0042 ", "AB-0050"}), "ab", "AB0043"},  // blanks around the number; a sign
        {conCodigos({"AB+0008"}), "ab", "AB0009"},
        {conCodigos({"AB00x1"}), "ab", "AB0001"},             // a rest that is no number counts 0
        {conCodigos({"AB99999999999999999999"}), "ab", "AB0001"},
        // "A/0001" would be the document of "A-0001": the next number is taken.
        {conCodigos({"A/0001", "A-0002"}), "a/b", "A/0003"},
        {conCodigos({" A/0001"}), "a/", "A/0002"},
    };
    for (const auto& c : casos) EXPECT_EQ(_siguienteCodigo(QString::fromUtf8(c.nombre), c.lista), c.esperado) << c.nombre;
}

TEST_F(MaterialesReglas, ComprobacionesDelDialogo) {
    // The second code has a slash, and its document is the one "AB-02" would use; the collision
    // rows rely on that.
    materiales = {mat("AB0001", "ABS", "750"), mat("AB/02", "PP", "H1"), mat("CD0001", "PC", "X")};
    // Valid as a new material, so a row that fails does so because of what it changes itself.
    CamposMaterial base;
    base.nombre = "PET";
    base.grado = "G1";
    const CamposMaterial vacio;

    // Without a previous code the row adds a material, with one it edits that material; an empty
    // expected value means the dialog accepts. The code "." and the one of 1501 letters match no
    // material, yet are refused with the same message as a duplicate. "1e999" is refused although
    // written as a number, since it is beyond the range of a double. A blank stock, a negative
    // minimum and an unreadable temperature do not stop the save.
    const struct {
        std::function<void(CamposMaterial&)> poner;
        std::optional<QString> anterior;
        std::optional<QString> esperado;
    } casos[] = {
        {[](CamposMaterial& c) { c.nombre = "  "; }, {}, "Name and Grade are required"},
        {[](CamposMaterial& c) { c.grado.clear(); }, {}, "Name and Grade are required"},
        {[](CamposMaterial& c) { c.nombre = " abs "; c.grado = "750 "; }, {}, "A material with that name and grade already exists"},
        // The edited material is no duplicate of itself.
        {[](CamposMaterial& c) { c.nombre = "abs"; c.grado = "750"; }, "AB0001", std::nullopt},
        {[](CamposMaterial& c) { c.codigo = " ab0001"; }, {}, "A material with that code already exists"},
        {[](CamposMaterial& c) { c.codigo = "AB-02"; }, {}, "A material with that code already exists"},
        {[](CamposMaterial& c) { c.codigo = "."; }, {}, "A material with that code already exists"},
        {[](CamposMaterial& c) { c.codigo = QString(1501, QLatin1Char('A')); }, {}, "A material with that code already exists"},
        {[](CamposMaterial& c) { c.codigo = "cd0001"; }, "AB0001", "A material with that code already exists"},
        // Its own document under another spelling is no collision.
        {[](CamposMaterial& c) { c.nombre = "PP"; c.grado = "H1"; c.codigo = "AB-02"; }, "AB/02", std::nullopt},
        {[](CamposMaterial& c) { c.codigo = "ZZ0001"; }, {}, std::nullopt},
        {[](CamposMaterial& c) { c.stock = "1,200"; }, {}, "Enter a valid quantity"},
        {[](CamposMaterial& c) { c.minimo = "ten"; }, {}, "Enter a valid quantity"},
        {[](CamposMaterial& c) { c.stock = "1e999"; }, {}, "Enter a valid quantity"},
        {[](CamposMaterial& c) { c.stock = " "; c.minimo = "-4"; c.temperatura = "180F"; }, {}, std::nullopt},
    };
    int fila = 0;
    for (const auto& c : casos) {
        CamposMaterial campos = base;
        c.poner(campos);
        CamposMaterial inicial = vacio;
        if (c.anterior) inicial.codigo = *c.anterior;
        // In an edit the dialog opens with the code filled in, so a row that sets none keeps the
        // old one.
        if (c.anterior && campos.codigo.isEmpty()) campos.codigo = *c.anterior;
        // The rows have no name, so the message carries their position in the table, counted from
        // 0.
        EXPECT_EQ(revisarMaterial(campos, inicial, c.anterior, materiales), c.esperado) << "row " << fila;
        ++fila;
    }
}

TEST_F(MaterialesReglas, MaterialNuevoSeAgregaConCodigoFechaYAutorYAvisaLaTemperatura) {
    materiales = {mat("PO0004", "POM", "1")};
    CamposMaterial c;
    c.nombre = "  polycarbonate";
    c.grado = " 2805 ";
    c.stock = "12.5";
    c.temperatura = "180F";
    // The null record makes this an addition. With the code left empty it is generated from the
    // trimmed name: the prefix PO and the existing PO0004 give PO0005.
    const PlanMaterial p = planMaterial(c, CamposMaterial{}, nullptr, "Maria", QDate(2025, 3, 7), materiales);
    EXPECT_EQ(kit::lineas(p.plan), QStringList({"+material PO0005", "guardar material PO0005"}));
    EXPECT_EQ(p.registro->nombre, "POLYCARBONATE");
    EXPECT_EQ(p.registro->grado, "2805");
    EXPECT_EQ(p.registro->cantidad, 12.5);
    // The minimum was left blank, which is stored as 0 and so never counts as low.
    EXPECT_EQ(p.registro->stockMinimo, 0);
    // "180F" is not a plain number: the drying temperature stays unset and temperaturaPendiente
    // reports it, while the rest is saved.
    EXPECT_FALSE(p.registro->tempSecado.has_value());
    EXPECT_EQ(p.registro->fecha, "2025-03-07");
    EXPECT_EQ(p.registro->creadoPor, "Maria");
    EXPECT_TRUE(p.temperaturaPendiente);

    aplicarPlan(p.plan);
    ASSERT_EQ(materiales.size(), 2);
    // The list receives the very record the plan holds, not a copy.
    EXPECT_EQ(materiales.last(), p.registro);

    // A plain number raises no warning; this plan is only inspected, never applied.
    c.temperatura = "392";
    c.nombre = "nylon";
    EXPECT_FALSE(planMaterial(c, CamposMaterial{}, nullptr, "Maria", QDate(2025, 3, 7), materiales).temperaturaPendiente);
}

TEST_F(MaterialesReglas, EditarCambiaSoloLoTecleadoSobreElRegistroActualYBorraElCodigoViejo) {
    auto ab = mat("AB0001", "ABS", "750", 100, 10);
    ab->creadoPor = "Ana";
    ab->ubicacion = "A-1";
    materiales = {ab};
    // The texts as the dialog opened, with stock 100; a field is taken as typed only where it
    // differs from these.
    const CamposMaterial inicial = camposDe(*ab);
    CamposMaterial c = inicial;
    c.codigo = "ab0002 ";
    c.nota = " dry first ";

    // Meanwhile a snapshot brought a new stock and location for the same material.
    auto vigente = mat("AB0001", "ABS", "750", 70, 10);
    vigente->creadoPor = "Ana";
    vigente->ubicacion = "B-9";
    // The list now holds another object, so the plan must act on vigente and not on the record the
    // dialog was opened from.
    materiales = {vigente};

    const PlanMaterial p = planMaterial(c, inicial, vigente, "Maria", QDate(2026, 1, 1), materiales);
    // The steps still name AB0001 because planning does not touch the record; the new code appears
    // only as the target of the photo move. The stock shown is the newer 70, not the 100 the
    // dialog opened with.
    EXPECT_EQ(kit::lineas(p.plan),
              QStringList({"material AB0001 = 70 lb", "guardar material AB0001", "mover 0 fotos mat de AB0001 a AB0002"}));
    aplicarPlan(p.plan);
    EXPECT_EQ(vigente->codigo, "AB0002");
    EXPECT_EQ(vigente->cantidad, 70);       // stock text left as opened
    EXPECT_EQ(vigente->ubicacion, "B-9");   // untouched field keeps the newer value
    EXPECT_EQ(vigente->nota, "dry first");
    // Author and date belong to the creation: neither Maria nor the day of the edit replaces them.
    EXPECT_EQ(vigente->creadoPor, "Ana");
    EXPECT_EQ(vigente->fecha, "2026-01-02");

    // Clearing the code keeps the old one; a code of the same document deletes nothing.
    auto pp = mat("PP/01", "PP", "H1");
    materiales = {pp};
    CamposMaterial d = camposDe(*pp);
    const CamposMaterial di = d;
    d.codigo.clear();
    d.stock = "5";
    // The stock was typed, so 5 replaces the 0 it opened with; with the code unchanged there are
    // no photos to move.
    EXPECT_EQ(kit::lineas(planMaterial(d, di, pp, "M", QDate(2026, 1, 1), materiales).plan),
              QStringList({"material PP/01 = 5 lb", "guardar material PP/01"}));
    d.codigo = "pp-01";
    // The plan before was not applied, so this one starts from PP/01 again. The code still changes
    // as text, from PP/01 to PP-01, and the photos follow it, though both name the same document.
    const PlanMaterial q = planMaterial(d, di, pp, "M", QDate(2026, 1, 1), materiales);
    EXPECT_EQ(kit::lineas(q.plan),
              QStringList({"material PP/01 = 5 lb", "guardar material PP/01", "mover 0 fotos mat de PP/01 a PP-01"}));
    aplicarPlan(q.plan);
    EXPECT_EQ(pp->codigo, "PP-01");
    EXPECT_FALSE(q.temperaturaPendiente);
}

}  // namespace
