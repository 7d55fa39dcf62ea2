/*
 * Measures, paints and splits the layout blocks that the builder functions at the end hand out as
 * BlockPtr. A parent may ask a child's naturalWidth, settles on a width, gets the child's height
 * from heightFor at that width, and then calls paint with the same width. Widths go down the tree
 * and heights come back up. No block stores a measurement between calls, so heightFor and paint
 * each work the layout out again and must reach the same child widths, which is why both go
 * through shared private helpers. split returns smaller blocks to be stacked in place of the
 * whole, or nothing when the block has to stay in one piece.
 */
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "context.h"

namespace pdf {

namespace {

// As a natural width this means "take whatever there is". Callers bring it back to a finite number
// with std::min or std::clamp before painting, so a new caller has to do the same.
constexpr double kFill = std::numeric_limits<double>::infinity();
// Layout units per point for text. Widths going into a QTextLayout are multiplied by it, and
// positions and heights coming out are divided by it.
constexpr double kTextScale = 20;

}  // namespace

// The lookup runs on the first call and its answer is kept for the life of the process, so fonts
// installed or registered later do not change it.
QString helveticaFamily() {
    static const QString family = [] {
        // Faces drawn to Helvetica's metrics; fontconfig usually maps the name itself.
        const QStringList compatible = {QStringLiteral("Helvetica"),
                                        QStringLiteral("Liberation Sans"),
                                        QStringLiteral("Arial"),
                                        QStringLiteral("Nimbus Sans"),
                                        QStringLiteral("Nimbus Sans L"),
                                        QStringLiteral("TeX Gyre Heros")};
        // QFontInfo tells which family was really matched, not the one asked for. Where the system
        // maps Helvetica to Liberation Sans, that name comes back, is in the list and is used
        // directly.
        const QString resolved = QFontInfo(QFont(QStringLiteral("Helvetica"))).family();
        if (compatible.contains(resolved, Qt::CaseInsensitive))
            return resolved;
        // The system's match has other metrics, so the first listed face that is installed is
        // taken instead; the order of the list is the order of preference.
        const QStringList installed = QFontDatabase::families();
        for (const QString& f : compatible)
            if (installed.contains(f, Qt::CaseInsensitive))
                return f;
        // With none of them installed the name itself goes back and Qt picks a substitute when the
        // font is used.
        return QStringLiteral("Helvetica");
    }();
    return family;
}

// The font is kTextScale times the style's size, so whatever is measured or drawn with it has to
// be scaled back to points.
QFont fontFor(const TextStyle& style) {
    QFont f(helveticaFamily());
    // Pixel sizes do not depend on a device's resolution; fonts bound to a device
    // lose their letter spacing. Text is laid out kTextScale times larger and drawn
    // scaled down, which keeps fractional sizes such as 9.5 pt exact.
    f.setPixelSize(std::max(1, int(std::lround(style.size * kTextScale))));
    f.setWeight(style.bold ? QFont::Bold : QFont::Normal);
    f.setItalic(style.italic);
    if (style.letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing * kTextScale);
    // Unhinted outlines: the advances are the face's own, at any size.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

namespace {

// --- Text ------------------------------------------------------------------------

// What one text can show, whatever page it is on: a dense letter page at 6 pt holds some
// 30,000 characters. Past this a text is cut before anything else is done with it.
constexpr qsizetype kMaxTextChars = 100'000;
// No glyph of the Helvetica family is narrower than this share of its size, and no line
// lower than this: the characters a box can show are bounded by its area over these.
constexpr double kNarrowestGlyph = 0.15;
constexpr double kLowestLine = 0.9;
const QChar kEllipsis(0x2026);

// At most n characters of t, a surrogate pair never split.
QString prefixOf(const QString& t, qsizetype n) {
    if (t.size() <= n) return t;
    // A high surrogate just before the cut has its other half past it, so the cut moves back by
    // one and the result holds n - 1 characters.
    if (n > 0 && t.at(n - 1).isHighSurrogate()) --n;
    return t.left(n);
}

// heightFor, paint and split all go through lay, so they agree on the line breaks and on where the
// text is cut. naturalWidth measures the bounded text unwrapped instead.
class TextBlock final : public Block {
public:
    TextBlock(QString t, TextStyle s, Align a) : style_(s), align_(a) {
        if (t.size() > kMaxTextChars) {
            // The cut is remembered in cut_, because bounded later sees just the shortened text
            // and could not otherwise tell that it needs the mark.
            t = prefixOf(t, kMaxTextChars);
            cut_ = true;
        }
        text_ = std::move(t);
        // QTextLayout starts a new line at a line separator, not at a newline character. The swap
        // is one character for one, so the length stays within the limit.
        text_.replace(QLatin1Char('\n'), QChar::LineSeparator);
    }

    // The width of the widest line when nothing wraps, found by laying the text out without
    // wrapping and keeping the largest line.
    double naturalWidth(Context& ctx) const override {
        QTextLayout layout;
        const Shown shown = bounded(ctx);
        prepare(layout, shown.text, false);
        double w = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A practically endless line, so lines end at line separators and nowhere else.
            line.setLineWidth(1e9);
            w = std::max(w, line.naturalTextWidth() / kTextScale);
        }
        layout.endLayout();
        // Rounded up to a hundredth of a point with another hundredth added, so that laying the
        // text out at exactly this width does not wrap the last word through rounding: 50.123
        // becomes 50.14.
        return std::ceil(w * 100) / 100 + 0.01;
    }

    double heightFor(Context& ctx, double width) const override {
        QTextLayout layout;
        return lay(ctx, layout, width);
    }

    void paint(Context& ctx, QPainter& p, double x, double y, double width) const override {
        QTextLayout layout;
        lay(ctx, layout, width);
        p.save();
        p.setPen(style_.color);
        // The move comes before the scaling so that x and y still count in points. The other way
        // round, an x of 72 would land at 3.6.
        p.translate(x, y);
        p.scale(1 / kTextScale, 1 / kTextScale);
        layout.draw(&p, QPointF(0, 0));
        p.restore();
    }

    // Gives one block per laid-out line, each measured and painted as a text of its own.
    std::vector<BlockPtr> split(Context& ctx, double width) const override {
        QTextLayout layout;
        lay(ctx, layout, width);
        if (layout.lineCount() < 2)
            return {};
        // Taken from the layout and not from text_, so that a shortened text keeps its "…" in the
        // last piece.
        const QString shown = layout.text();
        TextStyle one = style_;
        // The limit was applied when the whole text was laid out; each piece holds one line of
        // that result.
        one.maxLines = 0;
        std::vector<BlockPtr> pieces;
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            QString part = shown.mid(line.textStart(), line.textLength());
            // A line separator left at the end would open a second, empty line in the piece and
            // make it taller than the line it stands for.
            while (!part.isEmpty() && (part.back().isSpace() || part.back() == QChar::LineSeparator))
                part.chop(1);
            pieces.push_back(std::make_shared<TextBlock>(part, one, align_));
        }
        return pieces;
    }

private:
    struct Shown {
        QString text;
        bool cut;  // the text goes on past it
    };

    // The height the text's lines may take at most: a page's, or a few pages' in a flow.
    double roomFor(const Context& ctx) const { return std::max(ctx.pageHeight, style_.size) * std::max(1, ctx.pages); }

    // The prefix that can fill every line the text may take on this page, whatever its width.
    Shown bounded(const Context& ctx) const {
        // An upper estimate from the lowest line and the narrowest glyph, with one line and two
        // characters to spare. For 12 pt on a page 612 by 792 with one page of room, that is 792 /
        // 10.8 + 1, about 74 lines, times 612 / 1.8 + 2, about 342 characters, or some 25,400 in
        // all. With maxLines 2 it falls to 3 lines, about 1,026 characters.
        const double lines = (style_.maxLines > 0 ? std::min<double>(style_.maxLines, roomFor(ctx) / (style_.size * kLowestLine))
                                                   : roomFor(ctx) / (style_.size * kLowestLine)) + 1;
        const double perLine = std::max(ctx.pageWidth, 1.0) / (style_.size * kNarrowestGlyph + std::max(0.0, style_.letterSpacing)) + 2;
        const qsizetype most = qsizetype(std::min(lines * perLine, double(kMaxTextChars)));
        // A text within the bound may still have been shortened by the constructor, so cut_ is
        // passed on instead of false.
        if (text_.size() <= most)
            return {text_, cut_};
        return {prefixOf(text_, most), true};
    }

    // Sets text, font and options alike for measuring and for wrapping, so both see the same
    // advances. It has to run before beginLayout.
    void prepare(QTextLayout& layout, const QString& text, bool wrap) const {
        layout.setText(text);
        layout.setFont(fontFor(style_));
        QTextOption opt;
        opt.setUseDesignMetrics(true);
        // A word wider than the line is broken inside instead of running past the edge.
        opt.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        switch (align_) {
        case Align::Left: opt.setAlignment(Qt::AlignLeft); break;
        case Align::Center: opt.setAlignment(Qt::AlignHCenter); break;
        case Align::Right: opt.setAlignment(Qt::AlignRight); break;
        case Align::Justify: opt.setAlignment(Qt::AlignJustify); break;
        }
        layout.setTextOption(opt);
    }

    // Lays out the text's lines, no more than fit (room in layout units, 0 for no limit):
    // the number kept, and whether text was left out (the layout then holds one line more,
    // not positioned, and is laid out again).
    int layLines(QTextLayout& layout, const QString& text, double width, double room, bool* more) const {
        prepare(layout, text, true);
        double y = 0;
        int kept = 0;
        *more = false;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // At least one point wide, so a column squeezed to nothing still gives the layout a
            // usable width.
            line.setLineWidth(std::max(width, 1.0) * kTextScale);
            const double h = line.height() * style_.lineHeight;
            // The first line is kept even if it is taller than the room, so a text does not
            // vanish. maxLines counts just while there is a room limit; lay's second pass gives 0
            // and so keeps every line of the text it has already shortened. The 0.01 absorbs
            // rounding when the lines fill the room exactly.
            if (room > 0 && kept > 0 && ((style_.maxLines > 0 && kept >= style_.maxLines) || y + h > room + 0.01)) {
                *more = true;
                break;
            }
            line.setPosition(QPointF(0, y));
            y += h;
            ++kept;
        }
        layout.endLayout();
        return kept;
    }

