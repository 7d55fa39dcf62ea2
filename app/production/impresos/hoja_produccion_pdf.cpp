#include "production/impresos/hoja_produccion_pdf.h"

#include "core/impresos/banner_pdf.h"
#include "production/impresos/campo_pdf.h"

#include <iterator>

namespace {

constexpr double kMargen = 28;
constexpr double kTabla = 9.5;
const QColor kGris(120, 120, 120);
const QColor kBanda(225, 225, 225);
const QColor kReglaClara(210, 210, 210);
const QColor kReglaTotales(150, 150, 150);

// A table cell: flex shares of the row's width, a little room at both sides so that a figure
// aligned right does not touch the text aligned left beside it; two lines at the most, so that
// a record's line stays a line of the table whatever its texts hold.
pdf::RowItem celdaPdf(const QString& texto, int flex, bool bold = false, bool derecha = false) {
    return pdf::RowItem::flexible(pdf::pad(pdf::text(texto, pdf::TextStyle(pdf::style(kTabla, bold)).withMaxLines(2),
                                                     derecha ? pdf::Align::Right : pdf::Align::Left),
                                           pdf::Margins{2, 0, 2, 0}),
                                  flex);
}

pdf::BlockPtr encabezados() {
    std::vector<pdf::RowItem> celdas;
    for (const ColumnaHoja& c : kColumnasHoja)
        celdas.push_back(celdaPdf(QLatin1String(c.titulo), c.flex, true, c.derecha));
    pdf::BoxStyle banda;
    banda.fill = kBanda;
    banda.padding = pdf::Margins{0, 4, 0, 4};
    return pdf::box(pdf::row(std::move(celdas)), banda);
}

pdf::BlockPtr renglon(const LineaHoja& l) {
    const QString textos[] = {l.fecha, l.turno, l.inicio, l.fin, l.shots, l.scrap, l.aceptadas, l.balance, l.operador};
    std::vector<pdf::RowItem> celdas;
    for (size_t i = 0; i < std::size(textos); ++i)
        celdas.push_back(celdaPdf(textos[i], kColumnasHoja[i].flex, false, kColumnasHoja[i].derecha));
    std::vector<pdf::BlockPtr> partes = {pdf::row(std::move(celdas))};
    if (l.conNota())
        partes.push_back(pdf::pad(pdf::text(l.nota(false), pdf::TextStyle(pdf::style(8.5, false, true)).withMaxLines(2)),
                                  pdf::Margins{2, 1, 2, 0}));
    // One block: the flow never leaves a note at the head of the next page without its line.
    return pdf::column({pdf::pad(pdf::column(std::move(partes)), pdf::Margins{0, 3, 0, 3}), pdf::rule(0.5, kReglaClara)});
}

// The totals, the material used and the generation line travel together: the sheet never ends
// with a page holding only its last line.
pdf::BlockPtr cierre(const HojaProduccion& h, const QDateTime& generado) {
    const auto totales = pdf::row({celdaPdf(QStringLiteral("TOTALS"), kFlexTotales, true),
                                   celdaPdf(h.totalShots, kColumnasHoja[4].flex, true, true),
                                   celdaPdf(h.totalScrap, kColumnasHoja[5].flex, true, true),
                                   celdaPdf(h.totalAceptadas, kColumnasHoja[6].flex, true, true),
                                   celdaPdf(h.balanceFinal, kColumnasHoja[7].flex, true, true),
                                   celdaPdf(QString(), kColumnasHoja[8].flex, true)});
    return pdf::column({
        pdf::rule(1, kReglaTotales),
        pdf::pad(totales, pdf::Margins{0, 3, 0, 3}),
        pdf::text(QStringLiteral("Total material used: ") + h.materialUsado + QStringLiteral(" lb"),
                  pdf::style(kTabla, true)),
        pdf::spacer(6),
        pdf::text(lineaGenerada(generado, false), pdf::TextStyle(pdf::style(8.5)).withColor(kGris)),
    });
}

}  // namespace

pdf::Document documentoHojaProduccion(const HojaProduccion& h, const QDateTime& generado) {
    std::vector<pdf::BlockPtr> flujo;
    flujo.reserve(size_t(h.lineas.size()) + 24);
    flujo.push_back(_bannerPdf(QStringLiteral("PRODUCTION SHEET - F0005")));
    flujo.push_back(pdf::spacer(10));
    for (const CampoHoja& c : h.campos) flujo.push_back(_campoPdf(c.etiqueta, c.valor));
    flujo.push_back(pdf::spacer(12));
    flujo.push_back(encabezados());
    for (const LineaHoja& l : h.lineas) flujo.push_back(renglon(l));
    if (h.lineas.isEmpty())
        flujo.push_back(pdf::pad(pdf::text(QStringLiteral("No shifts registered yet for this order."),
                                           pdf::TextStyle(pdf::style(10)).withColor(kGris)),
                                 pdf::Margins{2, 8, 2, 8}));
    flujo.push_back(cierre(h, generado));

    pdf::Document doc;
    doc.addFlow(pdf::PageFormat::letterLandscape(kMargen), std::move(flujo));
    return doc;
}
