#pragma once
// The backup text: materials, movements and machines as CSV, LF line ends, in list order.
#include "core/listas.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <limits>

QString textoRespaldo(const ListaMateriales& materiales, const ListaMovimientos& movimientos,
                      const ListaMaquinas& maquinas);

// The records the backup reads, copied from the lists: the copy is made on the UI thread in a
// moment (its texts are shared, not copied), and the text made from it anywhere.
struct DatosRespaldo {
    QList<MaterialAlmacen> materiales;
    QList<Movimiento> movimientos;
    QList<Maquina> maquinas;
    qint64 registros() const { return materiales.size() + movimientos.size() + maquinas.size(); }
};
DatosRespaldo datosRespaldo(const ListaMateriales& materiales, const ListaMovimientos& movimientos,
                            const ListaMaquinas& maquinas);

// How far the text is, for a progress line, and a stop when nobody waits for it any more.
struct AvanceRespaldo {
    std::atomic<qint64> hechos{0};  // records written
    std::atomic<bool> cancelar{false};
};
// The same text as textoRespaldo of the lists copied; "" when cancelled.
QString textoRespaldo(const DatosRespaldo& datos, AvanceRespaldo* avance = nullptr);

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
