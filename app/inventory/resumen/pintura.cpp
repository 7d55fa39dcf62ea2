/*
 * Paints the cards and avatars straight onto the caller's painter, using the theme's colours and
 * the rectangle given. tarjetaConAviso() builds on fondoTarjeta() and aviso(), while
 * avatarMaquina() works alone. Each function saves the painter and restores it, so no pen, font or
 * clip leaks into the next row.
 */
#include "inventory/resumen/pintura.h"

#include "ui/iconos.h"
#include "ui/tema.h"
#include "ui/texto_acotado.h"

#include <QPainter>
#include <QPainterPath>

namespace pintura {

void fondoTarjeta(QPainter* p, const QRect& r) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(tema::color(tema::tarjeta));
    p->drawRoundedRect(QRectF(r), 12, 12);
    p->restore();
}

void aviso(QPainter* p, const QRectF& r) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath tri;
    tri.moveTo(r.center().x(), r.top() + r.height() * 0.08);
    tri.lineTo(r.right() - r.width() * 0.04, r.bottom() - r.height() * 0.1);
    tri.lineTo(r.left() + r.width() * 0.04, r.bottom() - r.height() * 0.1);
    tri.closeSubpath();
    // A pen in the fill's colour with round joins softens the three corners.
    p->setPen(QPen(tema::color(tema::coral), r.width() * 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->setBrush(tema::color(tema::coral));
    p->drawPath(tri);
    // The mark takes the card's colour, so it looks cut out of the triangle.
    p->setPen(QPen(tema::color(tema::tarjeta), r.width() * 0.09, Qt::SolidLine, Qt::RoundCap));
    const double x = r.center().x();
    p->drawLine(QPointF(x, r.top() + r.height() * 0.38), QPointF(x, r.top() + r.height() * 0.62));
    // The round cap turns this single point into a dot as wide as the pen.
    p->drawPoint(QPointF(x, r.top() + r.height() * 0.76));
    p->restore();
}

void tarjetaConAviso(QPainter* p, const QRect& r, const QString& titulo, const QString& subtitulo) {
    fondoTarjeta(p, r);
    p->save();
    aviso(p, QRectF(r.left() + 16, r.center().y() - 12, 24, 24));
    // The sign ends 40 px from the left edge, so text starting at 56 leaves a 16 px gap.
    const QRect texto = r.adjusted(56, 10, -16, -10);
    QFont f = p->font();
    f.setBold(true);
    f.setPointSizeF(10.5);
    p->setFont(f);
    p->setPen(tema::color(tema::blanco));
    const QFontMetrics fm(f);
    p->drawText(QRect(texto.left(), texto.top(), texto.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                ui::elidir(titulo, fm, texto.width()));
    f.setBold(false);
    f.setPointSizeF(9);
    p->setFont(f);
    p->setPen(tema::color(tema::blanco, 0.67));
    const QFontMetrics fs(f);
    // Placed from the title's real font height plus 4 px, so the two lines stay apart if the font
    // changes.
    p->drawText(QRect(texto.left(), texto.top() + fm.height() + 4, texto.width(), fs.height()),
                Qt::AlignLeft | Qt::AlignVCenter, ui::elidir(subtitulo, fs, texto.width()));
    p->restore();
}

void avatarMaquina(QPainter* p, const QRect& r, const QPixmap& foto) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath disco;
    disco.addEllipse(QRectF(r));
    if (!foto.isNull()) {
        p->setClipPath(disco);
        // Scales until both sides cover r: a 200x100 photo in a 40 px square becomes 80x40, and
        // the disc clips about 20 px from each side.
        const QSize s = foto.size().scaled(r.size(), Qt::KeepAspectRatioByExpanding);
        const QRect destino(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(), s.height());
        p->drawPixmap(destino, foto);
    } else {
        p->setPen(Qt::NoPen);
        p->setBrush(tema::color(tema::semilla));
        p->drawPath(disco);
        // A quarter off each side leaves the icon half the disc's width: 20 px in a 40 px disc.
        iconos::icono(iconos::Tipo::Fabrica, tema::color(tema::blanco), 22).paint(p, r.adjusted(r.width() / 4, r.height() / 4,
                                                                                  -r.width() / 4, -r.height() / 4));
    }
    p->restore();
}

}  // namespace pintura
