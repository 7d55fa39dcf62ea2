/*
 * Lists the filtered materials as painted cards under a search field. Typed text leaves as the
 * busquedaCambiada signal, and the resulting list comes back through mostrar, which hands it to
 * the model and swaps the view for a message when it is empty. The delegate reads each material
 * from the model by role and reports taps and button presses through callbacks that may be unset.
 * Painting, the card's box and the button areas all take their geometry from zonas, whose height
 * comes from altoTarjeta, so what is drawn and what responds stay aligned.
 */
#include "inventory/materiales/pestana_materiales.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/textos.h"
#include "inventory/reglas/materiales.h"
#include "ui/texto_acotado.h"
#include "ui/iconos.h"
#include "ui/busqueda.h"
#include "ui/campos.h"
#include "ui/tema.h"

// --- Model

bool ModeloMateriales::poner(ListaMateriales lista) {
    // Taken before the list changes. Only the counts are compared: going from 10 rows to 8 gives
    // true, while swapping one material for another gives false.
    const qsizetype antes = lista_.size();
    cambiarFilas(lista_, std::move(lista), [](const auto&, const auto&) { return false; });
    return lista_.size() < antes;
}

QVariant ModeloMateriales::data(const QModelIndex& i, int rol) const {
    if (!i.isValid() || i.row() >= int(lista_.size())) return {};
    const MaterialAlmacen& m = *lista_[i.row()];
    switch (rol) {
    case Qt::DisplayRole: return m.nombreCompleto();
    // Hands out the shared pointer, so a reader such as the delegate keeps the material alive even
    // if the list changes meanwhile.
    case RolMaterial: return QVariant::fromValue(lista_[i.row()]);
    case Qt::AccessibleTextRole: {
        const LineasTarjeta l = lineasTarjeta(m, false);
        // The parts are read in the card's order; an empty badge or lot is skipped so that no bare
        // comma is left between the others.
        QStringList partes{l.titulo};
        if (!l.insignia.isEmpty()) partes << l.insignia;
        partes << l.codigoUbicacion;
        if (!l.lote.isEmpty()) partes << l.lote;
        partes << l.stock;
        return partes.join(QStringLiteral(", "));
    }
    default: return {};
    }
}

// --- The card

namespace {
constexpr int kMargenLado = 16, kRelleno = 12, kHueco = 14, kAltoBoton = 32;


// Functions rather than constants, so the language is asked for on each call. zonas measures the
// same strings that paint draws, which keeps each button as wide as its text needs.
QString textoEntrada() { return ::tr("Stock In", "Entrada"); }
QString textoSalida() { return ::tr("Stock Out", "Salida"); }

// The card's faces, at their sizes in logical pixels.
struct Fuentes {
    QFont titulo, linea, stock, insignia, boton;
    explicit Fuentes(const QFont& base)
        : titulo(ui::fuentePx(base, 16, QFont::Bold)), linea(ui::fuentePx(base, 13, QFont::Normal)),
          stock(ui::fuentePx(base, 18, QFont::Bold)), insignia(ui::fuentePx(base, 10, QFont::Bold)),
          boton(ui::fuentePx(base, 13, QFont::DemiBold)) {}
};

// A line's height as its face measures it, rounded up: a scaled screen's fractions included.
int altoLinea(const QFont& f) { return int(std::ceil(QFontMetricsF(f).height())); }

// Counted twice in altoTarjeta and used twice in zonas: a line added to one needs adding to the
// other.
constexpr int kEntreLineas = 2;
}  // namespace

int TarjetaMaterial::altoTarjeta(const QFont& base) {
    // Asked once per row when the list lays itself out: measuring five faces each time made a
    // list of 100,000 cards stall the window for a tenth of a second on every update.
    static thread_local std::optional<std::pair<QFont, int>> ultimo;
    // One remembered font is enough while the rows share it; a different font replaces the entry.
    if (ultimo && ultimo->first == base) return ultimo->second;
    const Fuentes f(base);
    const int filaStock = std::max(altoLinea(f.stock), kAltoBoton);
    // Title, two lines each with its gap, 4 spare pixels and the stock row. With lines of 20, 16
    // and 22 the stock row is 32, the button's height, and the sum is 20 + 2 * 18 + 4 + 32 = 92.
    const int contenido = altoLinea(f.titulo) + 2 * (kEntreLineas + altoLinea(f.linea)) + 4 + filaStock;
    // The 8 is the space of 4 above and 4 below the box that zonas takes off again. A content of
    // 92 gives 8 + 24 + 92 = 124; a smaller font stops at kAlto.
    const int alto = std::max(kAlto, 8 + 2 * kRelleno + contenido);
    ultimo.emplace(base, alto);
    return alto;
}

