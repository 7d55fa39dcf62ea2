/*
 * Indexes the entries of a zip archive held in memory, then streams one entry at a time through an
 * XML parser. XmlPart::next() drives the work: when the parser runs dry it calls feed(), which
 * unpacks another chunk and charges it to a total shared by all parts of the package. A Package
 * must outlive its XmlParts, and as the archive has a single current entry, one part should be
 * finished before another is opened. The relationship reader at the end is built on the same token
 * loop.
 */
#include "package.h"

#ifdef XLSX_WITHOUT_ZIP
// A build without the zip library (the Windows build: QuaZip needs Qt's Core5Compat, whose
// source cannot be had there): no package opens, so every workbook is refused as unreadable.
class QuaZip {};
// Even empty, these classes complete the types that package.h only declares, which its unique_ptr
// members need for their destruction.
class QuaZipFile {};
#else
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#endif

#include <QUrl>

namespace xlsx::detail {


#ifdef XLSX_WITHOUT_ZIP
Package::Package(const QByteArray& bytes, const Limits& limits, std::int64_t& readTotal)
    : bytes_(bytes), limits_(limits), readTotal_(readTotal) {}
Package::~Package() = default;
bool Package::has(const QString&) const { return false; }
QString Package::storedName(const QString&) const { return {}; }
XmlPart::XmlPart(Package& pkg, const QString&) : pkg_(pkg) {}
XmlPart::~XmlPart() = default;
void XmlPart::fail(Error e) {
    if (error_ == Error::None) error_ = e;
    atEnd_ = true;
}
bool XmlPart::feed() { return false; }
QXmlStreamReader::TokenType XmlPart::next() { return QXmlStreamReader::Invalid; }
#else
namespace {
constexpr qint64 kChunk = 256 * 1024;

// The key for both filling and searching the name index: "/xl/Workbook.xml" becomes
// "xl/workbook.xml".
QString normalName(const QString& name) {
    QString n = name;
    while (n.startsWith(QLatin1Char('/'))) n.remove(0, 1);
    return n.toLower();
}
}  // namespace

// The limits and the total are held by reference and must outlive the package.
Package::Package(const QByteArray& bytes, const Limits& limits, std::int64_t& readTotal)
    : bytes_(bytes), limits_(limits), readTotal_(readTotal) {
    buffer_.setData(bytes_);
    if (!buffer_.open(QIODevice::ReadOnly)) return;
    zip_ = std::make_unique<QuaZip>(&buffer_);
    zip_->setAutoClose(false);
    if (!zip_->open(QuaZip::mdUnzip)) return;
    for (bool more = zip_->goToFirstFile(); more; more = zip_->goToNextFile()) {
        const QString stored = zip_->getCurrentFileName();
        // Of entries whose names differ only in case or leading slashes, the last one listed wins.
        names_.insert(normalName(stored), stored);
    }
    // The loop also stops when the directory cannot be read, so the zip error tells a full listing
    // from a broken one.
    ok_ = zip_->getZipError() == UNZ_OK;
}

Package::~Package() {
    if (zip_) zip_->close();
}

bool Package::has(const QString& part) const { return names_.contains(normalName(part)); }

QString Package::storedName(const QString& part) const { return names_.value(normalName(part)); }

XmlPart::XmlPart(Package& pkg, const QString& part) : pkg_(pkg) {
    xml_.setNamespaceProcessing(true);
    const QString stored = pkg.storedName(part);
    // A missing part leaves opened() false without an error, so callers can tell it from a damaged
    // one.
    if (stored.isEmpty() || !pkg.zip().setCurrentFile(stored, QuaZip::csSensitive)) return;
    file_ = std::make_unique<QuaZipFile>(&pkg.zip());
    if (!file_->open(QIODevice::ReadOnly)) {
        file_.reset();
        error_ = Error::Malformed;
        return;
    }
    opened_ = true;
}

XmlPart::~XmlPart() {
    if (file_ && file_->isOpen()) file_->close();
}

void XmlPart::fail(Error e) {
    // The first error stays, so a later, vaguer one cannot hide the cause.
    if (error_ == Error::None) error_ = e;
    atEnd_ = true;
}

bool XmlPart::feed() {
    if (atEnd_ || !file_) return false;
    const QByteArray chunk = file_->read(kChunk);
    if (chunk.isEmpty()) {
        atEnd_ = true;
        // Closing makes the zip library compare the checksum, so the error must be read after it.
        file_->close();
        // A damaged entry, or one whose stored checksum does not match what came out.
        if (file_->getZipError() != UNZ_OK) {
            fail(Error::Malformed);
            return false;
        }
        return false;
    }
    partBytes_ += chunk.size();
    pkg_.readTotal() += chunk.size();
    // Checked before the parser gets the chunk, so memory passes a limit by one chunk at most.
    // Reaching a limit exactly is allowed: with full chunks, the 400th brings a part to the
    // default 104857600 bytes and passes, and any further byte fails.
    if (partBytes_ > pkg_.limits().maxPartBytes || pkg_.readTotal() > pkg_.limits().maxTotalBytes) {
        fail(Error::TooLarge);
        return false;
    }
    xml_.addData(chunk);
    return true;
}

QXmlStreamReader::TokenType XmlPart::next() {
    if (!opened_ || error_ != Error::None) return QXmlStreamReader::Invalid;
    for (;;) {
        const auto t = xml_.readNext();
        if (t == QXmlStreamReader::Invalid) {
            // Not fatal: the parser resumes once more data is added. The very first call takes
            // this path too, as nothing has been fed yet.
            if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                if (feed()) continue;
                if (error_ != Error::None) return QXmlStreamReader::Invalid;
                // Nothing more to read: an empty or cut-off part.
            }
            fail(Error::Malformed);
            return QXmlStreamReader::Invalid;
        }
        // A document type could declare entities that expand without bound.
        if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference) {
            fail(Error::DocumentType);
            return QXmlStreamReader::Invalid;
        }
        return t;
    }
}

