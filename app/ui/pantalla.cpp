/*
 * Builds a column in which the bar goes in at index 0 above a stretching body, and pins one
 * floating button outside the layouts. No layout moves the button, so its geometry is worked out
 * again when it is set and on each resize. The bar may come after the body is filled.
 */
#include "ui/pantalla.h"

#include <QAbstractButton>
#include <QVBoxLayout>

#include "ui/barra_app.h"
#include "ui/tema.h"

namespace ui {

Pantalla::Pantalla(const QString& nombre, QWidget* parent) : QWidget(parent) {
    setObjectName(nombre);
    setProperty("pantalla", true);
    setAttribute(Qt::WA_StyledBackground);
    raiz_ = new QVBoxLayout(this);
    raiz_->setContentsMargins(0, 0, 0, 0);
    raiz_->setSpacing(0);
    cuerpo_ = new QVBoxLayout;
    cuerpo_->setContentsMargins(0, 0, 0, 0);
    cuerpo_->setSpacing(0);
    raiz_->addLayout(cuerpo_, 1);
}

BarraApp* Pantalla::ponerBarra(const QString& titulo) {
    auto* b = new BarraApp(titulo, true, this);
    ponerBarra(b);
    return b;
}

void Pantalla::ponerBarra(BarraApp* barra) {
    barra_ = barra;
    raiz_->insertWidget(0, barra);
}

void Pantalla::ponerEstilo(const QString& plantilla) { setStyleSheet(tema::hoja(plantilla)); }

void Pantalla::ponerBotonFlotante(QAbstractButton* boton) {
    flotante_ = boton;
    boton->setParent(this);
    boton->show();
    colocarFlotante();
}

void Pantalla::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    colocarFlotante();
}

void Pantalla::colocarFlotante() {
    if (!flotante_) return;
    QSize s = flotante_->property("tamanoFijo").toSize();
    // Without a valid tamanoFijo the size hint decides: a 56 x 56 button on a 400 x 600 screen
    // lands at (324, 524).
    if (!s.isValid()) s = flotante_->sizeHint();
    flotante_->setGeometry(width() - s.width() - 20, height() - s.height() - 20, s.width(), s.height());
    flotante_->raise();
}

}  // namespace ui
