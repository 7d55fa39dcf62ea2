// What the order detail shows: its rows, the production panel, the percentage and the record
// lines, and which buttons it offers by role and state.
#include "listas_limpias.h"
#include "production/reglas/detalle_orden.h"
#include "registros.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class DetalleOrden : public kit::ListasLimpias {};

// Writes rows as "label: value". The mark " [open]" sets apart a material that can be opened from
// one shown as a plain row, which would otherwise read the same.
QStringList lineas(const QList<FilaDetalle>& filas) {
    QStringList r;
    for (const auto& f : filas)
        r << f.etiqueta + ": " + f.valor + (f.tipo == FilaDetalle::Tipo::Material ? " [open]" : "");
    return r;
}

// By default a record has 10 shots of 2 cavities and 2.25 lb used, at 07:05 on the given day of
// March 2026. The day is what sets the records apart in time, and the totals below are built on
// these figures.
std::shared_ptr<RegistroProduccion> registro(const QString& orden, const QString& maquina, int dia, double piezas,
                                             std::int64_t shots = 10, std::int64_t cavidades = 2) {
    auto r = std::make_shared<RegistroProduccion>();
    r->orden = orden;
    r->maquina = maquina;
    r->fechaHora = QDateTime(QDate(2026, 3, dia), QTime(7, 5));
    r->piezas = piezas;
    r->shots = shots;
    r->cavidades = cavidades;
    r->consumidoLb = 2.25;
    return r;
}

TEST_F(DetalleOrden, TheRowsInOrderWithoutEmptyValues) {
    auto k = kit::molde("AB0001", "Cap");
    k->numeroMolde = "17";
    listaMoldes << k;
    auto m1 = kit::maquina("M-01", "100");
    listaMaquinas << m1;
    // The order is copied out of its pointer, so the fields set below belong to this test's own
    // object.
    OrdenProduccion o = *kit::orden("ORD-1", "100", "Completed", "M-01");
    o.cliente = "Acme";
    o.parteNumero = "P-7";
    o.po = "PO-1";
    o.cantidadPiezas = 40000;
    // The lower-case code still finds AB0001, and the row then shows the mould's number and name,
    // "Mold #17 Cap", in place of the code.
    o.moldeCodigo = "ab0001";
    o.materialNombre = "PC 2405";
    o.ciclo = "14 s";
    o.cavidades = 4;
    o.disparoGramos = 12.5;
    o.requeridoLb = 1102.3;
    o.cargadaPor = "ana";
    o.cargadaEn = "2026-03-02T09:00:00.000";
    o.completadaPor = "luis";
    o.completadaEn = "2026-03-05T16:30:00.000";
    // Both reasons are filled in on purpose: the full list expected below has no row for either of
    // them.
    o.completadaMotivo = "short run";
    o.liberadaMotivo = "Order change";
    // The whole list is compared, so it fixes the order and also what is left out. There is no
    // "Running on" row while M-01 is the only machine with the order.
    const QStringList esperadas = {"Client: Acme", "Part #: P-7", "PO: PO-1", "Pieces: 40000", "Machine: M-01",
                                   "Mold: Mold #17 Cap", "Material: PC 2405 [open]", "Cycle: 14 s", "Cavities: 4",
                                   "Shot: 12.5 g", "Material required: 1102.3 lb", "Created by: rosa",
                                   "Created: 2026-12-01 08:00 AM", "Sent to machine by: ana",
                                   "Sent on: 2026-03-02 09:00 AM", "Completed by: luis", "Completed on: 2026-03-05 04:30 PM"};
    EXPECT_EQ(lineas(filasDetalleOrden(o, true)), esperadas);
    // Without an editing role the material is a plain row.
    EXPECT_EQ(lineas(filasDetalleOrden(o, false))[6], "Material: PC 2405");

    // "Running on" only for more than one machine; no machine is "Not assigned".
    listaMaquinas << kit::maquina("M-02", " 100 ") << kit::maquina("M-03", "101");
    EXPECT_TRUE(lineas(filasDetalleOrden(o, true)).contains("Running on: M-01 · M-02"));
    OrdenProduccion libre = *kit::orden("ORD-2", "200");
    libre.cantidadPiezas = 0;
    libre.cavidades = 0;
    // A value that is not a number must drop its row too. Such a value compares false with
    // everything, so a test for "zero or less" alone would let it through.
    libre.disparoGramos = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(lineas(filasDetalleOrden(libre, true)),
              QStringList({"Machine: Not assigned", "Created by: rosa", "Created: 2026-12-01 08:00 AM"}));
    // A mould code that names no mould is shown as it is.
    libre.moldeCodigo = "ZZ9";
    EXPECT_TRUE(lineas(filasDetalleOrden(libre, true)).contains("Mold: ZZ9"));

    // In Spanish only the labels with a Spanish form change.
    idiomaActual = "es";
    const QStringList es = lineas(filasDetalleOrden(o, true));
    EXPECT_EQ(es[0], "Cliente: Acme");
    EXPECT_EQ(es[3], "Pieces: 40000");
    EXPECT_EQ(es[4], "Máquina: M-01");
    EXPECT_TRUE(es.contains("Corriendo en: M-01 · M-02"));
    EXPECT_TRUE(es.contains("Shot: 12.5 g"));
    EXPECT_TRUE(es.contains("Sent on: 2026-03-02 09:00 AM"));
    EXPECT_TRUE(es.contains("Completado por: luis"));
}

