// The machine detail's texts and tiles: the title, the progress and record lines, and the tiles
// each role is offered in each state of the machine.
#include "production/reglas/detalle_maquina.h"

#include "core/formato.h"

#include "listas_limpias.h"
#include "registros.h"

#include <gtest/gtest.h>

namespace {

using DetalleMaquina = kit::ListasLimpias;

TEST_F(DetalleMaquina, TituloYProgreso) {
    EXPECT_EQ(tituloDetalleMaquina(*kit::maquina("M-01")), "Machine M-01");
    // The word "Machine" is put in front only when the name does not already start with it, in
    // either spelling shown, so "Machine 3" does not become "Machine Machine 3".
    EXPECT_EQ(tituloDetalleMaquina(*kit::maquina("Machine 3")), "Machine 3");
    EXPECT_EQ(tituloDetalleMaquina(*kit::maquina("MACHINE 3")), "MACHINE 3");

    auto m = kit::maquina("M-01", "100");
    FigurasCorrida f;
    f.piezas = 1200;
    // The records are empty because only their number matters here: it gives the "2 shift(s)" of
    // the line, while the pieces come from the figure set above.
    f.registros = {std::make_shared<RegistroProduccion>(), std::make_shared<RegistroProduccion>()};
    EXPECT_FALSE(progresoOrden(*m, f));  // no pieces to make: no bar
    // 1200 of 1000 pieces is 1.2. The bar is cut to 1.0 and the text still says 120%, so an
    // overrun stays visible.
    m->usoPiezas = 1000;
    const auto p = progresoOrden(*m, f);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->fraccion, 1.0);  // the bar stays full, the line does not clamp
    EXPECT_EQ(p->texto, "Order progress: 120% - 1200 of 1000 pieces - 2 shift(s) registered");
    // Nothing has been delivered yet, so the warning is shown; 3 lb are enough to remove it.
    EXPECT_TRUE(avisoSinEntrega(f));
    f.entregadoLb = 3;
    EXPECT_FALSE(avisoSinEntrega(f));
}

TEST_F(DetalleMaquina, LineaDeUnRegistro) {
    auto m = kit::maquina("M-01", "100");
    RegistroProduccion r;
    r.fechaHora = QDateTime(QDate(2026, 12, 9), QTime(6, 0));
    r.shots = 1000;
    // The record squares when pieces plus scrap equal shots times cavities: 3980 + 20 = 4000 =
    // 1000 x 4.
    r.cavidades = 4;
    r.piezas = 3980;
    r.scrap = 20;
    r.razonScrap = "flash";
    r.consumidoLb = 27.5578;
    r.operador = "luis";
    r.usuario = "ana";
    r.turno = "1st";
    // Dates and pounds go through the program's own formatters, so this test fixes the order and
    // wording of the line and not how those values are written.
    const QString comun = "1st shift · " + fmtFechaHora(r.fechaHora) +
                          " - 1000 shots - 3980 pcs (20 scrap) - reason flash - " + fmtLb(27.5578) + " lb used";
    // The balance of 120 is passed but does not appear, because the machine has no pieces to make
    // yet. After usoPiezas is set to 5000 the line below shows its balance of 1020.
    auto l = lineaRegistro(*m, r, 120);
    EXPECT_EQ(l.texto, comun + " · op luis · entered by ana");
    EXPECT_FALSE(l.noCuadra);
    m->usoPiezas = 5000;
    // The time of entry is optional and differs from the time of the shift. Once set, it is added
    // after the name of who entered the record.
    r.registradoEn = FechaHora(QDateTime(QDate(2026, 12, 9), QTime(13, 50)));
    r.piezas = 3000;  // 3000 + 20 is not 1000 x 4
    l = lineaRegistro(*m, r, 1020);
    EXPECT_EQ(l.texto, QString(comun).replace("3980 pcs", "3000 pcs") + " - balance 1020 · op luis · entered by ana · " +
                           fmtFechaHora(*r.registradoEn) + "  \u26A0 DOES NOT SQUARE");
    EXPECT_TRUE(l.noCuadra);

    EventoOperador e;
    e.evento = "registro";
    e.operador = "luis";
    e.fechaHora = r.fechaHora;
    // When the operator made the entry personally the name is not repeated; only another person
    // adds " - by ana".
    e.hechoPor = "luis";
    EXPECT_FALSE(lineaEvento(e).contains(" - by "));
    e.hechoPor = "ana";
    EXPECT_TRUE(lineaEvento(e).endsWith(fmtFechaHora(e.fechaHora) + " - by ana"));
}

// Keeps the order of the tiles, so the comparisons below also fail when a tile moves.
QStringList nombres(const QList<TileAccion>& t) {
    QStringList l;
    for (const auto& x : t) l << x.etiqueta;
    return l;
}

