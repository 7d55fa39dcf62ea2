/*
 * Lays a document's parts out on pages and paints them, either into PDF bytes or onto a paged
 * device. save() and draw() each run layOut() first, which turns a flow into as many pages as its
 * blocks need and any other part into one page, then paint the pages in order. Both measure on a
 * PDF writer at 72 dpi, whatever they paint on. save() also keeps the bytes with a copy of the
 * document in a list guarded by a mutex, where savedAs() finds the document again by its bytes.
 */
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <deque>
#include <mutex>

#include "context.h"

namespace pdf {

namespace {

constexpr double kSlack = 0.01;  // rounding of measured heights

struct Placed {
    BlockPtr block;
    // Points below the top of the content area, not of the sheet; paintPage adds the top margin.
    double y;
};

}  // namespace

struct Document::Page {
    PageFormat format;
    std::vector<Placed> placed;
    bool flow = false;  // a page of a flow
};

namespace {

using PageOut = Document::Page;

// Stacks the blocks onto pages, breaking between them.
std::vector<PageOut> paginate(Context& ctx, const PageFormat& f, const std::vector<BlockPtr>& blocks) {
    // One page exists from the start, so a flow without blocks still gives a blank page.
    std::vector<PageOut> pages{{f, {}, true}};
    const double width = f.contentWidth();
    const double room = f.contentHeight();
    std::deque<BlockPtr> queue(blocks.begin(), blocks.end());
    double y = 0;
    bool continued = false;  // the current page follows a break
    while (!queue.empty()) {
        BlockPtr b = queue.front();
        queue.pop_front();
        if (!b)
            continue;
        // A gap that would open a continued page is dropped.
        if (continued && y == 0 && isSpacer(*b))
            continue;
        const double h = b->heightFor(ctx, width);
        // With a room of 700 and y at 650, a block of 100 would reach 750 and does not fit. Being
        // shorter than the room it is not split, but goes back to the front of the queue and lands
        // at 0 on a new page.
        if (y + h <= room + kSlack) {
            pages.back().placed.push_back({b, y});
            y += h;
            continue;
        }
        if (h > room + kSlack) {
            auto pieces = b->split(ctx, width);
            if (!pieces.empty()) {
                // The pieces are measured afresh in their order: the first may still fill the rest
                // of this page, and one that is too tall is split again. For the loop to end,
                // split() must give shorter pieces or none.
                queue.insert(queue.begin(), pieces.begin(), pieces.end());
                continue;
            }
        }
        if (y > 0) {
            pages.push_back({f, {}, true});
            y = 0;
            continued = true;
            queue.push_front(b);
            continue;
        }
        // Taller than a page and whole: it stands alone, cut at the foot.
        pages.back().placed.push_back({b, 0});
        // y is now past the room, so the next block opens a new page.
        y = h;
    }
    return pages;
}

QPageLayout layoutFor(const PageFormat& f) {
    // The sheet gets no margins here because paintPage applies the format's own; set in both
    // places they would count twice.
    return QPageLayout(QPageSize(QSizeF(f.width, f.height), QPageSize::Point, QString(),
                                 QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

// Printers take paper upright and turn it: a wide page is upright paper in landscape.
QPageLayout paperFor(const PageFormat& f) {
    // A page of 792 by 612 becomes paper of 612 by 792 turned to landscape.
    const QSizeF upright = f.landscape() ? QSizeF(f.height, f.width) : QSizeF(f.width, f.height);
    return QPageLayout(QPageSize(upright, QPageSize::Point, QString(), QPageSize::ExactMatch),
                       f.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Point);
}

// A text in a flow runs over pages, but never over more than this many.
constexpr int kFlowTextPages = 8;

void onPage(Context& ctx, const PageFormat& f, bool flow) {
    ctx.pageWidth = f.contentWidth();
    ctx.pageHeight = f.contentHeight();
    ctx.pages = flow ? kFlowTextPages : 1;
}

void paintPage(Context& ctx, QPainter& painter, const PageOut& page) {
    const PageFormat& f = page.format;
    // layOut leaves the context at the last part's format, so each page sets its own again before
    // its blocks paint.
    onPage(ctx, f, page.flow);
    painter.save();
    painter.setClipRect(QRectF(f.margins.left, f.margins.top, f.contentWidth(), f.contentHeight()));
    for (const Placed& pl : page.placed)
        pl.block->paint(ctx, painter, f.margins.left, f.margins.top + pl.y, f.contentWidth());
    painter.restore();
}

// Documents recently saved, with their bytes, for printing them from their layout.
struct Saved {
    QByteArray bytes;
    std::shared_ptr<const Document> document;
};
constexpr std::size_t kSavedKept = 8;
std::mutex savedMutex;
std::deque<Saved>& saved() {
    static std::deque<Saved> list;
    return list;
}
// Bytes that only this list still holds belong to a document nobody prints any more.
void forgetUnheld() {
    auto& list = saved();
    // Copies of a byte array share their data until one is changed, so isDetached() is true once
    // the list's copy is the last. Callers hold savedMutex.
    std::erase_if(list, [](const Saved& s) { return s.bytes.isDetached(); });
}

}  // namespace

void Document::addPage(const PageFormat& format, BlockPtr block) {
    parts_.push_back({format, {std::move(block)}, false});
}

void Document::addFlow(const PageFormat& format, std::vector<BlockPtr> blocks) {
    parts_.push_back({format, std::move(blocks), true});
}

std::vector<Document::Page> Document::layOut(Context& ctx) const {
    std::vector<PageOut> pages;
    for (const Part& part : parts_) {
        onPage(ctx, part.format, part.flow);
        if (part.flow) {
            auto more = paginate(ctx, part.format, part.blocks);
            pages.insert(pages.end(), more.begin(), more.end());
        } else {
            // Without a block, or with a null one, the page stays blank but still counts.
            PageOut page{part.format, {}};
            if (!part.blocks.empty() && part.blocks.front())
                page.placed.push_back({part.blocks.front(), 0});
            pages.push_back(std::move(page));
        }
    }
    if (pages.empty())
        pages.push_back({PageFormat::letter(), {}});
    return pages;
}

QByteArray Document::save(const DocumentInfo& info) const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setCreator(info.creator);
        writer.setTitle(info.title);
        writer.setPageLayout(layoutFor(parts_.empty() ? PageFormat::letter() : parts_.front().format));
        Context ctx{&writer};
        const std::vector<PageOut> pages = layOut(ctx);

        QPainter painter;
        for (size_t i = 0; i < pages.size(); ++i) {
            // A layout applies to the page started after it, so it is set before begin() or
            // newPage().
            writer.setPageLayout(layoutFor(pages[i].format));
            if (i == 0) {
                painter.begin(&writer);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setRenderHint(QPainter::TextAntialiasing);
            } else {
                writer.newPage();
            }
            paintPage(ctx, painter, pages[i]);
        }
        // Ending the painter completes the PDF, so it comes while the writer and its buffer are
        // still open.
        painter.end();
    }
    buffer.close();
    std::lock_guard lock(savedMutex);
    forgetUnheld();
    // The copy keeps the layout that made these bytes, even if parts are added to this document
    // later.
    saved().push_back({bytes, std::make_shared<const Document>(*this)});
    if (saved().size() > kSavedKept)
        saved().pop_front();
    return bytes;
}

void setPaper(QPagedPaintDevice& device, const PageFormat& page) {
    const QPageLayout paper = paperFor(page);
    if (device.setPageLayout(paper))
        return;
    device.setPageSize(paper.pageSize());
    device.setPageOrientation(paper.orientation());
}

bool Document::draw(QPagedPaintDevice& device) const {
    // Measured as save() measures, on a PDF writer at 72 dpi, so that the pages break alike.
    QByteArray unused;
    QBuffer sink(&unused);
    sink.open(QIODevice::WriteOnly);
    QPdfWriter measure(&sink);
    measure.setResolution(72);
    Context ctx{&measure};
    const std::vector<PageOut> pages = layOut(ctx);

    QPainter painter;
    for (size_t i = 0; i < pages.size(); ++i) {
        setPaper(device, pages[i].format);
        if (i == 0) {
            if (!painter.begin(&device))
                return false;
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
        } else if (!device.newPage()) {
            return false;
        }
        // The previous page's scale is still set and would multiply: at 600 dpi 8.33 would become
        // 69.4 on the second page.
        painter.resetTransform();
        // One unit is one point, whatever the device's resolution.
        painter.scale(device.logicalDpiX() / 72.0, device.logicalDpiY() / 72.0);
        paintPage(ctx, painter, pages[i]);
    }
    return painter.end();
}

std::shared_ptr<const Document> Document::savedAs(const QByteArray& bytes) {
    std::lock_guard lock(savedMutex);
    forgetUnheld();
    // Compared by content; the shared pointer returned outlives the entry's removal from the list.
    for (const Saved& s : saved())
        if (s.bytes == bytes)
            return s.document;
    return nullptr;
}

}  // namespace pdf
