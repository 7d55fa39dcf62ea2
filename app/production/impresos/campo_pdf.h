#pragma once
// The labelled field row of the floor's printed forms (the production sheet, the work order).
#include <QString>

#include "pdf/pdf.h"

// The label at 9 pt bold in a column 120 pt wide, the value at 11 pt filling the rest over a
// 1 pt grey rule, bottoms aligned, 3 pt of space above and below. An empty value prints as the
// ruled line alone; a value longer than `lineas` lines is cut there with "…".
pdf::BlockPtr _campoPdf(const QString& etiqueta, const QString& valor, int lineas = 3);