#endif

QStringView XmlPart::attr(QLatin1StringView local) const {
    // Iterated as const: a detached copy per look-up would cost more than the parse.
    const QXmlStreamAttributes attrs = xml_.attributes();
    // The first match in document order wins, so with both id and r:id present, "id" gives
    // whichever is written first.
    for (const auto& a : attrs)
        if (a.name() == local) return a.value();
    return {};
}

void XmlPart::skipElement() { readToEnd(false); }

QString XmlPart::elementText() { return readToEnd(true); }

// Must be called right after a StartElement, which the initial depth of 1 stands for. Inside
// <si><t>a</t>b</si> the depth goes 1, 2, 1, 0 and "ab" is collected. If the part breaks off, the
// text so far is returned and error() holds the reason.
QString XmlPart::readToEnd(bool collect) {
    QString out;
    int depth = 1;
    while (depth > 0) {
        const auto t = next();
        if (t == QXmlStreamReader::StartElement)
            ++depth;
        else if (t == QXmlStreamReader::EndElement)
            --depth;
        else if (collect && t == QXmlStreamReader::Characters)
            out += xml_.text();
        else if (t == QXmlStreamReader::Invalid || t == QXmlStreamReader::EndDocument)
            break;
    }
    return out;
}

// From "xl/workbook.xml", the target "../docProps/a%20b.xml" starts with the folder "xl", drops it
// at ".." and gives "docProps/a b.xml".
QString resolveTarget(const QString& sourcePart, const QString& target) {
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    QStringList parts;
    if (!decoded.startsWith(QLatin1Char('/'))) {
        parts = sourcePart.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (!parts.isEmpty()) parts.removeLast();  // the source's own file name
    }
    for (const QString& p : decoded.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".")) continue;
        if (p == QLatin1String("..")) {
            // A ".." at the root is ignored, so the result cannot climb out of the package.
            if (!parts.isEmpty()) parts.removeLast();
            continue;
        }
        parts << p;
    }
    return parts.join(QLatin1Char('/'));
}

QString relsPartOf(const QString& part) {
    // Without a slash the index is -1, which makes the folder empty and the file name the whole
    // part. An empty part gives "_rels/.rels", the relationships of the package itself.
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : part.left(slash + 1);
    return folder + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

QList<Relationship> readRelationships(Package& pkg, const QString& part, Error* error) {
    QList<Relationship> out;
    const QString rels = relsPartOf(part);
    if (!pkg.has(rels)) return out;
    XmlPart x(pkg, rels);
    for (auto t = x.next(); t != QXmlStreamReader::EndDocument && t != QXmlStreamReader::Invalid; t = x.next()) {
        if (t != QXmlStreamReader::StartElement || x.xml().name() != QLatin1String("Relationship")) continue;
        // External targets are addresses outside the archive and would be meaningless as part
        // names. An absent TargetMode compares unequal and so counts as internal.
        if (x.attr(QLatin1String("TargetMode")).compare(QLatin1String("External"), Qt::CaseInsensitive) == 0) continue;
        out.push_back({x.attr(QLatin1String("Id")).toString(), x.attr(QLatin1String("Type")).toString(),
                       resolveTarget(part, x.attr(QLatin1String("Target")).toString())});
    }
    // Written only on failure, so the caller must set it beforehand; relationships read before the
    // failure are still returned.
    if (x.error() != Error::None && error) *error = x.error();
    return out;
}

}  // namespace xlsx::detail
