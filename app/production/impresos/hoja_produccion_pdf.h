#pragma once
// The production sheet as a document: US Letter turned to landscape, 28 pt margins, one flow
// that breaks only between its blocks (a record and its note stay together).
#include <QDateTime>

#include "pdf/pdf.h"
#include "production/reglas/impresos.h"

// generado: the moment the generation line names.
pdf::Document documentoHojaProduccion(const HojaProduccion& hoja, const QDateTime& generado);
