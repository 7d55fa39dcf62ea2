#pragma once
// What blocks need while they are measured and painted.
#include <QFont>
#include <QPaintDevice>

#include "pdf/pdf.h"

namespace pdf {

struct Context {
    // The device text is measured against; its resolution is 72 dpi, so one unit is
    // one point and font sizes in points equal sizes in units.
    QPaintDevice* device = nullptr;
    // The content area of the page being laid out or painted: no text shows more than fits
    // in it, so none is laid out past that.
    double pageWidth = 612;
    double pageHeight = 792;
    // Pages a text may run over: one on a single page, a few in a flow.
    int pages = 1;
};

QFont fontFor(const TextStyle& style);
bool isSpacer(const Block& block);

}  // namespace pdf