    // Fills the layout with the lines to show and returns their height in points. A text that fits
    // takes one pass; one that was cut takes a second, with the last line rewritten to end in the
    // mark.
    double lay(Context& ctx, QTextLayout& layout, double width) const {
        const Shown shown = bounded(ctx);
        bool more = false;
        const int kept = layLines(layout, shown.text, width, roomFor(ctx) * kTextScale, &more);
        // Either lines were left over, or the text had been shortened before layout, in which case
        // the lines may fit and still need the mark.
        if ((more || shown.cut) && kept > 0) {
            // The last line kept ends with the mark, cut back until both fit its width.
            const QTextLine last = layout.lineAt(kept - 1);
            // Everything before the last kept line goes back unchanged, so the earlier lines break
            // where they did the first time.
            const QString head = shown.text.left(last.textStart());
            QString tail = shown.text.mid(last.textStart(), last.textLength());
            // Trailing spaces and separators go first, so that the mark follows the last word
            // directly and does not slip onto a line of its own.
            while (!tail.isEmpty() && (tail.back().isSpace() || tail.back() == QChar::LineSeparator))
                tail.chop(1);
            const QFontMetricsF fm(fontFor(style_));
            // The mark is added before eliding, so its own width counts. If line and mark fit
            // together they stay as they are, else characters are dropped from the right.
            tail = fm.elidedText(tail + kEllipsis, Qt::ElideRight, std::max(width, 1.0) * kTextScale);
            if (!tail.endsWith(kEllipsis))
                tail += kEllipsis;
            // The first pass may have left a line created but not positioned, so the lines are
            // dropped and built anew.
            layout.clearLayout();
            layLines(layout, head + tail, width, 0, &more);
        }
        if (layout.lineCount() == 0)
            return 0;
        const QTextLine end = layout.lineAt(layout.lineCount() - 1);
        // The bottom of the last line, its line height factor included. Two lines of 276 units at
        // factor 1 end at 552, which is 27.6 points.
        return (end.position().y() + end.height() * style_.lineHeight) / kTextScale;
    }

