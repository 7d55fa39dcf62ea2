#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <deque>

#include "context.h"

namespace pdf {

namespace {

constexpr double kSlack = 0.01;  // rounding of measured heights

struct Placed {
    BlockPtr block;
    double y;
};
struct PageOut {
    PageFormat format;
    std::vector<Placed> placed;
};

// Stacks the blocks onto pages, breaking between them.
std::vector<PageOut> paginate(Context& ctx, const PageFormat& f, const std::vector<BlockPtr>& blocks) {
    std::vector<PageOut> pages{{f, {}}};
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
        if (y + h <= room + kSlack) {
            pages.back().placed.push_back({b, y});
            y += h;
            continue;
        }
        if (h > room + kSlack) {
            auto pieces = b->split(ctx, width);
            if (!pieces.empty()) {
                queue.insert(queue.begin(), pieces.begin(), pieces.end());
                continue;
            }
        }
        if (y > 0) {
            pages.push_back({f, {}});
            y = 0;
            continued = true;
            queue.push_front(b);
            continue;
        }
        // Taller than a page and whole: it stands alone, cut at the foot.
        pages.back().placed.push_back({b, 0});
        y = h;
    }
    return pages;
}

QPageLayout layoutFor(const PageFormat& f) {
    return QPageLayout(QPageSize(QSizeF(f.width, f.height), QPageSize::Point, QString(),
                                 QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

}  // namespace

void Document::addPage(const PageFormat& format, BlockPtr block) {
    parts_.push_back({format, {std::move(block)}, false});
}

void Document::addFlow(const PageFormat& format, std::vector<BlockPtr> blocks) {
    parts_.push_back({format, std::move(blocks), true});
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

        std::vector<PageOut> pages;
        for (const Part& part : parts_) {
            if (part.flow) {
                auto more = paginate(ctx, part.format, part.blocks);
                pages.insert(pages.end(), more.begin(), more.end());
            } else {
                PageOut page{part.format, {}};
                if (!part.blocks.empty() && part.blocks.front())
                    page.placed.push_back({part.blocks.front(), 0});
                pages.push_back(std::move(page));
            }
        }
        if (pages.empty())
            pages.push_back({PageFormat::letter(), {}});

        QPainter painter;
        for (size_t i = 0; i < pages.size(); ++i) {
            const PageFormat& f = pages[i].format;
            if (i == 0) {
                writer.setPageLayout(layoutFor(f));
                painter.begin(&writer);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setRenderHint(QPainter::TextAntialiasing);
            } else {
                writer.setPageLayout(layoutFor(f));
                writer.newPage();
            }
            painter.save();
            painter.setClipRect(QRectF(f.margins.left, f.margins.top, f.contentWidth(), f.contentHeight()));
            for (const Placed& pl : pages[i].placed)
                pl.block->paint(ctx, painter, f.margins.left, f.margins.top + pl.y, f.contentWidth());
            painter.restore();
        }
        painter.end();
    }
    return bytes;
}

}  // namespace pdf
