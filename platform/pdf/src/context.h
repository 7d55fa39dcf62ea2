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
};

QFont fontFor(const TextStyle& style);
bool isSpacer(const Block& block);

}  // namespace pdf
