#pragma once
// What screen readers and outside checks find: every widget a person drives has a name (its
// label, its text, or what the screen gives it), notices and error lines are alerts that are
// read out when they show, and a combo box is named for what it asks, not for its current entry.
#include <QObject>
#include <QString>

class QLabel;
class QWidget;

namespace ui {

// Installed once by the root (and by tests of the kit): names the widgets a person drives as
// they show, from what they show. A name the screen gives stays as it is.
class NombresAccesibles : public QObject {
    Q_OBJECT
public:
    explicit NombresAccesibles(QObject* parent = nullptr);
    ~NombresAccesibles() override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

// Installs the kit's own accessible interfaces (alerts, combo boxes, painted cards, decorative
// icons); once, whoever asks first.
void instalarAccesibles();

// Drops the interface Qt may have made for the object already, so that the next one asked for is
// made by the kit's own (for a widget just marked).
void olvidarInterfaz(QObject* o);

// Marks a widget that only decorates (the magnifier in a search field): screen readers do not
// see it.
void marcarDecorativo(QWidget* w);

// The name the kit gives a widget that has none: a button's text or tooltip, a field's label
// (the label whose buddy it is) or placeholder, an icon inside a field the field's name. Empty
// where Qt's own name is right (a text on a button, a field with a buddy label).
QString nombreSugerido(const QWidget* w);

// Marks an error line or a notice: an alert whose name is its text.
void marcarAnuncio(QWidget* w);
// Puts the text on a marked line, shows it (hides it when empty, unless its room is reserved) and
// tells screen readers.
void anunciar(QLabel* linea, const QString& texto);
// Tells screen readers that a marked widget, shown now, has something new to say.
void anunciar(QWidget* w);

}  // namespace ui