    QString text_;
    TextStyle style_;
    Align align_;
    bool cut_ = false;  // cut in the constructor already
};

// --- Spacer and rule -------------------------------------------------------------

class SpacerBlock final : public Block {
public:
    SpacerBlock(double h, double w) : h_(h), w_(w) {}
    double naturalWidth(Context&) const override { return w_; }
    double heightFor(Context&, double) const override { return h_; }
    void paint(Context&, QPainter&, double, double, double) const override {}
    bool isSpacer() const { return true; }

private:
    double h_, w_;
};

// Its endless natural width lets it span a column that does not stretch its children, and take
// what is left in a row.
class RuleBlock final : public Block {
public:
    RuleBlock(double t, QColor c) : t_(t), c_(c) {}
    double naturalWidth(Context&) const override { return kFill; }
    double heightFor(Context&, double) const override { return t_; }
    void paint(Context&, QPainter& p, double x, double y, double width) const override {
        // Filled as a rectangle with y as its top edge, so the line covers exactly the height that
        // heightFor reports; a stroked line would lie half above y.
        p.fillRect(QRectF(x, y, width, t_), c_);
    }

private:
    double t_;
    QColor c_;
};

// The offset of an item within the room across the layout's direction. With room 100 and size 40,
// Center gives 30 and End 60. Start and Stretch both give 0; stretching is a matter of the width
// chosen by the caller, so in a row, where nothing is made taller, Stretch acts like Start.
double placeAcross(Cross cross, double room, double size) {
    switch (cross) {
    case Cross::Center: return (room - size) / 2;
    case Cross::End: return room - size;
    default: return 0;
    }
}

