// The workbook: its part found through the package relationships, its sheets in order,
// styles (which cells hold dates) and shared strings; then one sheet's cells on request.
#include "package.h"
#include "values.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace xlsx {

using detail::Package;
using detail::Relationship;
using detail::XmlPart;
using Tok = QXmlStreamReader::TokenType;

namespace {

// QXmlStreamReader gives Invalid after an error, so a loop that ends on this may have stopped
// early; x.error() has to be checked after it.
bool done(Tok t) { return t == Tok::EndDocument || t == Tok::Invalid; }

bool isStart(XmlPart& x, Tok t, QLatin1StringView local) {
    return t == Tok::StartElement && x.xml().name() == local;
}

bool isEnd(XmlPart& x, Tok t, QLatin1StringView local) { return t == Tok::EndElement && x.xml().name() == local; }

// Compares just the end of the type, because the transitional and strict forms of the format put
// different prefixes before the same last word. The first match wins.
QString byType(const QList<Relationship>& rels, QLatin1StringView suffix) {
    for (const auto& r : rels)
        if (r.type.endsWith(suffix)) return r.target;
    return {};
}

bool truth(QStringView v) { return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }

// Every _xHHHH_ escape stands for one character: text read up to this many characters of the
// file is enough to tell whether it unescapes past max.
qsizetype rawRoom(int max) { return 7 * (qsizetype(max) + 1); }

// A cell's text as the file writes it, unescaped; *tooLong (and a null text) when it holds
// more than max characters. Past that nothing more is kept.
QString boundedText(QString raw, bool cut, int max, bool* tooLong) {
    QString text = cut ? QString() : unescapeText(raw);
    if (cut || text.size() > max) {
        *tooLong = true;
        return {};
    }
    return text;
}

// Text of an <si> or <is> element: plain or rich runs, phonetic runs left out.
QString richText(XmlPart& x, QLatin1StringView element, int max, bool* tooLong) {
    // Reads on from the element's start tag through its end tag. A run element is not skipped, so
    // the loop goes down into it and joins the text of each t it meets; with max 10 the raw
    // allowance for all of them together is 77 characters.
    QString text;
    bool cut = false;
    for (auto t = x.next(); !done(t); t = x.next()) {
        if (isEnd(x, t, element)) break;
        if (t != Tok::StartElement) continue;
        const auto n = x.xml().name();
        if (n == QLatin1String("t")) {
            const qsizetype room = cut ? 0 : rawRoom(max) - text.size();
            text += x.elementText(room, &cut);
        } else if (n == QLatin1String("rPh") || n == QLatin1String("phoneticPr") || n == QLatin1String("rPr")) {
            // A phonetic run has t elements of its own; without this skip its reading would be
            // joined to the cell's text.
            x.skipElement();
        }
    }
    return boundedText(std::move(text), cut, max, tooLong);
}

// "B12" → column 2, row 12 (both from 1); 0 for a part that is absent or unreadable.
void parseRef(QStringView ref, qint64& col, qint64& row) {
    // Letters count in base 26 with A as 1 and no zero: "AB12" gives 1, then 1 * 26 + 2 = 28, and
    // row 12. The cut-offs on both numbers stop the loops long before 64 bits could overflow.
    col = 0;
    row = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (col > 1'000'000) return;  // far past any sheet; rejected by the caller
        ++i;
    }
    for (; i < ref.size(); ++i) {
        if (!ref[i].isDigit() || ref[i].unicode() >= 128) {
            row = 0;
            return;
        }
        row = row * 10 + (ref[i].unicode() - '0');
        if (row > 100'000'000) return;
    }
}

// Tries a whole integer first, then a double, and either must use up all the text. "42" sets
// integer; "42.0" and "1e3" stop the first try early and come out as doubles, as does an integer
// too large for long long. On false neither output is written. from_chars takes no leading plus,
// hence the step over it.
bool parseNumber(QStringView v, double& out, bool& integer) {
    const QByteArray b = v.trimmed().toLatin1();
    const char* s = b.constData();
    const char* e = s + b.size();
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
    if (rd.ec != std::errc() || rd.ptr != e || !std::isfinite(d)) return false;
    out = d;
    integer = false;
    return true;
}

