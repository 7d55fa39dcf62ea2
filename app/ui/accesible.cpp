/*
 * Gives widgets the names, roles and states a screen reader gets through Qt's accessibility. Two
 * paths work side by side: an event filter on the application fills in missing names as widgets
 * are shown, and a factory chooses a special interface for notices, decorations, card views and
 * plain combo boxes. Notices and decorations are recognised by dynamic properties, so marking a
 * widget also drops any interface Qt has already made for it. Announcements then travel as
 * accessibility events on the widget.
 */
#include "ui/accesible.h"

#include "ui/cartas.h"
#include "ui/reserva.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

namespace ui {

namespace {

// Keys of dynamic properties on the widgets. The first two steer fabrica(); the third marks a name
// given by ponerNombre(), which may therefore replace it later.
const char* const kAnuncio = "anuncio";
const char* const kDecorativo = "decorativo";
const char* const kNombreDelKit = "nombreDelKit";

// "Save && &Close" becomes "Save & Close".
QString sinAtajo(QString t) {
    // "&&" is a literal ampersand, a lone "&" marks a shortcut.
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    // The pairs must be set aside before this, or a literal ampersand would vanish with the
    // shortcut marks.
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

// The label whose buddy the widget is, if any.
const QLabel* etiquetaDe(const QWidget* w) {
    // Walks every label under the window on each call, since a widget does not know whose buddy it
    // is.
    const QWidget* ventana = w->window();
    if (!ventana) return nullptr;
    for (const QLabel* l : ventana->findChildren<const QLabel*>())
        if (l->buddy() == w) return l;
    return nullptr;
}

// An error line or a notice: read out as an alert, named by its text.
class InterfazAnuncio final : public QAccessibleWidget {
public:
    explicit InterfazAnuncio(QWidget* w) : QAccessibleWidget(w, QAccessible::AlertMessage) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
            // A label answers with its text even when that is empty; state() relies on this to
            // hide a cleared line.
            if (auto* l = qobject_cast<const QLabel*>(widget())) return l->text();
            for (const QLabel* l : widget()->findChildren<const QLabel*>())
                if (!l->text().isEmpty()) return l->text();
        }
        return QAccessibleWidget::text(t);
    }
    // An empty line says nothing: it is not there for a screen reader.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (text(QAccessible::Name).isEmpty()) s.invisible = true;
        return s;
    }
};

// A combo box named for what it asks (its label, or the name the screen gave it); its current
// entry is its value. Its list is its one child, as Qt's own.
class InterfazCombo final : public QAccessibleWidget {
public:
    explicit InterfazCombo(QComboBox* c) : QAccessibleWidget(c, QAccessible::ComboBox) {
    }
    // The cast holds because the constructor accepts only a QComboBox.
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return combo()->currentText();
        if (t == QAccessible::Name) {
            // A name given to the box comes before its label; with neither, Qt's own answer is
            // used.
            if (!combo()->accessibleName().isEmpty()) return combo()->accessibleName();
            if (const QLabel* l = etiquetaDe(combo())) return sinAtajo(l->text());
        }
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int i) const override {
        return i == 0 ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        return c && c->object() == combo()->view() ? 0 : -1;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        // Read from the list on every query, so there is no open or closed flag to keep in step.
        s.expanded = combo()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }
    // Both actions open the list, and doAction() ignores any other name.
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& accion) override {
        if (accion == showMenuAction() || accion == pressAction()) combo()->showPopup();
    }
};

// What only decorates: not there for a screen reader.
class InterfazDecorativa final : public QAccessibleWidget {
public:
    explicit InterfazDecorativa(QWidget* w) : QAccessibleWidget(w, QAccessible::Graphic) {}
    // Taking the focusable state away matters as much as hiding: otherwise the widget could still
    // be offered as a place to go.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        s.focusable = false;
        return s;
    }
    QStringList actionNames() const override { return {}; }
};

// The marks are tested before the type, so a marked widget gets its special interface whatever its
// class; with both marks, the notice wins. Null lets Qt fall back on its own interface, which is
// also what an editable combo box gets.
QAccessibleInterface* fabrica(const QString&, QObject* o) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return nullptr;
    if (w->property(kAnuncio).toBool()) return new InterfazAnuncio(w);
    if (w->property(kDecorativo).toBool()) return new InterfazDecorativa(w);
    if (QAccessibleInterface* cartas = interfazVistaCartas(w)) return cartas;
    if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable()) return new InterfazCombo(c);
    return nullptr;
}

