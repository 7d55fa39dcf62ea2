// The database files are their user's alone, whatever umask the program started with.
#include "docstore/offline.h"
#include "support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace docstore;
using namespace dstest;

namespace {

// Returns the permission bits with set-user-ID, set-group-ID and sticky included, or -1 when stat
// fails, so a file that was never created fails the comparison with 0600.
int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

TEST(Files, TheDatabaseFileAndTheLocalCopyAreReadableByTheirUserOnly) {
    QTemporaryDir dir;
    // With a umask of 0 the system strips no bits, so the modes checked below are the ones the
    // store itself chose.
    const mode_t before = ::umask(0);
    // The umask belongs to the whole process, and a failed ASSERT returns early, so a destructor
    // puts it back.
    struct Restore {
        mode_t m;
        ~Restore() { ::umask(m); }
    } restore{before};
    const QString embedded = dir.filePath(QStringLiteral("data/quarnel/quarnel.db"));
    const QString copy = dir.filePath(QStringLiteral("data/offline/copy.sqlite"));
    Settings settings;
    settings.backend = QStringLiteral("sqlite");
    settings.sqlitePath = embedded;
    auto db = open(settings);
    ASSERT_TRUE(awaitWrite(db->collection(QStringLiteral("c")).document(QStringLiteral("d")).set({{"v", 1}})).ok());
    auto server = MemoryServer::create();
    auto withCopy = connectWithLocalCopy(*server, copy);
    ASSERT_TRUE(awaitWrite(withCopy->collection(QStringLiteral("c")).document(QStringLiteral("d")).set({{"v", 1}})).ok());
    ASSERT_TRUE(await(withCopy->collection(QStringLiteral("c")).get()).ok());

    // Both clients are still open here; SQLite normally removes the -wal and -shm files when the
    // last connection closes.
    for (const QString& file : {embedded, copy})
        for (const char* suffix : {"", "-wal", "-shm"})
            EXPECT_EQ(modeOf(file + QLatin1String(suffix)), 0600) << qPrintable(file) << suffix;
    for (const char* folder : {"data/quarnel", "data/offline"})
        EXPECT_EQ(modeOf(dir.filePath(QLatin1String(folder))), 0700) << folder;
}

}  // namespace
