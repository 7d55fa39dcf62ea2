// The order data of a machine's run: what the form opens with, what a save writes (numbers that
// do not read as 0, fields left alone as the machine holds them now, the material only when
// touched), and when the flow stops.
#include "production/reglas/datos_orden.h"

#include "core/textos.h"
#include "listas_limpias.h"
#include "plan_texto.h"
#include "registros.h"

#include <gtest/gtest.h>

namespace {

using DatosOrden = kit::ListasLimpias;

// M-01 running order 123 with 1500 pieces of PC 2405 (stored under an older text).
std::shared_ptr<Maquina> enUso() {
    // The stored text "Polycarb 2405" differs on purpose from the catalogue's "PC 2405". Only the
    // code PC0001 ties the two together, so the tests can tell a text that was kept from one
    // written again.
    auto m = kit::maquina("M-01", "123", "AB0001");
    m->usoParteNumero = "P-7";
    m->usoCliente = "Acme";
    m->usoPiezas = 1500;
    m->usoCavidades = 4;
    m->usoRequerido = 40.5;
    m->usoDisparo = "12.5 g";
    m->usoMaterial = "Polycarb 2405";
    m->usoMaterialCodigo = "PC0001";
    return m;
}

TEST_F(DatosOrden, LoQueAbreElFormulario) {
    auto pc = kit::material("PC0001", "PC", "2405");
    materiales = {pc};
    auto m = enUso();
    listaMaquinas = {m};
    // The flow is called again with what is known so far: no answer yet and not cancelled means
    // the form is still to be shown.
    const PasoDatosOrden p = pasoDatosOrden(m.get(), std::nullopt, false);
    ASSERT_EQ(p.tipo, PasoDatosOrden::Tipo::Pregunta);
    EXPECT_EQ(p.textos.titulo + " | " + p.textos.cancelar + " | " + p.textos.confirmar, "Order data - M-01 | Cancel | Save");
    EXPECT_EQ(p.inicial.piezas, "1500");
    EXPECT_EQ(p.inicial.cavidades, "4");
    EXPECT_EQ(p.inicial.requerido, "40.5");
    EXPECT_EQ(p.inicial.disparo, "12.5 g");
    // The material is found through its code, since the run's text matches nothing in the
    // catalogue. It opens as not touched, which later lets a save leave the stored text alone.
    EXPECT_EQ(p.material.material, pc);
    EXPECT_FALSE(p.material.tocado);
    EXPECT_EQ(p.textoMaterial, "PC0001 - PC 2405");
    idiomaActual = "es";
    EXPECT_EQ(pasoDatosOrden(m.get(), std::nullopt, false).textos.titulo, "Order data - M-01");  // English in both

    // Zero figures open empty; a material not in the catalogue shows the run's text.
    m->usoPiezas = 0;
    m->usoCavidades = 0;
    // A negative figure opens empty just like a zero.
    m->usoRequerido = -1;
    materiales.clear();
    const PasoDatosOrden q = pasoDatosOrden(m.get(), std::nullopt, false);
    EXPECT_TRUE(q.inicial.piezas.isEmpty() && q.inicial.cavidades.isEmpty() && q.inicial.requerido.isEmpty());
    EXPECT_EQ(q.textoMaterial, "Polycarb 2405");
    // A null material marked as touched means the user cleared it, so the line is empty and does
    // not fall back to "Polycarb 2405" as it did one line above.
    EXPECT_TRUE(textoMaterialDatosOrden(*m, {nullptr, true}).isEmpty());
}

TEST_F(DatosOrden, LoQueEscribeUnGuardado) {
    auto pc = kit::material("PC0001", "PC", "2405"), abs = kit::material("AB0009", "ABS", "750");
    materiales = {pc, abs};
    // Each case gives the edits made to an answer that starts equal to the opened form, and the
    // check made on the machine once the plan is applied. The first text names the case in a
    // failure.
    const struct {
        const char* que;
        std::function<void(RespuestaDatosOrden&)> tecleo;
        std::function<void(const Maquina&)> comprobar;
    } casos[] = {
        {"nothing touched: trimmed, the stored material text kept",
         [](auto&) {},
         [](const Maquina& v) {
             EXPECT_EQ(v.usoPiezas, 1500);
             EXPECT_EQ(v.usoMaterial, "Polycarb 2405");
             EXPECT_EQ(v.usoMaterialCodigo, "PC0001");
             EXPECT_EQ(v.usoRequerido, 40.5);
         }},
        {"numbers that do not read are 0",
         [](auto& r) {
             // A thousands comma or a decimal point makes a whole number unreadable. The result is
             // 0, not the 1500 pieces and 4 cavities the machine held before.
             r.tecleado.piezas = "1,500";
             r.tecleado.cavidades = "4.0";
             r.tecleado.requerido = "lots";
         },
         [](const Maquina& v) {
             EXPECT_EQ(v.usoPiezas, 0);
             EXPECT_EQ(v.usoCavidades, 0);
             EXPECT_EQ(v.usoRequerido, 0);
         }},
        {"texts trimmed",
         [](auto& r) {
             r.tecleado.cliente = "  Beta ";
             r.tecleado.piezas = " 2000 ";
             r.tecleado.ciclo = " 22 s ";
         },
         [](const Maquina& v) {
             EXPECT_EQ(v.usoCliente, "Beta");
             EXPECT_EQ(v.usoPiezas, 2000);
             EXPECT_EQ(v.usoCiclo, "22 s");
         }},
        {"a material picked",
         [&](auto& r) { r.material = {abs, true}; },
         [](const Maquina& v) {
             // A picked material replaces text and code together, so the two cannot end up naming
             // different materials.
             EXPECT_EQ(v.usoMaterial, "ABS 750");
             EXPECT_EQ(v.usoMaterialCodigo, "AB0009");
         }},
        {"a material picked, then cleared",
         [](auto& r) { r.material = {nullptr, true}; },
         [](const Maquina& v) { EXPECT_TRUE(v.usoMaterial.isEmpty() && v.usoMaterialCodigo.isEmpty()); }},
    };
    for (const auto& c : casos) {
        // A new machine for each case, because applying the plan changes it and the next case
        // would start from those values.
        auto m = enUso();
        m->usoCliente = " Acme ";
        listaMaquinas = {m};
        const FormularioDatosOrden inicial = formularioDatosOrdenInicial(*m);
        // The answer is a copy of the opened form, so whatever a case does not edit stays equal to
        // inicial and counts as not typed.
        RespuestaDatosOrden r{inicial, materialDatosOrdenInicial(*m)};
        c.tecleo(r);
        const Plan plan = planDatosOrden(m, inicial, r);
        // The plan has the same two steps whatever was typed, even when nothing was: one sets the
        // machine and one saves it.
        EXPECT_EQ(kit::lineas(plan), QStringList({"maquina M-01 molde=AB0001", "guardar maquina M-01"})) << c.que;
        aplicarPlan(plan);
        SCOPED_TRACE(c.que);
        c.comprobar(*m);
        EXPECT_EQ(m->usoOrden, "123");  // the run's order and mould stay
        EXPECT_EQ(m->usoMoldeCodigo, "AB0001");
    }
}

TEST_F(DatosOrden, ConLaMaquinaComoEstaAhora) {
    auto abs = kit::material("AB0009", "ABS", "750");
    materiales = {abs};
    auto m = enUso();
    listaMaquinas = {m};
    // This snapshot has to be taken before the machine changes below. A save compares the typed
    // form with it to tell the user's edits from old values that were only on screen.
    const FormularioDatosOrden inicial = formularioDatosOrdenInicial(*m);
    RespuestaDatosOrden r{inicial, {abs, true}};
    r.tecleado.po = "PO-9";
    // Meanwhile another computer changed the client, and the material was renamed in the catalogue.
    m->usoCliente = "Gamma";
    // This is a new object with the same code, while the answer still points to the old "ABS 750".
    // The save writes "ABS 760", so the name comes from the catalogue as it is now, found by code.
    auto renombrado = kit::material("AB0009", "ABS", "760");
    materiales = {renombrado};
    aplicarPlan(planDatosOrden(m, inicial, r));
    EXPECT_EQ(m->usoPO, "PO-9");
    EXPECT_EQ(m->usoCliente, "Gamma");
    EXPECT_EQ(m->usoMaterial, "ABS 760");

    // Cancelled: a stop. Gone from the register: a stop, told once it was answered.
    EXPECT_EQ(pasoDatosOrden(m.get(), std::nullopt, true).tipo, PasoDatosOrden::Tipo::Detenida);
    EXPECT_TRUE(pasoDatosOrden(nullptr, std::nullopt, false).aviso.isEmpty());
    // The same missing machine gives a message only when there is an answer, because by then the
    // user has typed data that cannot be saved.
    const PasoDatosOrden p = pasoDatosOrden(nullptr, r, false);
    EXPECT_EQ(p.tipo, PasoDatosOrden::Tipo::Detenida);
    EXPECT_EQ(p.aviso, "That machine is no longer in the register");
    // With the machine present and an answer given, the flow has nothing more to ask.
    EXPECT_EQ(pasoDatosOrden(m.get(), r, false).tipo, PasoDatosOrden::Tipo::Lista);
}

}  // namespace
