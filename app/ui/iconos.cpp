/*
 * Draws the icons as vector strokes and offers them as cached QIcons, along with a spinning
 * progress ring and a round avatar. icono() scales a painter from the 24-unit grid to the wanted
 * size, has dibujar() stroke the glyph, and stores the result by colour, kind and size. The avatar
 * takes its glyph from that cache, while the ring paints itself from an angle that an animation
 * advances. The cache is a plain static without a lock and holds icons built from pixmaps, so all
 * of this belongs to the GUI thread.
 */
#include "ui/iconos.h"

#include <QHash>

#include "ui/tema.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>

namespace iconos {

namespace {

// Every glyph is drawn on a 24 x 24 grid.
void dibujar(QPainter& p, Tipo t, const QColor& c) {
    // The width is in grid units and grows with the icon: 2 pixels at a size of 24, 4 at 48. Round
    // caps and joins keep line ends and corners soft.
    QPen lapiz(c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(lapiz);
    // Shapes are outlines unless a case sets a brush; one that does must clear it again before
    // drawing further outlines.
    p.setBrush(Qt::NoBrush);
    switch (t) {
    case Tipo::Persona:
        p.drawEllipse(QPointF(12, 8), 4, 4);
        // Arc angles are in sixteenths of a degree, from three o'clock, positive counterclockwise,
        // so 0 to 180 * 16 is the upper half. The box runs from y = 14 to 28, past the grid, but
        // the half that is drawn ends at its middle, y = 21.
        p.drawArc(QRectF(4, 14, 16, 14), 0, 180 * 16);
        break;
    case Tipo::Personas:
        p.drawEllipse(QPointF(9, 8), 3.5, 3.5);
        p.drawArc(QRectF(2, 14, 14, 12), 0, 180 * 16);
        p.drawEllipse(QPointF(17, 9), 3, 3);
        p.drawArc(QRectF(13, 15, 10, 10), 0, 180 * 16);
        break;
    case Tipo::Candado:
        p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
        // The shackle's half circle ends at y = 10 and the body starts at 11; the two short lines
        // close that gap.
        p.drawArc(QRectF(8, 4, 8, 12), 0, 180 * 16);
        p.drawLine(QPointF(8, 10), QPointF(8, 11));
        p.drawLine(QPointF(16, 10), QPointF(16, 11));
        break;
    case Tipo::Ayuda: {
        p.drawEllipse(QPointF(12, 12), 9, 9);
        QPainterPath q;
        q.moveTo(9.5, 9.5);
        // Two curves joined at (14.5, 9.5) make the hook of the question mark and its stem down to
        // y = 14.
        q.cubicTo(9.5, 6.5, 14.5, 6.5, 14.5, 9.5);
        q.cubicTo(14.5, 11.5, 12, 11.5, 12, 14);
        p.drawPath(q);
        // A point drawn with a round-capped pen comes out as a dot as wide as the pen.
        p.drawPoint(QPointF(12, 17));
        break;
    }
    case Tipo::Salir:
        // A polyline stays open, here on the right where the arrow leaves; drawPolygon would join
        // the last point to the first.
        p.drawPolyline(QPolygonF({{10, 4}, {4, 4}, {4, 20}, {10, 20}}));
        p.drawLine(QPointF(9, 12), QPointF(20, 12));
        p.drawPolyline(QPolygonF({{16, 8}, {20, 12}, {16, 16}}));
        break;
    case Tipo::Subir:
        p.drawPolyline(QPolygonF({{4, 16}, {4, 20}, {20, 20}, {20, 16}}));
        p.drawLine(QPointF(12, 4), QPointF(12, 15));
        p.drawPolyline(QPolygonF({{8, 8}, {12, 4}, {16, 8}}));
        break;
    case Tipo::Bajar:
        p.drawPolyline(QPolygonF({{4, 16}, {4, 20}, {20, 20}, {20, 16}}));
        p.drawLine(QPointF(12, 4), QPointF(12, 15));
        p.drawPolyline(QPolygonF({{8, 11}, {12, 15}, {16, 11}}));
        break;
    case Tipo::Mas:
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case Tipo::Caja:
        p.drawPolygon(QPolygonF({{3, 8}, {12, 4}, {21, 8}, {21, 18}, {12, 22}, {3, 18}}));
        p.drawPolyline(QPolygonF({{3, 8}, {12, 12}, {21, 8}}));
        p.drawLine(QPointF(12, 12), QPointF(12, 22));
        break;
    case Tipo::Hoja:
        p.drawPolygon(QPolygonF({{6, 3}, {15, 3}, {19, 7}, {19, 21}, {6, 21}}));
        p.drawLine(QPointF(9, 11), QPointF(16, 11));
        p.drawLine(QPointF(9, 14), QPointF(16, 14));
        p.drawLine(QPointF(9, 17), QPointF(13, 17));
        break;
    case Tipo::Brazo:
        p.drawLine(QPointF(4, 20), QPointF(14, 20));
        p.drawLine(QPointF(9, 20), QPointF(9, 14));
        p.drawLine(QPointF(9, 14), QPointF(15, 7));
        p.drawLine(QPointF(15, 7), QPointF(20, 11));
        p.drawEllipse(QPointF(9, 14), 1.5, 1.5);
        p.drawEllipse(QPointF(15, 7), 1.5, 1.5);
        break;
    case Tipo::Formas:
        p.drawEllipse(QPointF(7.5, 7.5), 3.5, 3.5);
        p.drawRect(QRectF(13, 4, 7, 7));
        p.drawPolygon(QPolygonF({{7.5, 13}, {12, 20}, {3, 20}}));
        p.drawEllipse(QPointF(16.5, 16.5), 3.5, 3.5);
        break;
    case Tipo::Portapapeles:
        p.drawRoundedRect(QRectF(5, 5, 14, 17), 2, 2);
        p.drawRoundedRect(QRectF(9, 3, 6, 4), 1, 1);
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
        p.drawLine(QPointF(8, 16), QPointF(14, 16));
        break;
    case Tipo::Fabrica:
        p.drawPolygon(QPolygonF({{3, 21}, {3, 11}, {9, 14}, {9, 11}, {15, 14}, {15, 5}, {20, 5}, {20, 21}}));
        p.drawLine(QPointF(7, 18), QPointF(9, 18));
        p.drawLine(QPointF(12, 18), QPointF(14, 18));
        break;
    case Tipo::Historial:
        // The negative span runs clockwise: from 200 degrees through the top and round to 260,
        // which leaves a gap of 60 degrees at the lower left.
        p.drawArc(QRectF(3, 3, 18, 18), 200 * 16, -300 * 16);
        p.drawPolyline(QPolygonF({{3, 6}, {3.5, 10.5}, {8, 10}}));
        p.drawPolyline(QPolygonF({{12, 7}, {12, 12}, {15, 14}}));
        break;
    case Tipo::Globo:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        // The narrow ellipse touches the circle at its top and bottom, y = 3 and 21, and reads as
        // a meridian.
        p.drawEllipse(QRectF(8, 3, 8, 18));
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        break;
    case Tipo::Entrar:
        p.drawPolyline(QPolygonF({{14, 4}, {20, 4}, {20, 20}, {14, 20}}));
        p.drawLine(QPointF(4, 12), QPointF(15, 12));
        p.drawPolyline(QPolygonF({{11, 8}, {15, 12}, {11, 16}}));
        break;
    case Tipo::Chevron:
        p.drawPolyline(QPolygonF({{9, 6}, {15, 12}, {9, 18}}));
        break;
    case Tipo::Atras:
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        p.drawPolyline(QPolygonF({{11, 6}, {5, 12}, {11, 18}}));
        break;
    case Tipo::Empresa:
        p.drawRect(QRectF(4, 6, 10, 15));
        p.drawPolyline(QPolygonF({{14, 10}, {20, 10}, {20, 21}}));
        p.drawLine(QPointF(2, 21), QPointF(22, 21));
        p.drawLine(QPointF(7, 10), QPointF(11, 10));
        p.drawLine(QPointF(7, 14), QPointF(11, 14));
        break;
    case Tipo::Imagen:
        p.drawRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
        p.drawPolyline(QPolygonF({{5, 17}, {10, 11}, {14, 15}, {16, 13}, {19, 17}}));
        p.drawEllipse(QPointF(16, 9), 1.5, 1.5);
        break;
    case Tipo::Basura:
        p.drawLine(QPointF(4, 6), QPointF(20, 6));
        p.drawPolyline(QPolygonF({{9, 6}, {9, 3}, {15, 3}, {15, 6}}));
        p.drawPolygon(QPolygonF({{6, 6}, {7, 21}, {17, 21}, {18, 6}}));
        break;
    case Tipo::Camara:
        // The body stops at x = 17 so that the plus sign has the upper right corner to itself.
        p.drawPolygon(QPolygonF({{3, 8}, {7, 8}, {9, 5}, {14, 5}, {16, 8}, {17, 8}, {17, 19}, {3, 19}}));
        p.drawEllipse(QPointF(10, 13), 3, 3);
        p.drawLine(QPointF(20, 3), QPointF(20, 9));
        p.drawLine(QPointF(17, 6), QPointF(23, 6));
        break;
    case Tipo::Termometro:
        p.drawArc(QRectF(10, 2, 4, 4), 0, 180 * 16);
        p.drawLine(QPointF(10, 4), QPointF(10, 13.5));
        p.drawLine(QPointF(14, 4), QPointF(14, 13.5));
        // Starts at 60 degrees and runs clockwise to 120, leaving the bulb open at the top. The
        // ends fall near (14, 13.5) and (10, 13.5), where the two sides of the tube stop.
        p.drawArc(QRectF(8, 13, 8, 8), 60 * 16, -300 * 16);
        p.setBrush(c);
        p.drawEllipse(QPointF(12, 17), 2, 2);
        // Back to outlines, so a shape added after the filled core is not filled by accident.
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(12, 9), QPointF(12, 15));
        break;
    case Tipo::Impresora:
        p.drawPolyline(QPolygonF({{7, 9}, {7, 3}, {17, 3}, {17, 9}}));
        // Left open at the bottom between x = 7 and 17, where the printed sheet comes out.
        p.drawPolyline(QPolygonF({{7, 17}, {4, 17}, {4, 9}, {20, 9}, {20, 17}, {17, 17}}));
        p.drawRect(QRectF(7, 14, 10, 7));
        break;
    case Tipo::Lapiz:
        p.drawPolygon(QPolygonF({{4, 20}, {5, 15}, {16, 4}, {20, 8}, {9, 19}}));
        p.drawLine(QPointF(13.5, 6.5), QPointF(17.5, 10.5));
        break;
    case Tipo::FlechaAbajo:
        p.drawLine(QPointF(12, 4), QPointF(12, 20));
        p.drawPolyline(QPolygonF({{6, 14}, {12, 20}, {18, 14}}));
        break;
    case Tipo::FlechaArriba:
        p.drawLine(QPointF(12, 4), QPointF(12, 20));
        p.drawPolyline(QPolygonF({{6, 10}, {12, 4}, {18, 10}}));
        break;
    case Tipo::Cruce:
        p.drawLine(QPointF(4, 8), QPointF(19, 8));
        p.drawPolyline(QPolygonF({{15, 4}, {19, 8}, {15, 12}}));
        p.drawLine(QPointF(20, 16), QPointF(5, 16));
        p.drawPolyline(QPolygonF({{9, 12}, {5, 16}, {9, 20}}));
        break;
    case Tipo::Aviso:
        p.drawPolygon(QPolygonF({{12, 3}, {22, 20}, {2, 20}}));
        p.drawLine(QPointF(12, 9), QPointF(12, 14));
        p.drawPoint(QPointF(12, 17));
        break;
    case Tipo::Lupa:
        p.drawEllipse(QPointF(10, 10), 6, 6);
        // The handle starts just outside the lens: the circle's edge at 45 degrees is at about
        // 14.2 on both axes.
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
        break;
    case Tipo::Cerrar:
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case Tipo::Marca:
        p.drawPolyline(QPolygonF({{5, 12.5}, {10, 17.5}, {19, 7}}));
        break;
    case Tipo::Pausa:
        p.drawLine(QPointF(9, 5), QPointF(9, 19));
        p.drawLine(QPointF(15, 5), QPointF(15, 19));
        break;
    case Tipo::Reanudar:
        p.drawPolygon(QPolygonF({{7, 4.5}, {19, 12}, {7, 19.5}}));
        break;
    case Tipo::Detener:
        p.drawRoundedRect(QRectF(6, 6, 12, 12), 1.5, 1.5);
        break;
    }
}

}  // namespace

// An endless spinner: a faint full ring with a brighter arc of 100 degrees turning over it. The
// animation is a child of the widget, so it ends with it, and it runs while the widget is shown.
class Girador final : public QWidget {
public:
    Girador(const QColor& c, QWidget* parent, int lado) : QWidget(parent), color_(c) {
        setObjectName(QStringLiteral("girador"));
        setFixedSize(lado, lado);
        anim_ = new QVariantAnimation(this);
        anim_->setStartValue(0.0);
        anim_->setEndValue(360.0);
        anim_->setDuration(1100);
        // A loop count of -1 repeats until stopped. 0 and 360 degrees draw the same arc, so the
        // restart does not show.
        anim_->setLoopCount(-1);
        connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            angulo_ = v.toDouble();
            update();
        });
    }

