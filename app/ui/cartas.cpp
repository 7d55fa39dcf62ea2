/*
 * Gives rows painted by a delegate the keyboard and screen-reader access that real widgets would
 * have. Keys sent to the view pass first through the delegate's event filter, which moves a focus
 * place between a card and its painted buttons or presses one; mouse releases reach editorEvent
 * and are matched against the same button boxes. For screen readers a tree of view, cards and
 * buttons is built on demand, and it asks the delegate afresh for boxes and focus. Interfaces are
 * cached by id and dropped when rows change or a tree section opens or closes.
 */
#include "ui/cartas.h"

#include "ui/accesible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTreeView>

#include <optional>
#include <vector>

namespace ui {

namespace {

// Dynamic property that the delegate's constructor sets on its view; interfazVistaCartas builds an
// interface only for a view that carries it.
constexpr char kCartas[] = "cartasPintadas";

// Looked up at each use instead of stored, since a view's delegate can be replaced; null for no
// view or for a delegate of another class.
DelegadoCartas* delegadoDe(const QAbstractItemView* v) {
    return v ? dynamic_cast<DelegadoCartas*>(v->itemDelegate()) : nullptr;
}

// The delegate's boxes are in viewport coordinates, while accessibility clients work in screen
// ones. Only the corner is mapped: with the viewport at (100, 200) on screen, a box at (10, 20) of
// 80 by 30 becomes one at (110, 220) of the same size.
QRect enPantalla(const QAbstractItemView* v, const QRect& r) {
    return QRect(v->viewport()->mapToGlobal(r.topLeft()), r.size());
}

// Only a tree view can open a row; in another kind of view a row with children still counts as a
// plain card.
bool desplegable(const QAbstractItemView* v, const QModelIndex& i) {
    return qobject_cast<const QTreeView*>(v) && v->model() && v->model()->hasChildren(i);
}

// What a card and its buttons share: gone with their row, or focusable; a row out of sight is
// there for a screen reader, not shown.
QAccessible::State estadoDeFila(bool valido, const QAbstractItemView* v, const QModelIndex& i) {
    QAccessible::State s;
    // Must come before anything that uses v, which may be null when the row is not valid.
    if (!valido) {
        s.invalid = true;
        return s;
    }
    s.focusable = true;
    const QRect r = v->visualRect(i);
    // A row partly in the viewport counts as on screen; one with no rectangle at all, such as a
    // row inside a closed section, counts as out of sight.
    if (r.isEmpty() || !v->viewport()->rect().intersects(r)) s.offscreen = true;
    if (!v->isVisible()) s.invisible = true;
    return s;
}

class InterfazCarta;

// A button painted on a card.
class InterfazBoton final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // carta is the registered id of the parent card, not a pointer, so parent() gets null from the
    // registry once the card's interface has been deleted.
    InterfazBoton(QAbstractItemView* v, const QModelIndex& i, int n, QAccessible::Id carta)
        : vista_(v), indice_(i), n_(n), carta_(carta) {}

