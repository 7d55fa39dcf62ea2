#pragma once
// The label-and-value row of the detail screens.
#include <QString>

class QWidget;

// A row: the label in a 130-wide column (semibold, white at 60 %), the value wrapping in the
// rest. For an empty value: a hidden widget of zero size, so the row takes no room (nor the
// layout's spacing) and the label is not shown either.
QWidget* _fila(const QString& etiqueta, const QString& valor);
