#pragma once
// Cards painted by a delegate (a long list's rows) with the access a widget would give them: the
// keyboard reaches the buttons drawn on a card, and screen readers see each card as an item of
// the list, named by its text, with its buttons as buttons, each box where it is drawn.
//
// On the card in focus, Tab and the right arrow move from the card to its buttons and on,
// Shift+Tab and the left arrow back; Enter and Space press the button in focus, Enter on the
// card itself does what the view's activated signal does. A tap on a button presses it.
#include <QList>
#include <QPersistentModelIndex>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QAccessibleInterface;

namespace ui {

// A button painted on a card: what it says and where it is drawn in the view.
struct BotonPintado {
    QString nombre;
    QRect zona;
};

class DelegadoCartas : public QStyledItemDelegate {
public:
    // vista: the view that shows the cards (the delegate's parent); it gets their keyboard and
    // screen-reader access.
    explicit DelegadoCartas(QAbstractItemView* vista);

    // The card drawn in the row of the option's rectangle.
    virtual QRect caja(const QStyleOptionViewItem& o, const QModelIndex& i) const = 0;
    // The buttons drawn on it, in the order the keyboard reaches them.
    virtual QList<BotonPintado> botones(const QStyleOptionViewItem& o, const QModelIndex& i) const;
    // The button at that place of botones() was pressed.
    virtual void pulsar(const QModelIndex& i, int boton);
    // A tap on the card outside its buttons; false leaves it to the view's own signals.
    virtual bool tocar(const QModelIndex& i);

    // Which button of this row has the keyboard: its place in botones(), or -1 (the card itself,
    // or another row). The painting shows it.
    int botonEnFoco(const QModelIndex& i) const;
    // The option the row is painted with: its rectangle in the viewport, the font, the state.
    QStyleOptionViewItem opcion(const QModelIndex& i) const;
    QAbstractItemView* vista() const { return vista_; }

    // Moves the keyboard to that button of the current row (-1: the card).
    void enfocar(int boton);

    bool editorEvent(QEvent* e, QAbstractItemModel* m, const QStyleOptionViewItem& o, const QModelIndex& i) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QAbstractItemView* vista_;
    QPersistentModelIndex filaEnFoco_;
    int botonEnFoco_ = -1;
};

// The accessible interface of a view whose delegate is a DelegadoCartas (the kit's accessibility
// factory asks); null for any other object.
QAccessibleInterface* interfazVistaCartas(QObject* o);

}  // namespace ui
