#include "ui/carta_chips.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "ui/campos.h"
#include "ui/tema.h"
#include "ui/texto_acotado.h"

namespace ui {

namespace {
constexpr int kMargenLado = 16, kRelleno = 12, kHueco = 14, kSeparacion = 8, kAltoChip = 22, kEntreChips = 6;
constexpr int kAltoCabecera = 34;

struct Fuentes {
    QFont titulo, linea, chip, cabecera;
    explicit Fuentes(const QFont& base)
        : titulo(fuentePx(base, 15, QFont::Bold)), linea(fuentePx(base, 13, QFont::Normal)),
          chip(fuentePx(base, 11, QFont::Bold)), cabecera(fuentePx(base, 14, QFont::Bold)) {}
};
int altoLinea(const QFont& f) { return int(std::ceil(QFontMetricsF(f).height())); }
}  // namespace

DelegadoCartaChips::DelegadoCartaChips(QAbstractItemView* vista, Datos datos) : DelegadoCartas(vista), datos_(std::move(datos)) {}

int DelegadoCartaChips::alto(const DatosCarta& d, const QFont& base) const {
    const Fuentes f(base);
    if (!d.cabecera.isEmpty()) return kAltoCabecera;
    const int lineas = lineasFijas > 0 ? lineasFijas : int(d.lineas.size());
    const int texto = altoLinea(f.titulo) + lineas * (altoLinea(f.linea) + 1);
    const int chips = d.chips.isEmpty() ? 0 : int(d.chips.size()) * kAltoChip + int(d.chips.size() - 1) * kEntreChips;
    const int contenido = std::max({texto, chips, d.conImagen ? kImagen : 0});
    return contenido + 2 * kRelleno + kSeparacion;
}

DelegadoCartaChips::Zonas DelegadoCartaChips::zonas(const QRect& fila, const DatosCarta& d, const QFont& base) const {
    Zonas z;
    if (!d.cabecera.isEmpty()) return z;
    z.caja = QRect(fila.x() + kMargenLado, fila.y() + kSeparacion / 2, fila.width() - 2 * kMargenLado,
                   alto(d, base) - kSeparacion);
    int x = z.caja.x() + kRelleno;
    if (d.conImagen) {
        z.imagen = QRect(x, z.caja.y() + (z.caja.height() - kImagen) / 2, kImagen, kImagen);
        x = z.imagen.right() + 1 + kHueco;
    }
    const Fuentes f(base);
    const QFontMetrics fm(f.chip);
    int derecha = z.caja.right() - kRelleno;
    int anchoChips = 0;
    for (const auto& c : d.chips) anchoChips = std::max(anchoChips, std::min(fm.horizontalAdvance(c.texto) + 20, z.caja.width() / 3));
    const int altoChips = d.chips.isEmpty() ? 0 : int(d.chips.size()) * kAltoChip + int(d.chips.size() - 1) * kEntreChips;
    int y = z.caja.y() + (z.caja.height() - altoChips) / 2;
    for (const auto& c : d.chips) {
        const int ancho = std::min(fm.horizontalAdvance(c.texto) + 20, z.caja.width() / 3);
        z.chips << QRect(derecha - ancho + 1, y, ancho, kAltoChip);
        y += kAltoChip + kEntreChips;
    }
    if (anchoChips) derecha -= anchoChips + kHueco;
    z.texto = QRect(x, z.caja.y() + kRelleno, std::max(0, derecha - x + 1), z.caja.height() - 2 * kRelleno);
    return z;
}

void DelegadoCartaChips::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const DatosCarta d = datos_(i);
    const Fuentes f(o.font);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (!d.cabecera.isEmpty()) {
        p->setFont(f.cabecera);
        p->setPen(tema::color(tema::blanco));
        const QRect r = o.rect.adjusted(kMargenLado + 4, 8, -kMargenLado, 0);
        p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, elidir(d.cabecera, QFontMetrics(f.cabecera), r.width()));
        if (o.state & QStyle::State_HasFocus) {
            p->setPen(QPen(tema::color(tema::primary, 0.6), 1.5));
            p->drawRoundedRect(QRectF(o.rect.adjusted(kMargenLado, 4, -kMargenLado, -1)), 8, 8);
        }
        p->restore();
        return;
    }
    const Zonas z = zonas(o.rect, d, o.font);
    QPainterPath borde;
    borde.addRoundedRect(QRectF(z.caja), 14, 14);
    p->fillPath(borde, tema::color(o.state & QStyle::State_MouseOver ? tema::tarjetaHover : tema::tarjeta));
    const int enFoco = (o.state & QStyle::State_HasFocus) ? botonEnFoco(i) : -2;
    if (enFoco == -1) {
        p->setPen(QPen(tema::color(tema::primary, 0.6), 1.5));
        p->drawPath(borde);
    }

    if (d.conImagen) {
        QPainterPath esquinas;
        esquinas.addRoundedRect(QRectF(z.imagen), 10, 10);
        p->save();
        p->setClipPath(esquinas);
        if (!d.foto.isNull()) {
            p->drawPixmap(z.imagen, d.foto);
        } else {
            QLinearGradient g(z.imagen.topLeft(), z.imagen.bottomRight());
            g.setColorAt(0, tema::color(tema::fotoVaciaDesde));
            g.setColorAt(1, tema::color(tema::fotoVaciaHasta));
            p->fillRect(z.imagen, g);
            iconos::icono(d.icono, tema::color(tema::blanco, 0.75), 28).paint(p, z.imagen.adjusted(12, 12, -12, -12));
        }
        p->restore();
    }

    const QFontMetrics mTitulo(f.titulo), mLinea(f.linea);
    const int hTitulo = altoLinea(f.titulo), hLinea = altoLinea(f.linea);
    const int altoTexto = hTitulo + int(d.lineas.size()) * (hLinea + 1);
    int y = z.texto.y() + std::max(0, (z.texto.height() - altoTexto) / 2);
    p->setFont(f.titulo);
    p->setPen(tema::color(tema::blanco));
    p->drawText(QRect(z.texto.x(), y, z.texto.width(), hTitulo), Qt::AlignLeft | Qt::AlignVCenter,
                elidir(d.titulo, mTitulo, z.texto.width()));
    y += hTitulo;
    p->setFont(f.linea);
    p->setPen(d.colorLineas.isValid() ? d.colorLineas : tema::color(tema::blanco, 0.62));
    for (const QString& l : d.lineas) {
        y += 1;
        p->drawText(QRect(z.texto.x(), y, z.texto.width(), hLinea), Qt::AlignLeft | Qt::AlignVCenter,
                    elidir(l, mLinea, z.texto.width()));
        y += hLinea;
    }

    p->setFont(f.chip);
    const QFontMetrics mChip(f.chip);
    for (int c = 0; c < d.chips.size(); ++c) {
        const QRectF r(z.chips[c]);
        // A dark chip (the navy of a mould in no known state) keeps a thin light edge on the card.
        p->setPen(d.chips[c].fondo.lightness() < 60 ? QPen(tema::color(tema::blanco, 0.35), 1) : QPen(Qt::NoPen));
        p->setBrush(d.chips[c].fondo);
        p->drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 2, r.height() / 2);
        p->setPen(tema::color(tema::blanco));
        p->drawText(r, Qt::AlignCenter, elidir(d.chips[c].texto, mChip, int(r.width()) - 12));
        if (c == 0 && d.chipEsBoton && enFoco == 0) {
            p->setBrush(Qt::NoBrush);
            p->setPen(QPen(tema::color(tema::primary), 2));
            p->drawRoundedRect(r.adjusted(-3, -3, 3, 3), r.height() / 2 + 3, r.height() / 2 + 3);
        }
    }
    p->restore();
}

