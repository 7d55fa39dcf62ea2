// The machines tab as values: which filters a machine passes and how many pass each, what the list
// shows in which order, the card's lines and chips, the Operator's header and pick.
#include "listas_limpias.h"
#include "production/reglas/lista_maquinas.h"

#include <gtest/gtest.h>

namespace {

// Every other field is empty or zero, which makes an idle machine that passes "Available"; each
// test then sets just what it is about.
std::shared_ptr<Maquina> maquina(const QString& nombre) {
    return std::make_shared<Maquina>(nombre, QString(), QString(), 0, 0, QString(), QString());
}

// The five states of a machine, and the cases where the filters overlap.
struct Caso {
    const char* nombre;
    // Applied to a fresh machine from maquina(), so a case states only how it departs from an idle
    // one.
    std::function<void(Maquina&)> poner;
    QList<QString> pasa;  // besides "All"
};

// The waiting reason is matched exactly, so "machine under repair" in lower case is only a pause,
// while the notes are read without regard to case or accent, so "EN REPARACION" counts. A new case
// also changes the totals written out in the first test.
const std::vector<Caso>& casos() {
    static const std::vector<Caso> c = {
        {"available", [](Maquina&) {}, {"Available"}},
        {"in use", [](Maquina& m) { m.enUso = true; }, {"In use"}},
        {"stopped", [](Maquina& m) { m.enUso = true; m.pausada = true; }, {"Paused"}},
        {"short pause", [](Maquina& m) { m.enUso = true; m.pausaCorta = true; }, {"Paused"}},
        {"waiting for an order", [](Maquina& m) { m.esperaMotivo = "Waiting for order"; }, {"Paused"}},
        {"waiting, under repair", [](Maquina& m) { m.esperaMotivo = "Machine under repair"; }, {"Paused", "Under repair"}},
        {"in use, notes say en reparación", [](Maquina& m) { m.enUso = true; m.notas = "revisar: en reparación"; },
         {"In use", "Under repair"}},
        {"idle, fuera de servicio", [](Maquina& m) { m.notas = "Fuera de servicio"; }, {"Under repair"}},
        {"idle, EN REPARACION without accent", [](Maquina& m) { m.notas = "EN REPARACION"; }, {"Under repair"}},
        {"another waiting reason spelt otherwise", [](Maquina& m) { m.esperaMotivo = "machine under repair"; }, {"Paused"}},
        {"stopped while not in use", [](Maquina& m) { m.pausada = true; }, {"Paused"}},
    };
    return c;
}

class ListaMaquinasReglas : public kit::ListasLimpias {};

// Each case is checked filter by filter, and the passes are added up as the loop goes. That sum is
// then held against the count over the list, against figures written by hand, and against the
// index.
TEST_F(ListaMaquinasReglas, EachStateWithTheFiltersItPassesAndTheCounts) {
    ListaMaquinas lista;
    ConteosMaquinas esperado{};
    for (const auto& c : casos()) {
        auto m = maquina(QString::fromUtf8(c.nombre));
        c.poner(*m);
        lista << m;
        const QList<QString> filtros = FiltroMaquina::todos();
        for (int i = 0; i < filtros.size(); ++i) {
            // Position 0 is "All", which every machine passes and which the cases therefore leave
            // out of pasa.
            const bool pasa = i == 0 || c.pasa.contains(filtros[i]);
            EXPECT_EQ(_pasaFiltro(*m, filtros[i]), pasa) << c.nombre << " / " << filtros[i].toStdString();
            if (pasa) ++esperado[size_t(i)];
        }
        EXPECT_EQ(_enReparacion(*m), c.pasa.contains("Under repair")) << c.nombre;
    }
    EXPECT_EQ(conteosMaquinas(lista), esperado);
    // All, in use, paused, under repair, available. The last four add up to 13 over 11 machines,
    // because two cases pass two filters: the one waiting under repair and the one in use with
    // repair notes.
    EXPECT_EQ(esperado, (ConteosMaquinas{11, 2, 6, 4, 1}));
    // From the index over listaMaquinas, the same.
    listaMaquinas = lista;
    EXPECT_EQ(conteosMaquinasActuales(), esperado);
    EXPECT_EQ(etiquetaFiltro("Paused", 6), "Paused (6)");
}

TEST_F(ListaMaquinasReglas, WhatTheListShowsInOrder) {
    ListaMaquinas lista;
    // Deliberately out of order, so the sorted result cannot come from the list as given. The
    // indexes used below follow this order.
    for (const char* n : {"M-2", "m-1", "M-10", "A-1", "M-1"}) lista << maquina(n);
    lista[0]->numeroSerie = "SN-ABC";  // M-2
    lista[1]->enUso = true;            // m-1
    lista[2]->marca = "Engelmax";      // M-10
    // A decoy: A-1 holds "abc" in its notes alone, and the search for " ABC " must leave it out.
    lista[3]->notas = "serial abc in the notes";
    lista[4]->modelo = "Xabc";  // M-1
    // Reduces the result to names in the order shown, so one comparison checks both the choice and
    // the order.
    auto nombres = [](const ListaMaquinas& l) {
        QStringList r;
        for (const auto& m : l) r << m->nombre;
        return r;
    };
    // By character code "M-10" comes before "M-2", since '1' is below '2', and "m-1" comes after
    // every capital. Searching "m-1" under "Available" finds M-1 and M-10 by part of the name,
    // while m-1 itself is in use and drops out.
    const struct {
        const char* que;
        // delDia counts for the Operator role only, and there by exact name: "M-10" leaves that
        // one machine, "m-10" leaves none, and an empty one hides nothing.
        QString rol, delDia, filtro, busqueda;
        QStringList esperado;
    } tabla[] = {
        {"every machine by character code", "Editor", "", "All", "", {"A-1", "M-1", "M-10", "M-2", "m-1"}},
        {"a filter", "Editor", "", "In use", "", {"m-1"}},
        {"a search in serial and model, not in notes", "Editor", "", "All", " ABC ", {"M-1", "M-2"}},
        {"a search by brand, lower case", "Viewer", "", "All", "engel", {"M-10"}},
        {"the filter and the search together", "Editor", "", "Available", "m-1", {"M-1", "M-10"}},
        {"nothing passes", "Editor", "", "Under repair", "", {}},
        {"an Operator with a machine of the day", "Operator", "M-10", "All", "", {"M-10"}},
        {"its exact name only", "Operator", "m-10", "All", "", {}},
        {"an Operator with none sees all", "Operator", "", "All", "", {"A-1", "M-1", "M-10", "M-2", "m-1"}},
        {"another role ignores the machine of the day", "Editor", "M-10", "All", "", {"A-1", "M-1", "M-10", "M-2", "m-1"}},
    };
    for (const auto& c : tabla)
        EXPECT_EQ(nombres(maquinasFiltradas(lista, c.rol, c.delDia, c.filtro, c.busqueda)), c.esperado) << c.que;
    // The counts stay those of the whole list whatever is searched.
    EXPECT_EQ(conteosMaquinas(lista), (ConteosMaquinas{5, 1, 0, 0, 4}));
}

TEST_F(ListaMaquinasReglas, TheCard) {
    auto m = maquina("M-01");
    m->marca = "Norpress";
    m->modelo = "X";
    m->capacidadToneladas = 150;
    TarjetaMaquina t = tarjetaMaquina(*m, 0);
    EXPECT_EQ(t.titulo, "M-01");
    EXPECT_EQ(t.lineas, QStringList({"Norpress X 150 t", "Available"}));
    // An idle machine's lines carry no colour of their own; a wait gives them one below.
    EXPECT_FALSE(t.colorLineas);
    EXPECT_EQ(t.chip.en, "Available");
    EXPECT_FALSE(t.automatica);

    m->esperaMotivo = "Waiting for order";
    t = tarjetaMaquina(*m, 0);
    EXPECT_EQ(t.lineas.last(), "Waiting: Waiting for order");
    EXPECT_EQ(t.colorLineas, kColorAmbar);
    EXPECT_EQ(t.chip.en, "Waiting");

    // The wait is cleared first, so that the card below shows the pause of a machine in use and
    // nothing left from before.
    m->esperaMotivo.clear();
    m->enUso = true;
    // The short pause alone, without pausada, is enough for "PAUSED" and the "Paused" chip.
    m->pausaCorta = true;
    m->usoOrden = "100";
    m->usoMoldeCodigo = "AB0001";
    m->operadorActual = "luis";
    m->modoTrabajo = "automatica";
    // With brand, model and tonnage all gone, the line that held "Norpress X 150 t" disappears
    // instead of staying blank, and the state becomes the first line.
    m->marca.clear();
    m->modelo.clear();
    m->capacidadToneladas = 0;
    // The 2 is the number of records to review, given by the caller; above, with 0, the card had
    // no such line.
    t = tarjetaMaquina(*m, 2);
    EXPECT_EQ(t.lineas, QStringList({QString::fromUtf8("PAUSED · Order #100 · Mold AB0001"), "Operator: luis",
                                     QString::fromUtf8("⚠ Production to review (2)")}));
    EXPECT_EQ(t.colorLineas, kColorCoral);
    EXPECT_EQ(t.chip.en, "Paused");
    EXPECT_TRUE(t.automatica);
    EXPECT_EQ(textoAutomatica(), "AUTOMATIC");
    // The fixture puts English back after the test, so the change does not reach the next one.
    idiomaActual = "es";
    EXPECT_EQ(textoAutomatica(), QString::fromUtf8("AUTOMÁTICA"));
    EXPECT_EQ(tarjetaMaquina(*m, 2).chip.en, "Paused");  // the card's texts stay English
}

TEST_F(ListaMaquinasReglas, TheOperatorsHeaderAndPick) {
    const EncabezadoOperador sin = encabezadoOperador("");
    // The header comes in two pieces, and the test joins them to check the spaces between as well.
    EXPECT_EQ(sin.prefijo + sin.maquina, "Your machine today: No machine selected yet");
    EXPECT_EQ(sin.boton, "Select machine");
    const EncabezadoOperador con = encabezadoOperador("M-01");
    EXPECT_EQ(con.prefijo + con.maquina, "Your machine today: M-01");
    EXPECT_EQ(con.boton, "Change");

    ListaMaquinas lista{maquina("M-01"), maquina("AUTO-3")};
    lista[1]->modoTrabajo = "automatica";
    // The arguments are the present machine of the day, the one picked and the list, which is
    // needed to tell whether the pick is automatic.
    EXPECT_EQ(maquinaDelDiaTrasElegir("M-09", "M-01", lista), "M-01");
    EXPECT_EQ(maquinaDelDiaTrasElegir("M-09", "AUTO-3", lista), "M-09");  // an automatic machine keeps it
    EXPECT_EQ(maquinaDelDiaTrasElegir("M-09", "gone", lista), "gone");    // a name no machine has takes it
}

}  // namespace