TEST_F(DetalleMaquina, TilesPorRolYEstado) {
    auto molde = kit::molde("AB0001");
    struct Caso {
        const char* rol;
        bool pausada, corta;
        const char* operador;
        QStringList tiles;
    };
    const QStringList editor{"Release machine", "Pause machine", "Stop machine", "Complete order", "Edit order data",
                             "Print order", "Production sheet", "History", "Shift production", "Register operator",
                             "View mold AB0001"};
    // The user is "ana" in each row, so the operator column decides between nobody, herself and
    // someone else. A pause swaps "Pause machine" for "Resume machine" and drops "Stop machine"; a
    // short stop also offers "Resume machine" but keeps "Stop machine". Change and remove operator
    // appear for the Admin while luis is on a running machine.
    const Caso casos[] = {
        {"Operator", false, false, "", {"Production sheet", "History", "Shift production", "Register operator"}},
        {"Operator", true, false, "", {"Production sheet", "History", "Shift production", "Register operator", "Continue work"}},
        // Another case of the same name is someone else: no "Continue work".
        {"Operator", true, false, "Ana", {"Production sheet", "History", "Shift production"}},
        {"Operator", true, false, "ana", {"Production sheet", "History", "Shift production", "Continue work"}},
        {"QC", false, false, "", {"Production sheet", "History"}},
        {"Viewer", false, false, "", {"Production sheet", "History", "View mold AB0001"}},
        {"Mechanic", false, false, "", {"Production sheet", "History", "View mold AB0001"}},
        {"Editor", false, false, "", editor},
        {"Editor", true, false, "luis", {"Release machine", "Resume machine", "Complete order", "Edit order data",
                                         "Print order", "Production sheet", "History", "Shift production",
                                         "View mold AB0001"}},
        {"Editor", false, true, "luis", {"Release machine", "Resume machine", "Stop machine", "Complete order",
                                         "Edit order data", "Print order", "Production sheet", "History",
                                         "Shift production", "View mold AB0001"}},
        {"Admin", false, false, "luis", {"Release machine", "Pause machine", "Stop machine", "Complete order",
                                         "Edit order data", "Print order", "Production sheet", "History",
                                         "Shift production", "Change operator", "Remove operator", "View mold AB0001"}},
    };
    for (const Caso& c : casos) {
        auto m = kit::maquina("M-01", "100", "AB0001");
        m->pausada = c.pausada;
        m->pausaCorta = c.corta;
        m->operadorActual = c.operador;
        auto u = kit::usuario("ana", "1", c.rol);
        // The third argument says that the history has runs, which the "History" tile needs; the
        // last is the mould found, or null.
        EXPECT_EQ(nombres(tilesEnUso(*m, *u, true, molde.get())), c.tiles) << c.rol << " " << c.pausada << c.corta << c.operador;
    }
    // No runs in the history, no mould found: neither tile.
    auto m = kit::maquina("M-01", "100", "ZZ");
    EXPECT_EQ(nombres(tilesEnUso(*m, *kit::usuario("v", "1", "Viewer"), false, nullptr)), QStringList{"Production sheet"});

    // The idle machine.
    auto idle = kit::maquina("M-02");
    EXPECT_TRUE(tileMarcarEnUso(*idle, *kit::usuario("e", "1", "Editor")));
    EXPECT_FALSE(tileMarcarEnUso(*idle, *kit::usuario("o", "1", "Operator")));
    // This machine already runs order 100, so even an Editor is not offered to mark it in use.
    EXPECT_FALSE(tileMarcarEnUso(*m, *kit::usuario("e", "1", "Editor")));
    EXPECT_EQ(nombres(tilesOperadorInactiva(*idle, *kit::usuario("o", "1", "Operator"))), QStringList{"Register operator"});
    EXPECT_EQ(nombres(tilesOperadorInactiva(*idle, *kit::usuario("a", "1", "Admin"))),
              (QStringList{"Register operator", "Authorize operator"}));
    // With luis authorized and on the machine, the Admin's register and authorize tiles give way
    // to a single one that takes the authorization back.
    idle->operadorAutorizado = "luis";
    idle->operadorActual = "luis";
    EXPECT_EQ(nombres(tilesOperadorInactiva(*idle, *kit::usuario("a", "1", "Admin"))), QStringList{"Remove authorization"});
    EXPECT_EQ(botonEspera(*idle, *kit::usuario("k", "1", "Mechanic")), "Set waiting status");
    // The waiting button is optional: a Mechanic gets its text and an Operator gets no value.
    EXPECT_FALSE(botonEspera(*idle, *kit::usuario("o", "1", "Operator")));
}

}  // namespace
