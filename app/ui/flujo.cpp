/*
 * Lays items out from left to right and starts a new row when the next one does not fit. One
 * routine does the walk both for placing the items and for measuring the height, so the two agree.
 */
#include "ui/flujo.h"

#include <QWidget>

DisposicionFlujo::DisposicionFlujo(QWidget* parent, int espacioH, int espacioV)
    : QLayout(parent), espacioH_(espacioH), espacioV_(espacioV) {
    setContentsMargins(0, 0, 0, 0);
}

DisposicionFlujo::~DisposicionFlujo() {
    while (QLayoutItem* i = takeAt(0)) delete i;
}

void DisposicionFlujo::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* DisposicionFlujo::takeAt(int i) {
    // Null for an index out of range is what ends the destructor's loop, which deletes the items
    // the layout still owns.
    return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr;
}

QSize DisposicionFlujo::minimumSize() const {
    QSize s;
    // The widest single item sets the minimum, since each can have a row of its own.
    for (QLayoutItem* i : items_) s = s.expandedTo(i->minimumSize());
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void DisposicionFlujo::setGeometry(const QRect& r) {
    QLayout::setGeometry(r);
    colocar(r, true);
}

// With aplicar false nothing moves and only the height is worked out.
int DisposicionFlujo::colocar(const QRect& r, bool aplicar) const {
    const QMargins m = contentsMargins();
    const QRect area = r.marginsRemoved(m);
    int x = area.x(), y = area.y(), altoFila = 0;
    for (QLayoutItem* i : items_) {
        if (i->isEmpty()) continue;  // hidden widgets take no room
        QSize s = i->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX));
        // The first item of a row never wraps, however wide. In an area of 100 from x 0, right()
        // is 99: an item at 54 stays if 46 wide and wraps if 47.
        if (x > area.x() && x + s.width() > area.right() + 1) {
            x = area.x();
            y += altoFila + espacioV_;
            altoFila = 0;
        }
        if (aplicar) i->setGeometry(QRect(QPoint(x, y), s));
        x += s.width() + espacioH_;
        altoFila = qMax(altoFila, s.height());
    }
    // Measured from the top of r, so both vertical margins are included.
    return y + altoFila - r.y() + m.bottom();
}