// 37 of 40 is 92.5% and gives 93, and 1 of 8 is 12.5% and gives 13. 1200 of 1000 stays at 120.
// Pieces that are not a number give "-" instead of a figure.
TEST_F(DetalleOrden, ThePercentageRoundsHalvesUpAndIsNotLimited) {
    const struct {
        double hechas;
        std::int64_t piezas;
        const char* pct;
    } casos[] = {{37, 40, "93"}, {50, 40, "125"}, {1, 8, "13"}, {1, 3, "33"}, {2, 3, "67"}, {0, 40, "0"},
                 {1200, 1000, "120"}, {std::numeric_limits<double>::quiet_NaN(), 40, "-"}};
    for (const auto& c : casos) EXPECT_EQ(porcentajeOrden(c.hechas, c.piezas), c.pct) << c.hechas << " of " << c.piezas;
}

TEST_F(DetalleOrden, ARecordLineAndItsMark) {
    // 10 shots of 4 cavities make 40, which is 38 pieces plus 2 scrap, so the line has no mark.
    // The 2.25 lb used is shown as 2.3, with the half rounded up.
    auto r = registro("100", "M-01", 3, 38, 10, 4);
    r->turno = "1st";
    r->scrap = 2;
    r->razonScrap = "short shot";
    r->operador = "luis";
    auto l = lineaRegistroOrden(r);
    EXPECT_EQ(l.texto, "1st shift · 2026-03-03 07:05 AM - 10 shots - 38 pcs (2 scrap) - reason short shot - 2.3 lb used · op luis");
    EXPECT_FALSE(l.noCuadra);
    // The line keeps the record it was made from, the same object and not only its text.
    EXPECT_EQ(l.registro, r);
    // Half a piece is enough to break the balance: 37.5 + 2 is 39.5 and not 40.
    r->piezas = 37.5;
    l = lineaRegistroOrden(r);
    EXPECT_TRUE(l.noCuadra);
    EXPECT_TRUE(l.texto.endsWith("op luis  ⚠ DOES NOT SQUARE"));
    // Nothing optional: no shift, scrap, reason or operator; no cavities never marks.
    auto b = registro("100", "M-01", 4, 5, 3, 0);
    EXPECT_EQ(lineaRegistroOrden(b).texto, "2026-03-04 07:05 AM - 3 shots - 5 pcs - 2.3 lb used");
    EXPECT_FALSE(lineaRegistroOrden(b).noCuadra);
}