    // Asks the delegate again at each call, since the buttons of a row can change with its data.
    // Empty when the view, the delegate, the row or the place is gone: with two buttons drawn,
    // place 1 gives the second and place 2 gives nothing.
    std::optional<BotonPintado> boton() const {
        DelegadoCartas* d = delegadoDe(vista_);
        if (!d || !indice_.isValid()) return std::nullopt;
        const auto bs = d->botones(d->opcion(indice_), indice_);
        if (n_ >= bs.size()) return std::nullopt;
        return bs[n_];
    }
    bool isValid() const override { return vista_ && boton().has_value(); }
    // No QObject stands behind a painted button, so an event about it has to be built from the
    // interface itself, as enfocar() does.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return vista_ ? vista_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::accessibleInterface(carta_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        const auto b = boton();
        return b && t == QAccessible::Name ? b->nombre : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const auto b = boton();
        return b ? enPantalla(vista_, b->zona) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State s = estadoDeFila(isValid(), vista_, indice_);
        // A valid button implies a delegate, so the pointer is not tested again. For a row without
        // the keyboard botonEnFoco() gives -1, which matches no button's place.
        if (!s.invalid) s.focused = delegadoDe(vista_)->botonEnFoco(indice_) == n_;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    void doAction(const QString& accion) override {
        DelegadoCartas* d = delegadoDe(vista_);
        if (!d || !isValid()) return;
        if (accion == pressAction()) {
            // The same call that a mouse release or Enter on the button makes, so a subclass
            // handles presses in one place.
            d->pulsar(indice_, n_);
        } else if (accion == setFocusAction()) {
            // The row has to become current first, because enfocar() works on the view's current
            // index. The focus reason is not a Tab one, so the delegate's focus handling does not
            // send the keyboard back to the card.
            vista_->setCurrentIndex(indice_);
            vista_->setFocus(Qt::OtherFocusReason);
            d->enfocar(n_);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QAbstractItemView> vista_;
    // Follows the row when others are inserted or removed around it, and turns invalid when the
    // row itself goes.
    QPersistentModelIndex indice_;
    int n_;
    QAccessible::Id carta_;
};

// A card: an item of the list, named by its text, its box the card drawn; its buttons are its
// children. Its own action is the card's: a tap (or Enter) on a card, opening or closing a
// section that holds rows.
class InterfazCarta final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    InterfazCarta(QAbstractItemView* v, const QModelIndex& i) : vista_(v), indice_(i) {}
    // The button interfaces live in the accessibility registry, not in this object, so they are
    // deleted by id here or they would outlive their card.
    ~InterfazCarta() override {
        for (QAccessible::Id id : std::as_const(botones_)) QAccessible::deleteAccessibleInterface(id);
    }

    bool isValid() const override { return vista_ && indice_.isValid() && delegadoDe(vista_); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return vista_ ? vista_->window()->windowHandle() : nullptr; }
    // Takes screen coordinates. Null means that no button is there, and the view's childAt() then
    // answers with the card itself.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int n = 0; n < childCount(); ++n)
            if (QAccessibleInterface* b = child(n); b && b->rect().contains(x, y)) return b;
        return nullptr;
    }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(vista_); }
    // Makes a button's interface the first time it is asked for and registers it, so later calls
    // return the same object. The place is checked against the present count before the cache, so
    // a cached button that is no longer drawn is not handed out.
    QAccessibleInterface* child(int n) const override {
        if (n < 0 || n >= childCount()) return nullptr;
        auto it = botones_.constFind(n);
        if (it != botones_.constEnd()) return QAccessible::accessibleInterface(*it);
        auto* b = new InterfazBoton(vista_, indice_, n, QAccessible::uniqueId(const_cast<InterfazCarta*>(this)));
        botones_.insert(n, QAccessible::registerAccessibleInterface(b));
        return b;
    }
    int childCount() const override {
        DelegadoCartas* d = delegadoDe(vista_);
        return d && indice_.isValid() ? int(d->botones(d->opcion(indice_), indice_).size()) : 0;
    }
    // Searching the buttons made so far is enough, because an interface that child() never made
    // cannot be one of this card's children.
    int indexOfChild(const QAccessibleInterface* c) const override {
        for (auto it = botones_.constBegin(); it != botones_.constEnd(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == c) return it.key();
        return -1;
    }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Name) {
            // A model can give a spoken name apart from the text it shows; when that is empty, the
            // shown text serves as the name.
            const QString n = indice_.data(Qt::AccessibleTextRole).toString();
            return n.isEmpty() ? indice_.data(Qt::DisplayRole).toString() : n;
        }
        if (t == QAccessible::Description) return indice_.data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        DelegadoCartas* d = delegadoDe(vista_);
        if (!d || !indice_.isValid()) return {};
        const QStyleOptionViewItem o = d->opcion(indice_);
        return enPantalla(vista_, d->caja(o, indice_));
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s = estadoDeFila(isValid(), vista_, indice_);
        if (s.invalid) return s;
        // The card reports focus only while none of its buttons has it, so a card and its button
        // are not both focused at once.
        s.focused = vista_->hasFocus() && vista_->currentIndex() == QModelIndex(indice_) &&
                    delegadoDe(vista_)->botonEnFoco(indice_) < 0;
        if (desplegable(vista_, indice_)) {
            // The cast is unchecked because desplegable() has just confirmed a tree view.
            auto* arbol = static_cast<QTreeView*>(vista_.data());
            s.expandable = true;
            s.expanded = arbol->isExpanded(indice_);
            s.collapsed = !s.expanded;
        }
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    // A section that holds rows offers to toggle but not to press. A plain card offers both, and
    // doAction() treats the two alike.
    QStringList actionNames() const override {
        if (desplegable(vista_, indice_)) return {toggleAction(), setFocusAction()};
        return {pressAction(), toggleAction(), setFocusAction()};
    }
    void doAction(const QString& accion) override {
        if (!isValid()) return;
        if (accion == setFocusAction()) {
            vista_->setCurrentIndex(indice_);
            vista_->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (accion != pressAction() && accion != toggleAction()) return;
        // A section with rows only opens or closes; its action does not go on to tocar() or to the
        // activated signal.
        if (desplegable(vista_, indice_)) {
            auto* arbol = static_cast<QTreeView*>(vista_.data());
            arbol->setExpanded(indice_, !arbol->isExpanded(indice_));
            return;
        }
        // What a tap does, else what Enter on the card does.
        if (!delegadoDe(vista_)->tocar(indice_)) emit vista_->activated(indice_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QAccessibleInterface* boton(int n) const { return child(n); }

private:
    QPointer<QAbstractItemView> vista_;
    QPersistentModelIndex indice_;
    // Button place to registered id. Mutable because child() is const and fills it on demand.
    mutable QHash<int, QAccessible::Id> botones_;
};

// Keeps the view's interface in step with its model: rows made anew drop their interfaces.
class Vigia final : public QObject {
public:
    std::function<void()> alCambiar;
    // Cheap enough to call on every query: the same model returns at once, and a different one has
    // its connections moved over. If the old model was destroyed, the guarded pointer is already
    // null and there is nothing to disconnect.
    void vigilar(QAbstractItemModel* m) {
        if (m == modelo_) return;
        if (modelo_) disconnect(modelo_, nullptr, this, nullptr);
        modelo_ = m;
        if (!m) return;
        auto f = [this] {
            if (alCambiar) alCambiar();
        };
        // Changes to a row's data are not listened to: cards and buttons read their texts and
        // boxes when asked, so only a change in the rows themselves makes the cached interfaces
        // stale.
        connect(m, &QAbstractItemModel::modelReset, this, f);
        connect(m, &QAbstractItemModel::layoutChanged, this, f);
        connect(m, &QAbstractItemModel::rowsInserted, this, f);
        connect(m, &QAbstractItemModel::rowsRemoved, this, f);
        connect(m, &QAbstractItemModel::rowsMoved, this, f);
    }

private:
    QPointer<QAbstractItemModel> modelo_;
};

// The view: a list whose children are its rows in the order shown (a tree's open sections with
// their rows under them), the way the view itself counts them when it tells of the focus.
class InterfazVistaCartas final : public QAccessibleWidget {
public:
    explicit InterfazVistaCartas(QAbstractItemView* v) : QAccessibleWidget(v, QAccessible::List) {
        vigia_.alCambiar = [this] { olvidar(); };
        if (auto* arbol = qobject_cast<QTreeView*>(v)) {
            // Opening or closing a section changes which rows are shown without any change in the
            // model, so the model's signals would miss it. With vigia_ as context, these
            // connections end together with this interface.
            QObject::connect(arbol, &QTreeView::expanded, &vigia_, [this] { olvidar(); });
            QObject::connect(arbol, &QTreeView::collapsed, &vigia_, [this] { olvidar(); });
        }
    }
    ~InterfazVistaCartas() override { olvidar(); }

    // The cast holds because the constructor accepts nothing but an item view.
    QAbstractItemView* vista() const { return static_cast<QAbstractItemView*>(widget()); }

    int childCount() const override {
        // A view gives no signal when its model is replaced, so the watched model is checked here
        // and in fila(), before rows are looked up.
        revisar();
        if (!vista()->model()) return 0;
        // A tree counts the rows of its open sections too, while a list counts only the rows
        // directly under its root.
        if (qobject_cast<const QTreeView*>(vista())) return int(filas().size());
        return vista()->model()->rowCount(vista()->rootIndex());
    }
    // Returns the same interface for a row until olvidar() clears the cache. The key is the row's
    // persistent index, not its number; a number outside the rows gives null.
    QAccessibleInterface* child(int n) const override {
        const QModelIndex i = fila(n);
        if (!i.isValid()) return nullptr;
        auto it = cartas_.constFind(QPersistentModelIndex(i));
        if (it != cartas_.constEnd()) return QAccessible::accessibleInterface(*it);
        auto* c = new InterfazCarta(vista(), i);
        cartas_.insert(QPersistentModelIndex(i), QAccessible::registerAccessibleInterface(c));
        return c;
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        for (auto it = cartas_.constBegin(); it != cartas_.constEnd(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == c) return numero(it.key());
        return -1;
    }
    // Goes from screen point to row, then card, then button, and returns the deepest hit. A point
    // inside the row but outside the box drawn for the card, such as a margin between cards, gives
    // null.
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint p = vista()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex i = vista()->indexAt(p);
        if (!i.isValid()) return nullptr;
        QAccessibleInterface* c = child(numero(i));
        if (!c || !c->rect().contains(x, y)) return nullptr;
        if (QAccessibleInterface* b = c->childAt(x, y)) return b;
        return c;
    }
    // Real focus stays on the view, so what has the keyboard is worked out from the current row
    // and the delegate's place: a button for 0 or more, the card for -1.
    QAccessibleInterface* focusChild() const override {
        if (!vista()->hasFocus()) return nullptr;
        const QModelIndex i = vista()->currentIndex();
        auto* c = i.isValid() ? static_cast<InterfazCarta*>(child(numero(i))) : nullptr;
        if (!c) return nullptr;
        const int b = delegadoDe(vista())->botonEnFoco(i);
        return b >= 0 ? c->boton(b) : c;
    }

    // The card of the row, or its button (n >= 0).
    QAccessibleInterface* interfaz(const QModelIndex& i, int boton) const {
        auto* c = static_cast<InterfazCarta*>(child(numero(i)));
        return c && boton >= 0 ? c->boton(boton) : c;
    }

private:
    void revisar() const { vigia_.vigilar(vista()->model()); }
    // Deleting a card's interface runs its destructor, which deletes its buttons in turn. The row
    // list goes as well, since it holds plain indexes that a model change can leave dangling; the
    // next query builds both again.
    void olvidar() {
        for (QAccessible::Id id : std::as_const(cartas_)) QAccessible::deleteAccessibleInterface(id);
        cartas_.clear();
        filas_.reset();
    }
    // A tree's rows as shown; a list's are its model's.
    const std::vector<QModelIndex>& filas() const {
        if (!filas_) {
            filas_.emplace();
            auto* arbol = static_cast<const QTreeView*>(vista());
            for (QModelIndex i = arbol->model()->index(0, 0, arbol->rootIndex()); i.isValid(); i = arbol->indexBelow(i))
                filas_->push_back(i);
        }
        return *filas_;
    }
    QModelIndex fila(int n) const {
        revisar();
        if (n < 0 || !vista()->model()) return {};
        if (qobject_cast<const QTreeView*>(vista())) return n < int(filas().size()) ? filas()[size_t(n)] : QModelIndex();
        return vista()->model()->index(n, 0, vista()->rootIndex());
    }
    // The inverse of fila(). A tree is searched from the top, and a row hidden in a closed section
    // gives -1, which child() turns into null.
    int numero(const QModelIndex& i) const {
        if (!i.isValid()) return -1;
        if (qobject_cast<const QTreeView*>(vista())) {
            const auto& f = filas();
            for (size_t n = 0; n < f.size(); ++n)
                if (f[n] == i) return int(n);
            return -1;
        }
        return i.row();
    }

    mutable Vigia vigia_;
    mutable QHash<QPersistentModelIndex, QAccessible::Id> cartas_;
    // No value means not yet built, which differs from a built list that is empty because the tree
    // has no rows.
    mutable std::optional<std::vector<QModelIndex>> filas_;
};

}  // namespace

QAccessibleInterface* interfazVistaCartas(QObject* o) {
    auto* v = qobject_cast<QAbstractItemView*>(o);
    if (!v || !v->property(kCartas).toBool()) return nullptr;
    return new InterfazVistaCartas(v);
}

DelegadoCartas::DelegadoCartas(QAbstractItemView* vista) : QStyledItemDelegate(vista), vista_(vista) {
    instalarAccesibles();
    // From here on interfazVistaCartas() accepts this view; before, it returns null for it.
    vista_->setProperty(kCartas, true);
    // Lets the delegate see the view's keys and focus changes before the view acts on them.
    vista_->installEventFilter(this);
    olvidarInterfaz(vista_);
}

// Without buttons from a subclass, eventFilter() leaves Tab and the arrows to the view.
QList<BotonPintado> DelegadoCartas::botones(const QStyleOptionViewItem&, const QModelIndex&) const { return {}; }

void DelegadoCartas::pulsar(const QModelIndex&, int) {}

bool DelegadoCartas::tocar(const QModelIndex&) { return false; }

// The stored place counts only while its row is still the current one, so moving to another row
// needs no reset: with button 1 of row 3 in focus and row 4 made current, both rows give -1.
int DelegadoCartas::botonEnFoco(const QModelIndex& i) const {
    if (botonEnFoco_ < 0 || !i.isValid() || i != QModelIndex(filaEnFoco_) || i != vista_->currentIndex()) return -1;
    return botonEnFoco_;
}

// Builds the option outside of painting, so that key handling and accessibility can ask caja() and
// botones() for the row's geometry at any time.
QStyleOptionViewItem DelegadoCartas::opcion(const QModelIndex& i) const {
    QStyleOptionViewItem o;
    o.initFrom(vista_);
    // initFrom() has filled in the whole view's rectangle, so the row's must be set after it.
    o.rect = vista_->visualRect(i);
    o.font = vista_->font();
    o.fontMetrics = QFontMetrics(o.font);
    o.widget = vista_;
    o.index = i;
    if (vista_->hasFocus() && i == vista_->currentIndex()) o.state |= QStyle::State_HasFocus;
    return o;
}

// Row and place are stored together because botonEnFoco() compares both. The place is not checked
// here: callers pass one within botones(), or -1.
void DelegadoCartas::enfocar(int boton) {
    const QModelIndex i = vista_->currentIndex();
    filaEnFoco_ = i;
    botonEnFoco_ = boton;
    // The current index does not change when the keyboard moves inside a card, so the view would
    // not repaint the row by itself.
    vista_->viewport()->update(vista_->visualRect(i));
    if (!QAccessible::isActive() || !i.isValid()) return;
    auto* v = static_cast<InterfazVistaCartas*>(QAccessible::queryAccessibleInterface(vista_));
    if (QAccessibleInterface* a = v ? v->interfaz(i, boton) : nullptr) {
        // For Qt the focus never left the view, so a move inside a card has to be announced with
        // the card or button as the event's subject.
        QAccessibleEvent foco(a, QAccessible::Focus);
        QAccessible::updateAccessibility(&foco);
    }
}

bool DelegadoCartas::editorEvent(QEvent* e, QAbstractItemModel*, const QStyleOptionViewItem& o, const QModelIndex& i) {
    // Only a left release acts. Presses and moves return false, so the view keeps its own handling
    // of them.
    if (e->type() != QEvent::MouseButtonRelease) return false;
    auto* me = static_cast<QMouseEvent*>(e);
    if (me->button() != Qt::LeftButton) return false;
    const QPoint pos = me->position().toPoint();
    const auto bs = botones(o, i);
    // Buttons are tried before the card, so a tap on one does not also count as a tap on the card;
    // where boxes overlap, the first in order wins.
    for (int n = 0; n < bs.size(); ++n) {
        if (bs[n].zona.contains(pos)) {
            pulsar(i, n);
            return true;
        }
    }
    return caja(o, i).contains(pos) && tocar(i);
}

bool DelegadoCartas::eventFilter(QObject* o, QEvent* e) {
    if (o != vista_) return false;
    if (e->type() == QEvent::FocusIn) {
        // Coming in by Tab or Shift+Tab, the keyboard is on the card; back from a dialog, where it was.
        const auto razon = static_cast<QFocusEvent*>(e)->reason();
        if (razon == Qt::TabFocusReason || razon == Qt::BacktabFocusReason) botonEnFoco_ = -1;
        return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const QModelIndex i = vista_->currentIndex();
    // Combinations with Ctrl or Alt are left to the view and its shortcuts.
    if (!i.isValid() || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    const int b = botonEnFoco(i);
    const int n = int(botones(opcion(i), i).size());
    // Shift+Tab can arrive as Backtab or as Tab with Shift held; both mean back.
    const bool atras = k->key() == Qt::Key_Backtab || (k->key() == Qt::Key_Tab && (k->modifiers() & Qt::ShiftModifier));
    switch (k->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // With two buttons, Tab goes from -1 to 0, then to 1, then leaves, as 2 is not below 2.
        // Shift+Tab goes from 0 to the card, and from the card leaves.
        if (!atras && b + 1 < n) {
            enfocar(b + 1);
            return true;
        }
        if (atras && b >= 0) {
            enfocar(b - 1);
            return true;
        }
        botonEnFoco_ = -1;  // the keyboard leaves the list
        return false;
    case Qt::Key_Right:
        if (b + 1 < n) enfocar(b + 1);
        // On a card with buttons the arrow is consumed even at the last one, so the view does not
        // act on it. Without buttons it passes on, and a tree can use it to open a section.
        return n > 0;
    case Qt::Key_Left:
        if (b >= 0) enfocar(b - 1);
        return n > 0;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // On the card itself the key goes on to the view, which handles it as for any row.
        if (b < 0) return false;
        pulsar(i, b);
        return true;
    default:
        return false;
    }
}

}  // namespace ui
