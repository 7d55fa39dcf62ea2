#include "private_files.h"

#include <QDir>
#include <QFileInfo>

#ifdef _WIN32
#include <QFile>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace docstore::detail {

#ifdef _WIN32

// Windows has no modes: the file and its folder take the access of the folder they are made
// in (the user's own data folder by default).
QString makePrivateFile(const QString& path) {
    if (QFileInfo::exists(path)) return {};
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return QStringLiteral("the folder cannot be made");
    QFile f(path);
    if (f.open(QIODevice::ReadWrite | QIODevice::NewOnly) || QFileInfo::exists(path)) return {};
    return f.errorString();
}

#else

namespace {

// Parents are made as any program makes folders (the umask decides); only the file's own
// folder is private. A failure shows when the file is made.
void makeFolder(const QString& dir, mode_t mode) {
    if (dir.isEmpty() || QFileInfo::exists(dir)) return;
    const QString parent = QFileInfo(dir).absolutePath();
    if (parent != dir) makeFolder(parent, 0777);
    (void)::mkdir(QFile::encodeName(dir).constData(), mode);
}

}  // namespace

QString makePrivateFile(const QString& path) {
    makeFolder(QDir::cleanPath(QFileInfo(path).absolutePath()), 0700);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    if (errno == EEXIST) return {};
    return QString::fromLocal8Bit(std::strerror(errno));
}

#endif

}  // namespace docstore::detail