TEST_F(DetalleOrden, ThePanelOfAnOrderOnAMachine) {
    OrdenProduccion o = *kit::orden("ORD-1", "100", "Running", "M-01");
    o.cantidadPiezas = 40;
    o.requeridoLb = 100;
    EXPECT_FALSE(panelOrden(*kit::orden("ORD-2", "100")).has_value());  // names no machine

    // Eight records on two machines and one of another order; nothing delivered yet.
    for (int d = 1; d <= 8; ++d) produccion << registro("100", d % 2 ? "M-01" : "M-09", d, 5);
    produccion << registro("101", "M-01", 9, 1000);
    // The records were added oldest first. They are sorted here because the panel is expected to
    // list the newest ones first.
    ordenarProduccion(produccion);
    auto p = panelOrden(o);
    // Stops the test here if there is no panel, as the lines below read through the optional.
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->titulo, "PRODUCTION - ORDER #100");
    EXPECT_TRUE(p->sinEntrega);
    ASSERT_EQ(p->tiles.size(), 4);
    EXPECT_EQ(p->tiles[0].valor, "0.0 lb");
    // With nothing delivered there is no balance to give, so the tile shows "-" and not a negative
    // figure.
    EXPECT_EQ(p->tiles[2].valor, "-");
    EXPECT_EQ(p->tiles[3].valor, "40 / 40");
    EXPECT_EQ(p->barra, 1.0);
    EXPECT_EQ(p->progreso, "Order progress: 100% - 40 of 40 pieces - 8 shift(s) registered");
    EXPECT_EQ(p->shots, "Shots so far: 80");
    // Only six lines are listed, from day 8 down to day 3, while the total still says 8. The 80
    // shots also count all eight records and not just the lines shown.
    ASSERT_EQ(p->registros.size(), 6);
    EXPECT_EQ(p->totalRegistros, 8);
    EXPECT_TRUE(p->registros[0].texto.startsWith("2026-03-08"));
    EXPECT_TRUE(p->registros[5].texto.startsWith("2026-03-03"));

    // 37 of 40 with a stock out to another machine for the order: delivered, and the bar not full.
    produccion.clear();
    // These two are already in newest-first order, so the list is not sorted again.
    produccion << registro("100", "M-01", 2, 20) << registro("100", "M-01", 1, 17);
    auto mv = std::make_shared<Movimiento>();
    mv->tipo = "OUT";
    mv->orden = "100";
    // The stock out went to M-09 although the order names M-01. It counts as delivered all the
    // same, because it is matched by order.
    mv->maquina = "M-09";
    mv->cantidad = 30;
    movimientos << mv;
    p = panelOrden(o);
    EXPECT_FALSE(p->sinEntrega);
    EXPECT_EQ(p->tiles[0].valor, "30.0 lb");
    // Two records of 2.25 lb make 4.5 used, and 30 delivered less 4.5 leaves the 25.5 of the next
    // tile.
    EXPECT_EQ(p->tiles[1].valor, "4.5 lb");
    EXPECT_EQ(p->tiles[2].valor, "25.5 lb");
    // The bar takes the exact fraction, 0.925, while the line rounds it up to 93%.
    EXPECT_DOUBLE_EQ(*p->barra, 37.0 / 40);
    EXPECT_EQ(p->progreso, "Order progress: 93% - 37 of 40 pieces - 2 shift(s) registered");

    // No pieces ordered: no bar, no progress line, the pieces made alone.
    o.cantidadPiezas = 0;
    // The panel is worked out again from the order as it is now; the earlier one does not follow
    // the change. Zero pieces would mean dividing by zero, so the bar has no value and the line is
    // empty.
    p = panelOrden(o);
    EXPECT_FALSE(p->barra.has_value());
    EXPECT_TRUE(p->progreso.isEmpty());
    EXPECT_EQ(p->tiles[3].valor, "37");
    // A machine that is not registered still has its panel.
    o.maquina = "M-77";
    EXPECT_TRUE(panelOrden(o).has_value());
}

TEST_F(DetalleOrden, TheButtonsByRoleAndState) {
    const auto m = kit::maquina("M-01", "100");
    // The first two flags are inputs: whether the order's machine was found and whether it has
    // records. The rest are the expected buttons. The production sheet needs both flags, and
    // opening the machine needs a running order and a machine that was found. Sending and
    // cancelling belong to a pending order and completing to a running one, each for an editing
    // role. Role and state are matched exactly, so "running" and "editor" give no buttons.
    const struct {
        const char* rol;
        const char* estado;
        bool maquina, registros;
        bool hoja, enviar, cancelar, completar, abrir;
    } casos[] = {
        {"Editor", "Pending", false, false, false, true, true, false, false},
        {"Admin", "Running", true, true, true, false, false, true, true},
        {"Super Admin", "Running", false, true, false, false, false, true, false},
        {"Viewer", "Running", true, false, false, false, false, false, true},
        {"QC", "Pending", true, true, true, false, false, false, false},
        {"Editor", "Completed", true, true, true, false, false, false, false},
        {"Editor", "Canceled", true, false, false, false, false, false, false},
        {"Editor", "running", true, false, false, false, false, false, false},
        {"editor", "Pending", true, false, false, false, false, false, false},
    };
    for (const auto& c : casos) {
        OrdenProduccion o = *kit::orden("ORD-1", "100", c.estado, "M-01");
        // The order names M-01 in each row; a null pointer stands for that machine not being
        // found, which is a separate matter from the order's own text.
        const BotonesOrden b = botonesOrden(o, *kit::usuario("x", "1", c.rol), c.maquina ? m.get() : nullptr, c.registros);
        const QString que = QString(c.rol) + " " + c.estado;
        EXPECT_EQ(b.hojaProduccion, c.hoja) << que.toStdString();
        EXPECT_EQ(b.enviar, c.enviar) << que.toStdString();
        EXPECT_EQ(b.cancelar, c.cancelar) << que.toStdString();
        EXPECT_EQ(b.completar, c.completar) << que.toStdString();
        // This button is a text and not a flag: empty means it is not offered.
        EXPECT_EQ(b.abrirMaquina, c.abrir ? "Open machine M-01" : "") << que.toStdString();
    }
}

}  // namespace
