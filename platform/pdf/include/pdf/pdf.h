#pragma once
// PDF documents built from a tree of layout blocks. One unit is one PDF point
// (1/72 inch) everywhere: page sizes, margins, font sizes, gaps and rules.
//
// A document is a list of single pages and paginated flows. A single page lays out
// one block inside its margins; a flow stacks its blocks from the top and moves to a
// new page between blocks when the next one does not fit. A block taller than a
// whole page is split where it can be (between a column's children, a table's rows
// or a text's lines), else it is clipped at the page's foot. One text is never taller
// than a page: what would go past is cut with "…".
//
// Text is in the Helvetica family; on machines without it, a face with the same
// metrics (Liberation Sans, Arial) stands in and is embedded, so text extracts.
#include <QByteArray>
#include <QColor>
#include <QString>

#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace pdf {

struct Margins {
    double left = 0, top = 0, right = 0, bottom = 0;
    static Margins all(double v) { return {v, v, v, v}; }
    static Margins symmetric(double horizontal, double vertical) {
        return {horizontal, vertical, horizontal, vertical};
    }
    bool operator==(const Margins&) const = default;
};

// A page size in points with the margins the content keeps from its edges.
struct PageFormat {
    double width = 612, height = 792;
    Margins margins;

    static PageFormat letter(double margin = 0) { return {612, 792, Margins::all(margin)}; }
    static PageFormat letterLandscape(double margin = 0) {
        return {792, 612, Margins::all(margin)};
    }
    static PageFormat custom(double w, double h, double margin = 0) {
        return {w, h, Margins::all(margin)};
    }
    PageFormat withMargins(Margins m) const { return {width, height, m}; }
    double contentWidth() const { return width - margins.left - margins.right; }
    double contentHeight() const { return height - margins.top - margins.bottom; }
    bool landscape() const { return width > height; }
    bool operator==(const PageFormat&) const = default;
};

enum class Align { Left, Center, Right, Justify };
// How a child sits across a column (horizontally) or a row (vertically).
enum class Cross { Stretch, Start, Center, End };

// The family "Helvetica" in one of its four faces.
struct TextStyle {
    double size = 12;
    bool bold = false;
    bool italic = false;
    double letterSpacing = 0;  // points added after every character
    QColor color = QColor(0, 0, 0);
    double lineHeight = 1.0;   // multiple of the font's own line height
    // The most lines the text takes (0: as many as the page holds); a text cut short ends
    // with "…".
    int maxLines = 0;

    TextStyle& withSize(double v) { size = v; return *this; }
    TextStyle& withMaxLines(int v) { maxLines = v; return *this; }
    TextStyle& withBold(bool v = true) { bold = v; return *this; }
    TextStyle& withItalic(bool v = true) { italic = v; return *this; }
    TextStyle& withSpacing(double v) { letterSpacing = v; return *this; }
    TextStyle& withColor(QColor v) { color = v; return *this; }
};
inline TextStyle style(double size, bool bold = false, bool italic = false) {
    TextStyle s;
    s.size = size;
    s.bold = bold;
    s.italic = italic;
    return s;
}

class Block;
using BlockPtr = std::shared_ptr<const Block>;
struct Context;

// One element of the layout. Blocks are immutable once built and may be shared.
class Block {
public:
    virtual ~Block() = default;
    // The width the block would take if nothing limited it (infinity: it fills).
    virtual double naturalWidth(Context& ctx) const = 0;
    virtual double heightFor(Context& ctx, double width) const = 0;
    virtual void paint(Context& ctx, QPainter& p, double x, double y, double width) const = 0;
    // Pieces that, stacked, draw the same as this block, for breaking across pages;
    // empty when the block does not split.
    virtual std::vector<BlockPtr> split(Context& ctx, double width) const { return {}; }
};

// --- Building blocks -------------------------------------------------------------

// A text of any length: only a prefix that can fill its lines is ever laid out, and a text
// longer than its lines (maxLines, or the page's height) is cut at the last one with "…".
BlockPtr text(const QString& text, const TextStyle& style = {}, Align align = Align::Left);
// Empty space; in a column it is a vertical gap, in a row a horizontal one.
BlockPtr spacer(double height, double width = 0);
// A horizontal line across the available width.
BlockPtr rule(double thickness = 1, QColor color = QColor(0, 0, 0));