protected:
    void showEvent(QShowEvent*) override { anim_->start(); }
    // Stopped while hidden, so an unseen spinner causes no timer work; showing it again starts the
    // turn from 0.
    void hideEvent(QHideEvent*) override { anim_->stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The stroke is a tenth of the side and the ring is inset by as much. At a side of 40 the
        // ring's box is 4 to 36 and the stroke, centred on it, reaches 2 to 38, so nothing is
        // clipped.
        const double g = width() / 10.0;
        const QRectF r = QRectF(rect()).adjusted(g, g, -g, -g);
        QColor fondo = color_;
        fondo.setAlphaF(0.18);
        p.setPen(QPen(fondo, g, Qt::SolidLine, Qt::RoundCap));
        p.drawEllipse(r);
        p.setPen(QPen(color_, g, Qt::SolidLine, Qt::RoundCap));
        // Negated because positive angles run counterclockwise and the ring should turn clockwise:
        // at angulo_ = 90 the arc starts at six o'clock.
        p.drawArc(r, int(-angulo_ * 16), 100 * 16);
    }

private:
    QColor color_;
    QVariantAnimation* anim_;
    double angulo_ = 0;
};

QWidget* girador(const QColor& color, QWidget* parent, int lado) { return new Girador(color, parent, lado); }

