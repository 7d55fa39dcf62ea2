// What the file service reads on Windows: regular files within the asker's limit; a device (NUL,
// CON), a folder or a missing file is refused without waiting, each with its code.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <files/files.h>
#include <gtest/gtest.h>

TEST(WindowsFilesRead, OnlyRegularFilesWithinTheLimit) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto file = [&](const char* name, qsizetype size) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(size, 'x'));
        return f.fileName();
    };
    struct Case {
        const char* what;
        QString path;
        const char* code;
    };
    const Case cases[] = {
        {"under the limit", file("a.csv", 999), ""},
        {"at the limit", file("b.csv", 1000), ""},
        {"one byte past", file("c.csv", 1001), files::kTooLarge},
        {"empty", file("d.csv", 0), ""},
        {"the NUL device", QStringLiteral("NUL"), files::kNotRegular},
        {"the NUL device in a folder", dir.filePath(QStringLiteral("NUL")), files::kNotRegular},
        {"a folder", dir.path(), files::kNotRegular},
        {"missing", dir.filePath(QStringLiteral("none.csv")), files::kUnreadable},
    };
    for (const Case& c : cases) {
        QByteArray bytes;
        const QString code = files::readRegularFile(c.path, 1000, &bytes);
        EXPECT_EQ(code, QString::fromLatin1(c.code)) << c.what;
        if (code.isEmpty()) {
            EXPECT_EQ(bytes, QByteArray(QFile(c.path).size(), 'x')) << c.what;
        }
    }
}
