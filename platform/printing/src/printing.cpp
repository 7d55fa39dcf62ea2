#include "printing/printing.h"

#include "settings/settings.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>

#include <QCborMap>
#include <QCoro/QCoroSignal>
#include <lumeron/channels.h>

#include <cmath>
#include <map>
#include <optional>

#include <memory>

#ifdef PRINTING_WITH_QTPDF
#include <QPdfDocument>
#endif

namespace printing {

namespace {

// Empty unless setDialogHook() filled it. askDialog() takes a copy, so a later change does not
// affect a dialog already opened.
std::function<void(QPrintDialog&)>& dialogHook() {
    static std::function<void(QPrintDialog&)> hook;
    return hook;
}

// Width and height are those of the whole sheet as oriented, margins included: Letter gives 612 x
// 792 upright and 792 x 612 in landscape.
pdf::PageFormat formatOf(const QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Point);
    const QMarginsF m = layout.margins(QPageLayout::Point);
    return {full.width(), full.height(), {m.left(), m.top(), m.right(), m.bottom()}};
}

// One page's picture and the page's size in points.
struct PageImage {
    // Null when the page could not be rendered, on which drawPdfPages() gives up.
    QImage image;
    QSizeF points;
};

// Pages of one PDF file as pictures, indexed from 0. A source reports failure through its results:
// a count of 0 for a file it cannot read, a null image for a page it cannot draw.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual int count() const = 0;
    virtual PageImage page(int index, int dpi) = 0;
};

#ifdef PRINTING_WITH_QTPDF
class QtPdfSource final : public PageSource {
public:
    explicit QtPdfSource(const QString& file) {
        // A document that fails to load is left without pages, so count() gives 0 and
        // drawPdfPages() turns to poppler.
        if (doc_.load(file) != QPdfDocument::Error::None)
            doc_.close();
    }
    int count() const override { return doc_.pageCount(); }
    PageImage page(int index, int dpi) override {
        if (index < 0 || index >= count())
            return {};
        const QSizeF pts = doc_.pagePointSize(index);
        // Points are 1/72 inch: a 612 x 792 page at 300 dpi becomes 2550 x 3300 pixels.
        const QSize px((pts * dpi / 72.0).toSize());
        return {doc_.render(index, px), pts};
    }

private:
    QPdfDocument doc_;
};
#endif

// poppler-utils' rasteriser, when Qt's PDF module is not there.
class PopplerSource final : public PageSource {
public:
    // Blocks until pdfinfo ends or 60 seconds have passed. Given a page range, pdfinfo prints a
    // size line for each page, and these lines alone determine count(). If the tool is missing or
    // fails, no lines arrive and the count stays 0.
    explicit PopplerSource(const QString& file) : file_(file) {
        QProcess info;
        info.setProcessEnvironment(settings::childEnvironment());
        info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                               QStringLiteral("-l"), QStringLiteral("100000"), file});
        info.waitForFinished(60000);
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        for (const QString& line : out.split(QLatin1Char('\n'))) {
            // Keeps lines such as "Page 1 size: 612 x 792 pts" and passes over the "Pages:" total
            // and the rotation lines.
            if (!line.startsWith(QStringLiteral("Page")) || !line.contains(QStringLiteral(" size:")))
                continue;
            // The text after "size:" splits into "612", "x", "792" and so on, hence parts 0 and 2.
            const QStringList parts = line.section(QStringLiteral("size:"), 1).simplified().split(QLatin1Char(' '));
            if (parts.size() >= 3)
                sizes_.emplace_back(parts[0].toDouble(), parts[2].toDouble());
        }
    }
    int count() const override { return int(sizes_.size()); }
    PageImage page(int index, int dpi) override {
        if (index < 0 || index >= count())
            return {};
        QTemporaryDir dir;
        const QString prefix = dir.filePath(QStringLiteral("page"));
        // pdftoppm counts pages from 1. With -singlefile it adds no page number to the name, so
        // the picture is exactly the prefix plus ".png".
        const QString n = QString::number(index + 1);
        QProcess p;
        p.setProcessEnvironment(settings::childEnvironment());
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), n,
                                             QStringLiteral("-l"), n, QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), file_, prefix});
        p.waitForFinished(120000);
        // The picture is loaded before the temporary folder is removed on return. If pdftoppm
        // failed there is no file to load, and the image is null.
        return {QImage(prefix + QStringLiteral(".png")), sizes_[size_t(index)]};
    }

private:
    // Read again for each page, so the file must stay on disk as long as this source is used.
    QString file_;
    std::vector<QSizeF> sizes_;
};

