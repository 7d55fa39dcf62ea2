/*
 * Checks the picking of files and images, from the helpers underneath up to whole requests through
 * the messenger. The plain tests call nameFilter, prepareImage and readRegularFile directly,
 * mostly with tables of cases. The fixture runs a view controller with the service registered on
 * its engine; a request opens a Qt dialog in the view's window, and a polling timer set up by
 * answerDialog finds it by object name and answers it. pickInto stores the result in an optional
 * while spinUntil waits for it, so that optional must be reset before the next pick, or the wait
 * would end at once on the old answer.
 */
#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <files/files.h>
#include <gtest/gtest.h>

#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "spin.h"

namespace {

// A quality of -1 leaves the choice to Qt's default for the format.
QByteArray encode(const QImage& image, const char* format, int quality = -1) {
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    image.save(&b, format, quality);
    return out;
}

// The buffer has no file name, so the reader tells the format from the bytes alone. Bytes it
// cannot decode give a null image.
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

// Holds a running engine with the file service, a temporary folder for the files to pick, and the
// name filters of the last dialog answered.
class FilesService : public ::testing::Test {
protected:
    void SetUp() override {
        lumeron::Project p = lumeron::Project::fromDataFolder(QStringLiteral("data"));
        p.appModulePath = QStringLiteral("testdata/lumeron/ok_module.so");
        vc_ = std::make_unique<lumeron::ViewController>(400, 300, p);
        // The next line dereferences the engine. A failed ASSERT leaves SetUp and the test body
        // does not run, so the tests can use messenger() without a check of their own.
        ASSERT_TRUE(vc_->engine()) << qPrintable(vc_->error());
        files::registerWithRegistrar(*vc_->engine()->registrar(QStringLiteral("FileSelectorLinux")));
        ASSERT_TRUE(dir_.isValid());
    }
    // Answers the next dialog of that name with the file, or cancels it when path is empty.
    void answerDialog(const QString& name, const QString& path) {
        // The dialog does not exist yet when a test calls this, so a timer polls for it. The view
        // owns the timer, which therefore goes away with the view if no dialog ever appears.
        auto* timer = new QTimer(vc_->view());
        QObject::connect(timer, &QTimer::timeout, [=, this] {
            auto* dialog = vc_->view()->window()->findChild<QFileDialog*>(name);
            if (!dialog || !dialog->isVisible()) return;
            // This runs inside the timer's own signal, where deleting it directly would destroy
            // the sender. The filters are copied next, while the dialog still exists.
            timer->deleteLater();
            nameFilters_ = dialog->nameFilters();
            // A marker, not a path: the dialog is deleted without being accepted or rejected, as
            // happens when its window is destroyed.
            if (path == QLatin1String("<destroy>")) {
                delete dialog;
            } else if (path.isEmpty()) {
                dialog->reject();
            } else {
                // fileNameEdit is the object name of the name field in Qt's own widget dialog; a
                // native dialog has no such child.
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
                // accept() is protected in QFileDialog but public in QDialog. It is virtual, so
                // the call through the base still runs the file dialog's version.
                static_cast<QDialog*>(dialog)->accept();
            }
        });
        timer->start(10);
    }
    // The file is closed, and its bytes written out, when f goes out of scope, so the returned
    // path can be read at once.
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

// The task is taken by value so that it lives in the coroutine's frame after the caller has moved
// on. Callers drop the returned task and the coroutine runs on, so *out must outlive the pick.
QCoro::Task<> pickInto(QCoro::Task<files::PickResult> task, std::optional<files::PickResult>* out) {
    *out = co_await std::move(task);
}

}  // namespace

TEST(FilesFilter, ExtensionsBecomePatterns) {
    struct Case {
        QStringList extensions;
        const char* filter;
    };
    // A leading dot and surrounding spaces are removed and the case is kept: ".CSV" and " txt "
    // give *.CSV *.txt. Blank entries and those with pattern characters are dropped whole, and
    // when none is left the filter is "All files (*)".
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
    // 300 is within the 512 limit, so neither scaling nor the quality of 70 applies. Comparing
    // bytes, not pixels, proves that the file was not encoded again.
    EXPECT_EQ(files::prepareImage(smallPng, 70, 512, &error), smallPng);

    // A wide PNG is scaled to the width and stays PNG (its transparency is kept).
    QByteArray format;
    QImage scaled = decode(files::prepareImage(encode(picture(2000, 1000), "PNG"), 70, 512, &error), &format);
    // The height follows the width: 2000 to 512 is a factor of 0.256, and 1000 * 0.256 = 256.
    EXPECT_EQ(scaled.size(), QSize(512, 256));
    EXPECT_EQ(format, "png");

    // A JPEG is re-encoded at the quality, and scaled when too wide.
    QImage noisy(1600, 1200, QImage::Format_RGB32);
    // Fine detail makes the JPEG's size depend strongly on its quality; a flat colour would
    // compress to little at any setting.
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x) noisy.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, (x ^ y) % 256));
    const QByteArray jpeg = encode(noisy, "JPEG", 100);
    const QByteArray out = files::prepareImage(jpeg, 78, 1280, &error);
    QImage back = decode(out, &format);
    // 1600 to 1280 is a factor of 0.8, so 1200 becomes 960.
    EXPECT_EQ(back.size(), QSize(1280, 960));
    EXPECT_EQ(format, "jpeg");
    EXPECT_LT(out.size(), jpeg.size());
    EXPECT_EQ(decode(files::prepareImage(jpeg, 78, 0, &error)).size(), QSize(1600, 1200));  // no width limit

    EXPECT_TRUE(files::prepareImage("not an image", 70, 512, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

namespace {
// The CRC-32 that PNG chunks carry, worked out bit by bit with the reflected polynomial: it starts
// from all ones and is inverted at the end.
quint32 crc32Png(const QByteArray& b) {
    quint32 c = 0xFFFFFFFF;
    for (const char ch : b) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

// A PNG whose header says w x h while it holds a 2 x 2 picture: too large to decode, found so
// before a byte of it is decoded.
QByteArray pngDeclaring(quint32 w, quint32 h) {
    QByteArray png = encode(picture(2, 2), "PNG");
    // The offsets count from the chunk's type: 4 bytes "IHDR", then 13 bytes of data that begin
    // with width and height, then the CRC at 4 + 13 = 17.
    const qsizetype ihdr = png.indexOf("IHDR");
    for (int i = 0; i < 4; ++i) {
        // PNG numbers are big-endian, so the shifts run 24, 16, 8, 0: a height of 5001 is written
        // as 00 00 13 89.
        png[ihdr + 4 + i] = char(w >> (24 - 8 * i));
        png[ihdr + 8 + i] = char(h >> (24 - 8 * i));
    }
    // The CRC covers the type and the data, 17 bytes. With the old one the header would count as
    // damaged, and the refusal would not be about the size.
    const quint32 crc = crc32Png(png.mid(ihdr, 17));
    for (int i = 0; i < 4; ++i) png[ihdr + 17 + i] = char(crc >> (24 - 8 * i));
    return png;
}
}  // namespace

TEST(FilesImage, RefusalsSayWhy) {
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* code;
    };
    // The limit is on pixels, not on either side: 10000 x 5001 is 50,010,000 and is refused as too
    // large, while the 5000 x 5000 below, 25,000,000, passes the size check.
    const Case cases[] = {
        {"text", "plain text", files::kNotAnImage},
        {"empty", QByteArray(), files::kNotAnImage},
        {"20000 x 20000", pngDeclaring(20000, 20000), files::kImageTooLarge},
        {"just past the pixels", pngDeclaring(10000, 5001), files::kImageTooLarge},
    };
    for (const Case& c : cases) {
        // Fresh strings for each case, so that a code left by the one before cannot make this one
        // pass.
        QString error, code;
        EXPECT_TRUE(files::prepareImage(c.bytes, 70, 512, &error, &code).isNull()) << c.what;
        EXPECT_EQ(code, QString::fromLatin1(c.code)) << c.what;
    }
    // A size that can be decoded is decoded (and here found damaged, so not an image).
    QString error, code;
    // The header promises 5000 x 5000 but the data holds only 2 x 2, so it is the decoding that
    // fails and the code differs from the one for size.
    files::prepareImage(pngDeclaring(5000, 5000), 70, 512, &error, &code);
    EXPECT_EQ(code, QString::fromLatin1(files::kNotAnImage));
}

TEST(FilesRead, OnlyRegularFilesWithinTheLimit) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto file = [&](const char* name, qsizetype size) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(size, 'x'));
        return f.fileName();
    };
    // Makes a symbolic link. The cases that use it show that the target decides, not the link or
    // its .csv name.
    auto link = [&](const char* name, const char* target) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile::link(QString::fromLatin1(target), path);
        return path;
    };
    const QString fifo = dir.filePath(QStringLiteral("fifo.csv"));
    // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test instead
    // of failing it.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socketPath = dir.filePath(QStringLiteral("socket.csv"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    qstrncpy(addr.sun_path, QFile::encodeName(socketPath).constData(), sizeof addr.sun_path);
    // Binding is what creates the socket's entry in the folder; nothing needs to listen on it.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    struct Case {
        const char* what;
        QString path;
        const char* code;  // "" read
    };
    // The rows are built from top to bottom, and the last one links to c.csv, which the third row
    // creates. The limit of 1000 is inclusive: 1000 bytes are read and 1001 are refused.
    const Case cases[] = {
        {"under the limit", file("a.csv", 999), ""},
        {"at the limit", file("b.csv", 1000), ""},
        {"one byte past", file("c.csv", 1001), files::kTooLarge},
        {"empty", file("d.csv", 0), ""},
        {"a FIFO", fifo, files::kNotRegular},
        {"a link to a FIFO", link("e.csv", QFile::encodeName(fifo).constData()), files::kNotRegular},
        {"a link to /dev/zero", link("zero.csv", "/dev/zero"), files::kNotRegular},
        {"a link to /dev/urandom", link("random.csv", "/dev/urandom"), files::kNotRegular},
        {"a socket", socketPath, files::kNotRegular},
        {"a folder", dir.path(), files::kNotRegular},
        {"missing", dir.filePath(QStringLiteral("none.csv")), files::kUnreadable},
        {"a link to a file past the limit", link("f.csv", QFile::encodeName(dir.filePath("c.csv")).constData()), files::kTooLarge},
    };
    for (const Case& c : cases) {
        QByteArray bytes;
        // An empty code means success. The bytes must then match the whole file, while after a
        // refusal not even a part may be handed over.
        const QString code = files::readRegularFile(c.path, 1000, &bytes);
        EXPECT_EQ(code, QString::fromLatin1(c.code)) << c.what;
        if (code.isEmpty()) {
            EXPECT_EQ(bytes, QByteArray(QFileInfo(c.path).size(), 'x')) << c.what;
        } else {
            EXPECT_TRUE(bytes.isEmpty()) << c.what;
        }
    }
    ::close(sock);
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
    // The extensions given to openFile reached the dialog as its filter, which shows that they
    // travelled with the request.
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

    // The asker's limit, and what is not a file, come back as their codes.
    answerDialog(QStringLiteral("fileOpenDialog"), writeFile(QStringLiteral("big.csv"), QByteArray(101, 'a')));
    got.reset();
    // The last argument is the asker's own limit in bytes: the file has 101, one more than the 100
    // allowed.
    pickInto(files::openFile(messenger(), {QStringLiteral("csv")}, {}, 100), &got);
    ASSERT_TRUE(spinUntil([&] { return got.has_value(); }, 10000));
    EXPECT_FALSE(got->file);
    EXPECT_EQ(got->errorCode, QString::fromLatin1(files::kTooLarge));
    const QString fifo = dir_.filePath(QStringLiteral("fifo.csv"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    answerDialog(QStringLiteral("fileOpenDialog"), fifo);
    got.reset();
    pickInto(files::openFile(messenger(), {QStringLiteral("csv")}), &got);
    ASSERT_TRUE(spinUntil([&] { return got.has_value(); }, 10000));
    EXPECT_FALSE(got->file);
    EXPECT_EQ(got->errorCode, QString::fromLatin1(files::kNotRegular));
}

TEST_F(FilesService, PickImageScalesAndRefusesNonImages) {
    answerDialog(QStringLiteral("imagePickerDialog"), writeFile(QStringLiteral("logo.png"), encode(picture(1024, 200), "PNG")));
    std::optional<files::PickResult> got;
    pickInto(files::pickImage(messenger(), 70, 512), &got);
    ASSERT_TRUE(spinUntil([&] { return got.has_value(); }, 10000));
    ASSERT_TRUE(got->file) << qPrintable(got->error);
    EXPECT_EQ(got->file->name, QStringLiteral("logo.png"));
    // 1024 to 512 halves the width, so the height of 200 becomes 100.
    EXPECT_EQ(decode(got->file->bytes).size(), QSize(512, 100));

    // The name ends in .png but the content is text: the content decides, and the refusal carries
    // both a message and a code.
    answerDialog(QStringLiteral("imagePickerDialog"), writeFile(QStringLiteral("fake.png"), "plain text"));
    got.reset();
    pickInto(files::pickImage(messenger(), 70, 512), &got);
    ASSERT_TRUE(spinUntil([&] { return got.has_value(); }, 10000));
    EXPECT_FALSE(got->file);
    EXPECT_FALSE(got->error.isEmpty());
    EXPECT_EQ(got->errorCode, QString::fromLatin1(files::kNotAnImage));
}

// The screen that asked goes while the picker is open: the picker's dialog closes with it, and the
// pick ends with nothing even though the service answered.
TEST_F(FilesService, PickImageEndsWithItsAsker) {
    // No answerDialog here: the dialog stays open until the asker is destroyed, so only that can
    // end the pick.
    auto asker = std::make_unique<QObject>();
    std::optional<files::PickResult> got;
    pickInto(files::pickImage(messenger(), 70, 512, asker.get()), &got);
    QFileDialog* dialog = nullptr;
    // The asker may go only once the dialog is on screen; otherwise the test would not show that
    // an open picker closes.
    ASSERT_TRUE(spinUntil([&] {
        dialog = vc_->view()->window()->findChild<QFileDialog*>(QStringLiteral("imagePickerDialog"));
        return dialog && dialog->isVisible();
    }, 10000));
    // Becomes null if the dialog is deleted, where the raw pointer would dangle. The last check
    // accepts either end, hidden or deleted, and waits for it because it may come after the
    // result.
    QPointer<QFileDialog> guard(dialog);
    asker.reset();
    ASSERT_TRUE(spinUntil([&] { return got.has_value(); }, 10000));
    EXPECT_FALSE(got->file);
    EXPECT_TRUE(got->error.isEmpty());
    EXPECT_TRUE(spinUntil([&] { return !guard || !guard->isVisible(); }, 10000));
}