// The thumbnails are borrowed, not owned, and must be there whenever a card is painted; a null
// pointer gives the placeholder.
TarjetaMaterial::TarjetaMaterial(bool puedeEditar, Miniaturas* miniaturas, QAbstractItemView* vista)
    : ui::DelegadoCartas(vista), puedeEditar(puedeEditar), miniaturas_(miniaturas) {}

// Measures from the row's top with altoTarjeta, not with the row's own height, so the extra room
// under the last card does not stretch that card.
TarjetaMaterial::Zonas TarjetaMaterial::zonas(const QRect& fila, bool puedeEditar, const QFont& base) {
    Zonas z;
    const Fuentes f(base);
    // A row at y 200, 400 wide, with a card height of 124 gives a box at (16, 204) of 368 by 116.
    z.caja = QRect(fila.x() + kMargenLado, fila.y() + 4, fila.width() - 2 * kMargenLado, altoTarjeta(base) - 8);
    z.foto = QRect(z.caja.x() + kRelleno, z.caja.y() + (z.caja.height() - kFoto) / 2, kFoto, kFoto);
    // Lines from the top; the stock's row, with the buttons, at the foot.
    z.yTitulo = z.caja.y() + kRelleno;
    z.yCodigo = z.yTitulo + altoLinea(f.titulo) + kEntreLineas;
    z.yLote = z.yCodigo + altoLinea(f.linea) + kEntreLineas;
    const int altoFila = std::max(altoLinea(f.stock), kAltoBoton);
    // QRect::bottom() is the last pixel inside, hence the + 1. For a box from 204 to 319 and a row
    // of 32, the top is 319 - 12 - 32 + 1 = 276, which leaves 12 pixels free below.
    z.filaStock = QRect(z.caja.x(), z.caja.bottom() - kRelleno - altoFila + 1, z.caja.width(), altoFila);
    // Without the right to edit, both button rectangles stay null, and paint lets the stock's text
    // run to the card's edge.
    if (puedeEditar) {
        const QFontMetrics fm(f.boton);
        const int wSalida = fm.horizontalAdvance(textoSalida()) + 28;
        const int wEntrada = fm.horizontalAdvance(textoEntrada()) + 28;
        const int y = z.filaStock.y() + (altoFila - kAltoBoton) / 2;
        // Placed from the right edge inwards: this button first, then the other one 8 pixels to
        // its left. The 28 added to each text leaves 14 on either side.
        z.salida = QRect(z.caja.right() - kRelleno - wSalida + 1, y, wSalida, kAltoBoton);
        z.entrada = QRect(z.salida.x() - 8 - wEntrada, y, wEntrada, kAltoBoton);
    }
    return z;
}

