/*
 * Builds the two kinds of icon button, setting the object names and properties by which style
 * sheets and other code can find them; placing and connecting them is left to the caller.
 */
#include "ui/botones.h"

#include <QPushButton>
#include <QToolButton>

namespace ui {

QToolButton* botonAccion(QWidget* parent, const QString& nombre, iconos::Tipo icono, const QString& ayuda) {
    auto* b = new QToolButton(parent);
    b->setObjectName(nombre);
    b->setIcon(iconos::icono(icono, Qt::white));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(ayuda);
    b->setAccessibleName(ayuda);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QPushButton* botonFlotante(QWidget* parent, const QString& nombre, iconos::Tipo icono, const QString& texto,
                           const QString& ayuda) {
    auto* b = new QPushButton(iconos::icono(icono, Qt::white), texto, parent);
    b->setObjectName(nombre);
    // The value tells a style sheet which shape to draw: round for an icon alone, label when there
    // is text.
    b->setProperty("flotante", texto.isEmpty() ? "redondo" : "etiqueta");
    if (texto.isEmpty()) {
        b->setIconSize(QSize(26, 26));
        b->setFixedSize(56, 56);
        // The style sheet's minimum height comes later, at polish: the skeleton keeps this size.
        b->setProperty("tamanoFijo", QSize(56, 56));
    }
    if (!ayuda.isEmpty()) {
        b->setToolTip(ayuda);
        // With a label, the button's own text already names it for screen readers, and the help
        // stays a tooltip.
        if (texto.isEmpty()) b->setAccessibleName(ayuda);
    }
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace ui
