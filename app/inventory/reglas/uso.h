#pragma once
// Where a material is used: the machines running it now and the distinct past deliveries.
#include "core/listas.h"

#include <QString>

// The machine (maquinaId when set, else maquina), the mould code and the order, joined by "|".
QString claveUso(const Movimiento& mv);
QString maquinaDeUso(const Movimiento& mv);

// The stock outs of the material to a machine, newest first, one per distinct key (the newest).
ListaMovimientos entradasDeUso(const ListaMovimientos& movs, const QString& codigo);

// The in-use machines, in list order, whose running material is the one with that code.
ListaMaquinas maquinasUsandoMaterial(const ListaMaquinas& maquinas, const QString& codigo);

// The material's movements, in list order: taken once, the detail's other figures are
// computed over these instead of the whole list.
ListaMovimientos movimientosDe(const ListaMovimientos& movs, const QString& codigo);

// In one pass: the material's movements, and the stock outs of any material for the orders of
// the machines given (what those machines' run totals count).
struct MovimientosDelDetalle {
    ListaMovimientos propios;
    ListaMovimientos deLasOrdenes;
};
MovimientosDelDetalle movimientosDelDetalle(const ListaMovimientos& movs, const QString& codigo,
                                            const ListaMaquinas& maquinas);

// The material's movements of one type, in list order (newest first).
ListaMovimientos movimientosDeTipo(const ListaMovimientos& movs, const QString& codigo, const QString& tipo);

// How many movements of each type the material has.
struct ConteoMovimientos {
    int entradas = 0, salidas = 0, transferencias = 0;
};
ConteoMovimientos contarMovimientos(const ListaMovimientos& movs, const QString& codigo);
