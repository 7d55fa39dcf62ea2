#pragma once
// XLSX reader: a workbook from bytes, its sheets in workbook order, each sheet's rows of
// cells with their value and text form. Reads what spreadsheet programs write (strict and
// transitional namespaces, any part names) and refuses what could exhaust the machine.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace xlsx {

enum class CellType {
    Empty,    // no value (also a cell that only carries a style)
    Number,   // number() holds it; integer() when written without fraction or exponent
    Text,     // shared, inline or formula text
    Boolean,  // number() is 1 or 0; text "TRUE" or "FALSE"
    Error,    // text such as "#DIV/0!"
    Date,     // a date-styled number: number() is the serial day, text is ISO 8601
};

struct Cell {
    CellType type = CellType::Empty;
    // The value as text: numbers "110", "1100.0", "12.5"; dates "2024-03-05",
    // "2024-03-05T13:30:00" or "13:30:00"; booleans "TRUE"/"FALSE"; "" when empty.
    QString text;
    double number = 0;
    bool integer = false;
    // The formula without its "=", when the cell holds one; text and type are then its
    // cached value (Empty when the file carries none).
    QString formula;

    bool isEmpty() const { return type == CellType::Empty; }
};

// Cells from column A to the row's last cell with a value; gaps are Empty cells.
using Row = QList<Cell>;

struct Sheet {
    QString name;
    // From row 1 to the last row with a value; rows the file leaves out are empty rows.
    QList<Row> rows;
};

// What a workbook may cost to read. Decompressed bytes are counted as they are read, whatever
// the archive's headers claim; a part whose directory already claims more is refused unread.
struct Limits {
    // One part as it unpacks: the sheet of a catalogue of 100,000 materials is about 40 MiB.
    std::int64_t maxPartBytes = 64LL * 1024 * 1024;
    // Every part read, together.
    std::int64_t maxTotalBytes = 128LL * 1024 * 1024;
    // The most a sheet has in spreadsheet programs.
    int maxRows = 1'048'576;
    int maxColumns = 16'384;
    // The characters a cell holds at most in spreadsheet programs; a longer text is refused
    // with its cell, and a shared string is never held past it.
    int maxCellChars = 32'767;
    // Shared strings, in number and in characters all together: they stay in memory while the
    // sheet is read.
    std::int64_t maxSharedStrings = 2'000'000;
    std::int64_t maxSharedChars = 32LL * 1024 * 1024;
    // Entries of the archive's directory: a workbook has a few dozen parts.
    int maxEntries = 10'000;
    // Nesting of XML elements: a sheet's is under ten, and a reader's memory grows with it.
    int maxDepth = 256;
};

enum class Error {
    None,
    NotAWorkbook,  // not a zip archive, or no workbook part in it
    NoSheet,       // the workbook lists no sheet, or the sheet's part is missing
    TooLarge,      // a part, all parts, the shared strings or the directory past their limit
    SheetBounds,   // a row past maxRows or a column past maxColumns
    CellTooLong,   // a cell's text past maxCellChars (errorRow() and errorColumn() tell which)
    TooDeep,       // XML nested past maxDepth
    DocumentType,  // an XML part declares a document type
    Malformed,     // broken XML or a damaged archive entry
};

// Column letters of a column number from 1: 1 gives "A", 28 "AB".
QString columnName(int column);

class Workbook {
public:
    // Reads the package, the workbook, its styles and shared strings; the sheets are read
    // when asked for. Check ok() or error().
    static Workbook open(QByteArray bytes, Limits limits = {});

    bool ok() const { return error_ == Error::None; }
    Error error() const { return error_; }
    bool date1904() const { return date1904_; }
    // In workbook order.
    QStringList sheetNames() const;

    // The sheet at index in workbook order; nullopt (and error() set) when it cannot be read.
    std::optional<Sheet> sheet(qsizetype index);

    // The rows of the sheet at index, in file order, each handed over as soon as it is read
    // with its number (from 1); rows without a value are not handed. onRow returns false to
    // stop there (the read then ends without an error). onProgress, when given, hears the
    // sheet part's bytes read so far and the size its directory gives. False when the sheet
    // cannot be read (error() set).
    using RowSink = std::function<bool(qint64 number, Row&& row)>;
    using ProgressSink = std::function<void(std::int64_t read, std::int64_t total)>;
    bool readRows(qsizetype index, const RowSink& onRow, const ProgressSink& onProgress = {});

    // The cell that a CellTooLong refusal names (both from 1); 0 otherwise.
    qint64 errorRow() const { return errorRow_; }
    int errorColumn() const { return errorColumn_; }

    struct SheetEntry {
        QString name;
        QString part;  // resolved part name, "" when the relationship is missing
    };

private:
    Workbook() = default;

    QByteArray bytes_;
    Limits limits_;
    Error error_ = Error::None;
    std::int64_t readTotal_ = 0;
    bool date1904_ = false;
    QList<SheetEntry> sheets_;
    qint64 errorRow_ = 0;
    int errorColumn_ = 0;
    // Shared strings past maxCellChars are kept as null strings and listed here.
    QStringList sharedStrings_;
    QList<qsizetype> tooLongStrings_;
    QList<bool> dateStyles_;  // by cell style index
};

// The first sheet of the workbook in the bytes; nullopt with *error when unreadable.
std::optional<Sheet> readFirstSheet(const QByteArray& bytes, Error* error = nullptr, Limits limits = {});

// Text forms, shared with callers that build cells themselves.
QString numberText(double value, bool integer);
// The ISO 8601 text of a serial day of the 1900 or the 1904 date system; "" when out of range.
QString serialDateText(double serial, bool date1904);
// Decodes the _xHHHH_ escapes of spreadsheet text (_x005F_ stands for "_").
QString unescapeText(const QString& text);

}  // namespace xlsx
