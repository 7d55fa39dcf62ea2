#pragma once
// What the order detail shows, from the order and the lists as they are at a rebuild: the data
// card's rows (no row for an empty value), the production panel of an order that names a machine
// (tiles, progress, shots, the six newest shift records) and which buttons it offers to whom.
#include "production/reglas/figuras.h"
#include "production/reglas/fila_detalle.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

// The data card: client, part, PO, lot, pieces, machine ("Not assigned"), "Running on" when more
// than one machine runs the order's number, mould, material (opening it for editing roles),
// cycle, cavities, shot, required material, who created, sent and completed it and when. Labels
// English only where the screen has no Spanish for them. Rows with an empty value are left out.
QList<FilaDetalle> filasDetalleOrden(const OrdenProduccion& o, bool editar);

// "<pct>": made ÷ ordered × 100 rounded to a whole number, halves up, not limited (125 for 50 of
// 40); "-" when that is no finite number.
QString porcentajeOrden(double hechas, std::int64_t piezas);

// One shift record of the order: shift, time, shots, pieces, scrap and its reason, pounds used,
// operator, and the not-square mark.
struct LineaRegistroOrden {
    QString texto;
    bool noCuadra = false;  // drawn in the warning colour
    std::shared_ptr<RegistroProduccion> registro;
};
LineaRegistroOrden lineaRegistroOrden(const std::shared_ptr<RegistroProduccion>& r);

struct PanelOrden {
    QString titulo;               // "PRODUCTION - ORDER #<n>"
    QList<TileProduccion> tiles;  // delivered, used, still at machine, pieces made
    bool sinEntrega = false;      // the amber line: nothing delivered
    std::optional<double> barra;  // the progress bar's fill, 0 to 1, when pieces were ordered
    QString progreso;             // "Order progress: ..." with the bar; else empty
    QString shots;                // "Shots so far: <n>"
    QList<LineaRegistroOrden> registros;  // the 6 newest, newest first
    qsizetype totalRegistros = 0;
};
// Only for an order that names a machine (registered or not): its figures over every machine.
std::optional<PanelOrden> panelOrden(const OrdenProduccion& o);

// The buttons, in order, each only under its condition. maquina: the order's machine as
// maquinaPorNombre finds it (none when not registered); conRegistros: the panel lists records.
struct BotonesOrden {
    bool hojaProduccion = false;  // records, and the machine registered
    bool enviar = false;          // editing role, "Pending"
    bool cancelar = false;        // editing role, "Pending"
    bool completar = false;       // editing role, "Running"
    QString abrirMaquina;         // "Open machine <name>": "Running" and registered, any role; else ""
};
BotonesOrden botonesOrden(const OrdenProduccion& o, const Usuario& u, const Maquina* maquina, bool conRegistros);