QIcon icono(Tipo t, const QColor& color, int lado) {
    // Drawn once for each kind, colour and size: cards paint them on every repaint.
    static QHash<std::pair<quint64, int>, QIcon> hechos;
    // Kind and size share one int, which stays unique while lado is between 0 and 4095: kind 3 at
    // size 24 gives 3 * 4096 + 24 = 12312. The colour's 64 bits include its alpha, so a faded
    // shade gets an entry of its own.
    const std::pair<quint64, int> clave(quint64(color.rgba64()), int(t) * 4096 + lado);
    if (auto it = hechos.constFind(clave); it != hechos.constEnd()) return *it;
    QIcon icon;
    // Two pixmaps, at single and double size, so a high-density screen has a sharp one to pick
    // instead of enlarging the small one.
    for (int escala : {1, 2}) {
        QPixmap pm(lado * escala, lado * escala);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Maps the grid onto the pixmap: for lado 20 at double size the factor is 40 / 24, about
        // 1.67.
        p.scale(lado * escala / 24.0, lado * escala / 24.0);
        dibujar(p, t, color);
        // The painter must let go of the pixmap before the icon takes it.
        p.end();
        icon.addPixmap(pm);
    }
    // Entries stay until the program ends, so callers should keep to a limited set of colours and
    // sizes; a colour that changes continuously would add one icon per step.
    hechos.insert(clave, icon);
    return icon;
}

namespace {
// A glyph in the bar colour on a filled disc of the primary colour. The icon is fetched once, at
// construction, so a repaint does no lookup.
class Avatar final : public QWidget {
public:
    Avatar(Tipo t, QWidget* parent) : QWidget(parent), icono_(icono(t, tema::color(tema::barra))) {
        setFixedSize(40, 40);
        // Clicks pass through to the widget below, so a tap on the avatar counts as a tap on the
        // row or button that holds it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(tema::color(tema::primary));
        p.drawEllipse(rect());
        // Centred: 9 + 22 + 9 fills the fixed side of 40. Changing that size means changing these
        // numbers too.
        icono_.paint(&p, QRect(9, 9, 22, 22));
    }

private:
    QIcon icono_;
};
}  // namespace

QWidget* avatar(Tipo t, QWidget* parent) { return new Avatar(t, parent); }

}  // namespace iconos