// Fills an empty name or renews one it gave before. A button whose tool tip goes from "Stop" to
// "Resume" is renamed with it.
void ponerNombre(QWidget* w) {
    const bool delKit = w->property(kNombreDelKit).toBool();
    if (!w->accessibleName().isEmpty() && !delKit) return;  // the screen's own
    const QString n = nombreSugerido(w);
    if (n == w->accessibleName()) return;
    w->setAccessibleName(n);
    // An empty suggestion clears both the name and the mark, leaving the widget as if it had never
    // been named here.
    w->setProperty(kNombreDelKit, !n.isEmpty());
}

}  // namespace

// An empty result means there is nothing to add: either Qt already finds a name in the button's
// text or the buddy label, or the widget offers no text to use.
QString nombreSugerido(const QWidget* w) {
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        // An icon inside a field stands for the field.
        if (auto* campo = qobject_cast<const QLineEdit*>(b->parentWidget()); campo && b->text().isEmpty()) {
            if (!campo->accessibleName().isEmpty()) return campo->accessibleName();
            if (const QLabel* l = etiquetaDe(campo)) return sinAtajo(l->text());
            return campo->placeholderText();
        }
        // Comes after the field case, which handles buttons without text placed inside a line
        // edit.
        if (!b->text().isEmpty()) return {};
        return b->toolTip();
    }
    const bool campo = qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
                       qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
    if (campo) {
        if (etiquetaDe(w)) return {};
        // The placeholder goes before the tool tip, which serves only when there is no
        // placeholder.
        if (auto* l = qobject_cast<const QLineEdit*>(w); l && !l->placeholderText().isEmpty()) return l->placeholderText();
        if (auto* t = qobject_cast<const QTextEdit*>(w); t && !t->placeholderText().isEmpty()) return t->placeholderText();
        if (auto* t = qobject_cast<const QPlainTextEdit*>(w); t && !t->placeholderText().isEmpty())
            return t->placeholderText();
        return w->toolTip();
    }
    if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w)) {
        if (etiquetaDe(w)) return {};
        return w->toolTip();
    }
    return {};
}

// The static's initialiser runs once, so repeated calls do not install the factory again.
void instalarAccesibles() {
    static const bool instalada = (QAccessible::installFactory(fabrica), true);
    (void)instalada;
}

// Call it after setting the property: the next query then goes through fabrica(), which sees the
// mark.
void olvidarInterfaz(QObject* o) {
    // Qt makes a widget's interface as soon as the widget tells of a change (its name or text
    // set), screen reader or not; one made before the widget was marked is not the kit's.
    if (QAccessibleInterface* hecha = QAccessible::queryAccessibleInterface(o))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(hecha));
}

void marcarDecorativo(QWidget* w) {
    w->setProperty(kDecorativo, true);
    w->setFocusPolicy(Qt::NoFocus);
    olvidarInterfaz(w);
}

// Needs the application object to exist already; without it no filter is installed and no widget
// gets a name.
NombresAccesibles::NombresAccesibles(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("nombresAccesibles"));
    instalarAccesibles();
    if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
}

NombresAccesibles::~NombresAccesibles() {
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

// By the time of Show a screen has usually set its labels and placeholders. A later change of
// placeholder is picked up only at the next Show, while a tool tip change is followed at once.
// Returning false lets every event go on to its widget.
bool NombresAccesibles::eventFilter(QObject* o, QEvent* e) {
    if ((e->type() == QEvent::Show || e->type() == QEvent::ToolTipChange) && o->isWidgetType())
        ponerNombre(static_cast<QWidget*>(o));
    return false;
}

void marcarAnuncio(QWidget* w) {
    w->setProperty(kAnuncio, true);
    olvidarInterfaz(w);
}

void anunciar(QLabel* linea, const QString& texto) {
    // Compared before setText(), after which the two would always be equal. Setting the same error
    // twice is therefore announced once.
    const bool cambia = linea->text() != texto;
    linea->setText(texto);
    // An empty line is hidden unless lineaReservada() says it keeps its place.
    linea->setVisible(!texto.isEmpty() || lineaReservada(linea));
    if (!texto.isEmpty() && cambia) anunciar(static_cast<QWidget*>(linea));
}

// The name change goes first, so that a reader is told of the new text before the alert that makes
// it speak. Nothing is sent while accessibility is inactive.
void anunciar(QWidget* w) {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent nombre(w, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nombre);
    QAccessibleEvent alerta(w, QAccessible::Alert);
    QAccessible::updateAccessibility(&alerta);
}

}  // namespace ui
