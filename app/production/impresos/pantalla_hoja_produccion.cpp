/*
 * Shows the production sheet on screen and sends the same sheet to print. The constructor works
 * the sheet out once into hoja_ and builds the paper from it: fields, headings, record lines,
 * totals. Headings, records and totals are all painted by pintarCeldas with the flex values of
 * kColumnasHoja, which is what keeps their columns aligned. The record lines go through a list
 * model and a delegate, whose heights also fix the height of the list. Printing doesn't use hoja_:
 * it copies the machine and the order and works the sheet out again for the PDF.
 */
#include "production/impresos/pantalla_hoja_produccion.h"

#include "core/formato.h"
#include "core/sesion.h"
#include "core/textos.h"
#include "clock/clock.h"
#include "production/impresos/hoja_produccion_pdf.h"
#include "production/impresos/papel.h"
#include "production/produccion.h"
#include "ui/barra_app.h"
#include "ui/iconos.h"
#include "ui/tema.h"
#include "ui/texto_acotado.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

namespace {

constexpr int kRelleno = 3;  // space above and below a record's line and its note
constexpr int kLado = 4;     // room at both sides of a cell

// Measuring and painting both take their fonts from here; a size changed in only one of them would
// clip the text or leave gaps.
QFont fuenteTabla(const QFont& base, bool negrita = false, bool cursiva = false, int px = 11) {
    QFont f = base;
    f.setPixelSize(px);
    f.setBold(negrita);
    f.setItalic(cursiva);
    return f;
}

// One line of cells across r: each its column's share of the width.
struct Celda {
    QString texto;
    // A share relative to the sum over the row, not a width in pixels.
    int flex;
    bool derecha;
};

// The flex values must not add up to zero, as the widths are divided by their sum. Flex 2, 1 and 1
// over 400 px give cells of 200, 100 and 100 px, and the first one's text gets 192 px after kLado
// at both sides.
void pintarCeldas(QPainter& p, const QRect& r, const QList<Celda>& celdas, const QFont& f, const QColor& color) {
    int flexTotal = 0;
    for (const Celda& c : celdas) flexTotal += c.flex;
    const QFontMetrics fm(f);
    p.setFont(f);
    p.setPen(color);
    // Kept as a double so that rounding a cell to whole pixels doesn't shift the cells after it.
    double x = r.left();
    for (const Celda& c : celdas) {
        const double ancho = double(r.width()) * c.flex / flexTotal;
        const QRect caja = QRectF(x + kLado, r.top(), ancho - 2 * kLado, r.height()).toRect();
        p.drawText(caja, (c.derecha ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                   ui::elidir(c.texto, fm, caja.width()));
        x += ancho;
    }
}

// The order of textos must follow kColumnasHoja, since title, width and alignment are taken by
// position.
QList<Celda> celdasDe(const LineaHoja& l) {
    const QString textos[] = {l.fecha, l.turno, l.inicio, l.fin, l.shots, l.scrap, l.aceptadas, l.balance, l.operador};
    QList<Celda> c;
    for (size_t i = 0; i < std::size(textos); ++i) c.append({textos[i], kColumnasHoja[i].flex, kColumnasHoja[i].derecha});
    return c;
}

// The line as words for screen readers, each value after its column's title, because the painted
// cells carry no text of their own. Each text is bounded, so an overlong record can't swell the
// result.
QString textoLinea(const LineaHoja& l) {
    QStringList partes;
    const QList<Celda> c = celdasDe(l);
    for (qsizetype i = 0; i < c.size(); ++i)
        partes << QLatin1String(kColumnasHoja[i].titulo) + QStringLiteral(": ") + ui::acotar(c[i].texto, 200);
    if (l.conNota()) partes << ui::acotar(l.nota(true), 500);
    return partes.join(QStringLiteral(", "));
}

// The records' lines: a model over the worked-out lines and a delegate that paints each one.
class ModeloLineas final : public QAbstractListModel {
public:
    ModeloLineas(QList<LineaHoja> l, QObject* parent) : QAbstractListModel(parent), l_(std::move(l)) {}
    // A flat list: a valid parent is a row, and rows have no children.
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(l_.size()); }
    QVariant data(const QModelIndex& i, int rol) const override {
        if (!i.isValid() || i.row() >= rowCount()) return {};
        if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole) return textoLinea(l_[i.row()]);
        return {};
    }
    // No range check: the delegate passes rows that come from this model's own indexes.
    const LineaHoja& linea(int i) const { return l_[i]; }

private:
    QList<LineaHoja> l_;
};

