// Printing on Windows, where no PDF rasteriser is built: a printer gets a document made here
// drawn from its own layout.
#include <QApplication>
#include <QBuffer>
#include <QPdfWriter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "pdf/pdf.h"
#include "printing/printing.h"

TEST(WindowsPrinting, DocumentsMadeHereReachAPrinterDrawnFromTheirLayout) {
    pdf::Document doc;
    doc.addPage(pdf::PageFormat::letter(36), pdf::text(QStringLiteral("First page"), pdf::style(20, true)));
    doc.addPage(pdf::PageFormat::letterLandscape(28), pdf::text(QStringLiteral("Second page")));
    const QByteArray bytes = doc.save();
    QByteArray out;
    {
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        QPdfWriter printer(&buf);  // a paged device at a printer's resolution
        printer.setResolution(300);
        ASSERT_TRUE(printing::drawPdfPages(bytes, printer));
    }
    qsizetype pages = 0;
    for (auto it = QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")).globalMatch(QString::fromLatin1(out));
         it.hasNext(); it.next())
        ++pages;
    EXPECT_EQ(pages, 2);
    EXPECT_FALSE(out.contains("/Subtype /Image"));
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
