// The workbook: its part found through the package relationships, its sheets in order,
// styles (which cells hold dates) and shared strings; then one sheet's cells on request.
#include "package.h"
#include "values.h"

#include <charconv>
#include <cmath>

namespace xlsx {

using detail::Package;
using detail::Relationship;
using detail::XmlPart;
using Tok = QXmlStreamReader::TokenType;

namespace {

// QXmlStreamReader reports Invalid once it has met an error, so a token loop stops on broken XML
// as well as at the end of the part. The loops over whole parts look at x.error() afterwards to
// tell the two apart.
bool done(Tok t) { return t == Tok::EndDocument || t == Tok::Invalid; }

// name() leaves out the namespace prefix, so a part that writes its elements as x:sheet is read
// like one that writes sheet.
bool isStart(XmlPart& x, Tok t, QLatin1StringView local) {
    return t == Tok::StartElement && x.xml().name() == local;
}

bool isEnd(XmlPart& x, Tok t, QLatin1StringView local) { return t == Tok::EndElement && x.xml().name() == local; }

// Target of the first relationship whose type ends in the suffix; the start of the type URI may
// differ between files. An empty result means no match, and the callers then try the usual part
// name.
QString byType(const QList<Relationship>& rels, QLatin1StringView suffix) {
    for (const auto& r : rels)
        if (r.type.endsWith(suffix)) return r.target;
    return {};
}

bool truth(QStringView v) { return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }

// Text of an <si> or <is> element: plain or rich runs, phonetic runs left out.
QString richText(XmlPart& x, QLatin1StringView element) {
    QString text;
    // Starts with the reader on the element's start tag and uses up everything to its end tag. Run
    // elements are not skipped, so a <t> inside a run is met by this same loop and the pieces join
    // in document order.
    for (auto t = x.next(); !done(t); t = x.next()) {
        if (isEnd(x, t, element)) break;
        if (t != Tok::StartElement) continue;
        const auto n = x.xml().name();
        if (n == QLatin1String("t"))
            text += x.elementText();
        else if (n == QLatin1String("rPh") || n == QLatin1String("phoneticPr") || n == QLatin1String("rPr"))
            x.skipElement();
    }
    return unescapeText(text);
}

// "B12" → column 2, row 12 (both from 1); 0 for a part that is absent or unreadable.
void parseRef(QStringView ref, qint64& col, qint64& row) {
    col = 0;
    row = 0;
    qsizetype i = 0;
    // Letters count in base 26 without a zero digit: "AB" gives 1 * 26 + 2 = 28. A reference
    // without leading letters leaves the column at 0.
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (col > 1'000'000) return;  // far past any sheet; rejected by the caller
        ++i;
    }
    // A stray character voids the row but keeps the column, so "B1x" gives column 2, row 0. The
    // cut-off in the loop ends long digit strings before the sum can overflow.
    for (; i < ref.size(); ++i) {
        if (!ref[i].isDigit() || ref[i].unicode() >= 128) {
            row = 0;
            return;
        }
        row = row * 10 + (ref[i].unicode() - '0');
        if (row > 100'000'000) return;
    }
}

// Tries a whole number first, then a real, and each must use up the entire text. "12" is an
// integer; "12.0" and "1e3" are reals, because the integer parse stops at the point or the
// exponent. A whole number too large for long long also ends up as a real. On failure out and
// integer are left as they were.
bool parseNumber(QStringView v, double& out, bool& integer) {
    const QByteArray b = v.trimmed().toLatin1();
    const char* s = b.constData();
    const char* e = s + b.size();
    // from_chars does not accept a leading plus sign.
    if (s != e && *s == '+') ++s;
    if (s == e) return false;
    long long i = 0;
    auto ri = std::from_chars(s, e, i);
    if (ri.ec == std::errc() && ri.ptr == e) {
        out = double(i);
        integer = true;
        return true;
    }
    double d = 0;
    auto rd = std::from_chars(s, e, d);
    // from_chars reads "inf" and "nan" as valid reals, so finiteness is tested separately.
    if (rd.ec != std::errc() || rd.ptr != e || !std::isfinite(d)) return false;
    out = d;
    integer = false;
    return true;
}

// What a <c> element holds before its type is applied, since the meaning of the value depends on
// the type, the style and the shared strings. hasValue and hasInline tell an empty element from an
// absent one; style -1 means that the cell names no style and so cannot be dated.
struct RawCell {
    QString type;
    qint64 style = -1;
    QString value;
    QString formula;
    QString inlineText;
    bool hasValue = false;
    bool hasInline = false;
};

// Turns the raw parts into a typed cell. The formula is kept whatever the type, even when there is
// no value, and a missing or unknown type is tried as a number.
Cell makeCell(const RawCell& raw, const QStringList& shared, const QList<bool>& dateStyles, bool date1904) {
    Cell c;
    c.formula = raw.formula;
    const QString& t = raw.type;
    if (t == QLatin1String("inlineStr")) {
        if (raw.hasInline) {
            c.type = CellType::Text;
            c.text = raw.inlineText;
        }
        return c;
    }
    if (!raw.hasValue) return c;
    if (t == QLatin1String("s")) {
        bool ok = false;
        const qint64 i = QStringView(raw.value).trimmed().toLongLong(&ok);
        c.type = CellType::Text;
        // An index that is unreadable or out of range still yields a Text cell, with empty text.
        if (ok && i >= 0 && i < shared.size()) c.text = shared[i];
    } else if (t == QLatin1String("str")) {
        c.type = CellType::Text;
        c.text = unescapeText(raw.value);
    } else if (t == QLatin1String("b")) {
        c.type = CellType::Boolean;
        const bool v = QStringView(raw.value).trimmed() != QLatin1String("0") && !raw.value.trimmed().isEmpty();
        c.number = v ? 1 : 0;
        c.text = v ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    } else if (t == QLatin1String("e")) {
        c.type = CellType::Error;
        c.text = raw.value;
    } else if (t == QLatin1String("d")) {
        c.type = CellType::Date;
        c.text = raw.value.trimmed();
    } else {
        double n = 0;
        bool integer = false;
        if (!parseNumber(raw.value, n, integer)) {
            // Not a number after all: keep what the file says.
            c.type = CellType::Text;
            c.text = raw.value;
            return c;
        }
        // Set before the date check, so a cell shown as a date keeps its serial number too.
        c.number = n;
        c.integer = integer;
        const bool dated = raw.style >= 0 && raw.style < dateStyles.size() && dateStyles[raw.style];
        // An empty text from serialDateText means that the number has no date form; the cell then
        // stays a plain number despite its style.
        const QString date = dated ? serialDateText(n, date1904) : QString();
        if (!date.isEmpty()) {
            c.type = CellType::Date;
            c.text = date;
        } else {
            c.type = CellType::Number;
            c.text = numberText(n, integer);
        }
    }
    return c;
}

}  // namespace

