/*
 * Checks a manual's PDF against the ManualM it was made from, by reading the file back through
 * pdftest. It goes from page sizes to the text in order and then to the position of each word,
 * building the expected strings from the same titles and steps in the requested language.
 */
#pragma once
// What every printed manual holds, read back from its PDF.
#include <QString>
#include <gtest/gtest.h>

#include "core/manuales.h"
#include "poppler.h"

namespace manualpdf {

// Line breaks and runs of blanks become one space, so a step wrapped over two lines still matches
// its source.
inline QString plano(const QString& s) { return s.simplified(); }

// What every printed manual holds: banner, title, sections with numbered steps, the
// two lists with their headings, in order, on Letter pages inside 36 pt margins.
inline void revisar(const ManualM& m, const QString& idioma, const QByteArray& pdf) {
    const auto sizes = pdftest::pageSizes(pdf);
    // A fatal failure leaves only this function; the calling test carries on.
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(int(sizes.size()), pdftest::pageCount(pdf));
    for (const QSizeF& s : sizes)
        EXPECT_EQ(s, QSizeF(612, 792));

    const QString texto = plano(pdftest::text(pdf));
    QStringList esperado = {QStringLiteral("TEMBRIL"), QStringLiteral("USER MANUAL"), m.titulo(idioma)};
    for (const SeccionM& s : m.secciones) {
        esperado << s.titulo(idioma);
        int n = 0;
        for (const PasoM& p : s.pasos)
            esperado << QString::number(++n) + QStringLiteral(". ") + p.texto(idioma);
    }
    const bool es = idioma == QLatin1String("es");
    esperado << (es ? QStringLiteral("Sí puedes") : QStringLiteral("You can"));
    for (const PasoM& p : m.puedes)
        esperado << QStringLiteral("- ") + p.texto(idioma);
    esperado << (es ? QStringLiteral("No puedes") : QStringLiteral("You cannot"));
    for (const PasoM& p : m.noPuedes)
        esperado << QStringLiteral("- ") + p.texto(idioma);
    // Searching on from the last hit is what enforces order. A missing entry leaves desde where it
    // was, so later ones are still looked for.
    qsizetype desde = 0;
    for (const QString& e : esperado) {
        const qsizetype at = texto.indexOf(plano(e), desde);
        EXPECT_GE(at, 0) << "missing or out of order: " << e.toStdString();
        if (at >= 0)
            desde = at + e.size();
    }
    // Words must lie within 36 to 576 across and 36 to 756 down, with half a point of tolerance.
    for (const auto& w : pdftest::words(pdf)) {
        EXPECT_GE(w.xMin, 36 - 0.5) << w.text.toStdString();
        EXPECT_LE(w.xMax, 612 - 36 + 0.5) << w.text.toStdString();
        EXPECT_GE(w.yMin, 36 - 0.5) << w.text.toStdString();
        EXPECT_LE(w.yMax, 792 - 36 + 0.5) << w.text.toStdString();
    }
}

}  // namespace manualpdf