// What one c element holds, gathered before it is interpreted: the meaning of value depends on
// type, and the children are taken in whatever order they come. A style of -1 means no s
// attribute; it fails the range check in makeCell, so the number isn't shown as a date.
struct RawCell {
    QString type;
    qint64 style = -1;
    QString value;
    QString formula;
    QString inlineText;
    bool hasValue = false;
    bool hasInline = false;
    bool tooLong = false;
};

// The cell of raw; *tooLong when it names a shared string past the cell limit.
Cell makeCell(const RawCell& raw, const QStringList& shared, const QList<qsizetype>& tooLongShared,
              const QList<bool>& dateStyles, bool date1904, bool* tooLong) {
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
        if (ok && i >= 0 && i < shared.size()) {
            c.text = shared[i];
            // Null alone doesn't prove the string was refused, so its index is looked up.
            // binary_search needs the list in ascending order, which open keeps by adding indexes
            // as the string list grows.
            if (c.text.isNull() && std::binary_search(tooLongShared.begin(), tooLongShared.end(), qsizetype(i)))
                *tooLong = true;
        }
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
        c.number = n;
        c.integer = integer;
        const bool dated = raw.style >= 0 && raw.style < dateStyles.size() && dateStyles[raw.style];
        // c.number keeps the serial even when the cell becomes a date. An empty text from
        // serialDateText sends the cell to the plain number branch, so a date style alone doesn't
        // make it a date.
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

// Failures are reported through error_ in the returned workbook. The order matters: the package's
// relationships lead to the workbook part, whose own relationships lead to sheets, styles and
// strings. The sheets are just listed here; readRows parses them later from bytes_, which is why
// the workbook keeps the bytes.
Workbook Workbook::open(QByteArray bytes, Limits limits) {
    Workbook wb;
    wb.bytes_ = std::move(bytes);
    wb.limits_ = limits;
    Package pkg(wb.bytes_, wb.limits_, wb.readTotal_);
    if (!pkg.ok()) {
        wb.error_ = pkg.error();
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
    const QString folder = workbookPart.left(workbookPart.lastIndexOf(QLatin1Char('/')) + 1);
    // A relationship wins over the usual file name, which is tried only when there is none. An
    // empty result means the part is absent, and the blocks below then skip it: styles and shared
    // strings are optional.
    auto partOf = [&](QLatin1StringView type, const char* usual) {
        QString p = byType(rels, type);
        if (p.isEmpty() && pkg.has(folder + QLatin1String(usual))) p = folder + QLatin1String(usual);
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
                // A sheet whose relationship isn't found is still listed, with an empty part, so
                // that indexes keep matching the file's order; readRows answers NoSheet for it.
                wb.sheets_.push_back({unescapeText(x.attr(QLatin1String("name")).toString()), part});
            }
        }
        if (x.error() != Error::None) return fail(x.error());
    }

    if (const QString styles = partOf(QLatin1String("/styles"), "styles.xml"); !styles.isEmpty()) {
        XmlPart x(pkg, styles);
        // Filled from numFmt before the xf entries look ids up, which works in one pass because
        // the schema puts numFmts ahead of cellXfs.
        QHash<int, bool> customDates;
        // cellStyleXfs holds xf elements too. Counting those would shift dateStyles_, whose
        // positions must equal the style indexes that cells carry.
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
                wb.dateStyles_.push_back(customDates.contains(id) ? customDates.value(id) : detail::isBuiltinDateFormat(id));
                x.skipElement();
            }
        }
        if (x.error() != Error::None) return fail(x.error());
    }

    if (const QString strings = partOf(QLatin1String("/sharedStrings"), "sharedStrings.xml"); !strings.isEmpty()) {
        XmlPart x(pkg, strings);
        std::int64_t chars = 0;
        for (auto t = x.next(); !done(t); t = x.next()) {
            if (!isStart(x, t, QLatin1String("si"))) continue;
            bool tooLong = false;
            QString text = richText(x, QLatin1String("si"), wb.limits_.maxCellChars, &tooLong);
            // Kept as a null string: only a cell that uses it is refused.
            if (tooLong) wb.tooLongStrings_.push_back(wb.sharedStrings_.size());
            chars += text.size();
            wb.sharedStrings_.push_back(std::move(text));
            if (wb.sharedStrings_.size() > wb.limits_.maxSharedStrings || chars > wb.limits_.maxSharedChars) {
                x.fail(Error::TooLarge);
                break;
            }
        }
        if (x.error() != Error::None) return fail(x.error());
    }
    return wb;
}

