// The order data of a machine's run end to end on the in-memory database, answered by a script:
// the machine's document as saved, the order's document left as it was, and what writes nothing.
#include "empresa.h"
#include "plan_texto.h"
#include "production/maquinas/datos_orden.h"
#include "registros.h"

#include <gtest/gtest.h>

namespace {

// One script per run: it notes what the edit asks, saves and says, and answers the form from
// tecleo.
struct Guion : PreguntasDatosOrden {
    // The form's answer from what it opens with; none: cancelled.
    std::optional<std::function<void(RespuestaDatosOrden&)>> tecleo =
        std::function<void(RespuestaDatosOrden&)>([](RespuestaDatosOrden&) {});
    std::function<void()> mientras = [] {};  // what happens while the form is open
    QStringList preguntas, guardados, avisos;

    // The sequence counts: the question is noted, then mientras makes its change, and only then
    // comes the answer, so the edit resumes after the change. A cancelled form is noted too.
    QCoro::Task<std::optional<RespuestaDatosOrden>> formulario(PasoDatosOrden p) override {
        preguntas << p.textos.titulo + " | " + p.textoMaterial;
        mientras();
        if (!tecleo) co_return std::nullopt;
        RespuestaDatosOrden r{p.inicial, p.material};
        (*tecleo)(r);
        co_return r;
    }
    void aplicar(const Plan& plan) override {
        guardados << kit::lineas(plan);
        PreguntasDatosOrden::aplicar(plan);
    }
    // Noted in place of being shown; unlike aplicar, nothing goes on to the base.
    void avisar(const QString& t) override { avisos << t; }
};

class DatosOrdenFlujo : public kit::Empresa {
protected:
    QObject duenio;
    // The order's document as SetUp wrote it, to compare whole at the end: any field the edit
    // touched would show.
    docstore::Map ordenAntes;

    // M-01 runs order 123 (ORD-1) for Acme, 1500 pieces of PC 2405; ABS 750 is in the catalogue too.
    void SetUp() override {
        kit::Empresa::SetUp();
        poner("usuarios", "ana", kit::usuarioDoc("ana", "1", "Editor"));
        auto m = kit::maquina("M-01", "123", "AB0001");
        // The run holds its own copy of client, pieces and material, the same as in ORD-1; that
        // copy is what the edit changes.
        m->usoCliente = "Acme";
        m->usoPiezas = 1500;
        m->usoMaterial = "PC 2405";
        m->usoMaterialCodigo = "PC0001";
        poner("maquinas", "M-01", kit::doc(*m));
        auto o = kit::orden("ORD-1", "123", "Running", "M-01");
        o->cliente = "Acme";
        o->cantidadPiezas = 1500;
        o->materialNombre = "PC 2405";
        poner("ordenes", "ORD-1", kit::doc(*o));
        ordenAntes = kit::doc(*o);
        for (const auto& [c, n, g] : {std::tuple{"PC0001", "PC", "2405"}, {"AB0009", "ABS", "750"}})
            poner("materiales", c, kit::doc(*kit::material(c, n, g)));
        auto t = Nube::cargarTodo();
        ASSERT_TRUE(kit::terminar(t));
        Nube::escuchar(&duenio, [] {});
        ASSERT_TRUE(kit::esperarQue([] { return Nube::_primerasRecibidas(); }));
    }
    void TearDown() override {
        Nube::dejarDeEscuchar(&duenio);
        kit::Empresa::TearDown();
    }
    // The machine is picked up from the list before the edit starts. The shared pointer keeps it
    // alive even when a case empties the list while the form is open.
    bool correr(const std::shared_ptr<Guion>& g) {
        std::shared_ptr<Maquina> m;
        for (const auto& x : listaMaquinas)
            if (x->nombre == "M-01") m = x;
        auto t = editarDatosOrdenConPreguntas(QPointer<QObject>(&duenio), m, g);
        const bool r = kit::resultado(t);
        kit::girar();
        return r;
    }
    docstore::Map maquina() { return leer("maquinas", "M-01").value_or(docstore::Map{}); }
    static QString t(const docstore::Map& d, const char* k) { return Nube::_texto(d.value(QString::fromLatin1(k))); }
};

TEST_F(DatosOrdenFlujo, TheRunsFieldsAreSavedAndTheOrderIsLeftAsItWas) {
    auto g = std::make_shared<Guion>();
    g->tecleo = [](RespuestaDatosOrden& r) {
        r.tecleado.cliente = " Beta ";
        r.tecleado.piezas = "1,600";
        for (const auto& m : materiales)
            if (m->codigo == "AB0009") r.material = {m, true};
    };
    ASSERT_TRUE(correr(g));
    EXPECT_EQ(g->preguntas, QStringList({"Order data - M-01 | PC0001 - PC 2405"}));
    // One machine changed and one save: no line for the order.
    EXPECT_EQ(g->guardados, QStringList({"maquina M-01 molde=AB0001", "guardar maquina M-01"}));
    const auto m = maquina();
    EXPECT_EQ(t(m, "usoCliente"), "Beta");
    EXPECT_EQ(m.value("usoPiezas").toDouble(), 0);  // not a whole number
    EXPECT_EQ(t(m, "usoMaterial"), "ABS 750");
    EXPECT_EQ(t(m, "usoMaterialCodigo"), "AB0009");
    EXPECT_EQ(t(m, "usoOrden"), "123");
    EXPECT_TRUE(m.value("enUso").toBool());
    // leer gives an optional here, so a deleted order would fail as well as a changed one.
    EXPECT_EQ(leer("ordenes", "ORD-1"), ordenAntes);
}

TEST_F(DatosOrdenFlujo, WhatWritesNothing) {
    const struct {
        const char* que;
        std::function<void(Guion&)> guion;
        QStringList avisos;
    } casos[] = {
        {"cancelled", [](Guion& g) { g.tecleo.reset(); }, {}},
        {"the machine deleted meanwhile",
         [](Guion& g) {
             // Empties only the list in memory; the database still holds M-01, so its document can
             // be compared afterwards. Nothing in the loop fills the list again, so this case has
             // to stay last: a later one would not find the machine.
             g.mientras = [] {
                 listaMaquinas.clear();
             };
         },
         {"That machine is no longer in the register"}},
    };
    // Read once before the loop, as each case must leave the document like this.
    const auto antes = maquina();
    for (const auto& c : casos) {
        auto g = std::make_shared<Guion>();
        c.guion(*g);
        EXPECT_FALSE(correr(g)) << c.que;
        EXPECT_TRUE(g->guardados.isEmpty()) << c.que;
        // A cancelled form stays silent; a machine that is gone is reported.
        EXPECT_EQ(g->avisos, c.avisos) << c.que;
        EXPECT_EQ(maquina(), antes) << c.que;
    }
}

}  // namespace
