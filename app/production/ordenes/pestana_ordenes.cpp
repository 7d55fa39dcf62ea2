// Stand-in until the orders tab is built: an empty page.
#include "production/produccion.h"

#include <QWidget>

QWidget* nuevaPestanaOrdenes(std::shared_ptr<Usuario>) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("pestanaOrdenes"));
    return w;
}
