/*
 * Stacks two bold centred lines, a fixed name above the given subtitle, in a grey box with padding
 * on two opposite sides.
 */
#include "core/impresos/banner_pdf.h"

pdf::BlockPtr _bannerPdf(const QString& subtitulo) {
    pdf::BoxStyle caja;
    caja.fill = QColor(189, 189, 189);
    caja.padding = pdf::Margins{0, 10, 0, 10};
    return pdf::box(
        pdf::column({pdf::text(QStringLiteral("TEMBRIL"), pdf::TextStyle(pdf::style(16, true)).withSpacing(0.5),
                               pdf::Align::Center),
                     pdf::text(subtitulo, pdf::style(12, true), pdf::Align::Center)}),
        caja);
}
