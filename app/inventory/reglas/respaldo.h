#pragma once
// The backup text: materials, movements and machines as CSV, LF line ends, in list order.
#include "core/listas.h"

#include <QString>
#include <cstdint>
#include <limits>

QString textoRespaldo(const ListaMateriales& materiales, const ListaMovimientos& movimientos,
                      const ListaMaquinas& maquinas);

// One quoted field. A text a spreadsheet would take for a formula (it starts with =, +, -,
// @, a tab or a carriage return) gets a leading apostrophe inside the quotes.
QString campoTextoRespaldo(const QString& texto);

// fmtFechaHora of many times in a row: the zone's offset is looked up once per half hour
// of the clock instead of once per time. Same text as fmtFechaHora(f.t()).
class FechasRespaldo {
public:
    QString operator()(const FechaHora& f);

private:
    std::int64_t tramo_ = std::numeric_limits<std::int64_t>::min();
    int desfase_ = 0;
    bool estable_ = false;
};
