/*
 * Puts off a tab's refresh until it can be seen: changes while hidden only set a flag, and the
 * next show clears it and refreshes once.
 */
#include "ui/pestana.h"

namespace ui {

void Pestana::cambiaron() {
    if (!isVisible()) {
        pendiente_ = true;
        return;
    }
    pendiente_ = false;
    refrescar();
}

void Pestana::cambiaronEn(QWidget* pantalla) {
    if (!pantalla) return;
    for (Pestana* p : pantalla->findChildren<Pestana*>()) p->cambiaron();
}

void Pestana::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!pendiente_) return;
    pendiente_ = false;
    refrescar();
}

}  // namespace ui
