/*
 * Builds a list dialog and turns the picked row into the coroutine's answer. The options are moved
 * into a read-only model, and a delegate paints each row straight from that model, so there is no
 * widget per option. A click or an activation reaches the same handler, which answers the dialog
 * with the row number; that resumes the awaiting caller. The row number is the option's place in
 * the list passed in, because the model keeps that order.
 */
#include "ui/eleccion.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "ui/campos.h"
#include "ui/dialogo.h"
#include "ui/tema.h"
#include "ui/texto_acotado.h"

namespace ui {

namespace {

class ModeloOpciones final : public QAbstractListModel {
public:
    ModeloOpciones(QList<OpcionEleccion> o, QObject* parent) : QAbstractListModel(parent), opciones_(std::move(o)) {}
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(opciones_.size()); }
    QVariant data(const QModelIndex& i, int rol) const override {
        // A stale or foreign row gives an empty value instead of reading past the list; opcion()
        // has no such check, so its callers must pass a row of the model.
        if (!i.isValid() || i.row() >= opciones_.size()) return {};
        if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole) return opciones_[i.row()].texto + opciones_[i.row()].sufijo;
        return {};
    }
    const OpcionEleccion& opcion(int fila) const { return opciones_[fila]; }

private:
    QList<OpcionEleccion> opciones_;
};

constexpr int kAlto = 44, kPunto = 10;

class DelegadoOpciones final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const override { return {o.rect.width(), kAlto}; }
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        // The cast holds because elegir() gives this delegate its own model directly. A proxy
        // model between the two would break it.
        const auto* m = static_cast<const ModeloOpciones*>(i.model());
        const OpcionEleccion& op = m->opcion(i.row());
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Focus wins over hover: a row with both gets the 0.10 tint.
        if (o.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
            p->fillRect(o.rect, tema::color(tema::blanco, o.state & QStyle::State_HasFocus ? 0.10 : 0.06));
        int x = o.rect.x() + 16;
        if (op.punto.isValid()) {
            // A thin ring, so that a dark colour still shows on the dialog.
            p->setPen(QPen(tema::color(tema::blanco, 0.35), 1));
            p->setBrush(op.punto);
            p->drawEllipse(QRect(x, o.rect.center().y() - kPunto / 2, kPunto, kPunto));
            // With a dot the text starts at 16 + 10 + 12 = 38 from the row's left edge, without
            // one at 16.
            x += kPunto + 12;
        }
        const QFont f = fuentePx(o.font, 15, QFont::Normal);
        const QFontMetrics fm(f);
        p->setFont(f);
        const int ancho = o.rect.right() - 16 - x;
        // The suffix may take at most half the width. In a 300-wide row without a dot, ancho is
        // 299 - 16 - 16 = 267, so the suffix gets up to 133 and the text keeps at least 134.
        const int anchoSufijo = std::min(fm.horizontalAdvance(op.sufijo) + 4, ancho / 2);
        const QString texto = elidir(op.texto, fm, ancho - anchoSufijo);
        p->setPen(tema::color(tema::onSurface));
        p->drawText(QRect(x, o.rect.y(), ancho, o.rect.height()), Qt::AlignLeft | Qt::AlignVCenter, texto);
        // Drawn right after the shortened text, not at the right edge, so the two read as one
        // phrase.
        if (!op.sufijo.isEmpty()) {
            p->setPen(tema::color(tema::blanco, 0.5));
            p->drawText(QRect(x + fm.horizontalAdvance(texto), o.rect.y(), anchoSufijo, o.rect.height()),
                        Qt::AlignLeft | Qt::AlignVCenter, elidir(op.sufijo, fm, anchoSufijo));
        }
        p->restore();
    }
};

}  // namespace

QCoro::Task<std::optional<int>> elegir(QWidget* padre, QString titulo, QList<OpcionEleccion> opciones, QString nombre) {
    auto* d = new Dialogo<int>(padre);
    d->setObjectName(nombre);
    d->setTitulo(titulo);
    auto* lista = new QListView(d);
    lista->setObjectName(nombre + QStringLiteral("Lista"));
    lista->setAccessibleName(titulo);
    // Counted before the list is moved into the model; afterwards opciones no longer holds the
    // options.
    const int filas = int(opciones.size());
    auto* modelo = new ModeloOpciones(std::move(opciones), lista);
    lista->setModel(modelo);
    lista->setItemDelegate(new DelegadoOpciones(lista));
    lista->setUniformItemSizes(true);
    lista->setSelectionMode(QAbstractItemView::NoSelection);
    lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista->setMouseTracking(true);
    lista->viewport()->setCursor(Qt::PointingHandCursor);
    lista->setStyleSheet(tema::hoja(QStringLiteral("QListView { background: transparent; border: none; }")));
    // As tall as its options, up to ten of them; more scroll.
    lista->setFixedHeight(std::min(filas, 10) * kAlto + 4);
    // NoSelection still leaves a current row, which the arrow keys move and Enter activates.
    if (filas > 0) lista->setCurrentIndex(modelo->index(0));
    d->cuerpo()->addWidget(lista);
    // The dialog deletes itself after answering, so the handler holds a guarded pointer. Where one
    // tap emits both clicked and activated, the second call finds the dialog already ended and is
    // ignored.
    QPointer<Dialogo<int>> p(d);
    auto responder = [p](const QModelIndex& i) {
        if (p && i.isValid()) p->responder(i.row());
    };
    QObject::connect(lista, &QListView::clicked, d, responder);
    QObject::connect(lista, &QListView::activated, d, responder);
    lista->setFocus();
    co_return co_await d->respuesta();
}

}  // namespace ui