// --- Column ----------------------------------------------------------------------

class ColumnBlock final : public Block {
public:
    ColumnBlock(std::vector<BlockPtr> c, Cross cross, double gap)
        : children_(std::move(c)), cross_(cross), gap_(gap) {
        // Null children go here, so the other methods can dereference each one, and a dropped
        // child leaves no gap behind.
        std::erase(children_, nullptr);
    }

    double naturalWidth(Context& ctx) const override {
        double w = 0;
        for (const auto& c : children_)
            w = std::max(w, c->naturalWidth(ctx));
        return w;
    }

    double heightFor(Context& ctx, double width) const override {
        double h = 0;
        for (const auto& c : children_)
            h += c->heightFor(ctx, childWidth(ctx, *c, width));
        // Gaps lie between children: heights 10, 20 and 30 with a gap of 5 make 70. The check also
        // keeps the unsigned size() - 1 from wrapping round for an empty column.
        if (!children_.empty())
            h += gap_ * double(children_.size() - 1);
        return h;
    }

    void paint(Context& ctx, QPainter& p, double x, double y, double width) const override {
        for (const auto& c : children_) {
            const double w = childWidth(ctx, *c, width);
            c->paint(ctx, p, x + placeAcross(cross_, width, w), y, w);
            // The step down has to match the sum in heightFor, or the children would drift out of
            // the height the parent set aside.
            y += c->heightFor(ctx, w) + gap_;
        }
    }

    // Gaps become spacer pieces of their own, so the pieces add up to the column's height: three
    // children with a gap give five pieces.
    std::vector<BlockPtr> split(Context&, double) const override {
        if (children_.size() < 2)
            return {};
        std::vector<BlockPtr> pieces;
        for (size_t i = 0; i < children_.size(); ++i) {
            if (i > 0 && gap_ > 0)
                pieces.push_back(spacer(gap_));
            // A stacked piece is given the full width, so a child that is not stretched is wrapped
            // in a column of one to keep its own width and its place across.
            pieces.push_back(cross_ == Cross::Stretch
                                 ? children_[i]
                                 : std::make_shared<ColumnBlock>(std::vector<BlockPtr>{children_[i]},
                                                                 cross_, 0));
        }
        return pieces;
    }

private:
    // The width a child is measured and painted with. A child that fills has an infinite natural
    // width and so gets the column's full width.
    double childWidth(Context& ctx, const Block& c, double width) const {
        return cross_ == Cross::Stretch ? width : std::min(width, c.naturalWidth(ctx));
    }

    std::vector<BlockPtr> children_;
    Cross cross_;
    double gap_;
};

// --- Row -------------------------------------------------------------------------

class RowBlock final : public Block {
public:
    RowBlock(std::vector<RowItem> items, Cross cross, double gap)
        : items_(std::move(items)), cross_(cross), gap_(gap) {
        // Items without a block take neither width nor gap.
        std::erase_if(items_, [](const RowItem& i) { return !i.block; });
    }

