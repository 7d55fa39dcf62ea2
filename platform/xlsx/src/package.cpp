/*
 * Finds the parts of a zipped workbook by a folded name and turns them into XML tokens, unpacking
 * chunk by chunk. Tokens are pulled: next() asks the parser, and when that runs dry, feed()
 * unpacks another chunk, counts it against the limits and hands it over. Skipping, collecting text
 * and reading relationships all go through next(), so the limits hold for content that is thrown
 * away too. The byte total is a reference shared by the parts of a package, so they draw on one
 * budget.
 */
#include "package.h"

#include <QUrl>

namespace xlsx::detail {

namespace {
// Bytes asked of the zip reader at a time. The limits are checked after each chunk, so this also
// bounds how far a part runs past them.
constexpr qint64 kChunk = 256 * 1024;

// Both the index and the look-ups use this form: "/xl/Workbook.xml" and "xl/workbook.xml" are one
// key.
QString normalName(const QString& name) {
    QString n = name;
    while (n.startsWith(QLatin1Char('/'))) n.remove(0, 1);
    return n.toLower();
}
}  // namespace

// limits and readTotal are kept as references and must outlive the package. After an error the
// index stays empty, so has() finds nothing.
Package::Package(const QByteArray& bytes, const Limits& limits, std::int64_t& readTotal)
    : zip_(bytes, limits.maxEntries), limits_(limits), readTotal_(readTotal) {
    switch (zip_.state()) {
    case ZipArchive::State::Ok: break;
    case ZipArchive::State::TooManyEntries: error_ = Error::TooLarge; return;
    case ZipArchive::State::NotAZip: error_ = Error::NotAWorkbook; return;
    }
    const QList<ZipEntry>& entries = zip_.entries();
    names_.reserve(entries.size());
    // Of entries whose names fold to the same key, the last one wins.
    for (qsizetype i = 0; i < entries.size(); ++i) names_.insert(normalName(entries[i].name), i);
}

bool Package::has(const QString& part) const { return names_.contains(normalName(part)); }

QString Package::storedName(const QString& part) const {
    const ZipEntry* e = entry(part);
    return e ? e->name : QString();
}

const ZipEntry* Package::entry(const QString& part) const {
    const auto it = names_.constFind(normalName(part));
    return it == names_.constEnd() ? nullptr : &zip_.entries()[*it];
}

XmlPart::XmlPart(Package& pkg, const QString& part) : pkg_(pkg) {
    xml_.setNamespaceProcessing(true);
    const ZipEntry* e = pkg.entry(part);
    // An absent part leaves error() at None while next() gives Invalid; only opened() tells it
    // from a failure.
    if (!e) return;
    size_ = e->size;
    opened_ = true;
    // What the directory claims is enough to refuse it; what it does not claim is counted.
    if (e->size > pkg.limits().maxPartBytes || pkg.readTotal() + e->size > pkg.limits().maxTotalBytes) {
        fail(Error::TooLarge);
        return;
    }
    file_ = std::make_unique<ZipReader>(pkg.archive(), *e);
    if (!file_->ok()) fail(Error::Malformed);
}

XmlPart::~XmlPart() = default;

// The first error stays, so a later consequence can't hide the cause.
void XmlPart::fail(Error e) {
    if (error_ == Error::None) error_ = e;
    atEnd_ = true;
}

bool XmlPart::feed() {
    if (atEnd_ || !file_) return false;
    const QByteArray chunk = file_->read(kChunk);
    if (chunk.isEmpty()) {
        atEnd_ = true;
        // A damaged entry, or one whose size or checksum does not match what came out.
        if (file_->failed()) fail(Error::Malformed);
        return false;
    }
    partBytes_ += chunk.size();
    pkg_.readTotal() += chunk.size();
    if (partBytes_ > pkg_.limits().maxPartBytes || pkg_.readTotal() > pkg_.limits().maxTotalBytes) {
        fail(Error::TooLarge);
        return false;
    }
    xml_.addData(chunk);
    return true;
}

QXmlStreamReader::TokenType XmlPart::next() {
    // Once an error is set, each further call ends here, so callers' loops stop.
    if (!opened_ || error_ != Error::None) return QXmlStreamReader::Invalid;
    for (;;) {
        const auto t = xml_.readNext();
        if (t == QXmlStreamReader::Invalid) {
            // The parser starts without data and reports this whenever its input runs out; it
            // resumes after addData().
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
        // With maxDepth 256, the 257th open element is refused.
        if (t == QXmlStreamReader::StartElement && ++depth_ > pkg_.limits().maxDepth) {
            fail(Error::TooDeep);
            return QXmlStreamReader::Invalid;
        }
        if (t == QXmlStreamReader::EndElement) --depth_;
        return t;
    }
}

// Gives a view, null when the attribute is absent; copy it with toString() before moving to the
// next token.
QStringView XmlPart::attr(QLatin1StringView local) const {
    // Iterated as const: a detached copy per look-up would cost more than the parse.
    const QXmlStreamAttributes attrs = xml_.attributes();
    for (const auto& a : attrs)
        if (a.name() == local) return a.value();
    return {};
}

void XmlPart::skipElement() { readToEnd(false, 0, nullptr); }

QString XmlPart::elementText(qsizetype max, bool* cut) { return readToEnd(true, max, cut); }

// The caller has already taken the start element, hence depth 1. Text of nested elements is
// collected as well. A broken stream returns what was gathered, so check error() afterwards.
QString XmlPart::readToEnd(bool collect, qsizetype max, bool* cut) {
    QString out;
    int depth = 1;
    while (depth > 0) {
        const auto t = next();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
        } else if (t == QXmlStreamReader::EndElement) {
            --depth;
        } else if (collect && t == QXmlStreamReader::Characters) {
            const QStringView text = xml_.text();
            if (max < 0 || out.size() + text.size() <= max) {
                out += text;
            } else {
                // With max 5, "abc" then "defg" gives "abcde". Reading goes on to the end element
                // so the caller resumes after it. *cut is never cleared here.
                out += text.left(max - out.size());
                if (cut) *cut = true;
            }
        } else if (t == QXmlStreamReader::Invalid || t == QXmlStreamReader::EndDocument) {
            break;
        }
    }
    return out;
}

// "../media/a.png" held by "xl/drawings/d.xml" gives "xl/media/a.png".
QString resolveTarget(const QString& sourcePart, const QString& target) {
    // Decoded before splitting, so escaped slashes and dots count as path syntax.
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    QStringList parts;
    if (!decoded.startsWith(QLatin1Char('/'))) {
        parts = sourcePart.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (!parts.isEmpty()) parts.removeLast();  // the source's own file name
    }
    for (const QString& p : decoded.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".")) continue;
        if (p == QLatin1String("..")) {
            // At the root there is nothing left to drop, so surplus ".." are ignored.
            if (!parts.isEmpty()) parts.removeLast();
            continue;
        }
        parts << p;
    }
    return parts.join(QLatin1Char('/'));
}

// An empty part name gives "_rels/.rels", the relationships of the package itself.
QString relsPartOf(const QString& part) {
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
        // External targets lie outside the package and must not be resolved to part names; a
        // missing TargetMode counts as internal.
        if (x.attr(QLatin1String("TargetMode")).compare(QLatin1String("External"), Qt::CaseInsensitive) == 0) continue;
        out.push_back({x.attr(QLatin1String("Id")).toString(), x.attr(QLatin1String("Type")).toString(),
                       resolveTarget(part, x.attr(QLatin1String("Target")).toString())});
    }
    // Written only on failure, so the caller sets it beforehand; relationships read before the
    // failure are still returned.
    if (x.error() != Error::None && error) *error = x.error();
    return out;
}

}  // namespace xlsx::detail
