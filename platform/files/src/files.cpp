/*
 * Lets the user choose a file or picture and hands its name and bytes back over a method channel.
 * On the app side, openFile and pickImage pack their arguments into a CBOR map, await the call and
 * unpack the reply. On the service side, the handler set by registerWithRegistrar starts
 * runDialog, which shows the dialog, suspends until it ends, reads the chosen file with
 * readRegularFile and, for pictures, passes the bytes through prepareImage. The table in
 * openDialogs is shared by runDialog and the "cancel" request, which finds a dialog by the
 * identifier pickImage made for it.
 */
#include "files/files.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborMap>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPointer>
#include <QRegularExpression>
#include <lumeron/channels.h>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <coroutine>

#ifdef Q_OS_WIN
#include <QDir>
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace files {

// Both platform branches go through the same steps: look at the name, open, check the kind and
// size of what was opened, then read with the limit checked again after each read. *detail is
// written on failure only.
QString readRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* detail) {
    auto fail = [detail](const char* code, const QString& text) {
        if (detail) *detail = text;
        return QString::fromLatin1(code);
    };
    // Zero is a real limit here, not a default: it lets only an empty file through, and a negative
    // value counts as zero. Callers that mean "the largest allowed" must pass kMaxFileBytes.
    maxBytes = std::clamp<qint64>(maxBytes, 0, kMaxFileBytes);
#ifdef Q_OS_WIN
    const QString native = QDir::toNativeSeparators(path);
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(native.utf16()));
    // Folders are caught by name because CreateFileW, without backup semantics, fails on a folder,
    // which would then be reported as kUnreadable. When the attributes cannot be had, the open
    // below decides.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return fail(kNotRegular, QStringLiteral("not a regular file"));
    // Other programs may keep writing to the file while it is open here, so the size taken below
    // is a first estimate and the read loop has to check the limit again.
    const HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(native.utf16()), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) return fail(kUnreadable, QStringLiteral("the file cannot be opened"));
    const auto close = qScopeGuard([h] { CloseHandle(h); });
    // A pipe, a console or another device is no file to read.
    if (GetFileType(h) != FILE_TYPE_DISK) return fail(kNotRegular, QStringLiteral("not a regular file"));
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size)) return fail(kUnreadable, QStringLiteral("the file's size cannot be read"));
    if (size.QuadPart > maxBytes) return fail(kTooLarge, QStringLiteral("the file is too large"));
    // One byte more than the size leaves room for the read that finds the end of the file, without
    // growing the buffer first.
    QByteArray out(qsizetype(size.QuadPart) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        DWORD n = 0;
        // Each call asks for 1 MiB at most, which also keeps the count well within a DWORD.
        const DWORD room = DWORD(std::min<qsizetype>(out.size() - got, 1 << 20));
        if (room == 0) break;
        if (!ReadFile(h, out.data() + got, room, &n, nullptr)) return fail(kUnreadable, QStringLiteral("the file cannot be read"));
        if (n == 0) break;
        got += n;
        if (got > maxBytes) return fail(kTooLarge, QStringLiteral("the file is too large"));
        if (got == out.size()) out.resize(std::min<qsizetype>(out.size() * 2, maxBytes + 1));
    }
