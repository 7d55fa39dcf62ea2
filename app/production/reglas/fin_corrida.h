#pragma once
// What every end of a run shares (the completion from the machine or from the order, the stop's
// leftover, the release): the run's fields freed, the mould taken off to its rack, and a leftover
// returned to stock as a stock change. Steps of the caller's plan; nothing reads the clock.
#include "core/cambios.h"
#include "production/vocabulario.h"

#include <optional>

// Every run field back to empty, false or 0 (the stop, the short pause, the waiting and the
// operator are the caller's: limpiarPausaYEspera70, cerrarOperadorMaquina).
void liberarCorrida(Maquina& m);

// Where a mould taken off a machine goes in its rack.
struct LugarRack {
    QString rack;
    QString posicion;
};
// Every mould of listaMoldes whose code is exactly codigo, "On machine" on exactly the machine
// named maquina, becomes "In rack" with no machine, at lugar when given (else its rack and position
// stay), and is saved. Moulds in another state or on another machine are left alone.
void moldesAlRack(const QString& codigo, const QString& maquina, const std::optional<LugarRack>& lugar, Plan& plan);

// The "IN" movement of a leftover of lb pounds of the material, returned from the machine m's
// run (its name, model, capacity, order and mould code) with the note given.
Movimiento movimientoSobrante(const MaterialAlmacen& material, const Maquina& m, double lb, const QString& usuario,
                              const FechaHora& ahora, const QString& nota);
// The leftover back in stock: the material's stock grows by the movement's pounds (an increment
// on the server, in one batch with the movement, which fails whole when the material is gone), its
// location becomes ubicacion when that is not empty (saved after it), the movement goes first in
// movimientos.
// False, and nothing added, when the pounds are not a finite number above 0.
bool devolverSobrante(const std::shared_ptr<MaterialAlmacen>& material, const Movimiento& movimiento,
                      const QString& ubicacion, Plan& plan);
