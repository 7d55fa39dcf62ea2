#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPdfWriter>
#include <QBuffer>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include "pdf/pdf.h"
#include "poppler.h"
#include "printing/printing.h"

namespace {

QByteArray manyPages() {
    pdf::Document doc;
    doc.addPage(pdf::PageFormat::letter(36), pdf::text(QStringLiteral("First page"), pdf::style(20, true)));
    doc.addPage(pdf::PageFormat::letterLandscape(28), pdf::text(QStringLiteral("Second page")));
    return doc.save();
}

struct Answered {
    QString jobName;
    QPageSize offered;
};

class PrintService : public ::testing::Test {
protected:
    void TearDown() override { printing::setDialogHook({}); }

    // Answers the next dialog by writing to the path (or cancels when it is empty),
    // after recording what the dialog was opened with.
    void answerWith(const QString& path, Answered* seen = nullptr, std::optional<QPageSize> choose = {}) {
        printing::setDialogHook([path, seen, choose](QPrintDialog& d) {
            if (seen)
                *seen = {d.printer()->docName(), d.printer()->pageLayout().pageSize()};
            if (choose)
                d.printer()->setPageSize(*choose);
            if (path.isEmpty())
                printing::answerCancel(d);
            else
                printing::answerPrintToFile(d, path);
        });
    }

    QTemporaryDir dir;
};

}  // namespace

// Printing to a file writes the very bytes the callback gave, once; the callback
// sees the dialog's page format and the job name defaults to "Document".
TEST_F(PrintService, PrintToFileWritesTheDocumentsBytes) {
    const QByteArray doc = manyPages();
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    Answered seen;
    answerWith(path, &seen);
    int calls = 0;
    pdf::PageFormat offered;
    const printing::Outcome outcome = QCoro::waitFor(printing::layoutPdf(
        [&](pdf::PageFormat f) -> QCoro::Task<QByteArray> {
            ++calls;
            offered = f;
            co_return doc;
        }));
    EXPECT_EQ(outcome, printing::Outcome::Printed);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen.jobName, QStringLiteral("Document"));
    EXPECT_DOUBLE_EQ(offered.width, 612);
    EXPECT_DOUBLE_EQ(offered.height, 792);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), doc);
    EXPECT_EQ(pdftest::pageCount(doc), 2);
}

// A job name of its own reaches the printer; another paper chosen in the dialog is
// what the callback is offered (callers may ignore it).
TEST_F(PrintService, JobNameAndChosenPaperReachTheCallback) {
    const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
    Answered seen;
    answerWith(path, &seen, QPageSize(QPageSize::A4));
    pdf::PageFormat offered;
    const QByteArray doc = manyPages();
    EXPECT_EQ(QCoro::waitFor(printing::layoutPdf(
                  [&](pdf::PageFormat f) -> QCoro::Task<QByteArray> {
                      offered = f;
                      co_return doc;
                  },
                  QStringLiteral("production-sheet-M7"))),
              printing::Outcome::Printed);
    EXPECT_EQ(seen.jobName, QStringLiteral("production-sheet-M7"));
    QFile first(path);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), doc);
    first.close();

    // A callback that gives the bytes at once does the same.
    const QString label = dir.filePath(QStringLiteral("label.pdf"));
    answerWith(label, &seen);
    EXPECT_EQ(QCoro::waitFor(printing::layoutPdf([&](pdf::PageFormat) { return doc; })), printing::Outcome::Printed);
    EXPECT_EQ(seen.jobName, QStringLiteral("Document"));
    QFile second(label);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), doc);
    EXPECT_NEAR(offered.width, 595, 1);
    EXPECT_NEAR(offered.height, 842, 1);
}

// Cancelling asks for no document and writes nothing; a file that cannot be written
// and an empty document are failures, not successes.
TEST_F(PrintService, CancelAndFailuresAreToldApart) {
    int calls = 0;
    auto layout = [&](pdf::PageFormat) -> QCoro::Task<QByteArray> {
        ++calls;
        co_return manyPages();
    };
    answerWith(QString());
    EXPECT_EQ(QCoro::waitFor(printing::layoutPdf(layout)), printing::Outcome::Cancelled);
    EXPECT_EQ(calls, 0);

    answerWith(dir.filePath(QStringLiteral("missing/folder/out.pdf")));
    EXPECT_EQ(QCoro::waitFor(printing::layoutPdf(layout)), printing::Outcome::Failed);
    EXPECT_EQ(calls, 1);

    const QString path = dir.filePath(QStringLiteral("empty.pdf"));
    answerWith(path);
    EXPECT_EQ(QCoro::waitFor(printing::layoutPdf([](pdf::PageFormat) -> QCoro::Task<QByteArray> {
                  co_return QByteArray();
              })),
              printing::Outcome::Failed);
    EXPECT_FALSE(QFile::exists(path));
}

