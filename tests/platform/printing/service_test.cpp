#include <QCborMap>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QTimer>
#include <lumeron/channels.h>
#include <lumeron/lumeron.h>

#include <gtest/gtest.h>

#include "pdf/pdf.h"
#include "printing/printing.h"

namespace {

lumeron::Project testProject() {
    lumeron::Project p = lumeron::Project::fromDataFolder(QStringLiteral("data"));
    p.appModulePath = QStringLiteral("testdata/lumeron/ok_module.so");
    return p;
}

QByteArray document() {
    pdf::Document doc;
    doc.addPage(pdf::PageFormat::custom(306, 520, 18), pdf::text(QStringLiteral("Label")));
    return doc.save();
}

// The engine with the print service registered as the host does it.
class PrintChannel : public ::testing::Test {
protected:
    void SetUp() override {
        vc = std::make_unique<lumeron::ViewController>(200, 200, testProject());
        ASSERT_TRUE(vc->engine()) << vc->error().toStdString();
        printing::registerWithRegistrar(*vc->engine()->registrar(QStringLiteral("PrintingPlugin")));
        // The engine starts its module on the next turn of the event loop.
        for (QDeadlineTimer t(5000); lumeron::Engine::running() != vc->engine() && !t.hasExpired();)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(lumeron::Engine::running(), vc->engine());
    }
    void TearDown() override {
        printing::setDialogHook({});
        vc.reset();
    }
    std::unique_ptr<lumeron::ViewController> vc;
    QTemporaryDir dir;
};

}  // namespace

// The app side asks the host's service: the dialog opens on the engine's view, the
// chosen format comes back over the channel, and the bytes reach the file unchanged.
TEST_F(PrintChannel, PrintsToAFileThroughTheService) {
    const QString path = dir.filePath(QStringLiteral("via-service.pdf"));
    QString jobName;
    QWidget* parent = nullptr;
    printing::setDialogHook([&](QPrintDialog& d) {
        jobName = d.printer()->docName();
        parent = d.parentWidget();
        printing::answerPrintToFile(d, path);
    });
    const QByteArray doc = document();
    pdf::PageFormat offered;
    // The plain call finds the running engine's service by itself.
    EXPECT_EQ(QCoro::waitFor(printing::layoutPdf(
                  [&](pdf::PageFormat f) {
                      offered = f;
                      return doc;
                  },
                  QStringLiteral("work-order-M3"))),
              printing::Outcome::Printed);
    EXPECT_EQ(jobName, QStringLiteral("work-order-M3"));
    EXPECT_EQ(parent, vc->view()->window());
    EXPECT_DOUBLE_EQ(offered.width, 612);
    EXPECT_DOUBLE_EQ(offered.height, 792);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), doc);
}

// Cancel, an empty document and a failing layout end the job on both sides; the
// failure reaches the caller; a document for no open dialog is refused.
TEST_F(PrintChannel, CancelFailuresAndStrayDocuments) {
    lumeron::Messenger& m = vc->engine()->messenger();
    int calls = 0;
    printing::setDialogHook([](QPrintDialog& d) { printing::answerCancel(d); });
    EXPECT_EQ(QCoro::waitFor(printing::layoutPdf(m, [&](pdf::PageFormat) -> QCoro::Task<QByteArray> {
                  ++calls;
                  co_return document();
              })),
              printing::Outcome::Cancelled);
    EXPECT_EQ(calls, 0);

    const QString path = dir.filePath(QStringLiteral("never.pdf"));
    printing::setDialogHook([&](QPrintDialog& d) { printing::answerPrintToFile(d, path); });
    EXPECT_EQ(QCoro::waitFor(printing::layoutPdf(m, [](pdf::PageFormat) { return QByteArray(); })),
              printing::Outcome::Failed);
    // (QCoro's waitFor does not pass exceptions on: catch them inside.)
    bool threw = false;
    QCoro::waitFor([&]() -> QCoro::Task<void> {
        try {
            co_await printing::layoutPdf(m, [](pdf::PageFormat) -> QCoro::Task<QByteArray> {
                throw std::runtime_error("layout failed");
                co_return QByteArray();
            });
        } catch (const std::runtime_error&) {
            threw = true;
        }
    }());
    EXPECT_TRUE(threw);
    EXPECT_FALSE(QFile::exists(path));

    QCborMap stray;
    stray.insert(QStringLiteral("job"), 999);
    stray.insert(QStringLiteral("pdf"), document());
    const lumeron::MethodResult r = QCoro::waitFor(
        [&]() -> QCoro::Task<lumeron::MethodResult> {
            co_return co_await lumeron::MethodChannel(m, QString::fromLatin1(printing::kChannel))
                .call(QStringLiteral("print"), stray);
        }());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorCode, QStringLiteral("unknown-job"));
}

// A host with no printer to offer says so at once (Windows with none installed): the caller
// learns it apart from a cancel, and no document is made.
TEST_F(PrintChannel, NoPrinterIsToldApartFromACancel) {
    lumeron::Messenger& m = vc->engine()->messenger();
    lumeron::MethodChannel(m, QString::fromLatin1(printing::kChannel))
        .setMethodHandler([](const QString&, const QCborValue&, lumeron::MethodReply reply) {
            QCborMap answer;
            answer.insert(QStringLiteral("accepted"), false);
            answer.insert(QStringLiteral("noPrinter"), true);
            reply.success(answer);
        });
    int calls = 0;
    EXPECT_EQ(QCoro::waitFor(printing::layoutPdf(m, [&](pdf::PageFormat) -> QCoro::Task<QByteArray> {
                  ++calls;
                  co_return document();
              })),
              printing::Outcome::NoPrinter);
    EXPECT_EQ(calls, 0);
}

// The engine goes away while the app is still making the document (its window closed): the
// job ends unprinted, without reaching for the messenger that went with the engine.
TEST_F(PrintChannel, AnEngineGoneWhileTheDocumentIsMadeEndsTheJobUnprinted) {
    const QString path = dir.filePath(QStringLiteral("late.pdf"));
    printing::setDialogHook([&](QPrintDialog& d) { printing::answerPrintToFile(d, path); });
    bool made = false;
    printing::LayoutCallback slow = [&](pdf::PageFormat) -> QCoro::Task<QByteArray> {
        QTimer::singleShot(0, [&] { vc.reset(); });
        QTimer wait;
        wait.setSingleShot(true);
        wait.start(50);
        co_await wait;
        made = true;
        co_return document();
    };
    EXPECT_EQ(QCoro::waitFor(printing::layoutPdf(vc->engine()->messenger(), slow)), printing::Outcome::Failed);
    EXPECT_TRUE(made);
    EXPECT_FALSE(vc);
    EXPECT_FALSE(QFile::exists(path));
}
