/*
 * Builds a tab of six figure boxes above a list of low materials and refreshes both from one
 * summary. The constructor makes the widgets with empty boxes. refrescar asks resumenActual for
 * the figures, passes each box its text through ponerCaja and gives the low materials to the
 * list's model, whose rows DelegadoStockBajo paints. The boxes are found by their position in
 * cajas_, so the order in which the constructor adds them must match the indexes in refrescar.
 */
#include "inventory/resumen/pestana_resumen.h"

#include "clock/clock.h"
#include "core/formato.h"
#include "core/listas.h"
#include "core/textos.h"
#include "inventory/reglas/resumen.h"
#include "inventory/resumen/pintura.h"
#include "ui/tema.h"

#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {


// Paints each low material as a warning card from two roles of the model: the display text as
// title and RolSubtitulo as subtitle.
class DelegadoStockBajo : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The height is fixed whatever the index. The list's uniform item sizes rely on this.
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const override { return {o.rect.width(), 68}; }
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        // The card is 4 px shorter than its row at the top and at the bottom: a 68 px row holds a
        // 60 px card, and two neighbouring cards are 8 px apart.
        pintura::tarjetaConAviso(p, o.rect.adjusted(0, 4, 0, -4), i.data(Qt::DisplayRole).toString(),
                                 i.data(ui::RolSubtitulo).toString());
    }
};

// Only what differs is set: a style sheet set again restyles the label.
void ponerCaja(QFrame* caja, const QString& etiqueta, const QString& valor, QRgb color) {
    // Both labels are looked up by the object names that _caja gives them and are used without a
    // null check, so a box must come from _caja and those names must change in both places
    // together.
    auto* e = caja->findChild<QLabel*>(QStringLiteral("etiquetaCaja"));
    auto* v = caja->findChild<QLabel*>(QStringLiteral("valorCaja"));
    if (e->text() != etiqueta) e->setText(etiqueta);
    if (v->text() != valor) v->setText(valor);
    // The colour last applied is kept as a property on the label. A new label has none, so the
    // first call sets the sheet whatever the colour.
    const QVariant c = v->property("colorCaja");
    if (!c.isValid() || c.toUInt() != color) {
        v->setProperty("colorCaja", color);
        v->setStyleSheet(QStringLiteral("color: %1; font-size: 20pt; font-weight: bold; background: transparent;")
                             .arg(tema::css(color)));
    }
    // A screen reader gets label and value as one name, for example "Materials: 12".
    const QString nombre = etiqueta + QStringLiteral(": ") + valor;
    if (caja->accessibleName() != nombre) caja->setAccessibleName(nombre);
}

}  // namespace

// The labels are made first and then filled by ponerCaja, so creation and later refreshes share
// one path. With no parent given, the caller owns the box.
QFrame* PestanaResumen::_caja(const QString& etiqueta, const QString& valor, QRgb color, QWidget* parent) {
    auto* caja = new QFrame(parent);
    caja->setObjectName(QStringLiteral("cajaResumen"));
    caja->setProperty("cajaResumen", true);
    // The selector uses the property and not the object name, because the constructor renames each
    // box afterwards and would lose the background otherwise. The property is set first, since Qt
    // does not restyle a widget when a property changes later.
    caja->setStyleSheet(tema::hoja(QStringLiteral("QFrame[cajaResumen=\"true\"] { background: @primaryContainer; border-radius: 14px; }")));
    caja->setMinimumHeight(86);
    auto* v = new QVBoxLayout(caja);
    v->setContentsMargins(16, 12, 16, 12);
    v->setSpacing(4);
    auto* e = new QLabel(caja);
    e->setObjectName(QStringLiteral("etiquetaCaja"));
    e->setStyleSheet(tema::hoja(QStringLiteral("color: @blanco/0.70; font-size: 9pt; background: transparent;")));
    auto* n = new QLabel(caja);
    n->setObjectName(QStringLiteral("valorCaja"));
    n->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(e);
    v->addWidget(n);
    v->addStretch();
    ponerCaja(caja, etiqueta, valor, color);
    return caja;
}

