// What the production sheet and the work order show: the records chosen and ordered, the
// running balance, the notes and totals, and the header fields of either source.
#include "production/reglas/impresos.h"

#include "listas_limpias.h"

#include <gtest/gtest.h>

namespace {

// Builds machines, an order and production records, then compares the exact text that
// hojaProduccion, ordenMaquina and moldeOrdenMaquina prepare for printing. Records travel through
// the shared list produccion, not through arguments, so each test relies on starting with that
// list empty. The sheet takes its header and starting quantity from the machine's run fields when
// the order passed is null, and from the order otherwise. Most numbers are checked as text,
// because blank, "0" and "0.0" mean different things on paper.
std::shared_ptr<Maquina> maquina() {
    auto m = std::make_shared<Maquina>("M-01", "", "", 0, 0, "", "");
    m->enUso = true;
    m->usoOrden = "100";
    m->usoPiezas = 500;
    return m;
}

// The minute is fixed at 5 and the start and end hours are left unset, so a sheet must fall back
// on fechaHora. The pointer returned is the one stored in the list: a test may change the record
// afterwards, but the list is not sorted again.
std::shared_ptr<RegistroProduccion> registro(const QString& maquina, const QString& orden, int dia, int hora, double piezas,
                                             std::int64_t shots, std::int64_t cavidades, double scrap = 0) {
    auto r = std::make_shared<RegistroProduccion>();
    r->fechaHora = QDateTime(QDate(2025, 3, dia), QTime(hora, 5));
    r->maquina = maquina;
    r->orden = orden;
    r->piezas = piezas;
    r->shots = shots;
    r->cavidades = cavidades;
    r->scrap = scrap;
    r->consumidoLb = 10.25;
    r->turno = "1st";
    r->operador = "luis";
    produccion << r;
    ordenarProduccion(produccion);
    return r;
}

// The member pointer picks the column; values come out in the order of the sheet's lines.
QStringList columna(const HojaProduccion& h, QString LineaHoja::*campo) {
    QStringList out;
    for (const auto& l : h.lineas) out << l.*campo;
    return out;
}

QString campo(const QList<CampoHoja>& campos, const QString& etiqueta) {
    for (const auto& c : campos)
        if (c.etiqueta == etiqueta) return c.valor;
    return "<none>";
}

using Impresos = kit::ListasLimpias;

TEST_F(Impresos, TheSheetOfAMachinesRun) {
    auto m = maquina();
    // Registered first though it is the latest, to show that the sheet runs from oldest to newest.
    auto tarde = registro("M-01", "100", 5, 14, 180, 100, 2, 20);
    tarde->horaInicio = "14:00";
    tarde->horaFin = "22:00";
    registro("M-01", "100", 3, 6, 200, 100, 2, -3);            // squares? 200 - 3 != 200: no
    auto raro = registro("M-01", "100", 4, 7, 90.5, 50, 0);   // no cavities: never flagged
    raro->razonScrap = "Flash";
    registro("M-01", "101", 3, 8, 999, 1, 1);                 // another order
    registro("M-02", "100", 3, 9, 999, 1, 1);                 // another machine

    const HojaProduccion h = hojaProduccion(*m, nullptr);
    EXPECT_EQ(columna(h, &LineaHoja::fecha), (QStringList{"2025-03-03", "2025-03-04", "2025-03-05"}));
    // A typed start hour wins over the record's own time; without one, the time of fechaHora is
    // shown. A missing end has nothing to fall back on and gives "-".
    EXPECT_EQ(columna(h, &LineaHoja::inicio), (QStringList{"06:05", "07:05", "14:00"}));
    EXPECT_EQ(columna(h, &LineaHoja::fin), (QStringList{"-", "-", "22:00"}));
    // The stored -3 is shown as 0 here, yet it still counts in the total and in the squaring
    // check.
    EXPECT_EQ(columna(h, &LineaHoja::scrap), (QStringList{"0", "0", "20"}));
    EXPECT_EQ(columna(h, &LineaHoja::aceptadas), (QStringList{"200", "90.5", "180"}));
    // 500 - 200 = 300, then - 90.5 = 209.5, then - 180 = 29.5. Scrap is not subtracted.
    EXPECT_EQ(columna(h, &LineaHoja::balance), (QStringList{"300", "209.5", "29.5"}));
    EXPECT_EQ(columna(h, &LineaHoja::shots), (QStringList{"100", "50", "100"}));
    // Notes: a reason, or pieces and scrap that are not cavities times shots.
    ASSERT_EQ(h.lineas.size(), 3);
    EXPECT_TRUE(h.lineas[0].conNota());
    EXPECT_EQ(h.lineas[0].nota(false), "Reason:   DOES NOT SQUARE");
    // The argument only decides whether the warning sign is written.
    EXPECT_EQ(h.lineas[0].nota(true), QString::fromUtf8("Reason:   ⚠ DOES NOT SQUARE"));
    EXPECT_EQ(h.lineas[1].nota(false), "Reason: Flash");
    // With 0 cavities the product would be 0 x 50 = 0 and could not match 90.5, so the check is
    // skipped.
    EXPECT_FALSE(h.lineas[1].noCuadra);
    EXPECT_FALSE(h.lineas[2].conNota());  // 180 + 20 = 2 x 100
    // Totals: scrap summed as stored (the -3 too).
    EXPECT_EQ(h.totalShots, "250");
    // -3 + 0 + 20 = 17, which differs from adding up the column as printed.
    EXPECT_EQ(h.totalScrap, "17");
    EXPECT_EQ(h.totalAceptadas, "470.5");
    EXPECT_EQ(h.balanceFinal, "29.5");
    // Three records of 10.25 lb make 30.75, written with one decimal.
    EXPECT_EQ(h.materialUsado, "30.8");

    // An idle machine's sheet: its records with an empty order; none gives the empty totals.
    m->usoOrden.clear();
    // A quantity of 0 prints as blank in the header, while the totals below print "0".
    m->usoPiezas = 0;
    HojaProduccion vacia = hojaProduccion(*m, nullptr);
    EXPECT_TRUE(vacia.lineas.isEmpty());
    EXPECT_EQ(campo(vacia.campos, "QUANTITY"), "");
    EXPECT_EQ((QStringList{vacia.totalShots, vacia.totalScrap, vacia.totalAceptadas, vacia.balanceFinal, vacia.materialUsado}),
              (QStringList{"0", "0", "0", "0", "0.0"}));
    registro("M-01", "", 6, 6, 40, 20, 2);
    vacia = hojaProduccion(*m, nullptr);
    // 0 - 40: the balance may go below zero and is not cut off.
    EXPECT_EQ(columna(vacia, &LineaHoja::balance), QStringList{"-40"});  // from a quantity of 0
}

// Opened from an order: its records on this machine only, and its own quantity and header.
TEST_F(Impresos, TheSheetOfAnOrderOnAMachine) {
    auto m = maquina();
    // Differs from the order's client, so the header shows which source was used.
    m->usoCliente = "Machine's client";
    m->usoWorkCenter = "WC-7";
    OrdenProduccion o;
    o.numeroOrden = "100";
    o.cliente = "Acme";
    o.parteNumero = "P-1";
    o.parteNombre = "Cap";
    o.po = "PO-9";
    o.lote = "L-3";
    o.moldeCodigo = "AB0001";
    o.materialNombre = "PC 2405";
    o.cantidadPiezas = 1000;
    o.ciclo = "12 s";
    o.cavidades = 4;
    o.disparoGramos = 12.5;
    o.requeridoLb = 250;
    registro("M-01", "100", 3, 6, 200, 50, 4);
    // Same order on another machine. Were it counted, the balance would go on to 500.
    registro("M-02", "100", 4, 6, 300, 75, 4);
    const HojaProduccion h = hojaProduccion(*m, &o);
    // 1000 - 200, from the order's quantity and not the machine's 500.
    EXPECT_EQ(columna(h, &LineaHoja::balance), QStringList{"800"});
    QStringList valores;
    for (const auto& c : h.campos) valores << c.etiqueta + "=" + c.valor;
    // Compared as one list, so the order of the fields matters too. The order's shot weight is a
    // number and gets its unit here, 12.5 to "12.5 g".
    EXPECT_EQ(valores, (QStringList{"MACHINE=M-01", "CUSTOMER=Acme", "PART #=P-1", "PART NAME=Cap", "ORDER #=100",
                                    "PO #=PO-9", "LOT #=L-3", "MOLD #=AB0001", "MATERIAL=PC 2405", "QUANTITY=1000",
                                    "CYCLE=12 s", "CAVITIES=4", "SHOT WEIGHT=12.5 g", "LBS REQUIRED=250.0"}));
    // Comes from the machine even when an order supplies the other fields.
    EXPECT_EQ(h.workCenter, "WC-7");

    // The machine's own run fields: the shot weight as typed, no cavities or pounds as empty.
    m->usoDisparo = "0.5 lb";
    m->usoCavidades = 0;
    m->usoRequerido = 0;
    const HojaProduccion dm = hojaProduccion(*m, nullptr);
    EXPECT_EQ(campo(dm.campos, "CUSTOMER"), "Machine's client");
    EXPECT_EQ(campo(dm.campos, "SHOT WEIGHT"), "0.5 lb");
    EXPECT_EQ(campo(dm.campos, "CAVITIES"), "");
    EXPECT_EQ(campo(dm.campos, "LBS REQUIRED"), "");
    EXPECT_EQ(campo(dm.campos, "QUANTITY"), "500");
}

// Records of one shift and date keep one order, whatever order the list gives them in.
TEST_F(Impresos, TiesKeepOneOrder) {
    auto m = maquina();
    auto a = registro("M-01", "100", 3, 6, 10, 5, 2);
    auto b = registro("M-01", "100", 3, 6, 20, 10, 2);
    // Both records share date and hour, so the document id decides: "a" goes before "b", which
    // puts the 20 pieces first although they were registered second.
    b->docId = "a";
    a->docId = "b";
    for (bool alReves : {false, true}) {
        // Reversed directly, without ordenarProduccion, so the sheet has to do its own ordering.
        if (alReves) std::reverse(produccion.begin(), produccion.end());
        EXPECT_EQ(columna(hojaProduccion(*m, nullptr), &LineaHoja::aceptadas), (QStringList{"20", "10"})) << alReves;
    }
}

TEST_F(Impresos, TheWorkOrder) {
    auto m = maquina();
    m->usoDesde = "2025-03-03 06:05 AM";
    m->usoMoldeCodigo = "typed-mold";
    m->usoRequerido = 250;
    m->usoPiezas = 0;
    m->usoDisparo = "2 x 0.5 lb";
    m->usoNota = "Check the gate";
    Molde conNumero("AB0001", "Cap", "17", "On machine", "ana"), sinNumero("CD0002", "Lid", "", "On machine", "ana");
    // The mould's number comes first, then its code if the number is empty, and the text typed on
    // the machine only when there is no mould.
    EXPECT_EQ(moldeOrdenMaquina(*m, &conNumero), "17");
    EXPECT_EQ(moldeOrdenMaquina(*m, &sinNumero), "CD0002");
    EXPECT_EQ(moldeOrdenMaquina(*m, nullptr), "typed-mold");

    const OrdenMaquina w = ordenMaquina(*m, &conNumero);
    EXPECT_EQ(w.fecha, "2025-03-03 06:05 AM");
    EXPECT_EQ(w.maquina, "M-01");
    QStringList etiquetas;
    for (const auto& c : w.campos) etiquetas << c.etiqueta;
    EXPECT_EQ(etiquetas, (QStringList{"FG LOT NUMBER", "WORK CENTER", "CUSTOMER", "PART NUMBER", "PART DESCRIPTION",
                                      "QUANTITY", "MOLD #", "CYCLE TIME", "CAVITIES", "PO #", "ORDER #", "SHOT WT"}));
    // No pieces set: blank, not "0".
    EXPECT_EQ(campo(w.campos, "QUANTITY"), "");
    EXPECT_EQ(campo(w.campos, "SHOT WT"), "2 x 0.5 lb");
    EXPECT_EQ(campo(w.campos, "ORDER #"), "100");
    // Whole pounds here; the production sheet writes them with one decimal.
    EXPECT_EQ(campo(w.material, "LBS REQUIRED"), "250");
    EXPECT_EQ(campo(hojaProduccion(*m, nullptr).campos, "LBS REQUIRED"), "250.0");
    EXPECT_EQ(w.comentario, "Check the gate");

    const Maquina libre("M-09", "", "", 0, 0, "", "");
    const OrdenMaquina vacia = ordenMaquina(libre, nullptr);
    EXPECT_EQ(vacia.fecha, "");
    // A machine without a run must give a form to fill in by hand, so zero quantities, cavities
    // and pounds have to come out blank as well.
    for (const auto& c : vacia.campos) EXPECT_EQ(c.valor, "") << c.etiqueta.toStdString();
    for (const auto& c : vacia.material) EXPECT_EQ(c.valor, "") << c.etiqueta.toStdString();
}

}  // namespace
