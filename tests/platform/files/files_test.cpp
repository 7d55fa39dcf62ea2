/*
 * Checks the choosing of files and the preparing of images, first as plain functions and then
 * through a running engine whose service opens real Qt dialogs. A service test usually arms
 * answerDialog, which polls for the named dialog and plays the user, then starts the pick through
 * pickInto, which stores the result in an optional. The dialog is answered while spinUntil turns
 * the event loop. The filled optional ends the wait, so it has to be emptied before a second pick
 * in the same test.
 */
#include <QBuffer>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <files/files.h>
#include <gtest/gtest.h>

#include "spin.h"

namespace {

QByteArray encode(const QImage& image, const char* format, int quality = -1) {
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    image.save(&b, format, quality);
    return out;
}

// The reader gets neither a file name nor a format, so it detects the type from the bytes
// themselves and reports what was really encoded. Bytes it cannot read give a null image.
QImage decode(const QByteArray& bytes, QByteArray* format = nullptr) {
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    QImageReader r(&b);
    if (format) *format = r.format();
    return r.read();
}

QImage picture(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(QColor(10, 31, 60));
    return img;
}

class FilesService : public ::testing::Test {
protected:
    void SetUp() override {
        lumeron::Project p = lumeron::Project::fromDataFolder(QStringLiteral("data"));
        p.appModulePath = QStringLiteral("testdata/lumeron/ok_module.so");
        vc_ = std::make_unique<lumeron::ViewController>(400, 300, p);
        ASSERT_TRUE(vc_->engine()) << qPrintable(vc_->error());
        files::registerWithRegistrar(*vc_->engine()->registrar(QStringLiteral("FileSelectorLinux")));
        ASSERT_TRUE(dir_.isValid());
    }
    // Answers the next dialog of that name with the file, or cancels it when path is empty.
    void answerDialog(const QString& name, const QString& path) {
        auto* timer = new QTimer(vc_->view());
        QObject::connect(timer, &QTimer::timeout, [=, this] {
            auto* dialog = vc_->view()->window()->findChild<QFileDialog*>(name);
            // The dialog may not exist yet, or not be shown, when a tick comes; the timer then
            // tries again 10 ms later.
            if (!dialog || !dialog->isVisible()) return;
            // One timer answers one dialog. It is deleteLater and not delete because this code
            // runs inside the timer's own signal.
            timer->deleteLater();
            // Copied before the dialog is closed or deleted below.
            nameFilters_ = dialog->nameFilters();
            // A marker, not a path: the dialog is deleted with neither accept nor reject called
            // here.
            if (path == QLatin1String("<destroy>")) {
                delete dialog;
            } else if (path.isEmpty()) {
                dialog->reject();
            } else {
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
                // QFileDialog makes accept() protected while QDialog has it public; the call is
                // virtual, so QFileDialog's own version still runs and takes the typed path.
                static_cast<QDialog*>(dialog)->accept();
            }
        });
        timer->start(10);
    }
    QString writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(dir_.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
    lumeron::Messenger& messenger() { return vc_->engine()->messenger(); }

    std::unique_ptr<lumeron::ViewController> vc_;
    QTemporaryDir dir_;
    QStringList nameFilters_;
};

// The task is taken by value, so it lives in the coroutine and outlasts the caller's expression.
// The callers drop the returned Task and the coroutine runs on, so out must stay alive until it is
// filled.
QCoro::Task<> pickInto(QCoro::Task<files::PickResult> task, std::optional<files::PickResult>* out) {
    *out = co_await std::move(task);
}

}  // namespace

TEST(FilesFilter, ExtensionsBecomePatterns) {
    struct Case {
        QStringList extensions;
        const char* filter;
    };
    // A leading dot and outer spaces are removed while letter case stays: ".CSV" gives *.CSV. The
    // empty entry and those with wildcards or brackets are dropped, and a list with nothing left
    // falls back to the filter for all files.
    const Case cases[] = {
        {{QStringLiteral("xlsx"), QStringLiteral("csv")}, "Files (*.xlsx *.csv)"},
        {{QStringLiteral(".CSV"), QStringLiteral(" txt ")}, "Files (*.CSV *.txt)"},
        {{}, "All files (*)"},
        {{QStringLiteral("*"), QStringLiteral("x)(*")}, "All files (*)"},  // wildcards never widen the filter
        {{QStringLiteral("png"), QStringLiteral("")}, "Files (*.png)"},
    };
    for (const Case& c : cases) EXPECT_EQ(files::nameFilter(c.extensions).toStdString(), c.filter);
}

TEST(FilesImage, PreparedAsRequested) {
    QString error;
    // A PNG that fits comes back byte for byte.
    const QByteArray smallPng = encode(picture(300, 100), "PNG");
    EXPECT_EQ(files::prepareImage(smallPng, 70, 512, &error), smallPng);

    // A wide PNG is scaled to the width and stays PNG (its transparency is kept).
    QByteArray format;
    // 512 / 2000 = 0.256, and 1000 * 0.256 = 256.
    QImage scaled = decode(files::prepareImage(encode(picture(2000, 1000), "PNG"), 70, 512, &error), &format);
    EXPECT_EQ(scaled.size(), QSize(512, 256));
    EXPECT_EQ(format, "png");

    // A JPEG is re-encoded at the quality, and scaled when too wide.
    QImage noisy(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x) noisy.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, (x ^ y) % 256));
    const QByteArray jpeg = encode(noisy, "JPEG", 100);
    // 1280 / 1600 = 0.8, so the height goes from 1200 to 960.
    const QByteArray out = files::prepareImage(jpeg, 78, 1280, &error);
    QImage back = decode(out, &format);
    EXPECT_EQ(back.size(), QSize(1280, 960));
    EXPECT_EQ(format, "jpeg");
    EXPECT_LT(out.size(), jpeg.size());
    EXPECT_EQ(decode(files::prepareImage(jpeg, 78, 0, &error)).size(), QSize(1600, 1200));  // no width limit

    EXPECT_TRUE(files::prepareImage("not an image", 70, 512, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(FilesService, OpenFileThroughTheChannel) {
    const QString path = writeFile(QStringLiteral("stock.csv"), "code,name\n1,PP\n");
    answerDialog(QStringLiteral("fileOpenDialog"), path);
    std::optional<files::PickResult> got;
    pickInto(files::openFile(messenger(), {QStringLiteral("xlsx"), QStringLiteral("csv")}), &got);
    ASSERT_TRUE(spinUntil([&] { return got.has_value(); }, 10000));
    ASSERT_TRUE(got->file) << qPrintable(got->error);
    EXPECT_EQ(got->file->name, QStringLiteral("stock.csv"));
    EXPECT_EQ(got->file->bytes, QByteArray("code,name\n1,PP\n"));
    EXPECT_EQ(nameFilters_, QStringList{QStringLiteral("Files (*.xlsx *.csv)")});

    // Cancelled: no file and no error.
    answerDialog(QStringLiteral("fileOpenDialog"), QString());
    got.reset();
    pickInto(files::openFile(messenger(), {QStringLiteral("csv")}), &got);
    ASSERT_TRUE(spinUntil([&] { return got.has_value(); }, 10000));
    EXPECT_FALSE(got->file);
    EXPECT_TRUE(got->error.isEmpty());

    // A dialog that goes away with its window still answers.
    answerDialog(QStringLiteral("fileOpenDialog"), QStringLiteral("<destroy>"));
    got.reset();
    pickInto(files::openFile(messenger(), {QStringLiteral("csv")}), &got);
    ASSERT_TRUE(spinUntil([&] { return got.has_value(); }, 10000));
    EXPECT_FALSE(got->file);
}

TEST_F(FilesService, PickImageScalesAndRefusesNonImages) {
    answerDialog(QStringLiteral("imagePickerDialog"), writeFile(QStringLiteral("logo.png"), encode(picture(1024, 200), "PNG")));
    std::optional<files::PickResult> got;
    pickInto(files::pickImage(messenger(), 70, 512), &got);
    ASSERT_TRUE(spinUntil([&] { return got.has_value(); }, 10000));
    ASSERT_TRUE(got->file) << qPrintable(got->error);
    EXPECT_EQ(got->file->name, QStringLiteral("logo.png"));
    EXPECT_EQ(decode(got->file->bytes).size(), QSize(512, 100));

    // The name passes for a PNG but the bytes do not decode. Unlike a cancelled dialog, this ends
    // with an error text.
    answerDialog(QStringLiteral("imagePickerDialog"), writeFile(QStringLiteral("fake.png"), "plain text"));
    got.reset();
    pickInto(files::pickImage(messenger(), 70, 512), &got);
    ASSERT_TRUE(spinUntil([&] { return got.has_value(); }, 10000));
    EXPECT_FALSE(got->file);
    EXPECT_FALSE(got->error.isEmpty());
}

// The screen that asked goes while the picker is open: the picker's dialog closes with it, and the
// pick ends with nothing even though the service answered.
TEST_F(FilesService, PickImageEndsWithItsAsker) {
    auto asker = std::make_unique<QObject>();
    std::optional<files::PickResult> got;
    pickInto(files::pickImage(messenger(), 70, 512, asker.get()), &got);
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        dialog = vc_->view()->window()->findChild<QFileDialog*>(QStringLiteral("imagePickerDialog"));
        return dialog && dialog->isVisible();
    }, 10000));
    // Becomes null if the dialog is deleted, so the last check can accept a dialog either deleted
    // or just hidden without touching freed memory.
    QPointer<QFileDialog> guard(dialog);
    // No answer was armed in this test, so the asker's end is what finishes the pick, with no
    // error, as for a cancel.
    asker.reset();
    ASSERT_TRUE(spinUntil([&] { return got.has_value(); }, 10000));
    EXPECT_FALSE(got->file);
    EXPECT_TRUE(got->error.isEmpty());
    EXPECT_TRUE(spinUntil([&] { return !guard || !guard->isVisible(); }, 10000));
}
