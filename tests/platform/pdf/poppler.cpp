/*
 * Each query on a PDF saves the bytes to a fresh temporary file, runs a poppler command on it and
 * returns or parses what the command prints. Nothing here raises an error: a tool that cannot
 * start yields empty output, which the parsers turn into -1 or an empty list. The calls share just
 * the temporary folder and its file counter.
 */
#include "poppler.h"

#include "settings/settings.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <memory>

namespace pdftest {

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(settings::childEnvironment());
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString keep(const QByteArray& pdf, const QString& suffix) {
    // Static, so the folder outlasts each call and is removed at exit; the counter gives repeated
    // bytes a new name, doc1.pdf then doc2.pdf.
    static QTemporaryDir dir;
    static int n = 0;
    const QString path = dir.filePath(QStringLiteral("doc%1%2").arg(++n).arg(suffix));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    return path;
}

int pageCount(const QByteArray& pdf) {
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                       .match(run(QStringLiteral("pdfinfo"), {keep(pdf)}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

std::vector<QSizeF> pageSizes(const QByteArray& pdf) {
    // The page range makes pdfinfo print one numbered size line per page, such as "Page 1 size:
    // 612 x 792 pts"; without it there is a single unnumbered line, which the pattern rejects.
    const QString out = run(QStringLiteral("pdfinfo"),
                            {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                             QStringLiteral("9999"), keep(pdf)});
    std::vector<QSizeF> sizes;
    QRegularExpression re(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    for (auto it = re.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        sizes.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return sizes;
}

QString text(const QByteArray& pdf, int page, bool layout) {
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    if (layout)
        args << QStringLiteral("-layout");
    // The final "-" sends the text to standard output, where run() reads it, instead of to a file.
    args << QStringLiteral("-enc") << QStringLiteral("UTF-8") << keep(pdf) << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), args);
}

std::vector<Word> words(const QByteArray& pdf) {
    const QString html = run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                              keep(pdf), QStringLiteral("-")});
    std::vector<Word> out;
    int page = 0;
    // Matching page tags and words in one pass keeps document order, so a word belongs to the last
    // page tag counted before it.
    QRegularExpression re(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        out.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                       m.captured(3).toDouble(), m.captured(4).toDouble(), page});
    }
    return out;
}

QString fonts(const QByteArray& pdf) { return run(QStringLiteral("pdffonts"), {keep(pdf)}); }
QString images(const QByteArray& pdf) {
    return run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), keep(pdf)});
}

}  // namespace pdftest