// Reads in the order the parts depend on each other: package relationships, workbook part, its own
// relationships, then styles and shared strings. A Workbook comes back in every case, and a
// failure is told by its error_. Cells are left for sheet(), which needs the date styles and
// strings collected here.
Workbook Workbook::open(QByteArray bytes, Limits limits) {
    Workbook wb;
    wb.bytes_ = std::move(bytes);
    wb.limits_ = limits;
    Package pkg(wb.bytes_, wb.limits_, wb.readTotal_);
    if (!pkg.ok()) {
        wb.error_ = Error::NotAWorkbook;
        return wb;
    }
    Error err = Error::None;
    auto fail = [&wb](Error e) {
        wb.error_ = e;
        return wb;
    };

    QString workbookPart = byType(detail::readRelationships(pkg, QString(), &err), QLatin1String("/officeDocument"));
    if (err != Error::None) return fail(err);
    if (workbookPart.isEmpty() && pkg.has(QStringLiteral("xl/workbook.xml"))) workbookPart = QStringLiteral("xl/workbook.xml");
    if (workbookPart.isEmpty() || !pkg.has(workbookPart)) return fail(Error::NotAWorkbook);

    const QList<Relationship> rels = detail::readRelationships(pkg, workbookPart, &err);
    if (err != Error::None) return fail(err);
    // "xl/workbook.xml" gives "xl/". Without a slash lastIndexOf returns -1, so the folder is
    // empty and names are looked up at the root.
    const QString folder = workbookPart.left(workbookPart.lastIndexOf(QLatin1Char('/')) + 1);
    auto partOf = [&](QLatin1StringView type, const char* usual) {
        QString p = byType(rels, type);
        if (p.isEmpty() && pkg.has(folder + QLatin1String(usual))) p = folder + QLatin1String(usual);
        // Empty when the part is not in the package, which makes styles and shared strings
        // optional. The usual name is tried when no relationship matches, not when the matching
        // one points to an absent part.
        return pkg.has(p) ? p : QString();
    };

    {
        XmlPart x(pkg, workbookPart);
        for (auto t = x.next(); !done(t); t = x.next()) {
            if (isStart(x, t, QLatin1String("workbookPr"))) {
                wb.date1904_ = truth(x.attr(QLatin1String("date1904")));
            } else if (isStart(x, t, QLatin1String("sheet"))) {
                const QString id = x.attr(QLatin1String("id")).toString();
                QString part;
                for (const auto& r : rels)
                    if (r.id == id) part = r.target;
                // A sheet whose relationship is not found is still listed, with an empty part, so
                // names and indexes keep the workbook's order; sheet() answers NoSheet for it.
                wb.sheets_.push_back({unescapeText(x.attr(QLatin1String("name")).toString()), part});
            }
        }
        if (x.error() != Error::None) return fail(x.error());
    }

    if (const QString styles = partOf(QLatin1String("/styles"), "styles.xml"); !styles.isEmpty()) {
        XmlPart x(pkg, styles);
        QHash<int, bool> customDates;
        // <xf> elements can also stand in other lists of the styles part, but a cell's style
        // number counts those in cellXfs.
        bool inCellXfs = false;
        for (auto t = x.next(); !done(t); t = x.next()) {
            if (isStart(x, t, QLatin1String("numFmt"))) {
                customDates.insert(x.attr(QLatin1String("numFmtId")).toInt(),
                                   detail::isDateFormatCode(x.attr(QLatin1String("formatCode")).toString()));
            } else if (isStart(x, t, QLatin1String("cellXfs"))) {
                inCellXfs = true;
            } else if (isEnd(x, t, QLatin1String("cellXfs"))) {
                inCellXfs = false;
            } else if (inCellXfs && isStart(x, t, QLatin1String("xf"))) {
                const int id = x.attr(QLatin1String("numFmtId")).toInt();
                // The position in dateStyles_ is the style number, so every cellXfs entry must add
                // exactly one value. A format defined in the file wins over the built-in meaning
                // of the same id. Each entry is resolved at once, so the numFmt elements have to
                // come before it.
                wb.dateStyles_.push_back(customDates.contains(id) ? customDates.value(id) : detail::isBuiltinDateFormat(id));
                x.skipElement();
            }
        }
        if (x.error() != Error::None) return fail(x.error());
    }

    if (const QString strings = partOf(QLatin1String("/sharedStrings"), "sharedStrings.xml"); !strings.isEmpty()) {
        XmlPart x(pkg, strings);
        // Cells refer to strings by position, so an empty <si> must add an entry too.
        for (auto t = x.next(); !done(t); t = x.next())
            if (isStart(x, t, QLatin1String("si"))) wb.sharedStrings_.push_back(richText(x, QLatin1String("si")));
        if (x.error() != Error::None) return fail(x.error());
    }
    return wb;
}

