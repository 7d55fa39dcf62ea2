// Stand-in until the machines tab is built: an empty page that shows no list.
#include "production/produccion.h"

#include "ui/pestana.h"

ui::Pestana* nuevaPestanaMaquinasRegistro(QWidget*, std::shared_ptr<Usuario>) {
    auto* w = new ui::Pestana;
    w->setObjectName(QStringLiteral("pestanaMaquinas"));
    return w;
}