    double naturalWidth(Context& ctx) const override {
        double w = gap_ * std::max<double>(0, double(items_.size()) - 1);
        for (const auto& i : items_) {
            if (i.width >= 0)
                w += i.width;
            else if (i.flex > 0)
                return kFill;
            else
                w += i.block->naturalWidth(ctx);
        }
        return w;
    }

    // The widths come first, because the height of a text depends on where it wraps.
    double heightFor(Context& ctx, double width) const override {
        const auto widths = widthsFor(ctx, width);
        double h = 0;
        for (size_t i = 0; i < items_.size(); ++i)
            h = std::max(h, items_[i].block->heightFor(ctx, widths[i]));
        return h;
    }

    void paint(Context& ctx, QPainter& p, double x, double y, double width) const override {
        const auto widths = widthsFor(ctx, width);
        double h = 0;
        std::vector<double> heights(items_.size());
        // All heights are needed before anything is painted, since centred and end-placed items
        // depend on the tallest one.
        for (size_t i = 0; i < items_.size(); ++i) {
            heights[i] = items_[i].block->heightFor(ctx, widths[i]);
            h = std::max(h, heights[i]);
        }
        for (size_t i = 0; i < items_.size(); ++i) {
            items_[i].block->paint(ctx, p, x, y + placeAcross(cross_, h, heights[i]), widths[i]);
            x += widths[i] + gap_;
        }
    }

private:
    // Shares the width out in three passes: fixed items, natural ones, then flexible ones by
    // weight. For a width of 290 and a gap of 10, with a fixed 50, a natural 60 and flexes 1 and
    // 2, the gaps leave 260, the fixed item 210 and the natural one 150, so the flexible items get
    // 50 and 100.
    std::vector<double> widthsFor(Context& ctx, double width) const {
        std::vector<double> w(items_.size(), 0);
        double left = width - gap_ * std::max<double>(0, double(items_.size()) - 1);
        double flexSum = 0;
        for (size_t i = 0; i < items_.size(); ++i) {
            if (items_[i].width >= 0) {
                w[i] = items_[i].width;
                left -= w[i];
            } else if (items_[i].flex > 0) {
                flexSum += items_[i].flex;
            }
        }
        for (size_t i = 0; i < items_.size(); ++i) {
            if (items_[i].width < 0 && items_[i].flex <= 0) {
                // Natural items are served in order, so one that fills takes all that is left and
                // later ones get nothing. Fixed items may have pushed left below zero; the upper
                // bound is held at 0 because std::clamp needs it no lower than the lower one.
                w[i] = std::clamp(items_[i].block->naturalWidth(ctx), 0.0, std::max(left, 0.0));
                left -= w[i];
            }
        }
        // The division is reached just for items with a positive flex, which are the ones summed,
        // so flexSum is above zero here.
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].width < 0 && items_[i].flex > 0)
                w[i] = std::max(left, 0.0) * items_[i].flex / flexSum;
        return w;
    }

    std::vector<RowItem> items_;
    Cross cross_;
    double gap_;
};

// --- Box -------------------------------------------------------------------------

