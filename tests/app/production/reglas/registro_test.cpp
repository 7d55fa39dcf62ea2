// The machine and mould registers: the dialogs' checks, what an input changes and saves (a new
// record, an edit, a change of key), and a machine's deletion.
#include "production/reglas/maquinas.h"
#include "production/reglas/moldes.h"

#include "listas_limpias.h"
#include "plan_texto.h"
#include "registros.h"

#include <gtest/gtest.h>

namespace {

using Registro = kit::ListasLimpias;

CamposMaquina conNombre(const QString& nombre) {
    CamposMaquina c = camposMaquinaNueva();
    c.nombre = nombre;
    return c;
}

TEST_F(Registro, ElNombreDeUnaMaquina) {
    auto m01 = kit::maquina("M-01"), barra = kit::maquina("M/7"), blancos = kit::maquina(" X-1 ");
    listaMaquinas = {m01, barra, blancos};
    const struct {
        const char* nombre;
        std::optional<QString> editada;
        std::optional<QString> error;
    } casos[] = {
        {"  ", std::nullopt, "Number / name is required"},
        {"m-01", std::nullopt, "That machine already exists"},
        {" M-01 ", std::nullopt, "That machine already exists"},
        {"m-01 ", QString("M-01"), std::nullopt},  // its own name
        {"M-02", std::nullopt, std::nullopt},
        // Names of one document: saving the new one would write over the other.
        {"M-7", std::nullopt, "That machine already exists"},
        {"x-1", std::nullopt, "That machine already exists"},
        {"M-7", QString("M/7"), std::nullopt},  // a rename within its own document
        {"..", std::nullopt, "That machine already exists"},
    };
    for (const auto& c : casos) EXPECT_EQ(revisarMaquina(conNombre(c.nombre), c.editada, listaMaquinas), c.error) << c.nombre;

    // A machine stored as m-01 by another client blocks M-01 too.
    listaMaquinas = {kit::maquina("m-01")};
    EXPECT_EQ(revisarMaquina(conNombre("M-01"), std::nullopt, listaMaquinas), "That machine already exists");
}

TEST_F(Registro, UnaMaquinaNuevaYSuModoDeTrabajo) {
    CamposMaquina c = conNombre(" m-09 ");
    c.capacidad = "tons";
    c.anio = "2021";
    c.modoTrabajo = "automatica";
    const Usuario admin("jefe", "", "Admin"), editor("ana", "", "Editor");
    auto p = planMaquina(c, camposMaquinaNueva(), nullptr, editor);
    EXPECT_EQ(kit::lineas(p.plan), QStringList({"+maquina M-09", "guardar maquina M-09"}));
    EXPECT_EQ(p.registro->modoTrabajo, "operador");  // only an administrator chooses it
    EXPECT_EQ(p.registro->capacidadToneladas, 0);     // not a number
    EXPECT_EQ(p.registro->anio, 2021);
    EXPECT_EQ(p.registro->creadoPor, "ana");
    EXPECT_FALSE(p.registro->enUso);
    EXPECT_EQ(planMaquina(c, camposMaquinaNueva(), nullptr, admin).registro->modoTrabajo, "automatica");
    // Shown empty the next time.
    const CamposMaquina vuelta = camposDe(*p.registro);
    EXPECT_TRUE(vuelta.capacidad.isEmpty());
    EXPECT_EQ(vuelta.anio, "2021");
    EXPECT_TRUE(camposDe(*kit::maquina("Z")).anio == "2020" && camposDe(Maquina("Z", "", "", 0, 0, "", "")).anio.isEmpty());
}

TEST_F(Registro, EditarUnaMaquina) {
    const Usuario admin("jefe", "", "Admin"), editor("ana", "", "Editor");
    auto m = kit::maquina("M-01");
    m->modoTrabajo = "automatica";
    m->notas = "old";
    m->fotos = {Foto("a"), Foto("b")};
    listaMaquinas = {m};
    const CamposMaquina inicial = camposDe(*m);

    // The name as typed in lower case with blanks: the same name, nothing moves.
    CamposMaquina c = inicial;
    c.nombre = " m-01 ";
    c.modoTrabajo = "operador";
    EXPECT_EQ(kit::lineas(planMaquina(c, inicial, m, editor).plan), QStringList({"maquina M-01 molde=", "guardar maquina M-01"}));
    // A non-administrator keeps an automatic machine automatic.
    EXPECT_EQ(planMaquina(c, inicial, m, editor).plan.size(), 2u);
    {
        Maquina v = std::get<cambio::PonerMaquina>(planMaquina(c, inicial, m, editor).plan[0]).valor;
        EXPECT_EQ(v.modoTrabajo, "automatica");
        v = std::get<cambio::PonerMaquina>(planMaquina(c, inicial, m, admin).plan[0]).valor;
        EXPECT_EQ(v.modoTrabajo, "operador");
    }
    // In use when applied: its work mode stays, whoever edits.
    m->enUso = true;
    EXPECT_EQ(std::get<cambio::PonerMaquina>(planMaquina(c, inicial, m, admin).plan[0]).valor.modoTrabajo, "automatica");
    m->enUso = false;

    // A rename moves the document and the photos; fields left as they opened keep what another
    // computer wrote meanwhile.
    m->notas = "new from elsewhere";
    c.nombre = "M-02";
    c.marca = " Arburg ";
    const auto p = planMaquina(c, inicial, m, editor);
    EXPECT_EQ(kit::lineas(p.plan),
              QStringList({"maquina M-01 molde=", "guardar maquina M-01", "mover 2 fotos maq de M-01 a M-02"}));
    aplicarPlan(p.plan);
    EXPECT_EQ(m->nombre, "M-02");
    EXPECT_EQ(m->marca, "Arburg");
    EXPECT_EQ(m->notas, "new from elsewhere");
    EXPECT_EQ(m->creadoPor, "ana");
}

TEST_F(Registro, BorrarUnaMaquina) {
    auto m = kit::maquina("M-01", "123");  // in use: deleted all the same
    listaMaquinas = {kit::maquina("M-00"), m};
    const Plan p = planBorrarMaquina(m);
    EXPECT_EQ(kit::lineas(p), QStringList({"quitar maquina M-01", "borrar maquina M-01"}));
}

TEST_F(Registro, ElCodigoDeUnMolde) {
    listaMoldes = {kit::molde("CA0001"), kit::molde("AB/7"), kit::molde(" ZZ-1")};
    auto campos = [](const char* codigo, const char* nombre = "Cap 38mm") {
        CamposMolde c = camposMoldeNuevo();
        c.codigo = codigo;
        c.nombre = nombre;
        return c;
    };
    EXPECT_EQ(codigoDeMolde(campos(""), listaMoldes), "CA0002");
    EXPECT_EQ(codigoDeMolde(campos(" ab-7 "), listaMoldes), "AB-7");
    const struct {
        CamposMolde c;
        std::optional<QString> editado;
        std::optional<QString> error;
    } casos[] = {
        {campos("", "  "), std::nullopt, "Part / mold name is required"},
        {campos("ca0001"), std::nullopt, "That code already exists"},
        {campos("CA0001"), QString("CA0001"), std::nullopt},  // its own code
        {campos("ab/7"), std::nullopt, "That code already exists"},
        // Codes of one document: saving the new one would write over the other.
        {campos("ab-7"), std::nullopt, "That code already exists"},
        {campos("zz-1"), std::nullopt, "That code already exists"},
        {campos("ab-7"), QString("AB/7"), std::nullopt},  // a change within its own document
        {campos(".."), std::nullopt, "That code already exists"},
    };
    for (const auto& c : casos) EXPECT_EQ(revisarMolde(c.c, c.editado, listaMoldes), c.error) << c.c.codigo.toStdString();
    // A code stored in lower case by another client is another code, and another document.
    listaMoldes = {kit::molde("ab/7")};
    EXPECT_EQ(revisarMolde(campos("AB/7"), std::nullopt, listaMoldes), std::nullopt);
}

TEST_F(Registro, UnMoldeNuevoYSuEdicion) {
    CamposMolde c = camposMoldeNuevo();
    c.nombre = " Cap 38mm ";
    c.cavidades = "four";
    c.estado = "On machine";
    auto p = planMolde(c, camposMoldeNuevo(), nullptr, "ana", listaMoldes);
    EXPECT_EQ(kit::lineas(p.plan), QStringList({"+molde CA0001", "guardar molde CA0001"}));
    EXPECT_EQ(p.registro->nombre, "Cap 38mm");  // the case as typed
    EXPECT_EQ(p.registro->cavidades, 0);
    EXPECT_TRUE(p.registro->maquina.isEmpty());  // "On machine" on no machine, as typed
    EXPECT_EQ(p.registro->creadoPor, "ana");
    EXPECT_TRUE(camposDe(*p.registro).cavidades.isEmpty());
    aplicarPlan(p.plan);

    // Saved without changing its code: nothing moves. Emptied: a new automatic code, and the
    // document and photos move.
    auto k = p.registro;
    k->fotos = {Foto("x")};
    const CamposMolde inicial = camposDe(*k);
    CamposMolde e = inicial;
    e.notas = "worn";
    EXPECT_EQ(kit::lineas(planMolde(e, inicial, k, "luis", listaMoldes).plan),
              QStringList({"molde CA0001 = On machine en ", "guardar molde CA0001"}));
    e.codigo.clear();
    const auto q = planMolde(e, inicial, k, "luis", listaMoldes);
    EXPECT_EQ(kit::lineas(q.plan), QStringList({"molde CA0001 = On machine en ", "guardar molde CA0001",
                                                "mover 1 fotos mol de CA0001 a CA0002"}));
    aplicarPlan(q.plan);
    EXPECT_EQ(k->codigo, "CA0002");
    EXPECT_EQ(k->notas, "worn");
    EXPECT_EQ(k->creadoPor, "ana");
}

}  // namespace