QSize DelegadoCartaChips::sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const bool ultima = pieUltima && i.row() == i.model()->rowCount(i.parent()) - 1;
    // Cards of a fixed height are measured without asking what they show.
    const int h = lineasFijas > 0 ? alto(DatosCarta{}, o.font) : alto(datos_(i), o.font);
    return {o.rect.width(), h + (ultima ? pieUltima : 0)};
}

QRect DelegadoCartaChips::caja(const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const DatosCarta d = datos_(i);
    return d.cabecera.isEmpty() ? zonas(o.rect, d, o.font).caja : o.rect;
}

QList<BotonPintado> DelegadoCartaChips::botones(const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const DatosCarta d = datos_(i);
    if (!d.chipEsBoton || d.chips.isEmpty() || !d.cabecera.isEmpty()) return {};
    return {{d.nombreBoton, zonas(o.rect, d, o.font).chips.first()}};
}

void DelegadoCartaChips::pulsar(const QModelIndex& i, int boton) {
    if (boton == 0 && alPulsarChip) alPulsarChip(i);
}

bool DelegadoCartaChips::tocar(const QModelIndex& i) {
    if (!datos_(i).cabecera.isEmpty()) return true;  // a header does nothing
    if (alTocar) alTocar(i);
    return true;
}

}  // namespace ui
