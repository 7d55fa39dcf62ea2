// The orders tab as values: the chips' counts, the search's fields, the card; the new order's
// reading of its fields, its live line, its checks and its plan.
#include "plan_texto.h"
#include "listas_limpias.h"
#include "production/reglas/colores.h"
#include "production/reglas/lista_ordenes.h"
#include "production/reglas/orden_nueva.h"

#include <gtest/gtest.h>

namespace {

// The id is derived from the number, so orders with different numbers also differ by id.
std::shared_ptr<OrdenProduccion> orden(const QString& numero, const QString& estado) {
    auto o = std::make_shared<OrdenProduccion>();
    o->id = "ORD-" + numero;
    o->numeroOrden = numero;
    o->estado = estado;
    return o;
}

QStringList numeros(const ListaOrdenes& l) {
    QStringList r;
    for (const auto& o : l) r << o->numeroOrden;
    return r;
}

class ListaOrdenesReglas : public kit::ListasLimpias {};

// The six fields are order number, PO, client, machine, part number and part name. C-3 holds "abc"
// in its lot, material and mould alone, so that search has to pass it over.
TEST_F(ListaOrdenesReglas, ChipsCountTheWholeListAndTheSearchReadsSixFields) {
    auto a = orden("A-1", "Pending");
    a->po = "PO-ABC-1";
    auto b = orden("B-2", "Running");
    b->maquina = "Abc-3";
    auto c = orden("C-3", "Running");
    c->lote = "abc";
    c->materialCodigo = "ABC";
    c->moldeCodigo = "ABC";
    c->maquina = "M-01";
    auto d = orden("D-4", "Completed");
    d->cliente = "M-01 Plastics";
    auto e = orden("E-5", "Canceled");
    e->parteNumero = "p-9";
    // Set next to each other, "p-9" and "Lid abc" would read "p-9Lid abc"; the search for "9lid"
    // checks that no match runs across two fields.
    e->parteNombre = "Lid abc";
    auto f = orden("F-6", "running");  // another spelling of a state is its own
    const ListaOrdenes lista{a, b, c, d, e, f};
    const struct {
        const char* que;
        QString filtro, busqueda;
        QStringList esperado;
    } tabla[] = {
        {"every order in list order", "All", "", {"A-1", "B-2", "C-3", "D-4", "E-5", "F-6"}},
        {"the state exactly", "Running", "", {"B-2", "C-3"}},
        {"PO, machine and part name, not lot, mould or material", "All", "abc", {"A-1", "B-2", "E-5"}},
        {"a filter and a search", "Running", " M-01 ", {"C-3"}},
        {"order number and client", "All", "m-01", {"C-3", "D-4"}},
        {"a search that no field holds, though two fields joined would", "All", "9lid", {}},
    };
    // One object serves all the rows, so whatever it keeps from one search is put to the test by
    // the next; ordenesFiltradas gives the same answers from the list each time.
    BusquedaOrdenes busqueda;
    for (const auto& t : tabla) {
        EXPECT_EQ(numeros(ordenesFiltradas(lista, t.filtro, t.busqueda)), t.esperado) << t.que;
        EXPECT_EQ(numeros(busqueda.filtrar(lista, t.filtro, t.busqueda)), t.esperado) << t.que;
    }
    // All, pending, running, completed, canceled. The four states add up to 5 of the 6 orders,
    // since "running" in lower case belongs to none of them.
    const ConteosOrdenes esperado{6, 1, 2, 1, 1};
    EXPECT_EQ(conteosOrdenes(lista), esperado);
    listaOrdenes = lista;
    EXPECT_EQ(conteosOrdenesActuales(), esperado);

    // A record changed in place is searched as it is now.
    a->po = "nothing";
    marcarCambiado(*a);
    EXPECT_EQ(numeros(busqueda.filtrar(lista, "All", "abc")), QStringList({"B-2", "E-5"}));
}

TEST_F(ListaOrdenesReglas, TheCardAndTheStateColours) {
    auto o = orden("100", "Pending");
    TarjetaOrden t = tarjetaOrden(*o);
    EXPECT_EQ(t.titulo, "Order #100");
    // The machine line is there even when empty, as "Not assigned"; client, part, pieces and date
    // leave no line when they have no value.
    EXPECT_EQ(t.lineas, QStringList({"Not assigned"}));
    EXPECT_EQ(t.chip, "Pending");
    EXPECT_EQ(t.colorChip, kColorAmbar700);
    o->cliente = "Acme";
    o->parteNumero = "P-7";
    o->parteNombre = "Cap";
    o->maquina = "M-01";
    o->cantidadPiezas = 1500;
    o->fechaCreacion = "2026-03-05T13:30:00.000";
    o->estado = "Running";
    idiomaActual = "es";  // English in both languages
    t = tarjetaOrden(*o);
    // The hour is shown on a twelve-hour clock: 13:30 becomes 01:30 PM.
    EXPECT_EQ(t.lineas, QStringList({"Acme", "P-7 - Cap", "Machine M-01", "1500 pieces", "Created 2026-03-05 01:30 PM"}));
    EXPECT_EQ(t.colorChip, kColorCoral);
    o->parteNombre.clear();
    o->parteNumero.clear();
    // With both part fields empty their line goes, and the machine moves up from the third place
    // to the second.
    EXPECT_EQ(tarjetaOrden(*o).lineas[1], "Machine M-01");
    EXPECT_EQ(_colorEstadoOrden("Completed"), kColorVerde);
    EXPECT_EQ(_colorEstadoOrden("Canceled"), kColorTenue);
    // A state spelt otherwise gets the colour of "Pending", not that of "Running".
    EXPECT_EQ(_colorEstadoOrden("running"), kColorAmbar700);
}

// Client and part number are filled in, so a row fails only for the number or the pieces it gives,
// or for a field it clears itself.
CamposOrdenNueva campos(const QString& numero, const QString& piezas, const QString& disparo = {}) {
    CamposOrdenNueva c;
    c.numero = numero;
    c.cliente = "Acme";
    c.parteNumero = "P-7";
    c.piezas = piezas;
    c.disparo = disparo;
    return c;
}

// The required fields are checked before the pieces: an empty number with "12.5" pieces reports
// the fields. Pieces must read as a whole number above 0, so "12.5" and "1,000" are refused, while
// the spaces around " 7 " do no harm.
TEST_F(ListaOrdenesReglas, TheNewOrdersChecksInOrder) {
    const struct {
        CamposOrdenNueva c;
        std::optional<QString> error;
    } tabla[] = {
        {campos("100", "1000"), std::nullopt},
        {campos("100", "12.5"), "Pieces must be greater than 0"},
        {campos("100", "0"), "Pieces must be greater than 0"},
        {campos("100", "-3"), "Pieces must be greater than 0"},
        {campos("100", ""), "Pieces must be greater than 0"},
        {campos("100", "1,000"), "Pieces must be greater than 0"},
        {campos("", "12.5"), "Order #, client and part # are required"},
        {campos("   ", "1000"), "Order #, client and part # are required"},
        {[] { auto c = campos("100", "5"); c.cliente = " "; return c; }(), "Order #, client and part # are required"},
        {[] { auto c = campos("100", "5"); c.parteNumero.clear(); return c; }(), "Order #, client and part # are required"},
        {campos(" 100 ", " 7 "), std::nullopt},
    };
    for (const auto& t : tabla) EXPECT_EQ(revisarOrdenNueva(t.c), t.error) << t.c.numero.toStdString() << "/" << t.c.piezas.toStdString();
}

// Pieces by grams a shot, divided by 453.592 grams to the pound: 453592 pieces of 1 gram give 1000
// lb. A field that is empty, not a whole number of pieces, or not a finite weight gives 0 lb, and
// "1e999" is beyond what a double holds.
TEST_F(ListaOrdenesReglas, TheLiveLinesFigure) {
    const struct {
        QString piezas, disparo, linea;
    } tabla[] = {
        {"1000", "12.5", "Material required: 27.557805252297218 lb"},
        {"1000", "", "Material required: 0 lb"},
        {"", "12.5", "Material required: 0 lb"},
        {"12.5", "10", "Material required: 0 lb"},
        {"4535.92", "10", "Material required: 0 lb"},
        {"45359.2", "", "Material required: 0 lb"},
        {"453592", "1", "Material required: 1000 lb"},
        {"100", "NaN", "Material required: 0 lb"},
        {"100", "Infinity", "Material required: 0 lb"},
        {"100", "1e999", "Material required: 0 lb"},
    };
    for (const auto& t : tabla)
        EXPECT_EQ(lineaMaterialRequerido(campos("1", t.piezas, t.disparo)), t.linea) << t.piezas.toStdString() << " x " << t.disparo.toStdString();
    // Cavities do not enter.
    auto c = campos("1", "1000", "12.5");
    c.cavidades = "4";
    const double conCuatro = requeridoDeOrdenNueva(c);
    c.cavidades = "1";
    EXPECT_EQ(requeridoDeOrdenNueva(c), conCuatro);
    // Compared to the last bit, so the product has to be taken before the division; another order
    // of the same formula could round differently.
    EXPECT_EQ(conCuatro, 1000 * 12.5 / 453.592);
}

// The plan is built first and checked while the list still has its two orders, then applied, so
// both the order made and its effect on the list are seen.
TEST_F(ListaOrdenesReglas, TheNewOrdersPlan) {
    auto c = campos(" 100 ", "1000", "12.5");
    c.parteNombre = " Cap ";
    c.po = " PO-1 ";
    c.lote = " L-9 ";
    c.ciclo = " 12 s ";
    // Not a number: the order is still made, with 0 cavities.
    c.cavidades = "four";
    c.maquina = "M-01";
    c.moldeCodigo = "AB0001";
    c.materialCodigo = "PC0001";
    c.materialNombre = "PC 2405";
    const FechaHora ahora(QDateTime(QDate(2026, 12, 9), QTime(8, 15, 30, 250)));
    // The millisecond is taken: the next free one, in the same form.
    const auto ms = ahora.msDesdeEpoch();
    listaOrdenes = {orden("x", "Pending"), orden("y", "Pending")};
    // The two orders take the ids of this millisecond and the next, so the new one has to try
    // twice and settle on ms + 2.
    listaOrdenes[0]->id = "ORD-" + QString::number(ms);
    listaOrdenes[1]->id = "ORD-" + QString::number(ms + 1);
    const PlanOrdenNueva p = planOrdenNueva(c, "ana", ahora);
    const QString id = "ORD-" + QString::number(ms + 2);
    // Two steps: the order enters the list, then it is saved.
    EXPECT_EQ(kit::lineas(p.plan), QStringList({"+orden " + id, "guardar orden " + id}));
    const OrdenProduccion& o = *p.orden;
    EXPECT_EQ(o.id, id);
    EXPECT_EQ(o.numeroOrden, "100");
    EXPECT_EQ(o.parteNombre, "Cap");
    EXPECT_EQ(o.po, "PO-1");
    EXPECT_EQ(o.lote, "L-9");
    EXPECT_EQ(o.ciclo, "12 s");
    EXPECT_EQ(o.cantidadPiezas, 1000);
    EXPECT_EQ(o.cavidades, 0);
    EXPECT_EQ(o.disparoGramos, 12.5);
    EXPECT_EQ(o.requeridoLb, 1000 * 12.5 / 453.592);
    EXPECT_EQ(o.maquina, "M-01");
    EXPECT_EQ(o.moldeCodigo, "AB0001");
    EXPECT_EQ(o.materialNombre, "PC 2405");
    EXPECT_EQ(o.estado, "Pending");
    EXPECT_EQ(o.creadaPor, "ana");
    // The date keeps the true moment, .250, although the id moved on by two milliseconds.
    EXPECT_EQ(o.fechaCreacion, "2026-12-09T08:15:30.250");
    EXPECT_TRUE(o.cargadaEn.isEmpty() && o.completadaEn.isEmpty() && o.liberadaEn.isEmpty());
    // Applied, it heads the list; another order of the same number stays.
    listaOrdenes[0]->numeroOrden = "100";
    aplicarPlan(p.plan);
    // The new order, then the old "x" renamed to "100", then "y": orders are told apart by id and
    // not by number.
    EXPECT_EQ(numeros(listaOrdenes), QStringList({"100", "100", "y"}));
    // The same object and not a copy, so a caller holding p.orden holds the order that is in the
    // list.
    EXPECT_EQ(listaOrdenes.first(), p.orden);
}

}  // namespace
