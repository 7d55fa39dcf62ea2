// The moulds tab as values: the filters and the search, the racks in order and the moulds under
// each, the card's lines and chip.
#include "listas_limpias.h"
#include "production/reglas/colores.h"
#include "production/reglas/lista_moldes.h"

#include <gtest/gtest.h>

namespace {

// The name holds "Cap" and the code, so a search for "cap" passes every mould made here and a
// search for a code finds it in the name too.
std::shared_ptr<Molde> molde(const QString& codigo, const QString& rack, const QString& estado = "In rack") {
    auto k = std::make_shared<Molde>(codigo, "Cap " + codigo, QString(), estado, "ana");
    k->rack = rack;
    return k;
}

QStringList codigos(const ListaMoldes& l) {
    QStringList r;
    for (const auto& k : l) r << k->codigo;
    return r;
}

// Each rack as "header: codes".
QStringList porRack(const QList<GrupoRack>& grupos) {
    QStringList r;
    for (const auto& g : grupos) r << tituloRack(g.rack) + ": " + codigos(g.moldes).join(",");
    return r;
}

class ListaMoldesReglas : public kit::ListasLimpias {};

TEST_F(ListaMoldesReglas, TheFiltersAndTheSearch) {
    auto a = molde("AB0001", "A1");
    a->numeroMolde = "17";
    a->cliente = "Acme";
    auto b = molde("CD0002", "", "On machine");
    b->maquina = "Press-9";
    // Position and notes are decoys: "shelf" must find nothing, and "acme" must find the client of
    // AB0001 and not this mould.
    b->posicion = "shelf 4";
    b->notas = "acme spare";
    auto c = molde("EF0003", "B2", "Maintenance");
    auto d = molde("GH0004", "", "Broken");
    // Not in order of code, so the first row shows that the filter keeps the list's own order.
    const ListaMoldes lista{d, a, b, c};
    const struct {
        const char* que;
        QString filtro, busqueda;
        QStringList esperado;
    } tabla[] = {
        {"all, in list order", "All", "", {"GH0004", "AB0001", "CD0002", "EF0003"}},
        {"a state", "On machine", "", {"CD0002"}},
        {"an unknown state only under All", "Broken", "", {"GH0004"}},
        {"by the machine it is on", "All", "press", {"CD0002"}},
        {"by rack", "All", " b2 ", {"EF0003"}},
        {"by client, not by notes", "All", "ACME", {"AB0001"}},
        {"by mould number", "All", "17", {"AB0001"}},
        {"not by position", "All", "shelf", {}},
        {"filter and search", "In rack", "cap", {"AB0001"}},
    };
    for (const auto& t : tabla) EXPECT_EQ(codigos(moldesFiltrados(lista, t.filtro, t.busqueda)), t.esperado) << t.que;
    EXPECT_EQ(FiltroMolde::todos(), QList<QString>({"All", "In rack", "On machine", "Maintenance"}));
}

TEST_F(ListaMoldesReglas, ByRackNoRackFirstThenByCharacterCode) {
    // " A1" with its leading space, "A1" and "a1" are three racks: names are taken as written,
    // neither trimmed nor folded.
    listaMoldes = {molde("K1", "B2"), molde("K2", "A1"), molde("K3", ""), molde("K4", "a1"), molde("K5", "A1", "Maintenance"),
                   molde("K6", "10"), molde("K7", "2", "Maintenance"), molde("K8", " A1")};
    // Character codes decide: the space comes before the digits, the digits before the capitals,
    // and those before the small letters. So "10" precedes "2", and each name appears once though
    // A1 has two moulds.
    EXPECT_EQ(_racksDe(listaMoldes), QList<QString>({"", " A1", "10", "2", "A1", "B2", "a1"}));
    const QStringList todos = {"No rack: K3", "Rack  A1: K8", "Rack 10: K6", "Rack 2: K7", "Rack A1: K2,K5", "Rack B2: K1",
                               "Rack a1: K4"};
    EXPECT_EQ(porRack(moldesPorRack(listaMoldes)), todos);
    // The same answer from the index, which reads the shared list by itself; that is why the test
    // fills listaMoldes and not a local list.
    EXPECT_EQ(porRack(moldesPorRackActual("All", "")), todos);
    // With a filter only the racks of the moulds that pass it.
    const QStringList mantenimiento = {"Rack 2: K7", "Rack A1: K5"};
    EXPECT_EQ(porRack(moldesPorRack(moldesFiltrados(listaMoldes, "Maintenance", ""))), mantenimiento);
    EXPECT_EQ(porRack(moldesPorRackActual("Maintenance", "")), mantenimiento);
    EXPECT_EQ(porRack(moldesPorRackActual("All", "k8")), QStringList({"Rack  A1: K8"}));
}

TEST_F(ListaMoldesReglas, TheCard) {
    auto k = molde("AB0001", "");
    k->posicion = "3";
    // No machine is given, so there is no wait to show.
    TarjetaMolde t = tarjetaMolde(*k, nullptr);
    EXPECT_EQ(t.titulo, "AB0001 - Cap AB0001");
    // Client, mould number and machine are empty and leave no line, but the rack line stays with
    // its empty name, hence the two spaces.
    EXPECT_EQ(t.lineas, QStringList({"Rack:  - 3"}));  // a position without a rack
    EXPECT_EQ(t.chip, "In rack");
    EXPECT_EQ(t.colorChip, kColorMarino);

    Maquina espera("M-01", "", "", 0, 0, "", "");
    espera.esperaMotivo = "Waiting for material";
    k->numeroMolde = "17";
    k->cliente = "Acme";
    k->rack = "R1";
    k->maquina = "M-01";
    k->estado = "On machine";
    t = tarjetaMolde(*k, &espera);
    // A wait shows only when the mould is on a machine and that machine is waiting.
    EXPECT_EQ(t.lineas, QStringList({"Mold # 17", "Client: Acme", "Rack: R1 - 3", "Machine: M-01", "Waiting: Waiting for material"}));
    EXPECT_EQ(t.colorChip, kColorVerde);
    // Another state never shows the machine's waiting.
    k->estado = "Maintenance";
    t = tarjetaMolde(*k, &espera);
    EXPECT_EQ(t.lineas.last(), "Machine: M-01");
    EXPECT_EQ(t.colorChip, kColorNaranja);
    k->estado = "Lost";
    EXPECT_EQ(tarjetaMolde(*k, &espera).chip, "Lost");
    // A state the tab does not know keeps its own text on the chip and takes the colour of "In
    // rack".
    EXPECT_EQ(tarjetaMolde(*k, &espera).colorChip, kColorMarino);
}

}  // namespace
