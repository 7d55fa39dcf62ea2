/*
 * Draws a rounded chip with a person icon and a name, and tells layouts how much room it wants.
 * Measuring, cutting and painting share one font and one set of spacing constants; a change to one
 * of them must hold for all three, or names are cut too early or overrun the end.
 */
#include "ui/chip_usuario.h"

#include "ui/tema.h"
#include "ui/texto_acotado.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
// Around the text these take 8 + 16 + 5 + 8 = 37 pixels of width.
constexpr int kPadH = 8, kPadV = 3, kIcono = 16, kHueco = 5, kRadio = 20;
}

ChipUsuario::ChipUsuario(const QString& nombre, QWidget* parent) : QWidget(parent), nombre_(nombre) {
    setObjectName(QStringLiteral("chipUsuarioActual"));
    // Maximum lets a layout shrink the chip below its hint but never stretch it, so no empty amber
    // follows a short name.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setToolTip(ui::acotar(nombre, 500));
    setAccessibleName(ui::acotar(nombre, 500));
}

QFont ChipUsuario::fuente() const {
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(14);  // the app sizes text in logical pixels
    return f;
}

QSize ChipUsuario::sizeHint() const {
    const QFontMetrics fm(fuente());
    const int alto = qMax(kIcono, fm.height()) + 2 * kPadV;
    // One pixel over the rounded width, so a name that fits is never cut by a fraction of a pixel.
    const int texto = ui::anchoAcotado(nombre_, fm) + 1;
    return {kPadH + kIcono + kHueco + texto + kPadH, alto};
}

QSize ChipUsuario::minimumSizeHint() const {
    const QFontMetrics fm(fuente());
    // The narrowest useful chip: the icon and an ellipsis, as high as the full one.
    return {kPadH + kIcono + kHueco + fm.horizontalAdvance(QStringLiteral("…")) + kPadH, sizeHint().height()};
}

QString ChipUsuario::textoVisible() const {
    const QFontMetrics fm(fuente());
    // A chip 137 wide leaves 100 for the name. Below 37 the result is negative, hence the qMax
    // before it is used as a width.
    const int sitio = width() - (kPadH + kIcono + kHueco + kPadH);
    return ui::elidir(nombre_, fm, qMax(0, sitio));
}

void ChipUsuario::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    // A chip 24 high gets a radius of 12, so its ends are half circles; the limit of 20 counts
    // only above a height of 40.
    const double radio = qMin<double>(kRadio, r.height() / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(tema::ambar));
    p.drawRoundedRect(r, radio, radio);

    const QColor tinta = QColor::fromRgba(tema::casiNegro);
    // Person icon: head and shoulders in a 16 x 16 box.
    const QRectF ic(kPadH, (r.height() - kIcono) / 2, kIcono, kIcono);
    p.setBrush(tinta);
    p.drawEllipse(QRectF(ic.x() + 5, ic.y() + 1.5, 6, 6));
    QPainterPath hombros;
    hombros.moveTo(ic.x() + 2, ic.bottom() - 1.5);
    hombros.cubicTo(ic.x() + 2, ic.y() + 9, ic.right() - 2, ic.y() + 9, ic.right() - 2, ic.bottom() - 1.5);
    hombros.closeSubpath();
    p.drawPath(hombros);

    p.setPen(tinta);
    p.setFont(fuente());
    // The same width as in textoVisible: ic.right() is 8 + 16 = 24, so 24 + 5 + 8 = 37 comes off
    // the total and the elided name fits exactly.
    const QRectF t(ic.right() + kHueco, 0, r.width() - ic.right() - kHueco - kPadH, r.height());
    p.drawText(t, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, textoVisible());
}

QWidget* chipUsuarioActual(const QString& nombre) { return new ChipUsuario(nombre); }