// The window the dialog belongs to: the active one, unless that is a dialog on its
// way out (a print dialog just answered), whose deletion would take this one along.
QWidget* dialogParent() {
    QWidget* w = QApplication::activeWindow();
    // Climbs from a window to its parent's window until one is visible and no dialog. When none is
    // left the result is null, and the print dialog opens without a parent.
    while (w && (!w->isVisible() || qobject_cast<QDialog*>(w)))
        w = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    return w;
}

// The dialog's end, kept: Windows' dialog ends inside the call that opens it, before
// anyone could wait for it.
class DialogRelay : public QObject {
    Q_OBJECT
public:
    std::optional<int> result;
    void finish(int r) {
        if (result) return;
        result = r;
        emit done(r);
    }
signals:
    void done(int result);
};

bool writeFile(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves an earlier file at this path as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        qWarning("printing: could not write %s", qPrintable(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

}  // namespace

bool drawPdfPages(const QByteArray& pdf, QPagedPaintDevice& device, int maxDpi, Renderer renderer) {
    if (!pdf.startsWith("%PDF"))
        return false;
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setFullPage(true);
    // A document made here is drawn from its own layout: sharp at the printer's resolution and
    // with no rasteriser, which the Windows build has none of.
    if (const auto document = pdf::Document::savedAs(pdf))
        return document->draw(device);
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/quarnel-print-XXXXXX.pdf"));
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush())
        return false;
    file.close();
    std::unique_ptr<PageSource> source;
#ifdef PRINTING_WITH_QTPDF
    if (renderer == Renderer::Best)
        source = std::make_unique<QtPdfSource>(file.fileName());
#else
    Q_UNUSED(renderer);
#endif
    if (!source || source->count() == 0)
        source = std::make_unique<PopplerSource>(file.fileName());
    if (source->count() == 0)
        return false;

    const int dpi = std::clamp(std::min(device.logicalDpiX(), maxDpi), 72, 1200);
    QPainter painter;
    for (int i = 0; i < source->count(); ++i) {
        PageImage page = source->page(i, dpi);
        if (page.image.isNull())
            return false;
        if (page.image.hasAlphaChannel()) {
            // Paper is white; an alpha channel would only travel as a second image.
            QImage flat(page.image.size(), QImage::Format_RGB32);
            flat.fill(Qt::white);
            QPainter(&flat).drawImage(0, 0, page.image);
            page.image = flat;
        }
        pdf::setPaper(device, pdf::PageFormat::custom(page.points.width(), page.points.height()));
        if (i == 0) {
            if (!painter.begin(&device))
                return false;
        } else if (!device.newPage()) {
            return false;
        }
        // The picture covers the whole sheet, whatever the device's own resolution.
        const QRect target = painter.viewport();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(target), page.image);
    }
    return painter.end();
}

void setDialogHook(std::function<void(QPrintDialog&)> hook) { dialogHook() = std::move(hook); }

void answerPrintToFile(QPrintDialog& dialog, const QString& path) {
    // deliver() takes a non-empty output file name as the choice to print to a file, so setting
    // the path here is what steers the bytes there.
    dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog.printer()->setOutputFileName(path);
    dialog.done(QDialog::Accepted);
}

void answerCancel(QPrintDialog& dialog) { dialog.done(QDialog::Rejected); }

namespace {

// The dialog's answer: the printer as chosen (with Printed), or none and why.
struct Choice {
    std::shared_ptr<QPrinter> printer;
    Outcome outcome = Outcome::Cancelled;
};

// Opens the dialog for a new job and waits for the answer.
QCoro::Task<Choice> askDialog(QString jobName, QPointer<QWidget> parent) {
    // The dialog keeps a pointer to the printer until it is gone, so both share it.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
#ifdef Q_OS_WIN
    // Windows' dialog offers the installed printers only ("Microsoft Print to PDF" among them
    // out of the box); with none, Qt's printer is no system printer and the dialog cannot open.
    if (printer->outputFormat() != QPrinter::NativeFormat || QPrinterInfo::availablePrinterNames().isEmpty())
        co_return Choice{nullptr, Outcome::NoPrinter};
#endif
    printer->setDocName(jobName.isEmpty() ? QString::fromLatin1(kDefaultJobName) : jobName);
    printer->setPageSize(QPageSize(QPageSize::Letter));

    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), parent ? parent->window() : dialogParent());
    dialog->setObjectName(QStringLiteral("dialogoImprimir"));
    QObject::connect(dialog, &QObject::destroyed, [printer] {});
    // Whether the dialog finishes or is destroyed with its window, the wait ends.
    auto relay = std::make_unique<DialogRelay>();
    QObject::connect(dialog, &QDialog::finished, relay.get(), &DialogRelay::finish);
    QObject::connect(dialog, &QObject::destroyed, relay.get(), [r = relay.get()] { r->finish(-1); });
    // Qt's own dialog shows and returns; Windows' runs to its end in here.
    dialog->open();
    if (!relay->result) {
        if (auto hook = dialogHook()) {
            QTimer::singleShot(0, dialog, [dialog, hook] {
                if (dialog)
                    hook(*dialog);
            });
        }
        co_await qCoro(relay.get(), &DialogRelay::done);
    }
    if (dialog)
        dialog->deleteLater();
    if (*relay->result != QDialog::Accepted)
        co_return Choice{nullptr, Outcome::Cancelled};
    co_return Choice{printer, Outcome::Printed};
}

