#pragma once
// Reads generated PDFs back with poppler-utils.
#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace pdftest {

struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
    int page;  // from 1
};

QString run(const QString& program, const QStringList& args);
// Writes the bytes to a temporary file that lives until the process ends.
QString keep(const QByteArray& pdf, const QString& suffix = QStringLiteral(".pdf"));
int pageCount(const QByteArray& pdf);
std::vector<QSizeF> pageSizes(const QByteArray& pdf);
// The text of one page (from 1), or of all pages with page = 0.
QString text(const QByteArray& pdf, int page = 0, bool layout = false);
std::vector<Word> words(const QByteArray& pdf);
QString fonts(const QByteArray& pdf);
QString images(const QByteArray& pdf);

}  // namespace pdftest
