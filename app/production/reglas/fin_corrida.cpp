/*
 * Empties a machine's run fields, and adds to a caller's plan the steps that send a mould to its
 * rack and return leftover material to stock. The plan functions change nothing themselves: they
 * copy the listed record, alter the copy, and push the original pointer with the new value, then
 * the saves. liberarCorrida is different, writing directly into the Maquina it receives. Since
 * movimientoSobrante reads usoOrden and usoMoldeCodigo from the machine, build the movement before
 * freeing the run.
 */
#include "production/reglas/fin_corrida.h"

#include <cmath>

void liberarCorrida(Maquina& m) {
    m.enUso = false;
    m.usoOrden.clear();
    m.usoMoldeCodigo.clear();
    m.usoMaterial.clear();
    m.usoMaterialCodigo.clear();
    m.usoNota.clear();
    m.usoDesde.clear();
    m.usoManual = false;
    m.usoParteNumero.clear();
    m.usoParteNombre.clear();
    m.usoCliente.clear();
    m.usoPO.clear();
    m.usoLote.clear();
    m.usoPiezas = 0;
    m.usoCiclo.clear();
    m.usoCavidades = 0;
    m.usoDisparo.clear();
    m.usoRequerido = 0;
    m.usoWorkCenter.clear();
    m.usoOrdenCompartida = false;
    m.usoOrdenAutorizadaPor.clear();
    m.usoOrdenAutorizadaEn.clear();
}

void moldesAlRack(const QString& codigo, const QString& maquina, const std::optional<LugarRack>& lugar, Plan& plan) {
    if (codigo.isEmpty()) return;
    for (const auto& x : listaMoldes) {
        if (!x || x->codigo != codigo || x->estado != EstadoMolde::enMaquina || x->maquina != maquina) continue;
        // The listed mould stays as it is while the loop runs. The save step below carries only
        // the pointer, without the new value, so it has to follow the step that carries v.
        Molde v = *x;
        v.estado = QString(EstadoMolde::enRack);
        v.maquina.clear();
        if (lugar) {
            v.rack = lugar->rack;
            v.posicion = lugar->posicion;
        }
        plan.push_back(cambio::PonerMolde{x, std::move(v)});
        plan.push_back(cambio::GuardarMolde{x});
    }
}

Movimiento movimientoSobrante(const MaterialAlmacen& material, const Maquina& m, double lb, const QString& usuario,
                              const FechaHora& ahora, const QString& nota) {
    Movimiento mov;
    mov.fechaHora = ahora;
    mov.codigo = material.codigo;
    mov.material = material.nombreCompleto();
    mov.tipo = TipoMovimiento::entrada;
    mov.cantidad = lb;
    mov.usuario = usuario;
    mov.maquina = m.nombre;
    mov.maquinaId = m.nombre;
    mov.orden = m.usoOrden;
    mov.maquinaModelo = m.modelo;
    mov.maquinaCapacidad = m.capacidadToneladas;
    mov.moldeCodigo = m.usoMoldeCodigo;
    mov.nota = nota;
    return mov;
}

bool devolverSobrante(const std::shared_ptr<MaterialAlmacen>& material, const Movimiento& movimiento,
                      const QString& ubicacion, Plan& plan) {
    const double lb = movimiento.cantidad;
    // isfinite is needed beside the sign test because NaN <= 0 is false and infinity is above 0.
    // Testing before the first push_back keeps the plan untouched when the answer is false.
    if (!material || !std::isfinite(lb) || lb <= 0) return false;
    MaterialAlmacen v = *material;
    v.cantidad += lb;
    if (!ubicacion.isEmpty()) v.ubicacion = ubicacion;
    auto mov = std::make_shared<Movimiento>(movimiento);
    plan.push_back(cambio::PonerMaterial{material, std::move(v)});
    plan.push_back(cambio::InsertarMovimiento{mov});
    // Takes the pounds added rather than the new total, and shares one movement object with the
    // insertion above.
    plan.push_back(cambio::GuardarCambioStock{material, mov, lb});
    // The increment carries the stock alone: a new location is saved after it, by itself.
    if (!ubicacion.isEmpty() && ubicacion != material->ubicacion) plan.push_back(cambio::GuardarMaterial{material});
    return true;
}