QStringList Workbook::sheetNames() const {
    QStringList n;
    for (const auto& s : sheets_) n << s.name;
    return n;
}

std::optional<Sheet> Workbook::sheet(qsizetype index) {
    Sheet sheet;
    const bool read = readRows(index, [&sheet](qint64 number, Row&& row) {
        const qsizetype ri = qsizetype(number - 1);
        if (ri >= sheet.rows.size()) sheet.rows.resize(ri + 1);
        Row& into = sheet.rows[ri];
        // A row the file lists twice: its later cells join the earlier ones.
        if (into.isEmpty()) {
            into = std::move(row);
        } else {
            if (row.size() > into.size()) into.resize(row.size());
            for (qsizetype c = 0; c < row.size(); ++c)
                if (!row[c].isEmpty()) into[c] = std::move(row[c]);
        }
        return true;
    });
    if (!read) return std::nullopt;
    sheet.name = sheets_[index].name;
    return sheet;
}

// Streams the sheet: cells gather in row, and flush hands it on when the row ends or a cell of
// another row turns up. The sink may get the same number twice, or numbers out of order, if the
// file lists rows that way; sheet() merges them. Rows passed on before an error aren't taken back,
// so a caller has to discard them when this returns false. Stopping at the sink's request counts
// as success.
bool Workbook::readRows(qsizetype index, const RowSink& onRow, const ProgressSink& onProgress) {
    if (!ok()) return false;
    if (index < 0 || index >= sheets_.size()) {
        error_ = Error::NoSheet;
        return false;
    }
    Package pkg(bytes_, limits_, readTotal_);
    const QString part = sheets_[index].part;
    if (!pkg.ok() || part.isEmpty() || !pkg.has(part)) {
        error_ = Error::NoSheet;
        return false;
    }

    XmlPart x(pkg, part);
    qint64 rowNo = 0;  // from 1
    qint64 colNo = 0;
    Row row;           // the cells of rowNo so far
    qint64 rowOf = 0;  // the row they belong to
    bool stopped = false;
    // Hands on the row being gathered; false when the caller wants no more.
    auto flush = [&]() {
        if (rowOf > 0 && !row.isEmpty() && !onRow(rowOf, std::move(row))) stopped = true;
        row = Row();
        rowOf = 0;
        return !stopped;
    };
    auto refuseCell = [&](qint64 r, qint64 c) {
        errorRow_ = r;
        errorColumn_ = int(c);
        x.fail(Error::CellTooLong);
    };
    std::int64_t told = -1;
    bool inData = false;
    const qsizetype raw = rawRoom(limits_.maxCellChars);
    for (auto t = x.next(); !done(t) && !stopped; t = x.next()) {
        if (onProgress && x.bytesRead() != told) onProgress(told = x.bytesRead(), x.size());
        if (t == Tok::EndElement && x.xml().name() == QLatin1String("sheetData")) inData = false;
        if (t == Tok::EndElement && x.xml().name() == QLatin1String("row")) flush();
        if (t != Tok::StartElement) continue;
        const auto name = x.xml().name();
        if (name == QLatin1String("sheetData")) {
            inData = true;
            continue;
        }
        if (!inData) continue;
        if (name == QLatin1String("row")) {
            if (!flush()) break;
            const QStringView r = x.attr(QLatin1String("r"));
            bool ok = false;
            const qint64 n = r.isEmpty() ? 0 : r.toLongLong(&ok);
            rowNo = ok && n > 0 ? n : rowNo + 1;
            colNo = 0;
            if (rowNo > limits_.maxRows) x.fail(Error::SheetBounds);
            continue;
        }
        if (name != QLatin1String("c")) {
            x.skipElement();
            continue;
        }
        RawCell rc;
        rc.type = x.attr(QLatin1String("t")).toString();
        if (const QStringView s = x.attr(QLatin1String("s")); !s.isEmpty()) rc.style = s.toLongLong();
        qint64 col = 0;
        qint64 refRow = 0;
        parseRef(x.attr(QLatin1String("r")), col, refRow);
        // A cell without a reference follows the last one, so after C5 the next is column 4. Rows
        // without a number continue in the same way.
        colNo = col > 0 ? col : colNo + 1;
        if (rowNo == 0) rowNo = refRow > 0 ? refRow : 1;  // a cell outside any row element
        // Has to come before row.resize(colNo) below, so that a wild reference can't ask for a
        // huge row.
        if (colNo > limits_.maxColumns || rowNo > limits_.maxRows) {
            x.fail(Error::SheetBounds);
            break;
        }
        for (auto u = x.next(); !done(u); u = x.next()) {
            if (isEnd(x, u, QLatin1String("c"))) break;
            if (u != Tok::StartElement) continue;
            const auto child = x.xml().name();
            bool cut = false;
            if (child == QLatin1String("v")) {
                rc.value = x.elementText(raw, &cut);
                rc.hasValue = true;
            } else if (child == QLatin1String("f")) {
                rc.formula = x.elementText(raw, &cut);
            } else if (child == QLatin1String("is")) {
                rc.inlineText = richText(x, QLatin1String("is"), limits_.maxCellChars, &rc.tooLong);
                rc.hasInline = true;
            } else {
                x.skipElement();
            }
            // cut starts afresh for each child, so it is gathered in rc.tooLong; otherwise a short
            // v after an oversized f would hide it.
            if (cut) rc.tooLong = true;
        }
        bool tooLong = rc.tooLong;
        Cell cell = makeCell(rc, sharedStrings_, tooLongStrings_, dateStyles_, date1904_, &tooLong);
        // The raw allowance is wider than the limit, so a value that wasn't cut can still be too
        // long once interpreted.
        if (tooLong || cell.text.size() > limits_.maxCellChars || cell.formula.size() > limits_.maxCellChars) {
            refuseCell(rowNo, colNo);
            break;
        }
        if (cell.isEmpty()) continue;
        if (rowOf != rowNo && !flush()) break;
        rowOf = rowNo;
        if (colNo > row.size()) row.resize(colNo);
        row[colNo - 1] = std::move(cell);
    }
    if (x.error() != Error::None) {
        error_ = x.error();
        return false;
    }
    // Cells outside any row element have no end tag to trigger a flush, so the last of them go out
    // here.
    if (!stopped) flush();
    return true;
}

QString columnName(int column) {
    QString name;
    // Inverse of the letter part of parseRef: 28 gives B from 27 % 26 = 1, then 27 / 26 = 1 gives
    // A, so "AB". The -1 is needed because no letter stands for zero. Zero or less gives an empty
    // name.
    for (int c = column; c > 0; c = (c - 1) / 26) name.prepend(QChar(char16_t('A' + (c - 1) % 26)));
    return name;
}

std::optional<Sheet> readFirstSheet(const QByteArray& bytes, Error* error, Limits limits) {
    Workbook wb = Workbook::open(bytes, limits);
    std::optional<Sheet> s;
    if (wb.ok() && wb.sheetNames().isEmpty()) {
        if (error) *error = Error::NoSheet;
        return s;
    }
    // If open failed, readRows sees that through ok() and returns at once, so the error reported
    // is the one from open.
    s = wb.sheet(0);
    if (error) *error = wb.error();
    return s;
}

}  // namespace xlsx
