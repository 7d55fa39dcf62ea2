/*
 * Turns records into cards on screen: data() builds a row through fila() and gives out the part a
 * role asks for, and DelegadoTarjeta::paint() reads those roles back to draw the card. The gap
 * between cards belongs to the rows themselves, half above and half below, so sizeHint(), paint()
 * and the margins VistaTarjetas sets must agree on it. VistaFilasFijas keeps a data change cheap
 * by redrawing rows in place while their heights hold.
 */
#include "ui/lista.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include "ui/tema.h"
#include "ui/texto_acotado.h"

namespace ui {

// The whole row is built to answer one role, so painting a card costs four calls of fila(), which
// is worth keeping cheap. The row is checked here because fila() may index its list directly, as
// ModeloLista does.
QVariant ModeloListaBase::data(const QModelIndex& i, int rol) const {
    if (!i.isValid() || i.row() >= rowCount()) return {};
    const FilaTarjeta f = fila(i.row());
    switch (rol) {
    case Qt::DisplayRole: return f.titulo;
    case Qt::AccessibleTextRole: {
        QStringList partes;
        // Empty texts are left out so no stray separator is read: title "Ana", no subtitle and "3
        // h" give "Ana, 3 h".
        for (const QString& t : {f.titulo, f.subtitulo, f.derecha})
            if (!t.isEmpty()) partes << acotar(t, 500);
        return partes.join(QStringLiteral(", "));
    }
    case RolSubtitulo: return f.subtitulo;
    case RolDerecha: return f.derecha;
    case RolAvatar: return f.avatar;
    default: return {};
    }
}

// Goes past QListView::dataChanged, which would lay the rows out again, to the base view's, which
// repaints. With altoSegunDatos_ the first row whose height differs sends the full range to
// QListView instead and ends the loop.
void VistaFilasFijas::dataChanged(const QModelIndex& desde, const QModelIndex& hasta, const QList<int>& roles) {
    if (altoSegunDatos_ && desde.isValid() && hasta.isValid() && model()) {
        QStyleOptionViewItem o;
        initViewItemOption(&o);
        for (int fila = desde.row(); fila <= hasta.row(); ++fila) {
            const QModelIndex i = model()->index(fila, 0, desde.parent());
            const QRect r = visualRect(i);
            o.rect = r;
            if (r.isValid() && itemDelegateForIndex(i)->sizeHint(o, i).height() != r.height()) {
                QListView::dataChanged(desde, hasta, roles);
                return;
            }
        }
    }
    QAbstractItemView::dataChanged(desde, hasta, roles);
}

void estiloListaDeCartas(QListView* v) {
    v->setFrameShape(QFrame::NoFrame);
    v->setSelectionMode(QAbstractItemView::NoSelection);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->verticalScrollBar()->setSingleStep(24);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setMouseTracking(true);
    v->viewport()->setCursor(Qt::PointingHandCursor);
    v->setAttribute(Qt::WA_TranslucentBackground);
    v->viewport()->setAutoFillBackground(false);
    v->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
}

namespace {
constexpr int kMargenH = 14, kAvatar = 40, kHueco = 14;

QFont fuente(const QFont& base, double puntos, int peso) {
    QFont f = base;
    f.setPointSizeF(puntos);
    f.setWeight(QFont::Weight(peso));
    return f;
}
}  // namespace

void DelegadoTarjeta::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Half of espacio_ comes off the top and half off the bottom: with 8, a row 68 high holds a
    // card 60 high, and two neighbours stand 8 apart.
    const QRectF caja = QRectF(o.rect).adjusted(margenH_, espacio_ / 2.0, -margenH_, -espacio_ / 2.0);
    QPainterPath borde;
    borde.addRoundedRect(caja, 12, 12);
    const bool encima = tocable_ && (o.state & QStyle::State_MouseOver);
    p->fillPath(borde, tema::color(encima ? tema::tarjetaHover : tema::tarjeta));

    // The avatar: a round badge holding the icon.
    const QRectF avatar(caja.x() + kMargenH, caja.center().y() - kAvatar / 2.0, kAvatar, kAvatar);
    p->setPen(Qt::NoPen);
    p->setBrush(tema::color(tema::primary));
    p->drawEllipse(avatar);
    i.data(RolAvatar).value<QIcon>().paint(p, avatar.adjusted(9, 9, -9, -9).toRect());

    // The small text at the right takes at most a third of the card.
    const QFont fDerecha = fuente(o.font, 8, QFont::Normal);
    const QFontMetrics mDerecha(fDerecha);
    const QString derecha = elidir(i.data(RolDerecha).toString(), mDerecha, int(caja.width() / 3));
    const int anchoDerecha = derecha.isEmpty() ? 0 : mDerecha.horizontalAdvance(derecha);
    const double x = avatar.right() + kHueco;
    // What is left for the title: on a card 328 wide the text starts 68 in and ends 14 from the
    // right, so 246; a right-hand text 50 wide also takes its gap of 14, leaving 182.
    const double ancho = caja.right() - kMargenH - x - (anchoDerecha ? anchoDerecha + kHueco : 0);
    const QFont fTitulo = fuente(o.font, 12, QFont::DemiBold);
    const QFont fSub = o.font;
    const QFontMetrics mTitulo(fTitulo), mSub(fSub);
    const QString titulo = elidir(i.data(Qt::DisplayRole).toString(), mTitulo, int(ancho));
    const QString sub = elidir(i.data(RolSubtitulo).toString(), mSub, int(ancho));
    const double alto = mTitulo.height() + 2 + (sub.isEmpty() ? 0 : mSub.height());
    double y = caja.center().y() - alto / 2;
    p->setFont(fTitulo);
    p->setPen(tema::color(tema::blanco));
    p->drawText(QRectF(x, y, ancho, mTitulo.height()), Qt::AlignLeft | Qt::AlignVCenter, titulo);
    y += mTitulo.height() + 2;
    if (!sub.isEmpty()) {
        p->setFont(fSub);
        p->setPen(tema::color(tema::blanco, 0.65));
        p->drawText(QRectF(x, y, ancho, mSub.height()), Qt::AlignLeft | Qt::AlignVCenter, sub);
    }
    if (anchoDerecha) {
        p->setFont(fDerecha);
        p->setPen(tema::color(tema::blanco, 0.45));
        p->drawText(QRectF(caja.right() - kMargenH - anchoDerecha, caja.y(), anchoDerecha, caja.height()),
                    Qt::AlignRight | Qt::AlignVCenter, derecha);
    }
    p->restore();
}

// The same height whatever the row's data, which setUniformItemSizes(true) in VistaTarjetas
// depends on.
QSize DelegadoTarjeta::sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const {
    return {o.rect.width(), kAlto + espacio_};
}

VistaTarjetas::VistaTarjetas(bool tocable, QWidget* parent, int margen, int espacio) : VistaFilasFijas(parent) {
    setItemDelegate(new DelegadoTarjeta(margen, espacio, tocable, this));
    setSpacing(0);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(tocable);
    if (tocable) viewport()->setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    // The first and last rows bring half of espacio with them, so the margin is reduced by that:
    // 16 and 8 give 12, plus 4 inside the row, 16 to the card's edge.
    setViewportMargins(0, margen - espacio / 2, 0, margen - espacio / 2);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
}

}  // namespace ui
