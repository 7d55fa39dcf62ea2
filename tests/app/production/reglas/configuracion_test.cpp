// The set-up form's rules (what it opens with, what it takes, the order picker's choice) and the
// order identifier of a new order. The set-up's questions and plans run end to end in
// tests/app/production/maquinas.
#include "production/reglas/configuracion.h"

#include "core/textos.h"
#include "listas_limpias.h"
#include "plan_texto.h"
#include "registros.h"

#include <gtest/gtest.h>

namespace {

using Configuracion = kit::ListasLimpias;

// The mould and its text are separate arguments because the rules tell three cases apart: a
// registered mould with its code (conMolde), a text with no mould behind it (a new mould), and
// neither (the user chooses). The order is fixed at "123", which the expected texts below rely on.
SalidaAMaquina salida(std::shared_ptr<Molde> molde, const QString& texto, double requerido) {
    SalidaAMaquina s;
    s.maquina = kit::maquina("M-01");
    s.material = kit::material("PC0001", "PC", "2405");
    s.molde = std::move(molde);
    s.moldeTexto = texto;
    s.orden = "123";
    s.requeridoLb = requerido;
    s.usuario = "ana";
    return s;
}

TEST_F(Configuracion, LoQueEntregaLaSalidaVaBloqueado) {
    auto k = kit::molde("AB0001", "Cap");
    k->numeroMolde = "17";
    // With 40 lb asked, the form opens with "40"; with 0 the field opens empty, so a zero is not
    // shown as if it were a figure.
    const auto conMolde = salida(k, "AB0001", 40), nuevo = salida(nullptr, "Tapa 38", 0);
    FormularioConfiguracion f = formularioInicial(conMolde);
    EXPECT_EQ(f.orden, "123");
    EXPECT_EQ(f.moldeCodigo, "AB0001");
    EXPECT_EQ(f.requerido, "40");
    EXPECT_TRUE(formularioInicial(nuevo).requerido.isEmpty());
    // The text locks the mould, not the pointer: "Tapa 38" has no mould behind it and is still
    // locked, while a null mould with an empty text stays free.
    EXPECT_TRUE(moldeBloqueado(conMolde) && moldeBloqueado(nuevo) && !moldeBloqueado(salida(nullptr, "", 0)));
    EXPECT_TRUE(lineaMoldeNuevo(conMolde).isEmpty());
    EXPECT_EQ(lineaMoldeNuevo(nuevo), "Mold: Tapa 38 (new: it will be created on this machine)");
    EXPECT_EQ(textoOpcionMolde(*k), "AB0001 - Cap (Mold # 17)");
    EXPECT_EQ(textoMaterial(*conMolde.material), "PC0001 - PC 2405");
    // The language is a global read at each call, so the same stock out now gives the Spanish line
    // without being built again.
    idiomaActual = "es";
    EXPECT_EQ(lineaMoldeNuevo(nuevo), "Molde: Tapa 38 (nuevo: se creará en esta máquina)");
    // An order number of spaces alone counts as missing.
    f.orden = "  ";
    EXPECT_EQ(revisarFormulario(f), "El # de orden es obligatorio");
}

TEST_F(Configuracion, LoQueToma) {
    auto s = salida(kit::molde("AB0001"), "AB0001", 0);
    FormularioConfiguracion f = formularioInicial(s);
    f.moldeCodigo.clear();  // a locked drop-down gives the stock out's mould whatever it shows
    // Whole numbers are read strictly after trimming: "12.5" gives 0 pieces and not 12, while " 4
    // " gives 4 cavities. Text such as "abc" in the pounds field gives 0 too, with no error raised
    // here.
    f.piezas = "12.5";
    f.cavidades = " 4 ";
    f.requerido = "abc";
    f.cliente = " Acme ";
    const ValoresConfiguracion v = valoresDe(f, s);
    EXPECT_EQ(v.orden, "123");
    EXPECT_EQ(v.molde, s.molde);
    EXPECT_EQ(v.corrida.piezas, 0);  // not a whole number
    EXPECT_EQ(v.corrida.cavidades, 4);
    EXPECT_EQ(v.corrida.requeridoLb, 0);
    EXPECT_EQ(v.corrida.cliente, "Acme");
    EXPECT_EQ(v.corrida.materialNombre, "PC 2405");
    // Without a mould text the drop-down's choice is the mould.
    auto otro = kit::molde("CD0001");
    // The form holds only a mould code, so the choice has to be found in this global list. Both
    // moulds are listed to show that CD0001 is picked by its code and not by its place.
    listaMoldes = {s.molde, otro};
    auto libre = salida(nullptr, "", 0);
    FormularioConfiguracion g = formularioInicial(libre);
    g.moldeCodigo = "CD0001";
    EXPECT_EQ(valoresDe(g, libre).molde, otro);
    EXPECT_EQ(valoresDe(g, libre).corrida.moldeCodigo, "CD0001");
}

TEST_F(Configuracion, LaOrdenElegidaDebeSerLaEntregada) {
    const auto s = salida(nullptr, "X", 0);
    FormularioConfiguracion f = formularioInicial(s);
    f.requerido = "55";
    f.nota = "mine";
    // The spaces are deliberate: " 123 " is accepted as the delivered order "123", and the form
    // then carries the order's own text, spaces included.
    auto o = kit::orden("ORD-1", " 123 ");
    o->cliente = "Acme";
    // An order with zero pieces leaves the field empty. Values the order does have replace those
    // of the form, such as 2 cavities and a shot of 12.5, which gains its " g".
    o->cantidadPiezas = 0;
    o->cavidades = 2;
    o->disparoGramos = 12.5;
    const auto r = formularioConOrden(f, s, *o);
    ASSERT_FALSE(r.error);
    EXPECT_EQ(r.formulario.orden, " 123 ");
    EXPECT_EQ(r.formulario.cliente, "Acme");
    EXPECT_TRUE(r.formulario.piezas.isEmpty());
    EXPECT_EQ(r.formulario.cavidades, "2");
    EXPECT_EQ(r.formulario.disparo, "12.5 g");
    EXPECT_EQ(r.formulario.requerido, "55");  // kept
    EXPECT_EQ(r.formulario.nota, "mine");
    const auto otra = formularioConOrden(f, s, *kit::orden("ORD-2", "124"));
    EXPECT_EQ(otra.error, "That is not the order delivered in the stock out (#123). The delivered order, material and "
                          "mold are locked.");
    // A refused choice still returns a form, and its order is the delivered one, so the caller can
    // go on showing it.
    EXPECT_EQ(otra.formulario.orden, "123");
}

TEST_F(Configuracion, SinOperadoresNoHayVigilante) {
    auto s = salida(nullptr, "", 0);
    s.maquina->modoTrabajo = "automatica";
    listaMaquinas = {s.maquina};
    // The only user is an Editor, so there is nobody to offer as a watcher. The question is still
    // asked with an empty list instead of being skipped.
    listaUsuarios = {kit::usuario("ana", "1", "Editor")};
    RespuestasConfiguracion r;
    r.valores = valoresDe(formularioInicial(s), s);
    const PasoConfiguracion p = pasoConfiguracion(s, r);
    ASSERT_EQ(p.tipo, PasoConfiguracion::Tipo::Pregunta);
    EXPECT_EQ(p.pregunta, PreguntaConfiguracion::Vigilante);
    EXPECT_TRUE(p.vigilantes.isEmpty());
    // Being stopped wins over the question still pending: the same answers gave a question just
    // above.
    r.detenida = true;
    EXPECT_EQ(pasoConfiguracion(s, r).tipo, PasoConfiguracion::Tipo::Detenida);
}

TEST_F(Configuracion, EnPausaSinOperador) {
    auto m = kit::maquina("M-01", "123");
    m->pausaDetalle = "old";
    listaMaquinas = {m};
    const Plan p = planPausaSinOperador(m, QDateTime(QDate(2026, 3, 5), QTime(13, 30)));
    // The machine runs order 123 without a mould, hence the empty text after "molde=". The plan
    // only describes the change; the fields checked below are read after aplicarPlan.
    EXPECT_EQ(kit::lineas(p), QStringList({"maquina M-01 molde=", "guardar maquina M-01"}));
    aplicarPlan(p);
    EXPECT_TRUE(m->pausada);
    EXPECT_EQ(m->pausaMotivo, "No operator");
    // The detail "old" belonged to an earlier pause and must not survive under the new reason.
    EXPECT_TRUE(m->pausaDetalle.isEmpty());
    EXPECT_EQ(m->pausaDesde, "2026-03-05 01:30 PM");
    EXPECT_EQ(preguntaCorriendoOPausa(*m).confirmar, "Running");
}

TEST_F(Configuracion, UnaOrdenNuevaTomaElPrimerMilisegundoLibre) {
    // The time is in microseconds: 1796774400123456 loses its last three digits and gives the
    // millisecond 1796774400123 used in the identifier.
    const FechaHora t = FechaHora::desdeUs(1'796'774'400'123'456);
    EXPECT_EQ(idOrdenNueva(t, {}), "ORD-1796774400123");
    // The first two milliseconds are taken, so the search steps past 123 and 124 and stops at 125.
    // Without that step two orders created in the same millisecond would share an identifier.
    const ListaOrdenes l = {kit::orden("ORD-1796774400123", "1"), kit::orden("ORD-1796774400124", "2")};
    EXPECT_EQ(idOrdenNueva(t, l), "ORD-1796774400125");
}

TEST_F(Configuracion, EstadosDeMolde) {
    EXPECT_EQ(EstadoMolde::todos(), (QList<QString>{"In rack", "On machine", "Maintenance"}));
    idiomaActual = "es";
    EXPECT_EQ(EstadoMolde::etiqueta("On machine"), "En máquina");
    // A state outside the known ones comes back as it was stored, even in Spanish.
    EXPECT_EQ(EstadoMolde::etiqueta("Broken"), "Broken");
}

}  // namespace