// The document goes where the dialog said: into the PDF file of Qt's own dialog as it
// is, or onto the system printer page by page. Windows' "Print to file" names the output
// "FILE:": that printer's own output goes to a file the system asks for when the
// printing starts, so it is printed like any other.
bool deliver(QPrinter& printer, const QByteArray& bytes) {
    if (bytes.isEmpty())
        return false;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return writeFile(printer.outputFileName(), bytes);
    return drawPdfPages(bytes, printer);
}

// Sizes and margins travel in points. The keys must stay the same as those formatFromCbor() reads,
// which would otherwise quietly use its defaults.
QCborMap formatToCbor(const pdf::PageFormat& f) {
    QCborMap m;
    m.insert(QStringLiteral("width"), f.width);
    m.insert(QStringLiteral("height"), f.height);
    m.insert(QStringLiteral("left"), f.margins.left);
    m.insert(QStringLiteral("top"), f.margins.top);
    m.insert(QStringLiteral("right"), f.margins.right);
    m.insert(QStringLiteral("bottom"), f.margins.bottom);
    return m;
}

pdf::PageFormat formatFromCbor(const QCborMap& m) {
    auto num = [&](const char* k, double d) {
        // A missing, non-numeric, negative or non-finite entry takes its default: a width of -5
        // becomes 612, while 595 stays. An empty map therefore gives Letter without margins.
        const double v = m.value(QLatin1String(k)).toDouble(d);
        return std::isfinite(v) && v >= 0 ? v : d;
    };
    return {num("width", 612), num("height", 792),
            {num("left", 0), num("top", 0), num("right", 0), num("bottom", 0)}};
}

// Printers chosen in the dialog and waiting for their document, by job number.
struct Jobs {
    // Numbers start at 1, so the 0 that the handler reads from a request without a job matches no
    // entry.
    qint64 next = 1;
    // An entry stays until "print" or "abandon" removes it, so whoever got a job number has to
    // send one of the two.
    std::map<qint64, std::shared_ptr<QPrinter>> waiting;
};

QCoro::Task<void> answerOpen(std::shared_ptr<Jobs> jobs, QPointer<QWidget> view, QString name,
                             lumeron::MethodReply reply) {
    const Choice choice = co_await askDialog(name, view);
    QCborMap answer;
    answer.insert(QStringLiteral("accepted"), choice.printer != nullptr);
    if (choice.outcome == Outcome::NoPrinter)
        answer.insert(QStringLiteral("noPrinter"), true);
    if (choice.printer) {
        const qint64 job = jobs->next++;
        jobs->waiting[job] = choice.printer;
        answer.insert(QStringLiteral("job"), job);
        answer.insert(QStringLiteral("format"), formatToCbor(formatOf(*choice.printer)));
    }
    reply.success(answer);
}

Outcome delivered(bool ok) { return ok ? Outcome::Printed : Outcome::Failed; }

QCoro::Task<Outcome> layoutInProcess(LayoutCallback onLayout, QString jobName) {
    const Choice choice = co_await askDialog(jobName, nullptr);
    if (!choice.printer)
        co_return choice.outcome;
    const QByteArray bytes = co_await onLayout(formatOf(*choice.printer));
    co_return delivered(deliver(*choice.printer, bytes));
}

}  // namespace

