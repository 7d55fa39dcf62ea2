#pragma once
// Form fields of the dialogs: a label over a one-line field, the label the field's buddy (so it
// names the field for screen readers), and the small dim line of a value that is not edited.
#include <QString>

#include <QFont>

class QAction;
class QBoxLayout;
class QComboBox;
class QIcon;
class QDialog;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace ui {

// A labelled field added to en; numero asks for a decimal-number keyboard.
QLineEdit* campo(QWidget* padre, QBoxLayout* en, const QString& etiqueta, const QString& nombre,
                 bool numero = false, const QString& texto = {});
// A labelled choice added to en, the label its buddy as a field's is; the caller fills it.
QComboBox* lista(QWidget* padre, QBoxLayout* en, const QString& etiqueta, const QString& nombre);
// An icon at the start of a field that only says what the field is for (a magnifier, a person, a
// padlock): drawn, and not there for a screen reader, which hears the field's own name.
QAction* iconoDelCampo(QLineEdit* campo, const QIcon& icono);
// Small dim text (12 px), never editable.
QLabel* lineaTenue(QWidget* padre, const QString& texto, const QString& nombre = {});
// Wrapped text that names records (machines, orders, moulds): never read as markup.
QLabel* textoLlano(QWidget* padre, const QString& texto, const QString& nombre);

// A long form inside a dialog's body: a scrolling area, named nombre, whose column is returned;
// the field in focus is kept in view.
QVBoxLayout* formularioLargo(QWidget* dialogo, QBoxLayout* cuerpo, const QString& nombre, int espacio = 6);
// A dialog with a long form opens as tall as its window lets it (with a title bar of its own
// over it, it still fits inside); the form scrolls inside, so an error line finds room without
// the dialog growing.
void altoDeVentana(QDialog* d);

// A font of the base family at a pixel size and weight, for painting delegates.
QFont fuentePx(const QFont& base, int px, int peso);

}  // namespace ui