QPainterPath roundedPath(const QRectF& r, const Corners& c) {
    // No radius goes past half the shorter side, so neighbouring arcs cannot overlap: a radius of
    // 15 on a box 40 by 20 becomes 10.
    const double lim = std::min(r.width(), r.height()) / 2;
    const double tl = std::min(c.topLeft, lim), tr = std::min(c.topRight, lim),
                 br = std::min(c.bottomRight, lim), bl = std::min(c.bottomLeft, lim);
    QPainterPath path;
    // Runs clockwise from the top edge. arcTo counts angles counterclockwise from three o'clock,
    // hence the sweep of -90 at each corner; a radius of 0 skips the arc and leaves a sharp
    // corner.
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    if (tr > 0)
        path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    if (br > 0)
        path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    if (bl > 0)
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    if (tl > 0)
        path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

// From the outside in, a box is border, padding and child. It paints the fill first, then the
// child, then the border on top.
class BoxBlock final : public Block {
public:
    BoxBlock(BlockPtr child, BoxStyle s) : child_(std::move(child)), s_(s) {}

    double naturalWidth(Context& ctx) const override {
        if (s_.width >= 0)
            return s_.width;
        const double inner = child_ ? child_->naturalWidth(ctx) : 0;
        return inner + horizontalExtra();
    }

    double heightFor(Context& ctx, double width) const override {
        // A fixed height wins over the child's; paint then clips a taller child to the box.
        if (s_.height >= 0)
            return s_.height;
        const double w = outerWidth(width);
        double h = s_.padding.top + s_.padding.bottom + 2 * s_.borderWidth;
        if (child_)
            h += child_->heightFor(ctx, childWidth(ctx, w));
        return h;
    }

    void paint(Context& ctx, QPainter& p, double x, double y, double width) const override {
        const double w = outerWidth(width);
        const double h = heightFor(ctx, width);
        const QRectF r(x, y, w, h);
        p.save();
        if (s_.fill.isValid() && s_.fill.alpha() > 0)
            p.fillPath(roundedPath(r, s_.radius), s_.fill);
        if (child_) {
            const double inner = w - horizontalExtra();
            const double cw = childWidth(ctx, w);
            const double cx = x + s_.borderWidth + s_.padding.left + placeAcross(s_.childAlign, inner, cw);
            const double cy = y + s_.borderWidth + s_.padding.top;
            if (s_.height >= 0)
                p.setClipRect(r, Qt::IntersectClip);
            child_->paint(ctx, p, cx, cy, cw);
        }
        if (s_.borderWidth > 0) {
            // A pen draws centred on its path, so the path moves in by half the border to keep the
            // stroke within the box. With a border of 2 the path is inset by 1 and a radius of 8
            // becomes 7, which keeps the outer edge in line with the fill.
            const double b = s_.borderWidth / 2;
            QPen pen(s_.borderColor, s_.borderWidth);
            pen.setJoinStyle(Qt::MiterJoin);
            p.setClipping(false);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            Corners inset = s_.radius;
            inset.topLeft = std::max(0.0, inset.topLeft - b);
            inset.topRight = std::max(0.0, inset.topRight - b);
            inset.bottomRight = std::max(0.0, inset.bottomRight - b);
            inset.bottomLeft = std::max(0.0, inset.bottomLeft - b);
            p.drawPath(roundedPath(r.adjusted(b, b, -b, -b), inset));
        }
        p.restore();
    }

    std::vector<BlockPtr> split(Context& ctx, double width) const override {
        // Only a plain indent splits; a drawn box stays whole.
        if (!child_ || (s_.fill.isValid() && s_.fill.alpha() > 0) || s_.borderWidth > 0 ||
            s_.height >= 0)
            return {};
        // The child is split at the width it would be painted with, so its lines break in the same
        // places.
        const auto inner = child_->split(ctx, childWidth(ctx, outerWidth(width)));
        if (inner.empty())
            return {};
        std::vector<BlockPtr> pieces;
        for (size_t i = 0; i < inner.size(); ++i) {
            // Each piece keeps the side padding, so the pieces line up. The top padding goes to
            // the first and the bottom padding to the last, so the stack is as tall as the whole.
            BoxStyle s = s_;
            s.padding.top = i == 0 ? s_.padding.top : 0;
            s.padding.bottom = i + 1 == inner.size() ? s_.padding.bottom : 0;
            pieces.push_back(std::make_shared<BoxBlock>(inner[i], s));
        }
        return pieces;
    }

private:
    double horizontalExtra() const {
        return s_.padding.left + s_.padding.right + 2 * s_.borderWidth;
    }
    double outerWidth(double width) const {
        return s_.width >= 0 ? std::min(s_.width, width) : width;
    }
    // Reads child_ without a check when the child is not stretched, so callers make sure there is
    // one first.
    double childWidth(Context& ctx, double outer) const {
        const double inner = std::max(0.0, outer - horizontalExtra());
        return s_.childAlign == Cross::Stretch ? inner : std::min(inner, child_->naturalWidth(ctx));
    }

    BlockPtr child_;
    BoxStyle s_;
};

// --- Image -----------------------------------------------------------------------

class ImageBlock final : public Block {
public:
    // The bytes are decoded once, when the block is built. Bytes that fail leave a null image,
    // which measures 0 by 0 and paints nothing; empty bytes do the same without a warning.
    ImageBlock(const QByteArray& bytes, ImageFit fit) : fit_(fit) {
        img_ = QImage::fromData(bytes);
        if (img_.isNull() && !bytes.isEmpty())
            qWarning("pdf: image bytes are neither PNG nor JPEG, left out");
    }

    // With no limit on the width, this is the size that the fit alone gives.
    double naturalWidth(Context&) const override { return size(kFill).width(); }
    double heightFor(Context&, double width) const override { return size(width).height(); }
    void paint(Context&, QPainter& p, double x, double y, double width) const override {
        if (img_.isNull())
            return;
        const QSizeF s = size(width);
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(x, y), s), img_);
        p.restore();
    }

