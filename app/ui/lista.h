#pragma once
// Long lists: a model over the shared records and a delegate that paints each row as a card,
// so a snapshot of thousands of records refreshes the view at once, without a widget per row.
#include <QAbstractListModel>
#include <QIcon>
#include <QListView>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>

namespace ui {

// A model whose rows follow a list by rows: a new list is taken as the rows it removed, inserted
// and changed, never as a reset, so a view keeps its scroll position, its selection and what it
// opened. Rows that stay the same object (or, by mismo, the same record) keep their place; what
// lies between the common start and end is changed rows when it kept its length, else removed
// and inserted.
template <class Base>
class PorFilas : public Base {
public:
    using Base::Base;

protected:
    template <class P, class Mismo>
    void cambiarFilas(QList<P>& actual, QList<P> nueva, Mismo mismo, const QModelIndex& padre = {}) {
        const qsizetype n = actual.size(), m = nueva.size();
        qsizetype p = 0, s = 0;
        while (p < n && p < m && (actual[p] == nueva[p] || mismo(actual[p], nueva[p]))) ++p;
        while (s < n - p && s < m - p && (actual[n - 1 - s] == nueva[m - 1 - s] || mismo(actual[n - 1 - s], nueva[m - 1 - s]))) ++s;
        const qsizetype viejos = n - p - s, nuevos = m - p - s;
        if (viejos != nuevos) {
            if (viejos > 0) {
                this->beginRemoveRows(padre, int(p), int(p + viejos - 1));
                actual.remove(p, viejos);
                this->endRemoveRows();
            }
            if (nuevos > 0) {
                this->beginInsertRows(padre, int(p), int(p + nuevos - 1));
                actual.insert(p, nuevos, P{});
                for (qsizetype i = 0; i < nuevos; ++i) actual[p + i] = nueva[p + i];
                this->endInsertRows();
            }
        }
        // The rows whose record is another object now, in runs.
        qsizetype desde = -1;
        auto avisar = [&](qsizetype hasta) {
            if (desde < 0) return;
            emit this->dataChanged(this->index(int(desde), 0, padre), this->index(int(hasta), 0, padre));
            desde = -1;
        };
        for (qsizetype i = 0; i < m; ++i) {
            const bool distinto = !(actual[i] == nueva[i]);
            if (distinto) actual[i] = nueva[i];
            if (distinto && desde < 0) desde = i;
            if (!distinto) avisar(i - 1);
        }
        avisar(m - 1);
        // The last row may carry room of its own below it: the rows that stopped or started being
        // last say so.
        if (viejos != nuevos)
            for (const qsizetype i : {n - 1, m - 1})
                if (i >= 0 && i < m) emit this->dataChanged(this->index(int(i), 0, padre), this->index(int(i), 0, padre));
    }
};

// What a card row shows: an avatar icon at the left, a title over a subtitle, a small text at the
// right. Its accessible text is what a screen reader says for the row.
struct FilaTarjeta {
    QIcon avatar;
    QString titulo;
    QString subtitulo;
    QString derecha;
};

// The roles a row answers beside Qt's own (DisplayRole: the title; AccessibleTextRole: every text).
enum RolFila { RolSubtitulo = Qt::UserRole + 1, RolDerecha, RolAvatar };

class ModeloListaBase : public PorFilas<QAbstractListModel> {
public:
    using PorFilas<QAbstractListModel>::PorFilas;
    QVariant data(const QModelIndex& i, int rol) const override;

protected:
    virtual FilaTarjeta fila(int i) const = 0;
};

// A model over a list of records of type T, shown through the function that makes each row.
template <class T>
class ModeloLista : public ModeloListaBase {
public:
    using Lista = QList<std::shared_ptr<T>>;
    using Hacer = std::function<FilaTarjeta(const T&)>;

    ModeloLista(Hacer hacer, QObject* parent = nullptr) : ModeloListaBase(parent), hacer_(std::move(hacer)) {}

    // The list shown from now on (a snapshot's), taken by rows.
    void poner(Lista registros) {
        cambiarFilas(registros_, std::move(registros), [](const auto&, const auto&) { return false; });
    }
    const Lista& registros() const { return registros_; }
    std::shared_ptr<T> registro(int i) const { return registros_.value(i); }
    int rowCount(const QModelIndex& padre = {}) const override { return padre.isValid() ? 0 : int(registros_.size()); }

protected:
    FilaTarjeta fila(int i) const override { return registros_[i] ? hacer_(*registros_[i]) : FilaTarjeta{}; }

private:
    Hacer hacer_;
    Lista registros_;
};

// Paints a row as the kit's card (60 high, rounded, on the card colour, lighter under the pointer
// when the rows can be tapped),
// with margenH at both sides and espacio between two cards.
class DelegadoTarjeta : public QStyledItemDelegate {
public:
    DelegadoTarjeta(int margenH, int espacio, bool tocable, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), margenH_(margenH), espacio_(espacio), tocable_(tocable) {}
    static constexpr int kAlto = 60;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;

private:
    int margenH_, espacio_;
    bool tocable_;
};

// A list whose rows keep their size when their data changes (cards of a fixed height): a changed
// row is drawn again alone, where a plain list lays every row out again and draws all it shows.
// Cards whose height follows their data (their number of lines) say so: a changed row is then
// measured, and the list is laid out again only when its height changed.
class VistaFilasFijas : public QListView {
public:
    using QListView::QListView;
    void setAltoSegunDatos(bool si) { altoSegunDatos_ = si; }

protected:
    void dataChanged(const QModelIndex& desde, const QModelIndex& hasta, const QList<int>& roles = {}) override;

private:
    bool altoSegunDatos_ = false;
};

// Room a list leaves below its last card for the floating button of its screen.
inline constexpr int kPieBotonFlotante = 88;
// A list view of painted cards: no frame, no selection, scrolled by pixels, the pointer a hand
// over its cards, drawn on the screen's background.
void estiloListaDeCartas(QListView* v);

// A scrolling list of cards, margen from the edges, espacio between cards; tocable when a tap on a
// card does something (the view's clicked signal).
class VistaTarjetas : public VistaFilasFijas {
public:
    explicit VistaTarjetas(bool tocable, QWidget* parent = nullptr, int margen = 16, int espacio = 8);
};

}  // namespace ui
