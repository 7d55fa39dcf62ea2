/*
 * Lays a manual out as one flow of blocks: banner, title, each section's numbered steps, then the
 * dashed lists of what the user can and cannot do. Sections and lists alike go through one helper,
 * which decides where a page may break.
 */
#include "core/impresos/manual_pdf.h"

#include "core/impresos/banner_pdf.h"

namespace {

constexpr double kMargen = 36;

pdf::BlockPtr renglon(const QString& texto) {
    return pdf::pad(pdf::text(texto, pdf::style(11)), pdf::Margins{8, 0, 0, 3});
}

// A heading stays on the page of its first line: both travel as one block.
void lista(std::vector<pdf::BlockPtr>& flujo, const QString& titulo, const std::vector<pdf::BlockPtr>& renglones) {
    std::vector<pdf::BlockPtr> cabeza = {pdf::text(titulo, pdf::style(13, true)), pdf::spacer(4)};
    // A list without lines still prints its heading.
    if (!renglones.empty())
        cabeza.push_back(renglones.front());
    flujo.push_back(pdf::column(std::move(cabeza)));
    // Starts at the second line, as the first already travels with the heading; the others are
    // separate blocks, so a page can end between them.
    for (size_t i = 1; i < renglones.size(); ++i)
        flujo.push_back(renglones[i]);
}

std::vector<pdf::BlockPtr> guiones(const std::vector<PasoM>& pasos, const QString& idioma) {
    std::vector<pdf::BlockPtr> out;
    for (const PasoM& p : pasos)
        out.push_back(renglon(QStringLiteral("- ") + p.texto(idioma)));
    return out;
}

}  // namespace

pdf::Document documentoManualAyuda(const ManualM& manual, const QString& idioma) {
    // Any language other than "es" gets the English headings.
    const bool es = idioma == QLatin1String("es");
    std::vector<pdf::BlockPtr> flujo;
    flujo.push_back(_bannerPdf(QStringLiteral("USER MANUAL")));
    flujo.push_back(pdf::spacer(12));
    flujo.push_back(pdf::text(manual.titulo(idioma), pdf::style(18, true)));
    flujo.push_back(pdf::spacer(10));
    for (const SeccionM& s : manual.secciones) {
        std::vector<pdf::BlockPtr> pasos;
        // Numbering starts again at 1 in each section.
        int n = 0;
        for (const PasoM& p : s.pasos)
            pasos.push_back(renglon(QString::number(++n) + QStringLiteral(". ") + p.texto(idioma)));
        lista(flujo, s.titulo(idioma), pasos);
        flujo.push_back(pdf::spacer(8));
    }
    lista(flujo, es ? QStringLiteral("Sí puedes") : QStringLiteral("You can"), guiones(manual.puedes, idioma));
    flujo.push_back(pdf::spacer(8));
    lista(flujo, es ? QStringLiteral("No puedes") : QStringLiteral("You cannot"), guiones(manual.noPuedes, idioma));

    pdf::Document doc;
    doc.addFlow(pdf::PageFormat::letter(kMargen), std::move(flujo));
    return doc;
}
