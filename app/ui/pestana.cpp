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

void Pestana::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!pendiente_) return;
    pendiente_ = false;
    refrescar();
}

}  // namespace ui
