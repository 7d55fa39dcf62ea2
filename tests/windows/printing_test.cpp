// Printing on Windows: through the system's own print dialog to an installed printer (a
// generic PostScript printer on the FILE: port, added to the test prefix as an administrator
// would), and with no printer installed. The dialogs are answered from another thread through
// their windows, as a person at the screen would. A printer gets a document made here drawn
// from its own layout, as no PDF rasteriser is built for Windows.
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "pdf/pdf.h"
#include "printing/printing.h"
#include "impresora_prueba.h"

namespace {

using namespace impresora_prueba;

// A label's page and a manual's two Letter pages: the kinds the program prints.
QByteArray labelAndManual() {
    pdf::Document doc;
    doc.addPage(pdf::PageFormat::custom(306, 520, 18), pdf::text(QStringLiteral("DRYING TEMP: 180 F"), pdf::style(19, true)));
    doc.addPage(pdf::PageFormat::letter(36), pdf::text(QStringLiteral("User manual"), pdf::style(18, true)));
    doc.addPage(pdf::PageFormat::letter(36), pdf::text(QStringLiteral("You can")));
    return doc.save();
}

class WindowsPrinting : public ::testing::Test {
protected:
    QString out(const char* name) const { return QDir::toNativeSeparators(dir.filePath(QString::fromLatin1(name))); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(WindowsPrinting, DocumentsMadeHereReachAPrinterDrawnFromTheirLayout) {
    pdf::Document doc;
    doc.addPage(pdf::PageFormat::letter(36), pdf::text(QStringLiteral("First page"), pdf::style(20, true)));
    doc.addPage(pdf::PageFormat::letterLandscape(28), pdf::text(QStringLiteral("Second page")));
    const QByteArray bytes = doc.save();
    QByteArray pdfOut;
    {
        QBuffer buf(&pdfOut);
        buf.open(QIODevice::WriteOnly);
        QPdfWriter printer(&buf);  // a paged device at a printer's resolution
        printer.setResolution(300);
        ASSERT_TRUE(printing::drawPdfPages(bytes, printer));
    }
    EXPECT_EQ(count(pdfOut, "/Type\\s*/Page[^s]"), 2);
    EXPECT_FALSE(pdfOut.contains("/Subtype /Image"));
}

// Through the system's print dialog with "Print to file" ticked: the system asks for the file
// and the printer's own output, PostScript here, lands in it, one page of its own size for
// each page of the document. The dialog ends inside the call that opens it, and the print
// still goes on.
TEST_F(WindowsPrinting, PrintsToAFileThroughTheSystemDialog) {
    ASSERT_TRUE(installTestPrinter()) << GetLastError();
    const QString path = out("label-and-manual.ps");
    Person person(Person::Answer::PrintToFile, path.toStdWString());
    const QByteArray doc = labelAndManual();
    int calls = 0;
    const printing::Outcome outcome = QCoro::waitFor(printing::layoutPdf([&](pdf::PageFormat) {
        ++calls;
        return doc;
    }));
    EXPECT_EQ(outcome, printing::Outcome::Printed);
    EXPECT_EQ(calls, 1);
    const auto seen = person.seen();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], L"Print");
    const QByteArray ps = readAll(path);
    ASSERT_TRUE(ps.startsWith("%!PS-Adobe")) << ps.left(200).constData();
    EXPECT_TRUE(ps.contains("%%Pages: 3")) << ps.right(300).constData();
    EXPECT_EQ(shownTexts(ps), (QStringList{QStringLiteral("DRYING TEMP: 180 F"), QStringLiteral("User manual"),
                                           QStringLiteral("You can")}));
    EXPECT_TRUE(ps.contains("-Bold")) << "no bold face reached the printer";
    if (const QString keep = qEnvironmentVariable("QUARNEL_PRINTED_COPY"); !keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(path, keep);
    }
}

// Cancel in the system's dialog asks for no document and leaves nothing waiting.
TEST_F(WindowsPrinting, ACancelledSystemDialogPrintsNothing) {
    ASSERT_TRUE(installTestPrinter()) << GetLastError();
    Person person(Person::Answer::Cancel, {});
    int calls = 0;
    EXPECT_EQ(QCoro::waitFor(printing::layoutPdf([&](pdf::PageFormat) {
                  ++calls;
                  return labelAndManual();
              })),
              printing::Outcome::Cancelled);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(person.seen(), std::vector<std::wstring>{L"Print"});
}

// With no printer installed nothing is shown and the caller is told so.
TEST_F(WindowsPrinting, NoPrinterInstalledIsToldWithoutADialog) {
    removeAllPrinters();
    ASSERT_TRUE(installedPrinters().empty());
    Person person(Person::Answer::Cancel, {});
    int calls = 0;
    EXPECT_EQ(QCoro::waitFor(printing::layoutPdf([&](pdf::PageFormat) {
                  ++calls;
                  return labelAndManual();
              })),
              printing::Outcome::NoPrinter);
    EXPECT_EQ(calls, 0);
    Sleep(500);
    EXPECT_TRUE(person.seen().empty());
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
