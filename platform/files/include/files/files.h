#pragma once
// File selection: a file-open dialog filtered by extension and an image picker. The dialogs
// belong to the native service on the engine's channel; the app asks through the messenger
// and awaits the answer.
#include <QByteArray>
#include <QObject>
#include <lumeron/lumeron_c.h>
#include <QString>
#include <QStringList>
#include <lumeron/lumeron.h>
#include <optional>
#include <qcoro/qcorotask.h>

namespace files {

inline constexpr char kChannel[] = "quarnel/files";
// Files larger than this are refused rather than read into memory, whatever the asker allows.
inline constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
// Pictures of more pixels than this are refused before they are decoded: a photo of a material
// needs far fewer, and decoding takes four bytes a pixel.
inline constexpr qint64 kMaxImagePixels = 50'000'000;

// Why a pick gave no file (the codes the service answers with).
inline constexpr char kUnreadable[] = "unreadable";    // cannot be opened or read
inline constexpr char kNotRegular[] = "not-regular";   // a FIFO, a device, a socket, a folder
inline constexpr char kTooLarge[] = "too-large";       // past the size the asker allows
inline constexpr char kNotAnImage[] = "not-an-image";  // no picture in it (an empty file too)
inline constexpr char kImageTooLarge[] = "image-too-large";  // a picture of too many pixels

struct PickedFile {
    QString name;  // file name without folder
    QByteArray bytes;
};

// The outcome of a pick: a file, nothing (the user cancelled), or an error: its code (one of
// the above, or another for a failure of the channel) and a text for the log.
struct PickResult {
    std::optional<PickedFile> file;
    QString error;
    QString errorCode;
};

// Reads a regular file of at most maxBytes into *bytes. The checks are made on the file as
// opened, which never waits: a FIFO, a device, a socket or a link to one is refused without
// being read, and a file that grows past maxBytes while it is read is refused too. Returns ""
// or one of the codes above, with a text for the log in *detail.
QString readRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* detail = nullptr);

// Service side: answers "openFile" and "pickImage" with dialogs parented to the engine's view.
void registerWithRegistrar(lumeron::Registrar& registrar);

// App side. Extensions without the dot ("xlsx", "csv"); none means any file. maxBytes (at most
// kMaxFileBytes; 0 for that) is the largest file the asker takes.
QCoro::Task<PickResult> openFile(lumeron::Messenger& messenger, QStringList extensions, QString title = {},
                                 qint64 maxBytes = 0);
// Quality 1..100 for JPEG output; an image wider than maxWidth (when > 0) is scaled down to it.
// When owner (the screen that asked) goes before the answer, the picker's dialog closes and the
// pick ends with nothing.
QCoro::Task<PickResult> pickImage(lumeron::Messenger& messenger, int quality, int maxWidth, QObject* owner = nullptr);
// The same through the engine that runs the app module; an error when there is none.
QCoro::Task<PickResult> openFile(QStringList extensions, QString title = {}, qint64 maxBytes = 0);
QCoro::Task<PickResult> pickImage(int quality, int maxWidth, QObject* owner = nullptr);

// The dialog's filter for the extensions, e.g. "Files (*.xlsx *.csv)".
QString nameFilter(const QStringList& extensions);
// The picked image as the picker hands it over: unchanged when it fits and is not JPEG,
// else scaled to maxWidth and re-encoded (JPEG at quality; PNG stays PNG). Null with *error
// when the bytes are not an image, and with *code kNotAnImage or kImageTooLarge.
QByteArray prepareImage(const QByteArray& bytes, int quality, int maxWidth, QString* error, QString* code = nullptr);

}  // namespace files

// The registration of the file selection by the registrar's handle, as the Windows host calls it.
extern "C" void FileSelectorWindowsRegisterWithRegistrar(LumeronRegistrarRef registrar);
