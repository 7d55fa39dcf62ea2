/*
 * Stacks a tab's pieces in one column, in the order in which the subclass calls these methods.
 * ponerLista creates both the view and the empty label, so it has to run before mostrar, which
 * then keeps exactly one of the two visible.
 */
#include "production/pestana_cartas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/busqueda.h"
#include "ui/chips.h"

PestanaCartas::PestanaCartas(const QString& nombre, QWidget* parent) : ui::Pestana(parent) {
    setObjectName(nombre);
    columna_ = new QVBoxLayout(this);
    // No side margins here: fila adds its own 16, while the chips and the list span the full
    // width.
    columna_->setContentsMargins(0, 12, 0, 0);
    columna_->setSpacing(8);
}

QHBoxLayout* PestanaCartas::fila() {
    auto* f = new QHBoxLayout;
    f->setContentsMargins(16, 0, 16, 0);
    columna_->addLayout(f);
    return f;
}

QLineEdit* PestanaCartas::ponerBusqueda(const QString& nombre, const QString& nombreBorrar, const QString& etiqueta) {
    QLineEdit* b = ui::campoBusqueda(this, nombre, nombreBorrar, etiqueta);
    fila()->addWidget(b);
    return b;
}

ui::FilaChips* PestanaCartas::ponerChips(const QString& nombre, const QString& accesible) {
    auto* c = new ui::FilaChips(nombre, accesible, this);
    columna_->addWidget(c);
    return c;
}

QPushButton* PestanaCartas::botonNuevo(QHBoxLayout* en, const QString& texto, const QString& nombre) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nombre);
    b->setProperty("variante", "tonal");
    b->setCursor(Qt::PointingHandCursor);
    // Position 0 puts the button ahead of a stretch the caller has already added to the row.
    en->insertWidget(0, b);
    return b;
}

void PestanaCartas::ponerLista(const QString& nombre, const QString& accesible, QAbstractItemModel* modelo,
                               ui::DelegadoCartaChips::Datos datos, std::function<void(const QModelIndex&)> alTocar,
                               const QString& vacio) {
    vista_ = new ui::VistaFilasFijas(this);
    vista_->setObjectName(nombre);
    vista_->setAccessibleName(accesible);
    // The view does not take ownership of the model, which the subclass must keep alive.
    vista_->setModel(modelo);
    tarjeta_ = new ui::DelegadoCartaChips(vista_, std::move(datos));
    tarjeta_->alTocar = alTocar;
    vista_->setItemDelegate(tarjeta_);
    ui::estiloListaDeCartas(vista_);
    connect(vista_, &QListView::activated, this, [alTocar](const QModelIndex& i) {
        if (alTocar) alTocar(i);
    });
    // The list and the label have the same stretch, and a hidden widget takes no room, so
    // whichever is shown fills the rest of the column.
    columna_->addWidget(vista_, 1);

    vacio_ = new QLabel(this);
    vacio_->setObjectName(vacio);
    vacio_->setAlignment(Qt::AlignCenter);
    vacio_->setProperty("rol", "secundario");
    vacio_->hide();
    columna_->addWidget(vacio_, 1);
}

void PestanaCartas::mostrar(bool vacia, const QString& textoVacio) {
    // While the list is shown the hidden label keeps its old text; it is brought up to date when
    // the list next turns out empty.
    if (vacia && vacio_->text() != textoVacio) vacio_->setText(textoVacio);
    vista_->setVisible(!vacia);
    vacio_->setVisible(vacia);
}
