#include "inventory/reglas/entrada.h"

#include "core/numeros.h"

#include <cmath>

std::optional<double> leerCantidadPositiva(const QString& texto) {
    const auto v = decimalDeFormulario(texto);
    if (!v || !std::isfinite(*v) || *v <= 0) return std::nullopt;
    return v;
}

bool nuevoStockValido(double stock, double delta) { return !std::isfinite(stock) || std::isfinite(stock + delta); }

std::optional<double> revisarEntrada(const QString& texto, double stock) {
    const auto q = leerCantidadPositiva(texto);
    if (!q || !nuevoStockValido(stock, *q)) return std::nullopt;
    return q;
}

Plan planEntrada(const std::shared_ptr<MaterialAlmacen>& material, double q, const QString& usuario,
                 const FechaHora& ahora) {
    MaterialAlmacen v = *material;
    v.cantidad += q;
    auto mov = std::make_shared<Movimiento>();
    mov->fechaHora = ahora;
    mov->codigo = v.codigo;
    mov->material = v.nombreCompleto();
    mov->tipo = TipoMovimiento::entrada;
    mov->cantidad = q;
    mov->usuario = usuario;
    return {cambio::PonerMaterial{material, std::move(v)}, cambio::InsertarMovimiento{mov},
            cambio::GuardarCambioStock{material, mov, q}};
}