void TarjetaMaterial::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const auto m = i.data(ModeloMateriales::RolMaterial).value<std::shared_ptr<MaterialAlmacen>>();
    if (!m) return;
    const LineasTarjeta l = lineasTarjeta(*m, puedeEditar);
    const Zonas z = zonas(o.rect, puedeEditar, o.font);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);

    QPainterPath borde;
    borde.addRoundedRect(QRectF(z.caja), 14, 14);
    const bool encima = o.state & QStyle::State_MouseOver;
    p->fillPath(borde, tema::color(encima ? tema::tarjetaHover : tema::tarjeta));
    // The keyboard's place: the card, or one of its buttons.
    const int enFoco = (o.state & QStyle::State_HasFocus) ? botonEnFoco(i) : -2;
    // -1 is the card itself, 0 and 1 its buttons, and -2 stands for no focus on this row, so that
    // neither outline is drawn.
    if (enFoco == -1) {
        p->setPen(QPen(tema::color(tema::primary, 0.6), 1.5));
        p->drawPath(borde);
    }

    // The photo, or the placeholder.
    QPainterPath esquinas;
    esquinas.addRoundedRect(QRectF(z.foto), 10, 10);
    const QPixmap foto = miniaturas_ && !m->fotos.isEmpty()
                             ? miniaturas_->de(m->codigo, m->fotos.first(), kFoto, p->device()->devicePixelRatioF())
                             : QPixmap();
    // An inner save, so that the rounded clip ends with the photo; left in place it would cut off
    // the text and buttons drawn next.
    p->save();
    p->setClipPath(esquinas);
    if (!foto.isNull()) {
        p->drawPixmap(z.foto, foto);
    } else {
        QLinearGradient g(z.foto.topLeft(), z.foto.bottomRight());
        g.setColorAt(0, tema::color(tema::fotoVaciaDesde));
        g.setColorAt(1, tema::color(tema::fotoVaciaHasta));
        p->fillRect(z.foto, g);
        // 21 off each side of the 74 pixel square leaves 32, the size the icon is asked for.
        iconos::icono(iconos::Tipo::Caja, tema::color(tema::blanco, 0.7), 32)
            .paint(p, z.foto.adjusted(21, 21, -21, -21));
    }
    p->restore();

    const int x = z.foto.right() + 1 + kHueco;
    const int derecha = z.caja.right() - kRelleno;
    const Fuentes f(o.font);
    const QFontMetrics mTitulo(f.titulo), mLinea(f.linea), mInsignia(f.insignia);
    const int hTitulo = altoLinea(f.titulo), hLinea = altoLinea(f.linea);

    // Title, and the badge on the same line.
    const int anchoInsignia = l.insignia.isEmpty() ? 0 : mInsignia.horizontalAdvance(l.insignia) + 16;
    // The badge and its gap of 8 come off the title's room: 240 free and a badge of 60 leave 172.
    // The floor of zero covers a window too narrow for both.
    const int anchoTitulo = qMax(0, derecha - x - (anchoInsignia ? anchoInsignia + 8 : 0));
    // Shortened before the badge is placed, because the badge starts 8 pixels after the title as
    // actually drawn.
    const QString titulo = ui::elidir(l.titulo, mTitulo, anchoTitulo);
    p->setFont(f.titulo);
    p->setPen(tema::color(tema::blanco));
    p->drawText(QRect(x, z.yTitulo, anchoTitulo, hTitulo), Qt::AlignLeft | Qt::AlignVCenter, titulo);
    if (anchoInsignia) {
        // The pill is never taller than the title's line, so a small font does not push it into
        // the line below.
        const double altoPastilla = std::min(18, hTitulo);
        const QRectF pastilla(x + mTitulo.horizontalAdvance(titulo) + 8, z.yTitulo + (hTitulo - altoPastilla) / 2.0,
                              anchoInsignia, altoPastilla);
        p->setPen(Qt::NoPen);
        p->setBrush(tema::color(tema::coral));
        p->drawRoundedRect(pastilla, altoPastilla / 2, altoPastilla / 2);
        p->setFont(f.insignia);
        p->setPen(tema::color(tema::blanco));
        p->drawText(pastilla, Qt::AlignCenter, l.insignia);
    }

    p->setFont(f.linea);
    p->setPen(tema::color(tema::blanco, 0.62));
    p->drawText(QRect(x, z.yCodigo, derecha - x, hLinea), Qt::AlignLeft | Qt::AlignVCenter,
                ui::elidir(l.codigoUbicacion, mLinea, derecha - x));
    // Without a lot the line stays blank and nothing moves up: the height counts it for every
    // card, which keeps the rows equal.
    if (!l.lote.isEmpty()) {
        p->drawText(QRect(x, z.yLote, derecha - x, hLinea), Qt::AlignLeft | Qt::AlignVCenter,
                    ui::elidir(l.lote, mLinea, derecha - x));
    }

    // The stock, at the foot, beside the buttons.
    p->setFont(f.stock);
    p->setPen(tema::color(l.bajo ? tema::coral : tema::blanco));
    p->drawText(QRect(x, z.filaStock.y(), (puedeEditar ? z.entrada.x() - 8 : derecha) - x, z.filaStock.height()),
                Qt::AlignLeft | Qt::AlignVCenter, l.stock);

    if (l.botones) {
        p->setFont(f.boton);
        p->setBrush(Qt::NoBrush);
        p->setPen(QPen(tema::color(tema::blanco, 0.55), 1));
        // The inset of half a pixel puts the 1 pixel outline on whole pixels, so it is not blurred
        // across two.
        p->drawRoundedRect(QRectF(z.entrada).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
        p->setPen(tema::color(tema::blanco));
        p->drawText(z.entrada, Qt::AlignCenter, textoEntrada());
        p->setPen(Qt::NoPen);
        p->setBrush(tema::color(tema::coral));
        p->drawRoundedRect(QRectF(z.salida), 16, 16);
        p->setPen(tema::color(tema::blanco));
        p->drawText(z.salida, Qt::AlignCenter, textoSalida());
        if (enFoco >= 0) {
            p->setBrush(Qt::NoBrush);
            p->setPen(QPen(tema::color(tema::primary), 2));
            // The ring lies 3 pixels outside the button, so its corner radius is 16 + 3 = 19 to
            // stay parallel.
            p->drawRoundedRect(QRectF(enFoco == 0 ? z.entrada : z.salida).adjusted(-3, -3, 3, 3), 19, 19);
        }
    }
    p->restore();
}

