/*
 * Builds a read-only screen that lists production runs as painted cards. The constructor turns
 * each run into a TarjetaCorrida, hands the cards to ModeloCorridas, and gives the view a
 * DelegadoCorridas that reads the same model to measure and paint them. Nothing changes the cards
 * afterwards, so row count and card heights depend only on the font and that first set. With no
 * runs, a centred message takes the list's place and no model exists. The two functions at the end
 * gather a machine's or a mould's history and open the screen on it.
 */
#include "production/turnos/pantalla_historial.h"

#include "core/sesion.h"
#include "core/textos.h"
#include "production/produccion.h"
#include "ui/barra_app.h"
#include "ui/tema.h"
#include "ui/texto_acotado.h"

#include <QAbstractListModel>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <vector>

namespace {

// The selectors rely on object names set below: "PantallaHistorial" is passed to ui::Pantalla and
// "sinCorridas" is set on the empty-list label. Renaming one side alone drops the style without an
// error.
const char* kEstilo = R"(
#PantallaHistorial QLabel#sinCorridas { color: @blanco/0.6; font-size: 15px; }
#PantallaHistorial QListView { background: transparent; }
)";

// A run's card as it is drawn: worked out once, when the screen opens.
struct TarjetaCorrida {
    QString titulo;
    bool actual = false;
    QList<std::pair<QString, QString>> filas;

    // The card as one spoken line, for example "A, Current run, Qty: 5" in English. The chip is
    // only painted, so the mark has to be put into words here. Values come from the stored text,
    // not from the shortened text paint() draws.
    QString texto() const {
        QStringList partes = {ui::acotar(titulo, 500)};
        if (actual) partes << ::tr("Current run", "Corrida actual");
        for (const auto& [e, v] : filas) partes << e + QStringLiteral(": ") + ui::acotar(v, 500);
        return partes.join(QStringLiteral(", "));
    }
};

enum { RolActual = Qt::UserRole + 1 };

// Holds the cards by value and has no way to change them, so the reference tarjeta() gives stays
// valid as long as the model does.
class ModeloCorridas final : public QAbstractListModel {
public:
    ModeloCorridas(std::vector<TarjetaCorrida> t, QObject* parent) : QAbstractListModel(parent), t_(std::move(t)) {}
    // A flat list: a valid parent is a row, and rows have no children.
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(t_.size()); }
    QVariant data(const QModelIndex& i, int rol) const override {
        if (!i.isValid() || i.row() >= rowCount()) return {};
        const TarjetaCorrida& t = t_[size_t(i.row())];
        switch (rol) {
        case Qt::DisplayRole: return t.titulo;
        case Qt::AccessibleTextRole: return t.texto();
        case RolActual: return t.actual;
        default: return {};
        }
    }
    // Does no bounds check, unlike data(): the row must come from an index of this model.
    const TarjetaCorrida& tarjeta(int fila) const { return t_[size_t(fila)]; }

private:
    std::vector<TarjetaCorrida> t_;
};

constexpr int kMargenLista = 16, kSeparacion = 8, kMargen = 14, kEtiqueta = 130, kFila = 4, kChipAlto = 22;

// Works on its own copy of the font; px 0 keeps the size the font came with.
QFont conPeso(QFont f, QFont::Weight peso, int px = 0) {
    f.setWeight(peso);
    if (px > 0) f.setPixelSize(px);
    return f;
}

// Every line of a card is one line (a long value is cut with "…"), so a card's height is
// known from its number of lines alone.
class DelegadoCorridas final : public QStyledItemDelegate {
public:
    // vista: the view whose width the cards take.
    DelegadoCorridas(const ModeloCorridas* m, QListView* vista) : QStyledItemDelegate(vista), m_(m), vista_(vista) {}

    // Must add up to what paint() draws, so a change in either needs the same change in the other.
    // With a 20 px title, 16 px text and 3 rows: 14 + 22 + 6 + 3 * 24 + 14 - 4 = 124, plus 8 of
    // separation gives 132.
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const QFontMetrics fm(o.font);
        const QFontMetrics ft(titulo(o.font));
        const int filas = int(m_->tarjeta(i.row()).filas.size());
        // The last row's lower padding counts as part of the bottom margin, hence the final -
        // kFila.
        const int h = kMargen + std::max(ft.height(), kChipAlto) + 6 + filas * (fm.height() + 2 * kFila) + kMargen - kFila;
        return {std::max(200, vista_->viewport()->width()), h + kSeparacion};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const TarjetaCorrida& t = m_->tarjeta(i.row());
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Half the separation comes off above and half below, so neighbouring cards end up
        // kSeparacion apart.
        const QRect r = o.rect.adjusted(kMargenLista, kSeparacion / 2, -kMargenLista, -kSeparacion / 2);
        QPainterPath fondo;
        fondo.addRoundedRect(QRectF(r), 12, 12);
        p->fillPath(fondo, tema::color(tema::tarjeta));