private:
    // The one place that decides the size, always in the image's proportions. An image of 400 by
    // 200 in a fit of 100 by 100 takes the smaller scale, 0.25, and becomes 100 by 50; if just 80
    // is available it shrinks to 80 by 40. This check also avoids dividing by a zero side.
    QSizeF size(double maxWidth) const {
        if (img_.isNull() || img_.width() == 0 || img_.height() == 0)
            return {0, 0};
        const double iw = img_.width(), ih = img_.height();
        double s;
        if (fit_.width >= 0 && fit_.height >= 0)
            s = std::min(fit_.width / iw, fit_.height / ih);
        else if (fit_.width >= 0)
            s = fit_.width / iw;
        else if (fit_.height >= 0)
            s = fit_.height / ih;
        else
            s = 1;
        if (iw * s > maxWidth)
            s = maxWidth / iw;
        return {iw * s, ih * s};
    }

    QImage img_;
    ImageFit fit_;
};

// --- Table -----------------------------------------------------------------------

class TableBlock final : public Block {
public:
    TableBlock(std::vector<double> weights, std::vector<TableRow> rows, TableStyle s)
        : weights_(std::move(weights)), rows_(std::move(rows)), s_(s) {
        // Weights that are zero, negative, infinite or not a number count as 0. Written as !(w >
        // 0), the test catches NaN too, which w <= 0 would let through.
        for (double& w : weights_)
            if (!(w > 0) || !std::isfinite(w))
                w = 0;
    }

    double naturalWidth(Context&) const override { return kFill; }

    double heightFor(Context& ctx, double width) const override {
        const auto cols = columnWidths(width);
        // One line above the first row and one below each: three rows of 20 with a border of 1
        // make 64.
        double h = s_.borderWidth;
        for (const auto& r : rows_)
            h += rowHeight(ctx, r, cols) + s_.borderWidth;
        return h;
    }

    void paint(Context& ctx, QPainter& p, double x, double y, double width) const override {
        const auto cols = columnWidths(width);
        const double bw = s_.borderWidth;
        const double top = y;
        double cy = y + bw;
        std::vector<double> rowTops;
        for (const auto& r : rows_) {
            const double h = rowHeight(ctx, r, cols);
            // Remembers where the line above this row goes. The grid is drawn after all rows, so
            // that it covers the edges of the row fills.
            rowTops.push_back(cy - bw);
            if (r.fill.isValid())
                p.fillRect(QRectF(x, cy, width, h), r.fill);
            double cx = x + bw;
            for (size_t c = 0; c < cols.size(); ++c) {
                // The weights set the number of columns: a row with fewer cells leaves the rest
                // blank, and surplus cells are not drawn.
                if (c < r.cells.size() && r.cells[c].block) {
                    const Block& b = *r.cells[c].block;
                    // The same width as in rowHeight; if the two differed, a text could wrap into
                    // more lines than the row has room for.
                    const double cw = std::max(0.0, cols[c] - s_.cellPadding.left - s_.cellPadding.right);
                    const double ch = b.heightFor(ctx, cw);
                    const double room = h - s_.cellPadding.top - s_.cellPadding.bottom;
                    b.paint(ctx, p, cx + s_.cellPadding.left,
                            cy + s_.cellPadding.top + placeAcross(s_.cellAlign, room, ch), cw);
                }
                cx += cols[c] + bw;
            }
            cy += h + bw;
        }
        if (bw > 0) {
            const double bottom = cy;
            // cy has already passed the last row's border, so the closing line starts one border
            // width back.
            rowTops.push_back(bottom - bw);
            for (double ty : rowTops)
                p.fillRect(QRectF(x, ty, width, bw), s_.borderColor);
            double cx = x;
            // Runs one step past the last column to draw the right edge of the frame.
            for (size_t c = 0; c <= cols.size(); ++c) {
                p.fillRect(QRectF(cx, top, bw, bottom - top), s_.borderColor);
                if (c < cols.size())
                    cx += cols[c] + bw;
            }
        }
    }

