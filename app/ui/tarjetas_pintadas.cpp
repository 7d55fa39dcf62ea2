/*
 * Measures and paints cards of label-and-value rows, and offers them as one widget or as a list
 * model with its delegate. Both ways go through tarjetas::alto for the height and tarjetas::pintar
 * for the drawing. These two walk the same head, photo and rows with the same constants and fonts,
 * so a change to the spacing in one has to be made in the other, or text runs out of its card.
 */
#include "ui/tarjetas_pintadas.h"

#include "ui/fotos_pintadas.h"
#include "ui/tema.h"
#include "ui/texto_acotado.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kMargen = 14;
constexpr int kCabeza = 36;
constexpr int kFoto = 110;
constexpr int kEtiqueta = 130;
constexpr int kFila = 5;  // space above and below a row

// Labels are both measured and drawn with this weight; measured in the plain font they could wrap
// later than they are drawn.
QFont negrita(const QFont& f) {
    QFont b = f;
    b.setWeight(QFont::DemiBold);
    return b;
}

// A value is wrapped: what is laid out of one of any length is bounded.
QString acotado(const QString& v) { return ui::acotar(v, 2000); }

// Most values fit on one line: measuring their advance is much cheaper than laying them out.
int altoValor(const QString& v, int ancho, const QFontMetrics& fm) {
    // A line break rules out the short way, since the advance would count the text as a single
    // line.
    if (!v.contains(QLatin1Char('\n')) && fm.horizontalAdvance(v) <= ancho) return fm.height();
    // The rectangle is tall enough not to limit the wrapping. The floor of 10 covers narrow cards:
    // one 150 wide leaves 150 - 28 - 130 = -8 for the value.
    return fm.boundingRect(QRect(0, 0, std::max(ancho, 10), 100000), Qt::TextWordWrap, v).height();
}
}  // namespace

QString TarjetaPintada::texto() const {
    QStringList partes;
    if (conCabeza) partes << ui::acotar(titulo, 500) << ui::acotar(derecha, 500);
    for (const auto& [e, v] : filas)
        if (!v.isEmpty()) partes << e + QStringLiteral(": ") + ui::acotar(v, 500);
    return partes.join(QStringLiteral(", "));
}

// With a head, a photo and one row whose text is 17 high: 14 + 42 + 118 + 27 + 9 = 210.
int tarjetas::alto(const TarjetaPintada& t, int ancho, const QFont& fuente) {
    const QFontMetrics fm(fuente);
    const int anchoValor = ancho - 2 * kMargen - kEtiqueta;
    int h = kMargen;
    if (t.conCabeza) h += kCabeza + 6;
    if (t.foto) h += kFoto + 8;
    const QFontMetrics fb(negrita(fuente));
    for (const auto& [e, v] : t.filas) {
        if (v.isEmpty()) continue;
        h += 2 * kFila + std::max(altoValor(acotado(v), anchoValor, fm), altoValor(e, kEtiqueta - 6, fb));
    }
    // The last row has already added kFila under its text, so the bottom margin is shortened by it
    // and the text ends kMargen from the edge.
    return h + kMargen - kFila;
}

void tarjetas::pintar(QPainter& p, const QRect& r, const TarjetaPintada& t, const QFont& fuente) {
    // The caller's painter goes on to other cards, so pen, brush, font and hints are put back at
    // the end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath fondo;
    fondo.addRoundedRect(QRectF(r), 12, 12);
    p.fillPath(fondo, tema::color(tema::tarjeta));
    const QFontMetrics fm(fuente);
    const QFont fb = negrita(fuente);
    int y = r.top() + kMargen;
    const int x = r.left() + kMargen;
    const int ancho = r.width() - 2 * kMargen;
    if (t.conCabeza) {
        p.setPen(Qt::NoPen);
        p.setBrush(t.colorInsignia);
        p.drawEllipse(QRect(x, y, kCabeza, kCabeza));
        // An icon of 20 centred in the badge of 36: (36 - 20) / 2 = 8.
        iconos::icono(t.icono, Qt::white, 20).paint(&p, QRect(x + 8, y + 8, 20, 20));
        p.setFont(fb);
        p.setPen(Qt::white);
        const QFontMetrics fmb(fb);
        // The text at the right takes at most a third of the card.
        const QString derecha = ui::elidir(t.derecha, fmb, ancho / 3);
        const int anchoDerecha = fmb.horizontalAdvance(derecha);
        // On a card 400 wide, ancho is 372 and the figure takes up to 124. The title then starts
        // at 46 and has 372 - 36 - 20 - 124 = 192, ending 10 before the figure.
        p.drawText(QRect(x + kCabeza + 10, y, ancho - kCabeza - 20 - anchoDerecha, kCabeza), Qt::AlignLeft | Qt::AlignVCenter,
                   ui::elidir(t.titulo, fmb, ancho - kCabeza - 20 - anchoDerecha));
        p.setPen(t.colorDerecha);
        p.drawText(QRect(x, y, ancho, kCabeza), Qt::AlignRight | Qt::AlignVCenter, derecha);
        y += kCabeza + 6;
    }
    if (t.foto) {
        const QPixmap pm = fotoCubriendo(t.claveFoto, *t.foto, QSize(ancho, kFoto), 8);
        p.drawPixmap(QRect(x, y, ancho, kFoto), pm);
        y += kFoto + 8;
    }
    const int anchoValor = ancho - kEtiqueta;
    for (const auto& [e, v] : t.filas) {
        if (v.isEmpty()) continue;
        // The string measured has to be the one drawn, so both use the shortened value, as alto
        // does.
        const QString valor = acotado(v);
        const int hv = altoValor(valor, anchoValor, fm);
        const int he = altoValor(e, kEtiqueta - 6, QFontMetrics(fb));
        const int h = std::max(hv, he);
        p.setFont(fb);
        p.setPen(tema::color(tema::blanco, 0.6));
        p.drawText(QRect(x, y + kFila, kEtiqueta - 6, h), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, e);
        p.setFont(fuente);
        p.setPen(tema::color(tema::onSurface));
        p.drawText(QRect(x + kEtiqueta, y + kFila, anchoValor, h), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, valor);
        y += h + 2 * kFila;
    }
    p.restore();
}

