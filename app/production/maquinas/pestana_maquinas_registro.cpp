// Stand-in until the machines tab is built: an empty page.
#include "production/produccion.h"

#include <QWidget>

QWidget* nuevaPestanaMaquinasRegistro(std::shared_ptr<Usuario>) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("pestanaMaquinas"));
    return w;
}