// The last row is taller by kPieUltima: a card height of 124 gives 212 there. A row's height
// therefore depends on whether another follows it, not on its material.
QSize TarjetaMaterial::sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const bool ultima = i.row() == i.model()->rowCount() - 1;
    return {o.rect.width(), altoTarjeta(o.font) + (ultima ? kPieUltima : 0)};
}

QRect TarjetaMaterial::caja(const QStyleOptionViewItem& o, const QModelIndex&) const {
    return zonas(o.rect, puedeEditar, o.font).caja;
}

// The order is a contract: position 0 is stock in and 1 is stock out, the numbers that pulsar
// receives and paint compares the focus with.
QList<ui::BotonPintado> TarjetaMaterial::botones(const QStyleOptionViewItem& o, const QModelIndex&) const {
    if (!puedeEditar) return {};
    const Zonas z = zonas(o.rect, puedeEditar, o.font);
    return {{textoEntrada(), z.entrada}, {textoSalida(), z.salida}};
}

// Checks the right to edit again before acting. The local shared pointer keeps the material alive
// through the callback, even if that changes the list.
void TarjetaMaterial::pulsar(const QModelIndex& i, int boton) {
    const auto m = i.data(ModeloMateriales::RolMaterial).value<std::shared_ptr<MaterialAlmacen>>();
    if (!m || !puedeEditar) return;
    if (boton == 0 && alEntrada) alEntrada(m);
    if (boton == 1 && alSalida) alSalida(m);
}

// Returns true for a row with a material even when no callback is set; false means that there was
// nothing to tap.
bool TarjetaMaterial::tocar(const QModelIndex& i) {
    const auto m = i.data(ModeloMateriales::RolMaterial).value<std::shared_ptr<MaterialAlmacen>>();
    if (!m) return false;
    if (alTocar) alTocar(m);
    return true;
}

// --- The tab

PestanaMateriales::PestanaMateriales(bool puedeEditar, const QString& busqueda, std::function<ListaMateriales()> filtrados,
                                     QWidget* parent)
    : ui::Pestana(parent), filtrados_(std::move(filtrados)) {
    setObjectName(QStringLiteral("pestanaMateriales"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 12, 0, 0);
    v->setSpacing(8);

    busqueda_ = ui::campoBusqueda(this, QStringLiteral("busquedaMateriales"), QStringLiteral("borrarBusqueda"),
                                  ::tr("Search material, grade, code, location...", "Buscar material, grado, código, ubicación..."),
                                  busqueda);
    auto* fila = new QHBoxLayout;
    fila->setContentsMargins(16, 0, 16, 0);
    fila->addWidget(busqueda_);
    v->addLayout(fila);
    // Connected after the field has been given its starting text, so restoring a search is not
    // reported as a change.
    connect(busqueda_, &QLineEdit::textChanged, this, &PestanaMateriales::busquedaCambiada);

    modelo_ = new ModeloMateriales(this);
    vista_ = new ui::VistaFilasFijas(this);
    vista_->setObjectName(QStringLiteral("listaMateriales"));
    vista_->setAccessibleName(::tr("Materials", "Materiales"));
    vista_->setModel(modelo_);
    tarjeta_ = new TarjetaMaterial(puedeEditar, &miniaturas_, vista_);
    vista_->setItemDelegate(tarjeta_);
    ui::estiloListaDeCartas(vista_);
    // Enter on the card in focus opens it, as a tap does.
    connect(vista_, &QListView::activated, this, [this](const QModelIndex& i) {
        // value() gives a null pointer for a row out of range, and the test after it then skips
        // the call.
        if (const auto m = modelo_->lista().value(i.row()); m && tarjeta_->alTocar) tarjeta_->alTocar(m);
    });
    v->addWidget(vista_, 1);

    vacio_ = new QLabel(::tr("No materials found", "No se encontraron materiales"), this);
    vacio_->setObjectName(QStringLiteral("sinMateriales"));
    vacio_->setAlignment(Qt::AlignCenter);
    vacio_->setProperty("rol", "secundario");
    vacio_->hide();
    v->addWidget(vacio_, 1);
}

void PestanaMateriales::mostrar(ListaMateriales filtrados) {
    // Read first, because the next line moves the list away.
    const bool vacia = filtrados.isEmpty();
    if (modelo_->poner(std::move(filtrados))) {
        // Rows went: the thumbnails of codes no longer listed go too.
        QSet<QString> codigos;
        codigos.reserve(materiales.size());
        // Built from materiales, not from the filtered list, so a material that a search merely
        // hides keeps its thumbnail.
        for (const auto& m : materiales) codigos.insert(m->codigo);
        miniaturas_.conservarSolo(codigos);
    }
    // The view and the message share the same place in the layout, and exactly one of them is
    // shown.
    vista_->setVisible(!vacia);
    vacio_->setVisible(vacia);
}