ListaTarjetas::ListaTarjetas(std::vector<TarjetaPintada> tarjetas, QWidget* parent)
    : QWidget(parent), tarjetas_(std::move(tarjetas)) {
    setObjectName(QStringLiteral("listaTarjetas"));
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    QStringList textos;
    // Read from the member: the parameter was emptied by the move above.
    for (const auto& t : tarjetas_) textos << t.texto();
    setAccessibleDescription(textos.join(QStringLiteral("; ")));
}

// The reference holds until a call with another width, which refills the same vector.
const std::vector<int>& ListaTarjetas::altos(int ancho) const {
    if (ancho != anchoAltos_ || altos_.size() != tarjetas_.size()) {
        altos_.clear();
        for (const auto& t : tarjetas_) altos_.push_back(tarjetas::alto(t, ancho, font()));
        anchoAltos_ = ancho;
    }
    return altos_;
}

int ListaTarjetas::heightForWidth(int ancho) const {
    int h = 0;
    for (int a : altos(ancho)) h += a + tarjetas::kSeparacion;
    // No gap after the last card: heights 50 and 60 give 58 + 68 - 8 = 118. With no cards the sum
    // is -8, raised to 0.
    return std::max(0, h - tarjetas::kSeparacion);
}

QSize ListaTarjetas::sizeHint() const { return QSize(400, heightForWidth(400)); }

void ListaTarjetas::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    int y = 0;
    const auto& hs = altos(width());
    for (size_t i = 0; i < tarjetas_.size(); ++i) {
        const int h = hs[i];
        const QRect r(0, y, width(), h);
        if (r.intersects(e->rect())) tarjetas::pintar(p, r, tarjetas_[i], font());
        // Cards above the exposed area still move y on; the first one that would start below it
        // ends the loop.
        y += h + tarjetas::kSeparacion;
        if (y > e->rect().bottom()) break;
    }
}

ModeloTarjetas::ModeloTarjetas(std::vector<TarjetaPintada> tarjetas, QObject* parent)
    : QAbstractListModel(parent), tarjetas_(std::move(tarjetas)) {}

// A flat list: a valid parent is a row, and rows have no children.
int ModeloTarjetas::rowCount(const QModelIndex& p) const { return p.isValid() ? 0 : int(tarjetas_.size()); }

QVariant ModeloTarjetas::data(const QModelIndex& i, int rol) const {
    if (!i.isValid() || i.row() >= rowCount()) return {};
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole) return tarjeta(i.row()).texto();
    return {};
}

// The model is held by bare pointer and must outlive the delegate; the view is its parent.
DelegadoTarjetas::DelegadoTarjetas(const ModeloTarjetas* modelo, QWidget* vista)
    : QStyledItemDelegate(vista), modelo_(modelo), vista_(vista) {}

QSize DelegadoTarjetas::sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const int ancho = std::max(200, vista_->width());
    // The gap is part of the item's height here and is taken off again in paint, so the cards
    // stand apart without any spacing set on the view.
    return QSize(ancho, tarjetas::alto(modelo_->tarjeta(i.row()), ancho, o.font) + tarjetas::kSeparacion);
}

void DelegadoTarjetas::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    const QRect r = o.rect.adjusted(0, 0, 0, -tarjetas::kSeparacion);
    tarjetas::pintar(*p, r, modelo_->tarjeta(i.row()), o.font);
}