// Reads the records straight from ModeloLineas and not through roles, so it only suits a view
// showing that model. alto and paint follow the same vertical layout and have to change together.
class DelegadoLineas final : public QStyledItemDelegate {
public:
    DelegadoLineas(const ModeloLineas* m, QListView* vista) : QStyledItemDelegate(vista), m_(m), vista_(vista) {}

    // Every line and note is one line of text: a line's height is known without laying it out.
    int alto(const LineaHoja& l) const {
        const QFont f = vista_->font();
        // The final 1 is the pixel of the separating rule. With a table font 14 px high and a note
        // font 13 px high, a line takes 3 + 14 + 3 + 1 = 21 px, and 21 + 13 + 1 = 35 px with a
        // note.
        int h = kRelleno + QFontMetrics(fuenteTabla(f)).height() + kRelleno + 1;
        if (l.conNota()) h += QFontMetrics(fuenteTabla(f, false, true, 10)).height() + 1;
        return h;
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& i) const override {
        return {vista_->viewport()->width(), alto(m_->linea(i.row()))};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const LineaHoja& l = m_->linea(i.row());
        const QFont f = fuenteTabla(vista_->font());
        const int hLinea = QFontMetrics(f).height();
        p->save();
        const QRect r(o.rect.left(), o.rect.top(), vista_->viewport()->width(), o.rect.height());
        pintarCeldas(*p, QRect(r.left(), r.top() + kRelleno, r.width(), hLinea), celdasDe(l), f,
                     tema::color(tema::negro, 0.87));
        if (l.conNota()) {
            const QFont fn = fuenteTabla(vista_->font(), false, true, 10);
            const QFontMetrics mn(fn);
            // The note starts one pixel below the cells' line, the extra pixel that alto adds for
            // it.
            const QRect caja(r.left() + kLado, r.top() + kRelleno + hLinea + 1, r.width() - 2 * kLado, mn.height());
            // The reason in grey; the warning, when the record does not square, in coral after it.
            const QString razon = ui::elidir(QStringLiteral("Reason: ") + l.razon, mn, caja.width());
            p->setFont(fn);
            p->setPen(tema::color(tema::negro, 0.6));
            p->drawText(caja, Qt::AlignLeft | Qt::AlignVCenter, razon);
            if (l.noCuadra) {
                // The warning is what remains of the full note after "Reason: " and the reason:
                // with a reason of 5 characters, the first 13 are skipped. This counts on
                // nota(true) starting with that same text.
                const QString aviso = l.nota(true).mid(QStringLiteral("Reason: ").size() + l.razon.size());
                // Measured on the shortened reason, so the warning follows what was really drawn;
                // max keeps its width from going negative when the reason fills the box.
                const int x = mn.horizontalAdvance(razon);
                p->setPen(tema::color(tema::coral));
                p->drawText(caja.adjusted(x, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                            ui::elidir(aviso, mn, std::max(0, caja.width() - x)));
            }
        }
        // The bottom pixel of the row, the one alto reserves for the rule.
        p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), tema::color(tema::negro, 0.12));
        p->restore();
    }

private:
    // Neither pointer is owned; the view is also this delegate's parent, so it outlives the
    // delegate.
    const ModeloLineas* m_;
    QListView* vista_;
};

// The column headings on their grey band, and the totals line under its rule.
class FilaPintada final : public QWidget {
public:
    FilaPintada(QList<Celda> celdas, bool banda, QWidget* parent) : QWidget(parent), celdas_(std::move(celdas)), banda_(banda) {
        QStringList textos;
        // Empty cells are left out of the accessible name, such as the one under the operator
        // column in the totals.
        for (const Celda& c : celdas_)
            if (!c.texto.isEmpty()) textos << ui::acotar(c.texto, 200);
        setAccessibleName(textos.join(QStringLiteral(", ")));
        // Measured in bold because paintEvent draws in bold. A font 14 px high gives 14 + 2 * (3 +
        // 2) = 24 px.
        setFixedHeight(QFontMetrics(fuenteTabla(font(), true)).height() + 2 * (kRelleno + 2));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (banda_)
            p.fillRect(rect(), tema::color(tema::negro, 0.08));
        else
            p.fillRect(QRect(0, 0, width(), 1), tema::color(tema::negro, 0.38));
        pintarCeldas(p, rect(), celdas_, fuenteTabla(font(), true), tema::color(tema::negro, 0.87));
    }

private:
    QList<Celda> celdas_;
    // True fills the whole row in grey; false draws a one-pixel rule along its top edge.
    bool banda_;
};

