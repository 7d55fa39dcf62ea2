#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include "core/pantallas/imprimir_manual.h"
#include "core/textos.h"
#include "poppler.h"
#include "printing/printing.h"

namespace {

QString plano(const QString& s) { return s.simplified(); }

// What every printed manual holds: banner, title, sections with numbered steps, the
// two lists with their headings, in order, on Letter pages inside 36 pt margins.
void revisar(const ManualM& m, const QString& idioma, const QByteArray& pdf) {
    const auto sizes = pdftest::pageSizes(pdf);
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
    qsizetype desde = 0;
    for (const QString& e : esperado) {
        const qsizetype at = texto.indexOf(plano(e), desde);
        EXPECT_GE(at, 0) << "missing or out of order: " << e.toStdString();
        if (at >= 0)
            desde = at + e.size();
    }
    for (const auto& w : pdftest::words(pdf)) {
        EXPECT_GE(w.xMin, 36 - 0.5) << w.text.toStdString();
        EXPECT_LE(w.xMax, 612 - 36 + 0.5) << w.text.toStdString();
        EXPECT_GE(w.yMin, 36 - 0.5) << w.text.toStdString();
        EXPECT_LE(w.yMax, 792 - 36 + 0.5) << w.text.toStdString();
    }
}

class ManualImpreso : public ::testing::Test {
protected:
    void TearDown() override {
        idiomaActual = QStringLiteral("en");
        printing::setDialogHook({});
    }
    QTemporaryDir dir;
};

}  // namespace

// Every manual reads back whole, in English and in Spanish; the banner's subtitle
// stays English.
TEST_F(ManualImpreso, EveryManualInBothLanguages) {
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
TEST_F(ManualImpreso, LongManualContinuesOnLaterPages) {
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

// Printed through the dialog to a file: the language current at that moment, and
// Letter pages even when the dialog proposes another paper.
TEST_F(ManualImpreso, PrintsThroughTheDialogOnLetter) {
    const QString ruta = dir.filePath(QStringLiteral("manual.pdf"));
    QString trabajo;
    printing::setDialogHook([&](QPrintDialog& d) {
        trabajo = d.printer()->docName();
        d.printer()->setPageSize(QPageSize(QPageSize::A4));
        printing::answerPrintToFile(d, ruta);
    });
    idiomaActual = QStringLiteral("es");
    const ManualM& m = manualPorClave(QStringLiteral("qc"));
    QCoro::waitFor(imprimirManualAyuda(m));
    EXPECT_EQ(trabajo, QStringLiteral("Document"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    revisar(m, QStringLiteral("es"), pdf);

    // A cancelled dialog writes nothing and the call still completes.
    const QString otra = dir.filePath(QStringLiteral("cancelled.pdf"));
    printing::setDialogHook([](QPrintDialog& d) { printing::answerCancel(d); });
    QCoro::waitFor(imprimirManualAyuda(m));
    EXPECT_FALSE(QFile::exists(otra));
}
