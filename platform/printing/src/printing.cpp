#include "printing/printing.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>

#include <QCoro/QCoroSignal>

#include <memory>

#ifdef PRINTING_WITH_QTPDF
#include <QPdfDocument>
#endif

namespace printing {

namespace {

std::function<void(QPrintDialog&)>& dialogHook() {
    static std::function<void(QPrintDialog&)> hook;
    return hook;
}

pdf::PageFormat formatOf(const QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Point);
    const QMarginsF m = layout.margins(QPageLayout::Point);
    return {full.width(), full.height(), {m.left(), m.top(), m.right(), m.bottom()}};
}

QPageLayout paperFor(QSizeF points) {
    const bool landscape = points.width() > points.height();
    const QSizeF upright = landscape ? points.transposed() : points;
    return QPageLayout(QPageSize(upright, QPageSize::Point, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

// One page's picture and the page's size in points.
struct PageImage {
    QImage image;
    QSizeF points;
};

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
        if (doc_.load(file) != QPdfDocument::Error::None)
            doc_.close();
    }
    int count() const override { return doc_.pageCount(); }
    PageImage page(int index, int dpi) override {
        const QSizeF pts = doc_.pagePointSize(index);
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
    explicit PopplerSource(const QString& file) : file_(file) {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                               QStringLiteral("-l"), QStringLiteral("100000"), file});
        info.waitForFinished(60000);
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        for (const QString& line : out.split(QLatin1Char('\n'))) {
            if (!line.startsWith(QStringLiteral("Page")) || !line.contains(QStringLiteral(" size:")))
                continue;
            const QStringList parts = line.section(QStringLiteral("size:"), 1).simplified().split(QLatin1Char(' '));
            if (parts.size() >= 3)
                sizes_.emplace_back(parts[0].toDouble(), parts[2].toDouble());
        }
    }
    int count() const override { return int(sizes_.size()); }
    PageImage page(int index, int dpi) override {
        QTemporaryDir dir;
        const QString prefix = dir.filePath(QStringLiteral("page"));
        const QString n = QString::number(index + 1);
        QProcess p;
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), n,
                                             QStringLiteral("-l"), n, QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), file_, prefix});
        p.waitForFinished(120000);
        return {QImage(prefix + QStringLiteral(".png")), sizes_[size_t(index)]};
    }

private:
    QString file_;
    std::vector<QSizeF> sizes_;
};

// The window the dialog belongs to: the active one, unless that is a dialog on its
// way out (a print dialog just answered), whose deletion would take this one along.
QWidget* dialogParent() {
    QWidget* w = QApplication::activeWindow();
    while (w && (!w->isVisible() || qobject_cast<QDialog*>(w)))
        w = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    return w;
}

class DialogRelay : public QObject {
    Q_OBJECT
signals:
    void done(int result);
};

bool writeFile(const QString& path, const QByteArray& bytes) {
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
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setFullPage(true);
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
        device.setPageLayout(paperFor(page.points));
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
    dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog.printer()->setOutputFileName(path);
    dialog.done(QDialog::Accepted);
}

void answerCancel(QPrintDialog& dialog) { dialog.done(QDialog::Rejected); }

QCoro::Task<bool> layoutPdf(LayoutCallback onLayout, QString jobName) {
    // The dialog keeps a pointer to the printer until it is gone, so both share it.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName.isEmpty() ? QString::fromLatin1(kDefaultJobName) : jobName);
    printer->setPageSize(QPageSize(QPageSize::Letter));

    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), dialogParent());
    dialog->setObjectName(QStringLiteral("dialogoImprimir"));
    QObject::connect(dialog, &QObject::destroyed, [printer] {});
    // Whether the dialog finishes or is destroyed with its window, the wait ends.
    auto relay = std::make_unique<DialogRelay>();
    QObject::connect(dialog, &QDialog::finished, relay.get(), &DialogRelay::done);
    QObject::connect(dialog, &QObject::destroyed, relay.get(), [r = relay.get()] { emit r->done(-1); });
    dialog->open();
    if (auto hook = dialogHook()) {
        QTimer::singleShot(0, dialog, [dialog, hook] {
            if (dialog)
                hook(*dialog);
        });
    }
    const int result = co_await qCoro(relay.get(), &DialogRelay::done);
    if (dialog)
        dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return false;

    const QByteArray bytes = co_await onLayout(formatOf(*printer));
    if (bytes.isEmpty())
        co_return false;
    if (!printer->outputFileName().isEmpty())
        co_return writeFile(printer->outputFileName(), bytes);
    co_return drawPdfPages(bytes, *printer);
}

}  // namespace printing

#include "printing.moc"