#else
    // A socket cannot even be opened; whatever else is no regular file is refused before it is.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return fail(kNotRegular, QStringLiteral("not a regular file"));
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer (one put in the
    // file's place after the look above).
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(kUnreadable, QStringLiteral("the file cannot be opened: ") + QString::fromLocal8Bit(strerror(errno)));
    const auto close = qScopeGuard([fd] { ::close(fd); });
    if (::fstat(fd, &st) != 0) return fail(kUnreadable, QStringLiteral("the file cannot be examined"));
    // What was opened decides, not the name: a link to a device is a device.
    if (!S_ISREG(st.st_mode)) return fail(kNotRegular, QStringLiteral("not a regular file"));
    if (st.st_size > maxBytes) return fail(kTooLarge, QStringLiteral("the file is too large"));
    // The spare byte lets the end be seen without growing the buffer: a 10-byte file gets 11
    // bytes, the first read fills 10, and the second asks for 1 and gets 0.
    QByteArray out(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        // The count asked for is never zero, because a full buffer is grown at the end of each
        // round. A result of 0 therefore means the end of the file.
        const ssize_t n = ::read(fd, out.data() + got, size_t(out.size() - got));
        if (n < 0) {
            // A signal interrupted the call before any data came, so got is unchanged and the same
            // read is repeated.
            if (errno == EINTR) continue;
            return fail(kUnreadable, QStringLiteral("the file cannot be read: ") + QString::fromLocal8Bit(strerror(errno)));
        }
        if (n == 0) break;
        got += n;
        // A file that grows while it is read is read no further than one byte past the limit.
        if (got > maxBytes) return fail(kTooLarge, QStringLiteral("the file is too large"));
        // Reached only when the file grew. The cap of maxBytes + 1 leaves room for the one byte
        // that proves the limit was passed: with a limit of 100 and a file that was 30 bytes long,
        // the buffer goes from 31 to 62 to 101, and a 101st byte is refused above.
        if (got == out.size()) out.resize(std::min<qsizetype>(out.size() * 2, maxBytes + 1));
    }
#endif
    // Cuts off the unread, uninitialised tail, which is at least the spare byte and more when the
    // file shrank or the buffer was doubled.
    out.truncate(got);
    *bytes = std::move(out);
    // An empty string means success. *bytes is assigned only on this path, so a failed read leaves
    // the caller's array as it was.
    return {};
}