// Through the dialog's own controls, as a person does it: the file entry of the
// printer list, a file name, OK.
TEST_F(PrintService, TheDialogsOwnControlsPrintToAFile) {
    const QString path = dir.filePath(QStringLiteral("chosen.pdf"));
    bool driven = false;
    printing::setDialogHook([&](QPrintDialog& d) {
        auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = d.findChild<QLineEdit*>(QStringLiteral("filename"));
        if (!printers || !file || printers->findText(QStringLiteral("Print to File (PDF)")) < 0) {
            printing::answerCancel(d);
            return;
        }
        driven = true;
        printers->setCurrentIndex(printers->findText(QStringLiteral("Print to File (PDF)")));
        file->setText(path);
        d.accept();
    });
    const QByteArray doc = manyPages();
    const printing::Outcome outcome = QCoro::waitFor(printing::layoutPdf([&](pdf::PageFormat) { return doc; }));
    if (!driven)
        GTEST_SKIP() << "this Qt's print dialog has other controls";
    EXPECT_EQ(outcome, printing::Outcome::Printed);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), doc);
}

namespace {

// The same two pages written by Qt's PDF writer itself: PDF bytes not made by pdf::Document.
QByteArray foreignPages() {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QPdfWriter w(&buf);
    w.setResolution(72);
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&w);
    p.setFont(QFont(pdf::helveticaFamily(), 20, QFont::Bold));
    p.drawText(QPointF(36, 60), QStringLiteral("First page"));
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF()));
    w.newPage();
    p.drawText(QPointF(28, 60), QStringLiteral("Second page"));
    p.end();
    return out;
}

// Onto a printer-like device at its own resolution.
QByteArray drawn(const QByteArray& pdfBytes, printing::Renderer renderer = printing::Renderer::Best) {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buf);
    writer.setResolution(150);
    EXPECT_TRUE(printing::drawPdfPages(pdfBytes, writer, 100, renderer));
    return out;
}

void expectTwoPagesOfTheirOwnSizes(const QByteArray& out) {
    ASSERT_EQ(pdftest::pageCount(out), 2);
    const auto sizes = pdftest::pageSizes(out);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_NEAR(sizes[0].width(), 612, 1);
    EXPECT_NEAR(sizes[0].height(), 792, 1);
    EXPECT_NEAR(sizes[1].width(), 792, 1);
    EXPECT_NEAR(sizes[1].height(), 612, 1);
}

}  // namespace

// A document made here reaches the printer drawn from its own layout, as text and shapes (no
// rasteriser needed), each page on paper of its own size.
TEST_F(PrintService, DocumentsMadeHereDrawFromTheirLayout) {
    const QByteArray doc = manyPages();
    const QByteArray out = drawn(doc);
    expectTwoPagesOfTheirOwnSizes(out);
    EXPECT_EQ(pdftest::images(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 2);  // the header only
    EXPECT_NE(pdftest::text(out, 1, false).indexOf(QStringLiteral("First page")), -1);
    EXPECT_NE(pdftest::text(out, 2, false).indexOf(QStringLiteral("Second page")), -1);
}

// Other PDF bytes are rasterised, with either rasteriser: pages keep their number, their own
// paper sizes and their content.
TEST_F(PrintService, OtherPdfBytesAreRasterised) {
    for (auto renderer : {printing::Renderer::Best, printing::Renderer::Poppler}) {
        SCOPED_TRACE(int(renderer));
        const QByteArray out = drawn(foreignPages(), renderer);
        expectTwoPagesOfTheirOwnSizes(out);
        const QStringList images = pdftest::images(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        ASSERT_EQ(images.size(), 2);
        // 8.5 in at 100 dpi.
        EXPECT_EQ(images[0].simplified().split(QLatin1Char(' '))[3], QStringLiteral("850"));

        // The picture holds the page: dark pixels where "First page" is written.
        const QString png = pdftest::keep(out, QStringLiteral(".pdf"));
        pdftest::run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-f"),
                                                  QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                                  QStringLiteral("-png"), QStringLiteral("-singlefile"), png, png});
        const QImage page(png + QStringLiteral(".png"));
        ASSERT_FALSE(page.isNull());
        int dark = 0;
        for (int y = 0; y < page.height() / 6; ++y)
            for (int x = 0; x < page.width() / 2; ++x)
                dark += qGray(page.pixel(x, y)) < 128;
        EXPECT_GT(dark, 20);
    }

    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    EXPECT_FALSE(printing::drawPdfPages("not a pdf", writer));
}

// The rasteriser's programs are not given the database password.
TEST_F(PrintService, PageProgramsRunWithoutTheDatabasePassword) {
    const QString bin = dir.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    auto tool = [&](const char* name, const char* body) {
        QFile f(bin + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("#!/bin/sh\nenv > \"$0.env\"\n") + body);
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    };
    tool("pdfinfo", "echo 'Page    1 size: 612 x 792 pts'\n");
    tool("pdftoppm", "exit 1\n");
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ':' + path);
    qputenv("PGPASSWORD", "secret-for-the-test");
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    // The fake rasteriser draws nothing: the document cannot be printed. (A document made here
    // would be drawn from its layout, without them.)
    EXPECT_FALSE(printing::drawPdfPages(foreignPages(), writer, 100, printing::Renderer::Poppler));
    qputenv("PATH", path);
    qunsetenv("PGPASSWORD");
    for (const char* name : {"pdfinfo", "pdftoppm"}) {
        QFile env(bin + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".env"));
        ASSERT_TRUE(env.open(QIODevice::ReadOnly)) << name;
        const QByteArray seen = env.readAll();
        EXPECT_TRUE(seen.contains("\nPATH=") || seen.startsWith("PATH=")) << name;
        EXPECT_FALSE(seen.contains("PGPASSWORD")) << name;
    }
}
