/*
 * Feeds and paints list rows made of a title, up to two lines, an optional picture and an optional
 * check mark. The model holds plain FilaLista values and is replaced whole; the delegate reads
 * those values directly through the model, not through data(), which serves the title and the
 * screen reader text. Measuring and painting are separate methods that share the same fonts and
 * line count, so a change to one must be made in the other.
 */
#include "ui/filas.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/texto_acotado.h"
#include "ui/iconos.h"
#include "ui/campos.h"
#include "ui/tema.h"

// A reset, not row by row changes: the view drops its current row, and indexes taken before this
// call are no longer valid.
void ModeloFilas::poner(QList<FilaLista> filas) {
    beginResetModel();
    filas_ = std::move(filas);
    endResetModel();
}

QVariant ModeloFilas::data(const QModelIndex& i, int rol) const {
    if (!i.isValid() || i.row() >= int(filas_.size())) return {};
    const FilaLista& f = filas_[i.row()];
    if (rol == Qt::DisplayRole) return f.titulo;
    // Empty lines are skipped so that no stray comma is read: a title "A" with only linea2 "B"
    // gives "A, B".
    if (rol == Qt::AccessibleTextRole) {
        QStringList partes{f.titulo};
        for (const QString& t : {f.linea1, f.linea2})
            if (!t.isEmpty()) partes << t;
        return partes.join(QStringLiteral(", "));
    }
    return {};
}

namespace {
constexpr int kImagen = 40, kMargen = 10;

}  // namespace

void DelegadoFilas::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    // Needs the view's model to be a ModeloFilas itself; a proxy in between would make this cast
    // wrong.
    const auto* m = static_cast<const ModeloFilas*>(i.model());
    const FilaLista& f = m->filas()[i.row()];
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Two pixels off each side, so the hover backgrounds of neighbouring rows stay four apart.
    const QRect r = o.rect.adjusted(2, 2, -2, -2);
    if (o.state & QStyle::State_MouseOver) {
        QPainterPath fondo;
        fondo.addRoundedRect(QRectF(r), 8, 8);
        p->fillPath(fondo, tema::color(tema::blanco, 0.06));
    }
    int x = r.x() + kMargen;
    if (f.conImagen) {
        const QRect img(x, r.y() + (r.height() - kImagen) / 2, kImagen, kImagen);
        QPainterPath esquinas;
        esquinas.addRoundedRect(QRectF(img), 6, 6);
        const QPixmap pix = miniaturas_.de(f.clave, f.foto, kImagen, p->device()->devicePixelRatioF());
        // An inner save, so the rounded clip ends with the picture and does not cut the texts
        // drawn after it.
        p->save();
        p->setClipPath(esquinas);
        if (!pix.isNull()) {
            p->drawPixmap(img, pix);
        } else {
            p->fillRect(img, tema::color(tema::barra));
            iconos::icono(iconos::Tipo::Fabrica, tema::color(tema::blanco, 0.8)).paint(p, img.adjusted(9, 9, -9, -9));
        }
        p->restore();
        // QRect::right() is the last pixel inside, hence the + 1. In a row starting at 0 the image
        // spans 12 to 51 and the text begins at 62.
        x = img.right() + 1 + kMargen;
    }
    // The mark takes 20 and leaves 6 free before it, so a long title is shortened ahead of it.
    const int derecha = r.right() - kMargen - (f.marca ? 26 : 0);
    const QFont fTitulo = ui::fuentePx(o.font, 13, QFont::DemiBold), fLinea = ui::fuentePx(o.font, 12, QFont::Normal);
    const QFontMetrics mT(fTitulo), mL(fLinea);
    const int lineas = (f.linea1.isEmpty() ? 0 : 1) + (f.linea2.isEmpty() ? 0 : 1);
    // The title and the lines present are centred as one block, so a row with a title alone is not
    // top-heavy.
    int y = r.y() + (r.height() - (mT.height() + lineas * mL.height())) / 2;
    p->setFont(fTitulo);
    p->setPen(tema::color(tema::blanco));
    p->drawText(QRect(x, y, derecha - x, mT.height()), Qt::AlignLeft | Qt::AlignVCenter,
                ui::elidir(f.titulo, mT, derecha - x));
    y += mT.height();
    p->setFont(fLinea);
    // Only the second line can turn coral; an empty line takes no height, so linea2 moves up when
    // linea1 is missing.
    for (const auto& [texto, alerta] : {std::pair{f.linea1, false}, std::pair{f.linea2, f.alerta}}) {
        if (texto.isEmpty()) continue;
        p->setPen(alerta ? tema::color(tema::coral) : tema::color(tema::blanco, 0.62));
        p->drawText(QRect(x, y, derecha - x, mL.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    ui::elidir(texto, mL, derecha - x));
        y += mL.height();
    }
    if (f.marca)
        iconos::icono(iconos::Tipo::Marca, tema::color(tema::coral))
            .paint(p, QRect(r.right() - kMargen - 20, r.y() + (r.height() - 20) / 2, 20, 20));
    p->restore();
}

QSize DelegadoFilas::sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const auto* m = static_cast<const ModeloFilas*>(i.model());
    const FilaLista& f = m->filas()[i.row()];
    const QFontMetrics mT(ui::fuentePx(o.font, 13, QFont::DemiBold)), mL(ui::fuentePx(o.font, 12, QFont::Normal));
    const int lineas = (f.linea1.isEmpty() ? 0 : 1) + (f.linea2.isEmpty() ? 0 : 1);
    // The 16 covers the 4 lost to the inset in paint() plus 6 above and below the text. With a
    // title 17 high and two lines of 15, the row is 17 + 30 + 16 = 63.
    const int alto = mT.height() + lineas * mL.height() + 16;
    // An image row is at least 52 high: 48 after the inset, which leaves 4 above and below the 40
    // image.
    return {o.rect.width(), std::max(alto, f.conImagen ? kImagen + 12 : 0)};
}

QListView* vistaFilas(QWidget* padre, const QString& nombre, const QString& accesible, ModeloFilas* modelo) {
    auto* v = new QListView(padre);
    v->setObjectName(nombre);
    v->setAccessibleName(accesible);
    // The view does not take ownership of the model, so it must be kept alive by the caller; the
    // delegate is a child of the view.
    v->setModel(modelo);
    v->setItemDelegate(new DelegadoFilas(v));
    v->setSelectionMode(QAbstractItemView::NoSelection);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setMouseTracking(true);
    v->viewport()->setCursor(Qt::PointingHandCursor);
    v->setStyleSheet(tema::hoja(QStringLiteral("QListView { background: @surfaceContainer; border-radius: 8px; }")));
    return v;
}
