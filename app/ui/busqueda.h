#pragma once
// A list's search field: a magnifier, the placeholder that names it (and names it for screen
// readers), and, while it holds text, a clear button ("Clear search") that empties it.
#include <QString>

class QLineEdit;
class QWidget;

namespace ui {

// nombre: the field's object name; nombreBorrar: the clear button's.
QLineEdit* campoBusqueda(QWidget* padre, const QString& nombre, const QString& nombreBorrar, const QString& etiqueta,
                         const QString& texto = {});

}  // namespace ui