    std::vector<BlockPtr> split(Context&, double) const override {
        // Held between 0 and the number of rows, so the unsigned subtraction below cannot wrap
        // round.
        const size_t head = std::min<size_t>(std::max(0, s_.headerRows), rows_.size());
        if (rows_.size() - head < 2)
            return {};
        std::vector<BlockPtr> pieces;
        for (size_t i = head; i < rows_.size(); ++i) {
            std::vector<TableRow> part;
            // The first piece takes the header rows along with the first body row, and each later
            // one a single row: one header and four body rows give four pieces.
            if (i == head)
                part.assign(rows_.begin(), rows_.begin() + head + 1);
            else
                part.push_back(rows_[i]);
            TableStyle s = s_;
            s.headerRows = 0;
            pieces.push_back(std::make_shared<TableBlock>(weights_, std::move(part), s));
        }
        return pieces;
    }

private:
    // The vertical lines come off first, one more than there are columns, and the rest is shared
    // by weight. A width of 204 with a border of 1 and weights 1, 1 and 2 gives 50, 50 and 100. If
    // all weights are 0 the columns are equal.
    std::vector<double> columnWidths(double width) const {
        const double sum = std::accumulate(weights_.begin(), weights_.end(), 0.0);
        const double room = std::max(0.0, width - s_.borderWidth * double(weights_.size() + 1));
        std::vector<double> w;
        for (double wt : weights_)
            w.push_back(sum > 0 ? room * wt / sum : room / double(weights_.size()));
        return w;
    }

    // The tallest cell plus the padding above and below; a row with no content is still as high as
    // its padding.
    double rowHeight(Context& ctx, const TableRow& r, const std::vector<double>& cols) const {
        double h = 0;
        for (size_t c = 0; c < cols.size() && c < r.cells.size(); ++c) {
            if (!r.cells[c].block)
                continue;
            const double cw = std::max(0.0, cols[c] - s_.cellPadding.left - s_.cellPadding.right);
            h = std::max(h, r.cells[c].block->heightFor(ctx, cw));
        }
        return h + s_.cellPadding.top + s_.cellPadding.bottom;
    }

    std::vector<double> weights_;
    std::vector<TableRow> rows_;
    TableStyle s_;
};

}  // namespace

BlockPtr text(const QString& t, const TextStyle& s, Align a) {
    return std::make_shared<TextBlock>(t, s, a);
}
BlockPtr spacer(double height, double width) {
    return std::make_shared<SpacerBlock>(height, width);
}
// SpacerBlock is hidden in the unnamed namespace, so code elsewhere needs this to recognise a gap.
// A spacer wrapped in a box or column does not count.
bool isSpacer(const Block& b) { return dynamic_cast<const SpacerBlock*>(&b) != nullptr; }
BlockPtr rule(double thickness, QColor color) {
    return std::make_shared<RuleBlock>(thickness, color);
}
BlockPtr column(std::vector<BlockPtr> children, Cross cross, double gap) {
    return std::make_shared<ColumnBlock>(std::move(children), cross, gap);
}
BlockPtr row(std::vector<RowItem> items, Cross cross, double gap) {
    return std::make_shared<RowBlock>(std::move(items), cross, gap);
}
BlockPtr box(BlockPtr child, const BoxStyle& style) {
    return std::make_shared<BoxBlock>(std::move(child), style);
}
// A default BoxStyle has no fill, border or fixed height, which is what lets BoxBlock::split break
// the padded child across pages.
BlockPtr pad(BlockPtr child, Margins m) {
    BoxStyle s;
    s.padding = m;
    return box(std::move(child), s);
}
BlockPtr image(const QByteArray& bytes, ImageFit fit) {
    return std::make_shared<ImageBlock>(bytes, fit);
}
BlockPtr table(std::vector<double> weights, std::vector<TableRow> rows, const TableStyle& style) {
    return std::make_shared<TableBlock>(std::move(weights), std::move(rows), style);
}

}  // namespace pdf
