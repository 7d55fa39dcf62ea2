/*
 * Keeps a row of exclusive checkable buttons inside an area that scrolls sideways. A click goes
 * through the button group, which records the place and emits elegido, while seleccionar() changes
 * the place without that signal. poner() adds the chips that are lacking and relabels those it
 * has, so a chip keeps its place and its checked state.
 */
#include "ui/chips.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>

namespace ui {

FilaChips::FilaChips(const QString& nombre, const QString& accesible, QWidget* parent) : QScrollArea(parent) {
    setObjectName(nombre);
    setAccessibleName(accesible);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fila_ = new QWidget(this);
    caja_ = new QHBoxLayout(fila_);
    caja_->setContentsMargins(16, 2, 16, 2);
    caja_->setSpacing(8);
    // Stays last in the layout, since poner() inserts chip i at place i, ahead of it; it holds the
    // chips to the start of the row.
    caja_->addStretch(1);
    setWidget(fila_);
    grupo_ = new QButtonGroup(this);
    grupo_->setExclusive(true);
    connect(grupo_, &QButtonGroup::idClicked, this, [this](int i) {
        seleccion_ = i;
        emit elegido(i);
    });
}

void FilaChips::poner(const QList<QString>& etiquetas) {
    while (chips_.size() < etiquetas.size()) {
        const int i = int(chips_.size());
        auto* b = new QPushButton(fila_);
        b->setObjectName(objectName() + QString::number(i));
        b->setProperty("chip", true);
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        // seleccionar() may have named this place before its chip existed.
        b->setChecked(i == seleccion_);
        grupo_->addButton(b, i);
        caja_->insertWidget(i, b);
        chips_ << b;
    }
    for (int i = 0; i < etiquetas.size(); ++i)
        if (chips_[i]->text() != etiquetas[i]) chips_[i]->setText(etiquetas[i]);
    // The row is as high as a chip, with room for the scroll bar when it scrolls.
    if (!chips_.isEmpty()) setFixedHeight(chips_.first()->sizeHint().height() + 4 + horizontalScrollBar()->sizeHint().height());
}

void FilaChips::seleccionar(int i) {
    seleccion_ = i;
    if (QPushButton* b = chip(i)) b->setChecked(true);
}

// Null for a place with no chip.
QPushButton* FilaChips::chip(int i) const { return chips_.value(i); }

}  // namespace ui
