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
// Files larger than this are refused rather than read into memory.
inline constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

struct PickedFile {
    QString name;  // file name without folder
    QByteArray bytes;
};

// The outcome of a pick: a file, nothing (the user cancelled), or an error text.
struct PickResult {
    std::optional<PickedFile> file;
    QString error;
};

// Service side: answers "openFile" and "pickImage" with dialogs parented to the engine's view.
void registerWithRegistrar(lumeron::Registrar& registrar);

// App side. Extensions without the dot ("xlsx", "csv"); none means any file.
QCoro::Task<PickResult> openFile(lumeron::Messenger& messenger, QStringList extensions, QString title = {});
// Quality 1..100 for JPEG output; an image wider than maxWidth (when > 0) is scaled down to it.
// When owner (the screen that asked) goes before the answer, the picker's dialog closes and the
// pick ends with nothing.
QCoro::Task<PickResult> pickImage(lumeron::Messenger& messenger, int quality, int maxWidth, QObject* owner = nullptr);
// The same through the engine that runs the app module; an error when there is none.
QCoro::Task<PickResult> openFile(QStringList extensions, QString title = {});
QCoro::Task<PickResult> pickImage(int quality, int maxWidth, QObject* owner = nullptr);

// The dialog's filter for the extensions, e.g. "Files (*.xlsx *.csv)".
QString nameFilter(const QStringList& extensions);
// The picked image as the picker hands it over: unchanged when it fits and is not JPEG,
// else scaled to maxWidth and re-encoded (JPEG at quality; PNG stays PNG). Null with *error
// when the bytes are not an image.
QByteArray prepareImage(const QByteArray& bytes, int quality, int maxWidth, QString* error);

}  // namespace files

// The registration of the file selection by the registrar's handle, as the Windows host calls it.
extern "C" void FileSelectorWindowsRegisterWithRegistrar(LumeronRegistrarRef registrar);
