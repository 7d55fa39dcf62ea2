#pragma once
// Form fields of the dialogs: a label over a one-line field, the label the field's buddy (so it
// names the field for screen readers), and the small dim line of a value that is not edited.
#include <QString>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace ui {

// A labelled field added to en; numero asks for a decimal-number keyboard.
QLineEdit* campo(QWidget* padre, QBoxLayout* en, const QString& etiqueta, const QString& nombre,
                 bool numero = false, const QString& texto = {});
// Small dim text (12 px), never editable.
QLabel* lineaTenue(QWidget* padre, const QString& texto, const QString& nombre = {});

}  // namespace ui
