#pragma once
// The zip package of a workbook: parts by name without case, each read as a stream of XML
// tokens with its decompressed bytes counted against the limits.
#include "xlsx/xlsx.h"

#include <QBuffer>
#include <QHash>
#include <QXmlStreamReader>
#include <memory>

class QuaZip;
class QuaZipFile;

namespace xlsx::detail {

class Package {
public:
    Package(const QByteArray& bytes, const Limits& limits, std::int64_t& readTotal);
    ~Package();

    bool ok() const { return ok_; }
    bool has(const QString& part) const;
    // The stored name of a part, found without case and without a leading "/".
    QString storedName(const QString& part) const;

    const Limits& limits() const { return limits_; }
    std::int64_t& readTotal() { return readTotal_; }
    QuaZip& zip() { return *zip_; }

private:
    QByteArray bytes_;
    QBuffer buffer_;
    std::unique_ptr<QuaZip> zip_;
    QHash<QString, QString> names_;  // lower-cased → stored
    const Limits& limits_;
    std::int64_t& readTotal_;
    bool ok_ = false;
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
    // Collects the text inside the current start element, up to its end.
    QString elementText();

    void fail(Error e);

private:
    bool feed();
    QString readToEnd(bool collect);

    Package& pkg_;
    std::unique_ptr<QuaZipFile> file_;
    QXmlStreamReader xml_;
    std::int64_t partBytes_ = 0;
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
