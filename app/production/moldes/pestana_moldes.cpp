// Stand-in until the moulds tab is built: an empty page.
#include "production/produccion.h"

#include <QWidget>

QWidget* nuevaPestanaMoldes(std::shared_ptr<Usuario>) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("pestanaMoldes"));
    return w;
}
