// Stand-in until the orders tab is built: an empty page that shows no list.
#include "production/produccion.h"

#include "ui/pestana.h"

ui::Pestana* nuevaPestanaOrdenes(QWidget*, std::shared_ptr<Usuario>) {
    auto* w = new ui::Pestana;
    w->setObjectName(QStringLiteral("pestanaOrdenes"));
    return w;
}