PestanaResumen::PestanaResumen(QWidget* parent) : ui::Pestana(parent) {
    setObjectName(QStringLiteral("pestanaResumen"));
    auto* v = new QVBoxLayout(this);
    // The list ends above the floating "New Material" button, which would cover its last card.
    v->setContentsMargins(16, 16, 16, 84);
    v->setSpacing(12);
    auto* rejilla = new QGridLayout;
    rejilla->setSpacing(12);
    // One name for each box, in the order refrescar fills them. The loop's count of 6 must equal
    // the number of names.
    static const char* const nombres[] = {"cajaMateriales", "cajaStockTotal", "cajaStockBajo",
                                          "cajaMovimientosHoy", "cajaEntradasHoy", "cajaSalidasHoy"};
    for (int i = 0; i < 6; ++i) {
        QFrame* c = _caja({}, {}, tema::blanco, this);
        c->setObjectName(QString::fromLatin1(nombres[i]));
        // Two boxes in a row: i = 3 goes to row 1, column 1.
        rejilla->addWidget(c, i / 2, i % 2);
        cajas_ << c;
    }
    rejilla->setColumnStretch(0, 1);
    rejilla->setColumnStretch(1, 1);
    v->addLayout(rejilla);

    titulo_ = new QLabel(this);
    titulo_->setObjectName(QStringLiteral("tituloStockBajo"));
    titulo_->setStyleSheet(tema::hoja(QStringLiteral("font-size: 12pt; font-weight: bold; color: @blanco; padding-top: 6px;")));
    v->addWidget(titulo_);

    lista_ = new ui::VistaFilasFijas(this);
    lista_->setObjectName(QStringLiteral("listaStockBajo"));
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    // The view can measure one row and use it for all, which holds only while the delegate gives
    // the same height for each.
    lista_->setUniformItemSizes(true);
    lista_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    modelo_ = new ui::ModeloLista<MaterialAlmacen>(
        [](const MaterialAlmacen& m) { return ui::FilaTarjeta{{}, m.nombreCompleto(), subtituloStockBajo(m), {}}; }, this);
    lista_->setModel(modelo_);
    // A view does not own its delegate, so the list is made its parent and deletes it.
    lista_->setItemDelegate(new DelegadoStockBajo(lista_));
    v->addWidget(lista_, 1);
    // When the list is hidden, this stretch takes the free height and the boxes stay at the top.
    // While the list is shown, its factor of 1 gives it the room.
    v->addStretch(0);
    // Filled when it is first shown (ui::Pestana): a tab never opened costs nothing.
}

// All the figures come from a single summary, so the low-stock count in the third box and the rows
// of the list agree.
void PestanaResumen::refrescar() {
    const ResumenInventario r = resumenActual(qclock::now());
    using tema::blanco, tema::coral;
    ponerCaja(cajas_[0], ::tr("Materials", "Materiales"), QString::number(r.materiales), blanco);
    ponerCaja(cajas_[1], ::tr("Total stock", "Stock total"), fmtNum(r.stockTotal) + QStringLiteral(" lb"), blanco);
    // The dark navy of the seed when nothing is low.
    ponerCaja(cajas_[2], QStringLiteral("Low stock"), QString::number(r.bajos.size()),
              r.bajos.isEmpty() ? tema::semilla : coral);
    ponerCaja(cajas_[3], QStringLiteral("Movements today"), QString::number(r.movimientosHoy), blanco);
    ponerCaja(cajas_[4], QStringLiteral("Stock in today"), fmtNum(r.entradasHoy) + QStringLiteral(" lb"), blanco);
    ponerCaja(cajas_[5], ::tr("Stock out today", "Salidas de hoy"), fmtNum(r.salidasHoy) + QStringLiteral(" lb"), coral);
    const bool hay = !r.bajos.isEmpty();
    // The heading is written on the first refresh only. The list takes the same text as its
    // accessible name.
    if (titulo_->text().isEmpty()) {
        titulo_->setText(::tr("Low stock materials", "Materiales con stock bajo"));
        lista_->setAccessibleName(titulo_->text());
    }
    titulo_->setVisible(hay);
    lista_->setVisible(hay);
    // The rows are handed over even when there are none, so the hidden list does not keep old
    // materials.
    modelo_->poner(r.bajos);
}
