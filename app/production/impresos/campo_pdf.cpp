/*
 * Builds one printed field by nesting blocks: the value and its rule form a column, which a row
 * sets beside the label.
 */
#include "production/impresos/campo_pdf.h"

pdf::BlockPtr _campoPdf(const QString& etiqueta, const QString& valor, int lineas) {
    // The rule belongs to the value's column, so it doesn't run under the label.
    const auto valorConRegla = pdf::column({pdf::text(valor, pdf::TextStyle(pdf::style(11)).withMaxLines(lineas)),
                                            pdf::spacer(2), pdf::rule(1, QColor(150, 150, 150))});
    return pdf::pad(pdf::row({pdf::RowItem::fixed(pdf::text(etiqueta, pdf::style(9, true)), 120),
                              pdf::RowItem::flexible(valorConRegla)},
                             pdf::Cross::End),
                    pdf::Margins{0, 3, 0, 3});
}
