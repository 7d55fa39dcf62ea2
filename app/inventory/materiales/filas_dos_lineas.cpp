/*
 * Holds and paints list rows of two text lines. The model answers the usual roles, but the
 * delegate takes the whole Fila from the model by row number. The view must therefore show that
 * same model directly, without a sorting or filtering proxy, and the model must outlive the
 * delegate.
 */
#include "inventory/materiales/filas_dos_lineas.h"

#include "ui/tema.h"

#include <QPainter>

void ModeloFilas::poner(QList<Fila> filas) {
    // The list is replaced as a whole under a reset, so attached views drop their selection and
    // current row.
    beginResetModel();
    filas_ = std::move(filas);
    endResetModel();
}

QVariant ModeloFilas::data(const QModelIndex& i, int rol) const {
    if (!i.isValid() || i.row() >= filas_.size()) return {};
    const Fila& f = filas_[i.row()];
    switch (rol) {
    case Qt::DisplayRole: return f.titulo;
    // The delegate paints the subtitle itself, so a screen reader gets both lines through this
    // role.
    case Qt::AccessibleTextRole: return f.titulo + QStringLiteral(", ") + f.subtitulo;
    case Subtitulo: return f.subtitulo;
    case Marca: return f.marca;
    default: return {};
    }
}

QSize DelegadoFilas::sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const {
    const QFontMetrics fm(o.font);
    // The 18 is 8 px above, 8 below and 2 between the lines, as paint lays them out. A font 16 px
    // high gives 50.
    return QSize(200, fm.height() * 2 + 18);
}

void DelegadoFilas::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const Fila& f = modelo_->fila(i.row());
    // The painter is shared with the other rows, so font and pen are put back at the end.
    p->save();
    if (o.state & (QStyle::State_MouseOver | QStyle::State_Selected)) p->fillRect(o.rect, tema::color(tema::blanco, 0.06));
    // Text starts at 12, or at 48 after an icon: 12 of margin, 24 of icon and 12 of gap. A mark
    // reserves 36 on the right, and long texts are elided before it.
    int izquierda = 12;
    if (f.icono) {
        iconos::icono(*f.icono, f.colorIcono, 24).paint(p, QRect(o.rect.left() + 12, o.rect.center().y() - 12, 24, 24));
        izquierda = 48;
    }
    const int derecha = f.marca ? 36 : 12;
    const QRect r = o.rect.adjusted(izquierda, 8, -derecha, -8);
    const QFontMetrics fm(o.font);
    p->setFont(o.font);
    p->setPen(tema::color(tema::onSurface));
    p->drawText(QRect(r.left(), r.top(), r.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                fm.elidedText(f.titulo, Qt::ElideRight, r.width()));
    QFont chica = o.font;
    chica.setPointSizeF(o.font.pointSizeF() * 0.9);
    const QFontMetrics fc(chica);
    p->setFont(chica);
    p->setPen(tema::color(tema::onSurfaceVariant));
    p->drawText(QRect(r.left(), r.top() + fm.height() + 2, r.width(), fc.height()), Qt::AlignLeft | Qt::AlignVCenter,
                fc.elidedText(f.subtitulo, Qt::ElideRight, r.width()));
    if (f.marca)
        iconos::icono(iconos::Tipo::Marca, tema::color(tema::coral), 20)
            .paint(p, QRect(o.rect.right() - 30, o.rect.center().y() - 10, 20, 20));
    p->restore();
}
