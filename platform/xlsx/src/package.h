#pragma once
// The zip package of a workbook: parts by name without case, each read as a stream of XML
// tokens with its decompressed bytes counted against the limits.
#include "xlsx/xlsx.h"
#include "zip.h"

#include <QHash>
#include <QXmlStreamReader>
#include <memory>

namespace xlsx::detail {

class Package {
public:
    Package(const QByteArray& bytes, const Limits& limits, std::int64_t& readTotal);

    // None, NotAWorkbook (not a zip) or TooLarge (a directory of too many entries).
    Error error() const { return error_; }
    bool ok() const { return error_ == Error::None; }
    bool has(const QString& part) const;
    // The stored name of a part, found without case and without a leading "/".
    QString storedName(const QString& part) const;

    // The directory entry of a part found as storedName finds it; null when there is none.
    const ZipEntry* entry(const QString& part) const;
    const ZipArchive& archive() const { return zip_; }

    const Limits& limits() const { return limits_; }
    std::int64_t& readTotal() { return readTotal_; }

private:
    ZipArchive zip_;
    QHash<QString, qsizetype> names_;  // lower-cased → index of the entry
    const Limits& limits_;
    std::int64_t& readTotal_;
    Error error_ = Error::None;
};

// Pulls the tokens of one part. Element names are matched on their local names, so strict
// and transitional documents read alike. Any failure ends the stream with error() set.
class XmlPart {
public:
    XmlPart(Package& pkg, const QString& part);
    ~XmlPart();

    bool opened() const { return opened_; }
    // The next token; EndDocument or Invalid when the part is done (check error()).
    QXmlStreamReader::TokenType next();
    Error error() const { return error_; }
    QXmlStreamReader& xml() { return xml_; }

    // The start element's attribute of that local name (any namespace).
    QStringView attr(QLatin1StringView local) const;
    // Skips to the end of the current start element.
    void skipElement();
    // Collects the text inside the current start element, up to its end. Past max characters
    // nothing more is kept and *cut is set.
    QString elementText(qsizetype max = -1, bool* cut = nullptr);

    void fail(Error e);
    // The part's bytes read so far, and the size its directory gives.
    std::int64_t bytesRead() const { return partBytes_; }
    std::int64_t size() const { return size_; }

private:
    bool feed();
    QString readToEnd(bool collect, qsizetype max, bool* cut);

    Package& pkg_;
    std::unique_ptr<ZipReader> file_;
    QXmlStreamReader xml_;
    std::int64_t partBytes_ = 0;
    std::int64_t size_ = 0;
    int depth_ = 0;
    bool opened_ = false;
    bool atEnd_ = false;
    Error error_ = Error::None;
};

// A target of a relationship resolved against the part that holds it: relative to its
// folder, or absolute from the package root; percent-escapes decoded, "." and ".." folded.
QString resolveTarget(const QString& sourcePart, const QString& target);
// The relationships part of a part: "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
QString relsPartOf(const QString& part);

struct Relationship {
    QString id;
    QString type;
    QString target;  // resolved
};
// Relationships of a part, in file order; an absent relationships part gives none.
QList<Relationship> readRelationships(Package& pkg, const QString& part, Error* error);

}  // namespace xlsx::detail