QList<Celda> encabezados() {
    QList<Celda> c;
    for (const ColumnaHoja& col : kColumnasHoja) c.append({QLatin1String(col.titulo), col.flex, col.derecha});
    return c;
}

// The TOTALS cell stands in for columns 0 to 3, and the figures take columns 4 to 7. They line up
// with the records only while kFlexTotales equals the sum of those first four flex values. The
// empty last cell holds the operator's share of the width; without it the figures would spread to
// the right.
QList<Celda> totales(const HojaProduccion& h) {
    return {{QStringLiteral("TOTALS"), kFlexTotales, false},
            {h.totalShots, kColumnasHoja[4].flex, true},
            {h.totalScrap, kColumnasHoja[5].flex, true},
            {h.totalAceptadas, kColumnasHoja[6].flex, true},
            {h.balanceFinal, kColumnasHoja[7].flex, true},
            {QString(), kColumnasHoja[8].flex, false}};
}

QLabel* texto(const QString& t, const char* nombre, const QString& estilo, QWidget* parent) {
    auto* l = new QLabel(ui::acotar(t, 500), parent);
    l->setObjectName(QLatin1String(nombre));
    // Plain text, so that characters such as < in a value are shown and not read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(tema::hoja(estilo));
    return l;
}

}  // namespace