// Entries that do not qualify are dropped one by one: " .xlsx", "c*v" and "tar.gz" give "Files
// (*.xlsx)", as the inner dot of the last is refused too. When nothing is left, the filter admits
// any file.
QString nameFilter(const QStringList& extensions) {
    QStringList patterns;
    for (QString e : extensions) {
        e = e.trimmed();
        if (e.startsWith(QLatin1Char('.'))) e.remove(0, 1);
        // Patterns come from the app, but a stray wildcard or bracket must not widen the filter.
        if (e.isEmpty() || e.contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")))) continue;
        patterns << QStringLiteral("*.") + e;
    }
    if (patterns.isEmpty()) return QStringLiteral("All files (*)");
    return QStringLiteral("Files (%1)").arg(patterns.join(QLatin1Char(' ')));
}

QByteArray prepareImage(const QByteArray& bytes, int quality, int maxWidth, QString* error, QString* code) {
    auto fail = [&](const char* c, const char* text) {
        if (error) *error = QString::fromLatin1(text);
        if (code) *code = QString::fromLatin1(c);
        return QByteArray();
    };
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format().toLower();
    // The header's size, before anything is decoded.
    const QSize size = reader.size();
    // The product needs 64 bits: 50,000 by 50,000 is 2,500,000,000, past the range of int. A
    // header that gives no size skips this check, and the decoder's own allocation limit remains.
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxImagePixels)
        return fail(kImageTooLarge, "the picture has too many pixels");
    // The height for the scaled decode keeps the proportions: 4000 by 3000 with maxWidth 1000
    // becomes 1000 by 750. For 5000 by 2 the division gives 0, so it is raised to 1 to keep the
    // size valid.
    const bool tooWide = maxWidth > 0 && size.isValid() && size.width() > maxWidth;
    // A wide JPEG is decoded straight to the width asked for, in a fraction of the memory.
    if (tooWide && reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(QSize(maxWidth, std::max(1, int(qint64(size.height()) * maxWidth / size.width()))));
    QImage image = reader.read();
    if (image.isNull()) {
        // Tells a picture refused by Qt's allocation limit (in megabytes) from a damaged one,
        // estimating four bytes a pixel. With a limit of 128, pictures of more than 33,554,432
        // pixels are reported as too large.
        if (reader.error() == QImageReader::InvalidDataError && size.isValid() &&
            qint64(size.width()) * size.height() * 4 > qint64(QImageReader::allocationLimit()) * 1024 * 1024)
            return fail(kImageTooLarge, "the picture has too many pixels");
        return fail(kNotAnImage, "the file is not an image that can be read");
    }
    const bool jpeg = format == "jpeg" || format == "jpg";
    // Measured on the decoded image, so it catches formats that could not scale while decoding and
    // headers that gave no size.
    const bool wide = maxWidth > 0 && image.width() > maxWidth;
    // tooWide has to be tested as well as wide: an image scaled during decoding is no longer wide,
    // yet the original bytes still hold the full width and must not be returned.
    if (!tooWide && !wide && !jpeg) return bytes;
    if (wide) image = image.scaledToWidth(maxWidth, Qt::SmoothTransformation);
    QByteArray out;
    QBuffer sink(&out);
    sink.open(QIODevice::WriteOnly);
    // PNG is the one format kept when re-encoding; a BMP, GIF or WebP that had to be scaled down
    // comes out as JPEG.
    QImageWriter writer(&sink, format == "png" ? QByteArray("png") : QByteArray("jpeg"));
    if (writer.format() == "jpeg") {
        writer.setQuality(std::clamp(quality, 1, 100));
        // JPEG stores no transparency, so the alpha channel is dropped before writing.
        if (image.hasAlphaChannel()) image = image.convertToFormat(QImage::Format_RGB32);
    }
    if (!writer.write(image)) return fail(kNotAnImage, "the image could not be encoded");
    return out;
}

namespace {

// The keys must match those read in resultFromCbor, the other end of the channel.
QCborValue pickedToCbor(const PickedFile& f) {
    QCborMap m;
    m.insert(QStringLiteral("name"), f.name);
    m.insert(QStringLiteral("bytes"), f.bytes);
    return m;
}

// Sorts a reply into three outcomes: a failure sets error and errorCode, a value that is not a map
// leaves everything empty (the user cancelled), and a map becomes the file. Without a message the
// code doubles as the text, so error is not left empty when there is a code.
PickResult resultFromCbor(const lumeron::MethodResult& r) {
    PickResult out;
    if (!r.ok) {
        out.error = r.errorMessage.isEmpty() ? r.errorCode : r.errorMessage;
        out.errorCode = r.errorCode;
        return out;
    }
    if (!r.value.isMap()) return out;  // cancelled
    QCborMap m = r.value.toMap();
    out.file = PickedFile{m.value(QStringLiteral("name")).toString(), m.value(QStringLiteral("bytes")).toByteArray()};
    return out;
}

// Resumes with the dialog's result once it has finished, or with Rejected when it is destroyed
// first (its window went away), so the request is always answered.
class DialogFinished {
public:
    explicit DialogFinished(QDialog* dialog) : dialog_(dialog) {}
    // A dialog already destroyed would never signal, so the wait is skipped and the initial
    // Rejected is returned.
    bool await_ready() const noexcept { return dialog_.isNull(); }
    void await_suspend(std::coroutine_handle<> waiter) {
        // The flag is shared by the copies of finish held in both connections. A dialog that has
        // finished is destroyed later, when the coroutine and this awaiter may be gone; the flag
        // makes that second call return before it touches code_ or resumes a dead handle.
        auto once = std::make_shared<bool>(false);
        auto finish = [this, waiter, once](int code) {
            if (std::exchange(*once, true)) return;
            code_ = code;
            // Resume outside the dialog's own signal emission.
            QTimer::singleShot(0, [waiter] { waiter.resume(); });
        };
        QObject::connect(dialog_, &QDialog::finished, finish);
        QObject::connect(dialog_, &QObject::destroyed, [finish] { finish(QDialog::Rejected); });
    }
    int await_resume() const noexcept { return code_; }

private:
    QPointer<QDialog> dialog_;
    int code_ = QDialog::Rejected;
};

// The dialogs open now by the request identifier their asker gave, so that the asker can close
// its own one when it goes.
QHash<qint64, QPointer<QFileDialog>>& openDialogs() {
    static QHash<qint64, QPointer<QFileDialog>> d;
    return d;
}

// The parameters are taken by value because the coroutine outlives the call that started it;
// references to the handler's locals would dangle after the first suspension.
QCoro::Task<> runDialog(QPointer<QWidget> parent, QString title, QString filter, bool image, int quality,
                        int maxWidth, qint64 id, qint64 maxBytes, lumeron::MethodReply reply) {
    auto* dialog = new QFileDialog(parent, title, QString(), filter);
    dialog->setObjectName(image ? QStringLiteral("imagePickerDialog") : QStringLiteral("fileOpenDialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    QPointer<QFileDialog> guard(dialog);
    // An identifier of 0 means the asker cannot cancel, so the dialog is not listed; "openFile"
    // requests pass 0.
    if (id > 0) openDialogs().insert(id, guard);
    dialog->open();
    const int code = co_await DialogFinished(dialog);
    if (id > 0) openDialogs().remove(id);
    // The dialog may have been destroyed with its parent during the wait, so from here on it is
    // reached only through guard.
    const QStringList chosen = guard ? guard->selectedFiles() : QStringList();
    if (guard) guard->deleteLater();
    if (code != QDialog::Accepted || chosen.isEmpty()) {
        reply.success();  // cancelled: no file
        co_return;
    }
    const QString path = chosen.constFirst();
    PickedFile file;
    file.name = QFileInfo(path).fileName();
    QString detail;
    if (QString code = readRegularFile(path, maxBytes, &file.bytes, &detail); !code.isEmpty()) {
        // A file too large to hold is a picture too large to take.
        if (image && code == QLatin1String(kTooLarge)) code = QString::fromLatin1(kImageTooLarge);
        reply.error(code, detail);
        co_return;
    }
    if (image) {
        QString code;
        file.bytes = prepareImage(file.bytes, quality, maxWidth, &detail, &code);
        // A null array is prepareImage's sign of failure; code and detail are then set and go out
        // as the error reply.
        if (file.bytes.isNull()) {
            reply.error(code, detail);
            co_return;
        }
    }
    reply.success(pickedToCbor(file));
}

}  // namespace

void registerWithRegistrar(lumeron::Registrar& registrar) {
    // The handler keeps this plain pointer, so the registrar must live as long as requests can
    // arrive.
    lumeron::Registrar* reg = &registrar;
    lumeron::MethodChannel(registrar.messenger(), kChannel)
        .setMethodHandler([reg](const QString& method, const QCborValue& args, lumeron::MethodReply reply) {
            const QCborMap a = args.toMap();
            if (method == QLatin1String("openFile")) {
                QStringList extensions;
                for (const QCborValue& e : a.value(QStringLiteral("extensions")).toArray()) extensions << e.toString();
                const qint64 max = a.value(QStringLiteral("maxBytes")).toInteger(0);
                // A missing, zero or negative maxBytes becomes kMaxFileBytes here, since
                // readRegularFile would take 0 literally. The returned task is dropped: a QCoro
                // task starts at once and runs on without an owner.
                runDialog(reg->view(), a.value(QStringLiteral("title")).toString(), nameFilter(extensions), false, 0,
                          0, 0, max > 0 ? max : kMaxFileBytes, reply);
            } else if (method == QLatin1String("pickImage")) {
                runDialog(reg->view(), a.value(QStringLiteral("title")).toString(),
                          QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"), true,
                          int(a.value(QStringLiteral("quality")).toInteger(100)),
                          int(a.value(QStringLiteral("maxWidth")).toInteger(0)),
                          a.value(QStringLiteral("id")).toInteger(0), kMaxFileBytes, reply);
            } else if (method == QLatin1String("cancel")) {
                // The asker went: its dialog closes as cancelled, and its request is answered so.
                if (QPointer<QFileDialog> d = openDialogs().value(a.value(QStringLiteral("id")).toInteger(0)))
                    d->reject();
                // Answers the cancel request itself, whether or not a dialog was found. The pick
                // gets its own reply from runDialog, which wakes after reject().
                reply.success();
            } else {
                reply.error(lumeron::kNotImplemented, QStringLiteral("unknown request ") + method);
            }
        });
}

QCoro::Task<PickResult> openFile(lumeron::Messenger& messenger, QStringList extensions, QString title,
                                 qint64 maxBytes) {
    QCborArray list;
    for (const QString& e : extensions) list.append(e);
    QCborMap args;
    args.insert(QStringLiteral("extensions"), list);
    args.insert(QStringLiteral("title"), title);
    if (maxBytes > 0) args.insert(QStringLiteral("maxBytes"), maxBytes);
    lumeron::MethodResult r = co_await lumeron::MethodChannel(messenger, kChannel).call(QStringLiteral("openFile"), args);
    co_return resultFromCbor(r);
}

QCoro::Task<PickResult> pickImage(lumeron::Messenger& messenger, int quality, int maxWidth, QObject* owner) {
    static qint64 lastId = 0;
    // Numbers start at 1, which leaves 0 to mean "no identifier". The counter has no lock, so
    // picks must be started from one thread.
    const qint64 id = ++lastId;
    QCborMap args;
    args.insert(QStringLiteral("quality"), quality);
    args.insert(QStringLiteral("maxWidth"), maxWidth);
    args.insert(QStringLiteral("id"), id);
    // After the wait, owner may point to a destroyed object; it is then only compared with null,
    // and asker tells whether the object still lives.
    const QPointer<QObject> asker(owner);
    QMetaObject::Connection gone;
    if (owner) {
        // Through the messenger's weak core: nothing is sent once the engine is gone.
        gone = QObject::connect(owner, &QObject::destroyed, [core = messenger.core(), id] {
            QCborMap c;
            c.insert(QStringLiteral("id"), id);
            lumeron::Messenger::send(core, QString::fromLatin1(kChannel), lumeron::encodeCall(QStringLiteral("cancel"), c));
        });
    }
    lumeron::MethodResult r = co_await lumeron::MethodChannel(messenger, kChannel).call(QStringLiteral("pickImage"), args);
    // Without this, an owner destroyed after the answer would still send a cancel for a finished
    // pick. With no owner the connection is empty and this does nothing.
    QObject::disconnect(gone);
    // An answer that arrives for an asker gone meanwhile is nothing.
    if (owner && !asker) co_return PickResult{};
    co_return resultFromCbor(r);
}

namespace {
// Only error is set and errorCode stays empty, so a caller must look at error to tell this from a
// cancelled pick.
PickResult noEngine() {
    PickResult r;
    r.error = QStringLiteral("no engine runs the app: file selection is not available");
    return r;
}
}  // namespace

QCoro::Task<PickResult> openFile(QStringList extensions, QString title, qint64 maxBytes) {
    lumeron::Engine* engine = lumeron::Engine::running();
    if (!engine) co_return noEngine();
    co_return co_await openFile(engine->messenger(), std::move(extensions), std::move(title), maxBytes);
}

QCoro::Task<PickResult> pickImage(int quality, int maxWidth, QObject* owner) {
    lumeron::Engine* engine = lumeron::Engine::running();
    if (!engine) co_return noEngine();
    co_return co_await pickImage(engine->messenger(), quality, maxWidth, owner);
}

}  // namespace files

extern "C" void FileSelectorWindowsRegisterWithRegistrar(LumeronRegistrarRef registrar) {
    // A null handle is ignored, and no handler is then installed.
    if (registrar) files::registerWithRegistrar(*lumeron::Registrar::fromHandle(registrar));
}
