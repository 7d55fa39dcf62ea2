#pragma once
// The stock-in dialog's rules: the quantity check and what applying it changes and saves.
#include "core/cambios.h"

#include <QString>
#include <optional>

// A stock dialog's quantity: a finite number above 0 (point as the decimal separator).
std::optional<double> leerCantidadPositiva(const QString& texto);

// A stock stays a number after adding delta (a stock that was none already is not held to it).
bool nuevoStockValido(double stock, double delta);

// The quantity to add to a stock, or none ("Enter a valid quantity"): also none when the new
// stock would not be a finite number.
std::optional<double> revisarEntrada(const QString& texto, double stock);

// Raises the material's stock by q, puts an "IN" movement at time ahora first in movimientos,
// and saves both as one stock change.
Plan planEntrada(const std::shared_ptr<MaterialAlmacen>& material, double q, const QString& usuario,
                 const FechaHora& ahora);
