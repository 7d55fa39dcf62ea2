/*
 * Lays out the work order by stacking blocks in one column, in the order they are pushed: banner,
 * date and machine, fields, material, comments. The values arrive as finished text in
 * OrdenMaquina, and _campoPdf draws each labelled row.
 */
#include "production/impresos/orden_maquina_pdf.h"

#include "core/impresos/banner_pdf.h"
#include "production/impresos/campo_pdf.h"

pdf::Document documentoOrdenMaquina(const OrdenMaquina& w) {
    std::vector<pdf::BlockPtr> col;
    col.push_back(_bannerPdf(QStringLiteral("INJECTION WORK ORDER")));
    col.push_back(pdf::spacer(12));
    // Two equal halves with 12 pt between them; Cross::Start keeps their tops level when one wraps
    // to a second line.
    col.push_back(pdf::row({pdf::RowItem::flexible(pdf::text(QStringLiteral("DATE: ") + w.fecha,
                                                             pdf::TextStyle(pdf::style(11)).withMaxLines(2))),
                            pdf::RowItem::flexible(pdf::text(QStringLiteral("MACHINE: ") + w.maquina,
                                                             pdf::TextStyle(pdf::style(11, true)).withMaxLines(2),
                                                             pdf::Align::Right))},
                           pdf::Cross::Start, 12));
    col.push_back(pdf::spacer(8));
    for (const CampoHoja& c : w.campos) col.push_back(_campoPdf(c.etiqueta, c.valor));
    col.push_back(pdf::spacer(10));
    col.push_back(pdf::text(QStringLiteral("MATERIAL INFORMATION"), pdf::style(12, true)));
    col.push_back(pdf::spacer(4));
    for (const CampoHoja& c : w.material) col.push_back(_campoPdf(c.etiqueta, c.valor));
    col.push_back(pdf::spacer(10));
    col.push_back(pdf::text(QStringLiteral("COMMENTS"), pdf::style(12, true)));
    col.push_back(pdf::spacer(4));
    // The comment may run longer than a field; the page still holds everything.
    col.push_back(_campoPdf(QString(), w.comentario, 8));
    // With no label and no value, each of these two calls leaves a bare ruled line under the
    // comment.
    col.push_back(_campoPdf(QString(), QString()));
    col.push_back(_campoPdf(QString(), QString()));

    pdf::Document doc;
    // The whole column goes in as a single page, not as a flow of blocks that could break onto a
    // second one.
    doc.addPage(pdf::PageFormat::letter(36), pdf::column(std::move(col)));
    return doc;
}
