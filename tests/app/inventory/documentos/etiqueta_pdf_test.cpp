// The dryer label read back from its PDF: one page of 306 x 520 pt, the lines in order and
// centred, the batch line and the temperature box only when set.
#include "core/modelo.h"
#include "ui/imagenes.h"
#include "inventory/documentos/etiqueta_pdf.h"
#include "poppler.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include "espera.h"

namespace {

// simplified() collapses runs of whitespace and blank lines are dropped, so the tests compare
// wording and order, not the spacing the text extraction puts in.
QStringList lineas(const QByteArray& pdf) {
    QStringList r;
    for (const QString& l : pdftest::text(pdf).split('\n')) {
        const QString t = l.simplified();
        if (!t.isEmpty() && t != QStringLiteral("\f")) r << t;
    }
    return r;
}

// The first word that equals t exactly, or null. The pointer goes into ws, so the caller keeps the
// vector in a variable for as long as it uses the result.
const pdftest::Word* palabra(const std::vector<pdftest::Word>& ws, const QString& t) {
    for (const auto& w : ws)
        if (w.text == t) return &w;
    return nullptr;
}

TEST(EtiquetaPdf, CompletaUnaPaginaConLasLineasEnOrden) {
    MaterialAlmacen m("M001", "NYLON", 1250.5, "2026-01-01");
    m.grado = "H5 NATURAL";
    m.lote = "L-2207";
    m.tempSecado = 180;
    m.ubicacion = "Rack 4";
    const QByteArray pdf = pdfEtiqueta(m, logoBytes());
    EXPECT_EQ(pdftest::pageCount(pdf), 1);
    const auto tam = pdftest::pageSizes(pdf);
    ASSERT_EQ(tam.size(), 1u);
    EXPECT_DOUBLE_EQ(tam[0].width(), 306);
    EXPECT_DOUBLE_EQ(tam[0].height(), 520);
    EXPECT_EQ(lineas(pdf), QStringList({"CORVANE GROUP", "NYLON", "H5 NATURAL", "BATCH: L-2207",
                                        "DRYING TEMP: 180 F", "LOCATION: Rack 4", "STOCK: 1250.5 lb"}));

    // Words are split at spaces: "H5" finds the grade line "H5 NATURAL", and "STOCK:" keeps its
    // colon.
    const auto ws = pdftest::words(pdf);
    const auto* nombre = palabra(ws, "NYLON");
    const auto* grado = palabra(ws, "H5");
    const auto* stock = palabra(ws, "STOCK:");
    ASSERT_TRUE(nombre && grado && stock);
    // Centred on the page, the name in the largest type.
    EXPECT_NEAR((nombre->xMin + nombre->xMax) / 2, 153, 1.5);
    // The height of a word's box stands for its type size.
    EXPECT_GT(nombre->yMax - nombre->yMin, 1.4 * (stock->yMax - stock->yMin));
    // y grows down the page, so the name ends above the grade, with one point of overlap allowed.
    EXPECT_LT(nombre->yMax, grado->yMin + 1);
    EXPECT_TRUE(pdftest::fonts(pdf).contains("Bold"));
    // The built-in logo, 867 x 169, in the header.
    EXPECT_TRUE(pdftest::images(pdf).contains(QRegularExpression("image\\s+867\\s+169")));
}

TEST(EtiquetaPdf, SinGradoLoteNiTemperatura) {
    MaterialAlmacen m("M002", "ABS", 0, "2026-01-01");
    const QByteArray pdf = pdfEtiqueta(m, logoBytes());
    // A stock of zero and an empty location still print their lines; grade, batch and temperature
    // leave no line at all.
    EXPECT_EQ(lineas(pdf), QStringList({"CORVANE GROUP", "ABS", "LOCATION:", "STOCK: 0 lb"}));
    EXPECT_FALSE(pdftest::text(pdf).contains("BATCH"));
    EXPECT_FALSE(pdftest::text(pdf).contains("DRYING"));

    // The body below the header: 12 pt and 14 pt of space between the name and the location.
    const auto ws = pdftest::words(pdf);
    const auto* nombre = palabra(ws, "ABS");
    const auto* lugar = palabra(ws, "LOCATION:");
    ASSERT_TRUE(nombre && lugar);
    // The two spaces add up to 26 pt; the limits of 24 and 36 leave room for word boxes that do
    // not fill their lines exactly.
    EXPECT_GT(lugar->yMin - nombre->yMax, 24);
    EXPECT_LT(lugar->yMin - nombre->yMax, 36);
}

// Lower case, a negative stock and a fraction of a degree reach the label unchanged.
TEST(EtiquetaPdf, TextosComoEstanGuardados) {
    MaterialAlmacen m("M003", "nylon 66", -12, "2026-01-01");
    m.tempSecado = 175.5;
    const QString t = pdftest::text(pdfEtiqueta(m, logoBytes())).simplified();
    EXPECT_TRUE(t.contains("nylon 66"));
    EXPECT_TRUE(t.contains("DRYING TEMP: 175.5 F"));
    EXPECT_TRUE(t.contains("STOCK: -12 lb"));
}

TEST(EtiquetaPdf, UnNombreLargoSeParteDentroDelCuerpo) {
    MaterialAlmacen m("M004", "POLYCARBONATE ACRYLONITRILE BUTADIENE STYRENE BLEND", 5, "2026-01-01");
    const auto ws = pdftest::words(pdfEtiqueta(m, logoBytes()));
    for (const auto& w : ws) {
        // Page margin and body padding take 18 pt each on both sides, so text may run from 36 to
        // 270; with a point of tolerance the limits are 35 and 271.
        EXPECT_GE(w.xMin, 18 + 18 - 1) << w.text.toStdString();
        EXPECT_LE(w.xMax, 306 - 18 - 18 + 1) << w.text.toStdString();
    }
}

TEST(EtiquetaPdf, TextosDeDiezMegasSeCortanYLaEtiquetaSigueEntera) {
    QString largo;
    for (int i = 0; largo.size() < 10'000'000; ++i) largo += QStringLiteral("PART%1 ").arg(i);
    MaterialAlmacen m("M005", largo, 5, "2026-01-01");
    m.grado = largo;
    m.lote = largo;
    m.ubicacion = largo;
    m.tempSecado = 180;
    const QByteArray pdf = pdfEtiqueta(m, logoBytes());
    EXPECT_EQ(pdftest::pageCount(pdf), 1);
    const QStringList l = lineas(pdf);
    // Each text keeps its few lines, the last of them cut with the mark; what follows still shows.
    EXPECT_EQ(l.filter(QString(QChar(0x2026))).size(), 4) << l.join(" | ").toStdString();
    EXPECT_TRUE(l.contains("DRYING TEMP: 180 F"));
    ASSERT_FALSE(l.isEmpty());
    EXPECT_EQ(l.last(), "STOCK: 5 lb");
    for (const auto& w : pdftest::words(pdf)) EXPECT_LE(w.yMax, 520 - 18 + 1) << w.text.toStdString();
}

}  // namespace
