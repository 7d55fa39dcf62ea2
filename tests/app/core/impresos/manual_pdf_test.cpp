// The user manual's document: every manual whole in both languages, long ones over several pages.
#include <gtest/gtest.h>

#include "core/impresos/manual_pdf.h"
#include "poppler.h"
#include "revisar_manual.h"

using manualpdf::revisar;

// Every manual reads back whole, in English and in Spanish; the banner's subtitle
// stays English.
TEST(ManualImpreso, EveryManualInBothLanguages) {
    for (const ManualM& m : manualesAyuda()) {
        for (const QString& idioma : {QStringLiteral("en"), QStringLiteral("es")}) {
            SCOPED_TRACE((m.clave + QLatin1Char('/') + idioma).toStdString());
            revisar(m, idioma, documentoManualAyuda(m, idioma).save());
        }
    }
    const QString es = pdftest::text(documentoManualAyuda(manualPorClave(QStringLiteral("operador")),
                                                          QStringLiteral("es")).save());
    EXPECT_FALSE(es.contains(QStringLiteral("You can")));
    EXPECT_TRUE(es.contains(QStringLiteral("Registra tu turno")));
}

// A long manual continues on further pages; the banner stands on the first only and a
// heading never stays behind at a page's foot without its first line.
TEST(ManualImpreso, LongManualContinuesOnLaterPages) {
    ManualM largo = manualPorClave(QStringLiteral("principal"));
    for (auto& s : largo.secciones)
        for (int i = 0; i < 25; ++i)
            s.pasos.push_back({QStringLiteral("Extra step %1 of %2, long enough to wrap onto a second line of the "
                                              "page at eleven points in the Helvetica family.")
                                   .arg(i + 1)
                                   .arg(s.tituloEn),
                               QStringLiteral("Paso extra %1").arg(i + 1)});
    const QByteArray pdf = documentoManualAyuda(largo, QStringLiteral("en")).save();
    revisar(largo, QStringLiteral("en"), pdf);
    const int paginas = pdftest::pageCount(pdf);
    ASSERT_GE(paginas, 3);
    EXPECT_TRUE(pdftest::text(pdf, 1).contains(QStringLiteral("TEMBRIL")));
    for (int p = 2; p <= paginas; ++p)
        EXPECT_FALSE(pdftest::text(pdf, p).contains(QStringLiteral("TEMBRIL"))) << p;

    const auto words = pdftest::words(pdf);
    auto paginaDe = [&](const QString& w) {
        for (const auto& x : words)
            if (x.text == w)
                return x.page;
        return -1;
    };
    // Each heading is on the page of the step or item that follows it.
    EXPECT_EQ(paginaDe(QStringLiteral("cannot")), paginaDe(QStringLiteral("replace")));
}
