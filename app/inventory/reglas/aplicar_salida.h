#pragma once
// What a valid stock out or transfer changes and saves, for each of the four machine cases:
// no registered machine, a machine in use, an idle registered machine (the set-up follows),
// and a transfer.
#include "core/cambios.h"
#include "inventory/reglas/salida.h"

#include <QDateTime>

struct PlanSalida {
    Plan plan;
    std::shared_ptr<Movimiento> movimiento;
    // The idle registered machine that the set-up takes over after the plan; none otherwise.
    std::shared_ptr<Maquina> configurar;
    // The mould found for the mould text (or made for it here); none when there is none.
    std::shared_ptr<Molde> molde;
};

// From the lists as they are now. material is the listed record the stock comes off.
PlanSalida planSalida(const CapturaSalida& c, const std::shared_ptr<MaterialAlmacen>& material, const QString& usuario,
                      const FechaHora& apertura);
