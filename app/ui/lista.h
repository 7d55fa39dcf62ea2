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

class ModeloListaBase : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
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

    // The list shown from now on (a snapshot's).
    void poner(Lista registros) {
        beginResetModel();
        registros_ = std::move(registros);
        endResetModel();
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

// A scrolling list of cards, margen from the edges, espacio between cards; tocable when a tap on a
// card does something (the view's clicked signal).
class VistaTarjetas : public QListView {
public:
    explicit VistaTarjetas(bool tocable, QWidget* parent = nullptr, int margen = 16, int espacio = 8);
};

}  // namespace ui
