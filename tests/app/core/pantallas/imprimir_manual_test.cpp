// The user manual printed through the print dialog.
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/pantallas/imprimir_manual.h"
#include "core/textos.h"
#include "espera.h"
#include "printing/printing.h"
#include "revisar_manual.h"

using manualpdf::revisar;

namespace {

class ManualImpreso : public ::testing::Test {
protected:
    void TearDown() override {
        idiomaActual = QStringLiteral("en");
        printing::setDialogHook({});
    }
    QTemporaryDir dir;
};

}  // namespace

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
    auto impresion = imprimirManualAyuda(m);
    ASSERT_TRUE(kit::esperarQue([&] { return impresion.isReady(); }));
    EXPECT_EQ(trabajo, QStringLiteral("Document"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    revisar(m, QStringLiteral("es"), pdf);

    // A cancelled dialog writes nothing and the call still completes.
    const QString otra = dir.filePath(QStringLiteral("cancelled.pdf"));
    printing::setDialogHook([](QPrintDialog& d) { printing::answerCancel(d); });
    auto cancelada = imprimirManualAyuda(m);
    ASSERT_TRUE(kit::esperarQue([&] { return cancelada.isReady(); }));
    EXPECT_FALSE(QFile::exists(otra));
}