// maquina must not be null, as it is dereferenced at once; orden may be, and hojaProduccion then
// gets a null pointer. hoja_ is computed from the other two members, so they have to be
// initialised before it. The screen isn't worked out again after this.
PantallaHojaProduccion::PantallaHojaProduccion(std::shared_ptr<Maquina> maquina, std::shared_ptr<OrdenProduccion> orden,
                                               QWidget* parent)
    : ui::Pantalla(QStringLiteral("PantallaHojaProduccion"), parent), maquina_(std::move(maquina)),
      orden_(std::move(orden)), hoja_(hojaProduccion(*maquina_, orden_.get())) {
    ponerEstilo(papel::estilo(objectName()));
    BarraApp* barra = ponerBarra(QStringLiteral("Production sheet - ") + maquina_->nombre);
    barra->agregarChip(usuarioActual);
    QToolButton* imprimir = barra->agregarAccion(QStringLiteral("botonImprimirHoja"), iconos::Tipo::Impresora,
                                                 ::tr("Print sheet", "Imprimir hoja"));
    connect(imprimir, &QToolButton::clicked, this, [this] { _imprimir(); });

    // papel::hoja returns the widget to place and sets c to the layout that takes the contents.
    QVBoxLayout* c = nullptr;
    cuerpo()->addWidget(papel::hoja(&c), 1);
    // The local variable shares its name with the namespace, yet papel::banner still compiles: a
    // name before :: is looked up only among namespaces, types and templates.
    QWidget* papel = c->parentWidget();
    c->addWidget(papel::banner(QStringLiteral("PRODUCTION SHEET \u00B7 F0005")));
    c->addSpacing(10);
    const auto& f = hoja_.campos;
    // Fields are taken by position: 0 to 8 get a line each, and 9 to 13 fill the two lines below
    // together with the work center. campos therefore needs at least 14 entries, in this order.
    for (int i = 0; i <= 8; ++i) c->addWidget(_campo(f[i].etiqueta, f[i].valor));
    // The two lines of three fields: labels of 82, 52 and 66 (wider where a word needs it).
    c->addLayout(papel::lineas({{{f[9].etiqueta, f[9].valor, 82}, {f[10].etiqueta, f[10].valor, 52},
                                 {f[11].etiqueta, f[11].valor, 66}},
                                {{f[12].etiqueta, f[12].valor, 82}, {f[13].etiqueta, f[13].valor, 52},
                                 {QStringLiteral("WORK CENTER"), hoja_.workCenter, 66}}}));
    c->addSpacing(14);

    c->addWidget(new FilaPintada(encabezados(), true, papel));
    if (hoja_.lineas.isEmpty()) {
        c->addWidget(texto(::tr("No shifts registered yet for this order.", "Aún no hay turnos registrados para esta orden."),
                           "sinTurnos", QStringLiteral("color: @negro/0.54; font-size: 12px; padding: 10px 4px;"), papel));
    } else {
        auto* modelo = new ModeloLineas(hoja_.lineas, this);
        modelo_ = modelo;
        auto* vista = new QListView(papel);
        vista->setObjectName(QStringLiteral("lineasHoja"));
        vista->setAccessibleName(QStringLiteral("Production sheet"));
        vista->setFrameShape(QFrame::NoFrame);
        vista->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
        vista->setSelectionMode(QAbstractItemView::NoSelection);
        vista->setFocusPolicy(Qt::NoFocus);
        vista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        vista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        vista->setResizeMode(QListView::Adjust);
        vista->setModel(modelo);
        auto* delegado = new DelegadoLineas(modelo, vista);
        vista->setItemDelegate(delegado);
        // As tall as its lines: the sheet scrolls as one page.
        int alto = 0;
        // The sum of the same heights that sizeHint reports: a plain line of 21 px and one with a
        // note of 35 px make a list of 56 px. With the scroll bars off, a smaller total would hide
        // the last records.
        for (const LineaHoja& l : hoja_.lineas) alto += delegado->alto(l);
        vista->setFixedHeight(alto);
        c->addWidget(vista);
    }
    c->addWidget(new FilaPintada(totales(hoja_), false, papel));
    c->addSpacing(6);
    c->addWidget(texto(QStringLiteral("Total material used: ") + hoja_.materialUsado + QStringLiteral(" lb"),
                       "materialUsado", QStringLiteral("font-size: 12px; font-weight: 700;"), papel));
    c->addSpacing(6);
    // The time is that of building the screen; the printed sheet takes its own when it is laid
    // out.
    c->addWidget(texto(lineaGenerada(qclock::now(), true), "lineaGenerada",
                       QStringLiteral("color: @negro/0.54; font-size: 11px;"), papel));
    c->addStretch(1);
}

QWidget* PantallaHojaProduccion::_campo(const QString& etiqueta, const QString& valor, int ancho) {
    return papel::campo(etiqueta, valor, ancho);
}

QCoro::Task<> PantallaHojaProduccion::_imprimir() {
    // Copies: the dialog may outlive the screen.
    Maquina maquina = *maquina_;
    // Stays empty for a null order. The copies are taken at the click, so the paper shows the
    // machine and order as they are then, even if they changed after the screen was built.
    std::optional<OrdenProduccion> orden;
    if (orden_) orden = *orden_;
    co_await imprimirHojaProduccion(std::move(maquina), std::move(orden));
}

QCoro::Task<> imprimirHojaProduccion(Maquina maquina, std::optional<OrdenProduccion> orden) {
    // The records are chosen and every line worked out before the dialog opens; the document is
    // laid out when the print service asks for it, on Letter landscape whatever it proposes.
    auto hoja = std::make_shared<const HojaProduccion>(hojaProduccion(maquina, orden ? &*orden : nullptr));
    // The lambda shares ownership of the sheet, so the sheet lives as long as the print service
    // keeps the function. The records stay fixed, while the generation time is read anew at each
    // call.
    std::function<pdf::Document()> hacer = [hoja] { return documentoHojaProduccion(*hoja, qclock::now()); };
    // Named locals, not temporaries, across co_await (gcc 12 destroys such temporaries twice).
    QString titulo = QStringLiteral("Production sheet");
    QString trabajo = QStringLiteral("production-sheet-") + maquina.nombre;
    co_await papel::imprimir(std::move(hacer), std::move(titulo), std::move(trabajo));
}

QWidget* nuevaPantallaHojaProduccion(std::shared_ptr<Maquina> maquina, std::shared_ptr<OrdenProduccion> orden) {
    return new PantallaHojaProduccion(std::move(maquina), std::move(orden));
}
