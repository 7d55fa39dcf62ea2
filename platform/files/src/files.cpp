/*
 * Runs both ends of a file pick: the service end shows a dialog and answers, and the app end sends
 * the request and awaits the outcome. The handler turns a request's CBOR arguments into a
 * runDialog call, which waits on DialogFinished, reads the chosen file, passes images through
 * prepareImage and replies. On the app end, resultFromCbor turns that reply into a PickResult.
 * Both ends share the identifier made in pickImage: openDialogs files the dialog under it, so a
 * later "cancel" finds the right one. Dialogs are widgets, so the service end belongs on the GUI
 * thread.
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
#include <QTimer>
#include <coroutine>

namespace files {

// Builds one pattern for each usable extension: ".xlsx" and " csv " give "Files (*.xlsx *.csv)".
QString nameFilter(const QStringList& extensions) {
    QStringList patterns;
    for (QString e : extensions) {
        e = e.trimmed();
        // Just one leading dot is dropped, so "tar.gz" keeps its inner dot and is skipped by the
        // next check.
        if (e.startsWith(QLatin1Char('.'))) e.remove(0, 1);
        // Patterns come from the app, but a stray wildcard or bracket must not widen the filter.
        if (e.isEmpty() || e.contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")))) continue;
        patterns << QStringLiteral("*.") + e;
    }
    // An empty list leaves no pattern, and the dialog then shows every file.
    if (patterns.isEmpty()) return QStringLiteral("All files (*)");
    return QStringLiteral("Files (%1)").arg(patterns.join(QLatin1Char(' ')));
}

// Decodes the bytes to learn their format and width, then encodes again only when needed. The
// input is never changed. On failure the returned array is null, which runDialog tests for.
QByteArray prepareImage(const QByteArray& bytes, int quality, int maxWidth, QString* error) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The reader has no file name to go by, so the format comes from the content and a wrong
    // suffix does not matter.
    const QByteArray format = reader.format().toLower();
    QImage image = reader.read();
    if (image.isNull()) {
        if (error) *error = QStringLiteral("the file is not an image that can be read");
        return {};
    }
    // A maxWidth of 0 or less means no limit, and an image exactly maxWidth wide still fits.
    const bool tooWide = maxWidth > 0 && image.width() > maxWidth;
    const bool jpeg = format == "jpeg" || format == "jpg";
    // A PNG 800 wide with a limit of 1000 goes back byte for byte. A JPEG of that width goes on,
    // so that the asked quality is applied to it.
    if (!tooWide && !jpeg) return bytes;
    // The height follows in proportion: 4000 x 3000 with a limit of 1000 becomes 1000 x 750.
    if (tooWide) image = image.scaledToWidth(maxWidth, Qt::SmoothTransformation);
    QByteArray out;
    QBuffer sink(&out);
    sink.open(QIODevice::WriteOnly);
    // Formats other than PNG, such as a BMP that is too wide, are written as JPEG.
    QImageWriter writer(&sink, format == "png" ? QByteArray("png") : QByteArray("jpeg"));
    if (writer.format() == "jpeg") {
        writer.setQuality(std::clamp(quality, 1, 100));
        // JPEG stores no transparency, so the alpha channel is dropped before writing.
        if (image.hasAlphaChannel()) image = image.convertToFormat(QImage::Format_RGB32);
    }
    if (!writer.write(image)) {
        if (error) *error = QStringLiteral("the image could not be encoded");
        return {};
    }
    return out;
}

namespace {

// The keys must match those resultFromCbor reads.
QCborValue pickedToCbor(const PickedFile& f) {
    QCborMap m;
    m.insert(QStringLiteral("name"), f.name);
    m.insert(QStringLiteral("bytes"), f.bytes);
    return m;
}

// Maps a reply to one of three outcomes: an error text, a file, or neither when the user
// cancelled.
PickResult resultFromCbor(const lumeron::MethodResult& r) {
    PickResult out;
    if (!r.ok) {
        // The code stands in for a missing message, so that a failure is not mistaken for a
        // cancelled pick.
        out.error = r.errorMessage.isEmpty() ? r.errorCode : r.errorMessage;
        return out;
    }
    if (!r.value.isMap()) return out;  // cancelled
    QCborMap m = r.value.toMap();
    out.file = PickedFile{m.value(QStringLiteral("name")).toString(), m.value(QStringLiteral("bytes")).toByteArray()};
    return out;
}

// Reads the chosen file; an error text when it cannot be read.
QString readChosen(const QString& path, PickedFile* file) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("the file cannot be opened: ") + f.errorString();
    // The size is checked before readAll, so a huge file never reaches memory. A file of exactly
    // kMaxFileBytes passes.
    if (f.size() > kMaxFileBytes) return QStringLiteral("the file is too large");
    file->name = QFileInfo(path).fileName();
    file->bytes = f.readAll();
    return {};
}

// Resumes with the dialog's result once it has finished, or with Rejected when it is destroyed
// first (its window went away), so the request is always answered.
class DialogFinished {
public:
    explicit DialogFinished(QDialog* dialog) : dialog_(dialog) {}
    // A dialog already gone needs no wait: await_resume then gives the initial Rejected.
    bool await_ready() const noexcept { return dialog_.isNull(); }
    void await_suspend(std::coroutine_handle<> waiter) {
        // Both connections hold their own copy of finish, so the flag is shared between them.
        // Without it the coroutine would be resumed twice, as the dialog emits destroyed after
        // finished.
        auto once = std::make_shared<bool>(false);
        auto finish = [this, waiter, once](int code) {
            // This test comes before code_ is touched, because by the second signal the coroutine
            // may have ended and this awaiter with it.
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

// Shows one dialog and answers the request exactly once on each path. The parameters are taken by
// value because they must live on in the coroutine while the dialog is open.
QCoro::Task<> runDialog(QPointer<QWidget> parent, QString title, QString filter, bool image, int quality,
                        int maxWidth, qint64 id, lumeron::MethodReply reply) {
    auto* dialog = new QFileDialog(parent, title, QString(), filter);
    dialog->setObjectName(image ? QStringLiteral("imagePickerDialog") : QStringLiteral("fileOpenDialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    QPointer<QFileDialog> guard(dialog);
    // Only image picks carry an identifier. File requests pass 0 and are not registered, so
    // "cancel" cannot reach them.
    if (id > 0) openDialogs().insert(id, guard);
    dialog->open();
    const int code = co_await DialogFinished(dialog);
    if (id > 0) openDialogs().remove(id);
    // The dialog may have died with its parent during the wait, so from here it is reached through
    // guard and not through the plain pointer.
    const QStringList chosen = guard ? guard->selectedFiles() : QStringList();
    if (guard) guard->deleteLater();
    if (code != QDialog::Accepted || chosen.isEmpty()) {
        // A success without a map is what resultFromCbor takes as cancelled.
        reply.success();  // cancelled: no file
        co_return;
    }
    const QString path = chosen.constFirst();
    PickedFile file;
    if (QString err = readChosen(path, &file); !err.isEmpty()) {
        reply.error(QStringLiteral("unreadable"), err);
        co_return;
    }
    if (image) {
        QString err;
        file.bytes = prepareImage(file.bytes, quality, maxWidth, &err);
        if (file.bytes.isNull()) {
            reply.error(QStringLiteral("not-an-image"), err);
            co_return;
        }
    }
    reply.success(pickedToCbor(file));
}

}  // namespace

// The handler keeps a plain pointer to the registrar, which must therefore outlive it. The view is
// asked for on each request, not at registration.
void registerWithRegistrar(lumeron::Registrar& registrar) {
    lumeron::Registrar* reg = &registrar;
    lumeron::MethodChannel(registrar.messenger(), kChannel)
        .setMethodHandler([reg](const QString& method, const QCborValue& args, lumeron::MethodReply reply) {
            const QCborMap a = args.toMap();
            if (method == QLatin1String("openFile")) {
                QStringList extensions;
                for (const QCborValue& e : a.value(QStringLiteral("extensions")).toArray()) extensions << e.toString();
                // The returned task is dropped on purpose: a QCoro task starts at once and runs on
                // by itself, and the answer travels through reply.
                runDialog(reg->view(), a.value(QStringLiteral("title")).toString(), nameFilter(extensions), false, 0,
                          0, 0, reply);
            } else if (method == QLatin1String("pickImage")) {
                runDialog(reg->view(), a.value(QStringLiteral("title")).toString(),
                          QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"), true,
                          int(a.value(QStringLiteral("quality")).toInteger(100)),
                          int(a.value(QStringLiteral("maxWidth")).toInteger(0)),
                          a.value(QStringLiteral("id")).toInteger(0), reply);
            } else if (method == QLatin1String("cancel")) {
                // The asker went: its dialog closes as cancelled, and its request is answered so.
                if (QPointer<QFileDialog> d = openDialogs().value(a.value(QStringLiteral("id")).toInteger(0)))
                    d->reject();
                // This answers the cancel request itself. The pick's own reply comes from
                // runDialog once the rejected dialog has finished.
                reply.success();
            } else {
                reply.error(lumeron::kNotImplemented, QStringLiteral("unknown request ") + method);
            }
        });
}

QCoro::Task<PickResult> openFile(lumeron::Messenger& messenger, QStringList extensions, QString title) {
    QCborArray list;
    for (const QString& e : extensions) list.append(e);
    QCborMap args;
    args.insert(QStringLiteral("extensions"), list);
    args.insert(QStringLiteral("title"), title);
    lumeron::MethodResult r = co_await lumeron::MethodChannel(messenger, kChannel).call(QStringLiteral("openFile"), args);
    co_return resultFromCbor(r);
}

// Ties the request to its owner: if the owner dies during the wait, a "cancel" with the same
// identifier closes the dialog.
QCoro::Task<PickResult> pickImage(lumeron::Messenger& messenger, int quality, int maxWidth, QObject* owner) {
    static qint64 lastId = 0;
    // Numbering starts at 1, since runDialog treats 0 as having no identifier.
    const qint64 id = ++lastId;
    QCborMap args;
    args.insert(QStringLiteral("quality"), quality);
    args.insert(QStringLiteral("maxWidth"), maxWidth);
    args.insert(QStringLiteral("id"), id);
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
    // Once answered, the owner's later end must not send a cancel. Without an owner the connection
    // is empty and this does nothing.
    QObject::disconnect(gone);
    // An answer that arrives for an asker gone meanwhile is nothing.
    if (owner && !asker) co_return PickResult{};
    co_return resultFromCbor(r);
}

namespace {
PickResult noEngine() {
    PickResult r;
    r.error = QStringLiteral("no engine runs the app: file selection is not available");
    return r;
}
}  // namespace

QCoro::Task<PickResult> openFile(QStringList extensions, QString title) {
    lumeron::Engine* engine = lumeron::Engine::running();
    if (!engine) co_return noEngine();
    // The strings are moved into the inner coroutine, which keeps its own copies while it waits.
    co_return co_await openFile(engine->messenger(), std::move(extensions), std::move(title));
}

QCoro::Task<PickResult> pickImage(int quality, int maxWidth, QObject* owner) {
    lumeron::Engine* engine = lumeron::Engine::running();
    if (!engine) co_return noEngine();
    co_return co_await pickImage(engine->messenger(), quality, maxWidth, owner);
}

}  // namespace files

// The C entry for hosts that hold only a handle; a null handle registers nothing.
extern "C" void FileSelectorWindowsRegisterWithRegistrar(LumeronRegistrarRef registrar) {
    if (registrar) files::registerWithRegistrar(*lumeron::Registrar::fromHandle(registrar));
}