void registerWithRegistrar(lumeron::Registrar& registrar) {
    // Shared by the handler and by dialogs still open, so an answer that arrives late still finds
    // the list.
    auto jobs = std::make_shared<Jobs>();
    QPointer<QWidget> view = registrar.view();
    lumeron::MethodChannel(registrar.messenger(), QString::fromLatin1(kChannel))
        .setMethodHandler([jobs, view](const QString& method, const QCborValue& args, lumeron::MethodReply reply) {
            const QCborMap a = args.toMap();
            if (method == QLatin1String("openDialog")) {
                // The returned task is dropped on purpose: a QCoro coroutine carries on without it
                // and replies when the dialog is answered.
                answerOpen(jobs, view, a.value(QStringLiteral("name")).toString(), reply);
                return;
            }
            const qint64 job = a.value(QStringLiteral("job")).toInteger(0);
            auto it = jobs->waiting.find(job);
            if (method == QLatin1String("abandon")) {
                // An unknown job is no error here, so abandoning twice succeeds both times.
                if (it != jobs->waiting.end())
                    jobs->waiting.erase(it);
                reply.success();
                return;
            }
            if (method == QLatin1String("print")) {
                if (it == jobs->waiting.end()) {
                    reply.error(QStringLiteral("unknown-job"), QStringLiteral("no print dialog waits for this document"));
                    return;
                }
                std::shared_ptr<QPrinter> printer = it->second;
                // Taken out before delivery, so a job prints at most once and a second "print"
                // gets "unknown-job". The local pointer keeps the printer alive meanwhile.
                jobs->waiting.erase(it);
                // A document that could not be written or drawn is a successful reply carrying
                // false; the error reply is kept for requests that cannot be matched.
                reply.success(deliver(*printer, a.value(QStringLiteral("pdf")).toByteArray()));
                return;
            }
            reply.error(QString::fromLatin1(lumeron::kNotImplemented), QStringLiteral("unknown request ") + method);
        });
}

QCoro::Task<Outcome> layoutPdf(lumeron::Messenger& messenger, LayoutCallback onLayout, QString jobName) {
    // The messenger goes with its engine, which may be destroyed while the document is made:
    // the channel is used after that wait only while the messenger is still there.
    const std::weak_ptr<lumeron::Messenger::Core> alive = messenger.core();
    const lumeron::MethodChannel channel(messenger, QString::fromLatin1(kChannel));
    QCborMap open;
    open.insert(QStringLiteral("name"), jobName);
    const lumeron::MethodResult opened = co_await channel.call(QStringLiteral("openDialog"), open);
    if (!opened.ok) {
        qWarning("printing: the print service did not answer: %s", qPrintable(opened.errorMessage));
        co_return Outcome::Failed;
    }
    const QCborMap answer = opened.value.toMap();
    if (!answer.value(QStringLiteral("accepted")).toBool())
        co_return answer.value(QStringLiteral("noPrinter")).toBool() ? Outcome::NoPrinter : Outcome::Cancelled;
    const qint64 job = answer.value(QStringLiteral("job")).toInteger();
    const pdf::PageFormat format = formatFromCbor(answer.value(QStringLiteral("format")).toMap());
    QByteArray bytes;
    std::exception_ptr failure;
    try {
        bytes = co_await onLayout(format);
    } catch (...) {
        failure = std::current_exception();
    }
    const bool engineGone = alive.expired();
    if (failure || bytes.isEmpty() || engineGone) {
        // The service lets go of the printer it keeps for this job.
        if (!engineGone) {
            QCborMap abandon;
            abandon.insert(QStringLiteral("job"), job);
            channel.invoke(QStringLiteral("abandon"), abandon);
        }
        if (failure)
            std::rethrow_exception(failure);
        co_return Outcome::Failed;
    }
    QCborMap print;
    print.insert(QStringLiteral("job"), job);
    print.insert(QStringLiteral("pdf"), bytes);
    const lumeron::MethodResult printed = co_await channel.call(QStringLiteral("print"), print);
    co_return delivered(printed.ok && printed.value.toBool());
}

QCoro::Task<Outcome> layoutPdf(LayoutCallback onLayout, QString jobName) {
    // Through the engine's print service when the host registered it, else here.
    lumeron::Engine* engine = lumeron::Engine::running();
    if (engine && engine->messenger().hasHandler(QString::fromLatin1(kChannel))) {
        QCoro::Task<Outcome> viaService = layoutPdf(engine->messenger(), std::move(onLayout), std::move(jobName));
        co_return co_await std::move(viaService);
    }
    QCoro::Task<Outcome> here = layoutInProcess(std::move(onLayout), std::move(jobName));
    co_return co_await std::move(here);
}

}  // namespace printing

#include "printing.moc"

// A null handle is ignored, and the service then stays unregistered.
extern "C" void PrintingPluginRegisterWithRegistrar(LumeronRegistrarRef registrar) {
    if (registrar) printing::registerWithRegistrar(*lumeron::Registrar::fromHandle(registrar));
}