BlockPtr column(std::vector<BlockPtr> children, Cross cross = Cross::Stretch, double gap = 0);

struct RowItem {
    BlockPtr block;
    double flex = 0;    // share of the width left after fixed and natural items
    double width = -1;  // fixed width when >= 0
    static RowItem flexible(BlockPtr b, double f = 1) { return {std::move(b), f, -1}; }
    static RowItem fixed(BlockPtr b, double w) { return {std::move(b), 0, w}; }
    static RowItem natural(BlockPtr b) { return {std::move(b), 0, -1}; }
};
BlockPtr row(std::vector<RowItem> items, Cross cross = Cross::Start, double gap = 0);

struct Corners {
    double topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;
    static Corners all(double r) { return {r, r, r, r}; }
    static Corners top(double r) { return {r, r, 0, 0}; }
};

struct BoxStyle {
    Margins padding;
    QColor fill;              // invalid: no fill
    double borderWidth = 0;   // 0: no border
    QColor borderColor = QColor(0, 0, 0);
    Corners radius;
    double width = -1;        // fixed outer width when >= 0
    double height = -1;       // fixed outer height when >= 0
    Cross childAlign = Cross::Stretch;  // horizontal place of the child inside
};
BlockPtr box(BlockPtr child, const BoxStyle& style);
// Moves its child in by the given margins (a box with padding only).
BlockPtr pad(BlockPtr child, Margins m);

// An image from PNG or JPEG bytes. With a width and/or a height it is scaled to fit
// inside them keeping its proportions; with neither it takes its own size (one pixel
// per point) narrowed to the available width. Bytes that decode to no image give an
// empty block.
struct ImageFit {
    double width = -1;
    double height = -1;
};
BlockPtr image(const QByteArray& bytes, ImageFit fit = {});

struct TableCell {
    BlockPtr block;
    TableCell() = default;
    TableCell(BlockPtr b) : block(std::move(b)) {}
    TableCell(const QString& s, const TextStyle& st = {}, Align a = Align::Left)
        : block(text(s, st, a)) {}
};
struct TableRow {
    std::vector<TableCell> cells;
    QColor fill;  // invalid: none
};
struct TableStyle {
    Margins cellPadding = Margins::symmetric(4, 3);
    double borderWidth = 0;  // grid lines and the outer frame; 0: none
    QColor borderColor = QColor(0, 0, 0);
    int headerRows = 0;      // kept together with the first body row when the table breaks
    Cross cellAlign = Cross::Start;  // vertical place of a cell's content in its row
};
// Columns share the width in proportion to their weights.
BlockPtr table(std::vector<double> weights, std::vector<TableRow> rows, const TableStyle& style = {});

// --- Documents -------------------------------------------------------------------

struct DocumentInfo {
    QString title;
    QString creator = QStringLiteral("quarnel");
};

class Document {
public:
    // One page: the block laid out inside the margins, clipped at the foot.
    void addPage(const PageFormat& format, BlockPtr block);
    // As many pages as the blocks need, breaking between them.
    void addFlow(const PageFormat& format, std::vector<BlockPtr> blocks);

    // The document as PDF bytes. Needs a QGuiApplication (fonts).
    QByteArray save(const DocumentInfo& info = {}) const;
    // Draws the pages onto a paged device (a printer) as save() lays them out, each page on
    // paper of its own size, with the device's origin at the paper's corner. False when the
    // device cannot be painted on.
    bool draw(QPagedPaintDevice& device) const;
    // The document whose save() gave these bytes in this process, while the bytes are still
    // held elsewhere too (a print job on its way; at most the last few documents); null for
    // other bytes.
    static std::shared_ptr<const Document> savedAs(const QByteArray& bytes);

    struct Page;  // a page as laid out (inside the library)

    bool empty() const { return parts_.empty(); }

private:
    struct Part {
        PageFormat format;
        std::vector<BlockPtr> blocks;
        bool flow = false;
    };
    std::vector<Page> layOut(Context& ctx) const;
    std::vector<Part> parts_;
};

// Puts the device on paper of the page's size, a wide page as upright paper turned. A printer
// that cannot print to the paper's edge refuses such a layout whole, its turn with it (a wide
// page would come out upright and cut off): the paper and the turn are then set on their own.
void setPaper(QPagedPaintDevice& device, const PageFormat& page);

// The face that stands in for Helvetica (for tests and diagnostics).
QString helveticaFamily();

}  // namespace pdf
