#pragma once
// The backup text: materials, movements and machines as CSV, LF line ends, in list order.
#include "core/listas.h"

#include <QString>

QString textoRespaldo(const ListaMateriales& materiales, const ListaMovimientos& movimientos,
                      const ListaMaquinas& maquinas);

// One quoted field. A text a spreadsheet would take for a formula (it starts with =, +, -,
// @, a tab or a carriage return) gets a leading apostrophe inside the quotes.
QString campoTextoRespaldo(const QString& texto);