        const int x = r.left() + kMargen, ancho = r.width() - 2 * kMargen;
        int y = r.top() + kMargen;
        const QFont ft = titulo(o.font);
        const QFontMetrics mt(ft);
        const int altoCabeza = std::max(mt.height(), kChipAlto);
        int anchoChip = 0;
        if (t.actual) {
            const QFont fc = conPeso(o.font, QFont::DemiBold, 12);
            const QString chip = ::tr("Current run", "Corrida actual");
            // The 20 extra pixels leave 10 on each side of the chip's text.
            anchoChip = QFontMetrics(fc).horizontalAdvance(chip) + 20;
            const QRectF caja(x + ancho - anchoChip, y + (altoCabeza - kChipAlto) / 2.0, anchoChip, kChipAlto);
            p->setPen(Qt::NoPen);
            p->setBrush(tema::color(tema::verde));
            p->drawRoundedRect(caja, kChipAlto / 2.0, kChipAlto / 2.0);
            p->setFont(fc);
            p->setPen(tema::color(tema::blanco));
            p->drawText(caja, Qt::AlignCenter, chip);
        }
        // The title gives way to the chip plus a gap of 10: with 300 px inside the card and a 100
        // px chip it gets 190. Without a chip it takes the full width.
        const int anchoTitulo = ancho - (anchoChip ? anchoChip + 10 : 0);
        p->setFont(ft);
        p->setPen(tema::color(tema::blanco));
        p->drawText(QRect(x, y, anchoTitulo, altoCabeza), Qt::AlignLeft | Qt::AlignVCenter,
                    ui::elidir(t.titulo, mt, anchoTitulo));
        y += altoCabeza + 6;

        const QFont fe = conPeso(o.font, QFont::DemiBold);
        const QFontMetrics fm(o.font), me(fe);
        for (const auto& [etiqueta, valor] : t.filas) {
            const QRect fila(x, y + kFila, ancho, fm.height());
            p->setFont(fe);
            p->setPen(tema::color(tema::blanco, 0.6));
            // The right edge moves by kEtiqueta - 6 - ancho, which leaves a label 124 px wide
            // whatever the card's width. The value starts at 130, so 6 px always separate them.
            p->drawText(fila.adjusted(0, 0, kEtiqueta - 6 - ancho, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        ui::elidir(etiqueta, me, kEtiqueta - 6));
            p->setFont(o.font);
            p->setPen(tema::color(tema::onSurface));
            p->drawText(fila.adjusted(kEtiqueta, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        ui::elidir(valor, fm, ancho - kEtiqueta));
            y += fm.height() + 2 * kFila;
        }
        p->restore();
    }

private:
    static QFont titulo(const QFont& base) { return conPeso(base, QFont::Bold, 16); }
    const ModeloCorridas* m_;
    QListView* vista_;
};

}  // namespace

// The parameters are moved into the const members, so the body must read the members, not the
// names with an underscore.
PantallaHistorial::PantallaHistorial(QString titulo_, ListaCorridas corridas_, bool porMolde_, QString maquinaActual_,
                                     QString ordenActual_, QWidget* parent)
    : ui::Pantalla(QStringLiteral("PantallaHistorial"), parent), titulo(std::move(titulo_)),
      corridas(std::move(corridas_)), porMolde(porMolde_), maquinaActual(std::move(maquinaActual_)),
      ordenActual(std::move(ordenActual_)) {
    ponerEstilo(QString::fromLatin1(kEstilo));
    ponerBarra(titulo)->agregarChip(usuarioActual);

    // Returning here leaves modelo_ null, which is how modelo() tells that there are no runs.
    if (corridas.isEmpty()) {
        auto* vacio = new QLabel(porMolde ? ::tr("This mold has not run yet", "Este molde aún no ha corrido")
                                          : ::tr("No production recorded yet", "Aún no hay producción registrada"),
                                 this);
        vacio->setObjectName(QStringLiteral("sinCorridas"));
        vacio->setAlignment(Qt::AlignCenter);
        vacio->setWordWrap(true);
        cuerpo()->addWidget(vacio, 1);
        return;
    }

    std::vector<TarjetaCorrida> tarjetas;
    tarjetas.reserve(size_t(corridas.size()));
    for (const CorridaHistorial& c : corridas)
        tarjetas.push_back({tituloCorrida(c, porMolde), esCorridaActual(c, porMolde, maquinaActual, ordenActual),
                            filasCorrida(c, porMolde)});
    auto* modelo = new ModeloCorridas(std::move(tarjetas), this);
    // Kept under the base type because ModeloCorridas is known only inside this source.
    modelo_ = modelo;
    auto* vista = new QListView(this);
    vista->setObjectName(QStringLiteral("listaCorridas"));
    vista->setAccessibleName(titulo);
    vista->setFrameShape(QFrame::NoFrame);
    // The cards are only for reading: paint() draws no selected or focused look, so the view takes
    // neither.
    vista->setSelectionMode(QAbstractItemView::NoSelection);
    vista->setFocusPolicy(Qt::NoFocus);
    // Scrolling by item would jump a whole card at a time.
    vista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    vista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lays the cards out again when the view is resized, so sizeHint() is asked again and follows
    // the new viewport width.
    vista->setResizeMode(QListView::Adjust);
    vista->setModel(modelo);
    // setItemDelegate() does not take ownership; the delegate is freed because its constructor
    // makes the view its parent.
    vista->setItemDelegate(new DelegadoCorridas(modelo, vista));
    cuerpo()->addSpacing(kSeparacion);
    cuerpo()->addWidget(vista, 1);
}

// Takes the history by value and moves its parts out, so a caller passing a temporary copies no
// run list.
PantallaHistorial::PantallaHistorial(Historial h, QWidget* parent)
    : PantallaHistorial(std::move(h.titulo), std::move(h.corridas), h.porMolde, std::move(h.maquinaActual),
                        std::move(h.ordenActual), parent) {}

// The screen is made without a parent: whoever receives it must give it one or delete it.
QWidget* nuevaPantallaHistorialMaquina(const Maquina& maquina) { return new PantallaHistorial(historialParaMaquina(maquina)); }

QWidget* nuevaPantallaHistorialMolde(const Molde& molde) { return new PantallaHistorial(historialParaMolde(molde)); }
