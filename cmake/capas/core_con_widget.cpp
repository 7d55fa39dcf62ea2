// Not part of the app: a source of the core library that reaches for a widget. A test builds it
// and expects the build to refuse it.
#include "core/modelo.h"

#include <QtWidgets/QLabel>

QLabel* etiquetaDe(const MaterialAlmacen& m) { return new QLabel(m.nombre); }
