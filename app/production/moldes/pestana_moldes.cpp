// Stand-in until the moulds tab is built: an empty page that shows no list.
#include "production/produccion.h"

#include "ui/pestana.h"

ui::Pestana* nuevaPestanaMoldes(QWidget*, std::shared_ptr<Usuario>) {
    auto* w = new ui::Pestana;
    w->setObjectName(QStringLiteral("pestanaMoldes"));
    return w;
}