QStringList Workbook::sheetNames() const {
    QStringList n;
    for (const auto& s : sheets_) n << s.name;
    return n;
}

// Reads the sheet's part anew on each call. On failure the reason goes to error_ and the result is
// empty, even if some rows had already been read.
std::optional<Sheet> Workbook::sheet(qsizetype index) {
    if (!ok()) return std::nullopt;
    if (index < 0 || index >= sheets_.size()) {
        error_ = Error::NoSheet;
        return std::nullopt;
    }
    Package pkg(bytes_, limits_, readTotal_);
    const QString part = sheets_[index].part;
    if (!pkg.ok() || part.isEmpty() || !pkg.has(part)) {
        error_ = Error::NoSheet;
        return std::nullopt;
    }

    Sheet sheet;
    sheet.name = sheets_[index].name;
    XmlPart x(pkg, part);
    qint64 rowNo = 0;  // from 1
    qint64 colNo = 0;
    qsizetype lastFilled = -1;
    bool inData = false;
    for (auto t = x.next(); !done(t); t = x.next()) {
        if (t == Tok::EndElement && x.xml().name() == QLatin1String("sheetData")) inData = false;
        if (t != Tok::StartElement) continue;
        const auto name = x.xml().name();
        if (name == QLatin1String("sheetData")) {
            inData = true;
            continue;
        }
        if (!inData) continue;
        if (name == QLatin1String("row")) {
            const QStringView r = x.attr(QLatin1String("r"));
            bool ok = false;
            const qint64 n = r.isEmpty() ? 0 : r.toLongLong(&ok);
            // A row without a usable number follows the one before it: after row 5 comes 6. The
            // count starts at 0, so a first row without a number is row 1.
            rowNo = ok && n > 0 ? n : rowNo + 1;
            colNo = 0;
            if (rowNo > limits_.maxRows) x.fail(Error::TooLarge);
            continue;
        }
        if (name != QLatin1String("c")) {
            x.skipElement();
            continue;
        }
        RawCell raw;
        raw.type = x.attr(QLatin1String("t")).toString();
        if (const QStringView s = x.attr(QLatin1String("s")); !s.isEmpty()) raw.style = s.toLongLong();
        qint64 col = 0;
        qint64 refRow = 0;
        parseRef(x.attr(QLatin1String("r")), col, refRow);
        // The column comes from the reference when it has one, otherwise from the previous cell.
        // The row part of the reference is not used inside a numbered row.
        colNo = col > 0 ? col : colNo + 1;
        if (rowNo == 0) rowNo = refRow > 0 ? refRow : 1;  // a cell outside any row element
        // Checked before the row is resized, so a far-off column reference does not make the row
        // grow.
        if (colNo > limits_.maxColumns) {
            x.fail(Error::TooLarge);
            break;
        }
        for (auto u = x.next(); !done(u); u = x.next()) {
            if (isEnd(x, u, QLatin1String("c"))) break;
            if (u != Tok::StartElement) continue;
            const auto child = x.xml().name();
            if (child == QLatin1String("v")) {
                raw.value = x.elementText();
                raw.hasValue = true;
            } else if (child == QLatin1String("f")) {
                raw.formula = x.elementText();
            } else if (child == QLatin1String("is")) {
                raw.inlineText = richText(x, QLatin1String("is"));
                raw.hasInline = true;
            } else {
                x.skipElement();
            }
        }
        Cell cell = makeCell(raw, sharedStrings_, dateStyles_, date1904_);
        // Dropped cells have already moved colNo on, so a following cell without a reference still
        // gets its right column.
        if (cell.isEmpty()) continue;
        const qsizetype ri = rowNo - 1;
        // Gaps become empty rows and cells: a lone B12 gives 12 rows, the last with two cells.
        if (ri >= sheet.rows.size()) sheet.rows.resize(ri + 1);
        Row& row = sheet.rows[ri];
        if (colNo > row.size()) row.resize(colNo);
        row[colNo - 1] = std::move(cell);
        // Rows may come out of order, so the highest index is kept, not the latest.
        lastFilled = std::max(lastFilled, ri);
    }
    if (x.error() != Error::None) {
        error_ = x.error();
        return std::nullopt;
    }
    // With no filled cell lastFilled is still -1, which leaves zero rows.
    sheet.rows.resize(lastFilled + 1);
    return sheet;
}

std::optional<Sheet> readFirstSheet(const QByteArray& bytes, Error* error, Limits limits) {
    Workbook wb = Workbook::open(bytes, limits);
    std::optional<Sheet> s;
    // Handled before sheet(0) so that a workbook without sheets reports NoSheet. If open failed,
    // sheet(0) returns nothing and the error from open is passed on. The error pointer may be
    // null.
    if (wb.ok() && wb.sheetNames().isEmpty()) {
        if (error) *error = Error::NoSheet;
        return s;
    }
    s = wb.sheet(0);
    if (error) *error = wb.error();
    return s;
}

}  // namespace xlsx
