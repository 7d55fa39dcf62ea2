#include "inventory/reglas/aplicar_salida.h"

#include "core/formato.h"
#include "production/vocabulario.h"

PlanSalida planSalida(const CapturaSalida& c, const std::shared_ptr<MaterialAlmacen>& material, const QString& usuario,
                      const FechaHora& apertura) {
    PlanSalida r;
    MaterialAlmacen v = *material;
    v.cantidad -= c.cantidad;
    r.plan.push_back(cambio::PonerMaterial{material, v});

    const bool aMaquina = c.tipo == TipoMovimiento::salida;
    std::shared_ptr<Maquina> m;
    if (aMaquina) {
        m = maquinaPorNombre(c.maquina);
        r.molde = buscarMolde(c.molde);
        if (m && !m->enUso) {
            r.configurar = m;
        } else {
            if (!r.molde && !c.molde.isEmpty()) {
                r.molde = std::make_shared<Molde>(_siguienteCodigoMolde(c.molde), c.molde, c.molde,
                                                  QString(EstadoMolde::enMaquina), usuario);
                r.molde->maquina = c.maquina;
                r.plan.push_back(cambio::AgregarMolde{r.molde});
            }
            if (r.molde) {
                // Every other machine lets go of the mould, and is saved.
                limpiarMoldeDeOtrasMaquinas70(*r.molde, c.maquina, r.plan);
                Molde k = *r.molde;
                k.estado = EstadoMolde::enMaquina;
                k.maquina = c.maquina;
                k.rack.clear();
                k.posicion.clear();
                r.plan.push_back(cambio::PonerMolde{r.molde, std::move(k)});
                r.plan.push_back(cambio::GuardarMolde{r.molde});
            }
            if (m) {
                Maquina enUso = *m;
                enUso.usoMaterial = v.nombreCompleto();
                enUso.usoMaterialCodigo = v.codigo;
                if (r.molde) enUso.usoMoldeCodigo = r.molde->codigo;
                r.plan.push_back(cambio::PonerMaquina{m, std::move(enUso)});
                r.plan.push_back(cambio::GuardarMaquina{m});
            }
        }
    }

    auto mov = std::make_shared<Movimiento>();
    mov->fechaHora = apertura;
    mov->codigo = v.codigo;
    mov->material = v.nombreCompleto();
    mov->tipo = aMaquina ? QString(TipoMovimiento::salida) : QString(TipoMovimiento::transferencia);
    mov->cantidad = c.cantidad;
    mov->usuario = usuario;
    mov->orden = c.orden;
    mov->ordenRequiere = c.requiere;
    if (aMaquina) {
        mov->maquina = c.maquina;
        if (m) {
            mov->maquinaId = m->nombre;
            mov->maquinaModelo = m->modelo;
            mov->maquinaCapacidad = m->capacidadToneladas;
        }
        mov->moldeCodigo = r.molde ? r.molde->codigo : c.molde;
        if (c.moldeTransferido)
            mov->nota = QStringLiteral("[Mold transferred from machine ") + c.maquinaAnterior +
                        QStringLiteral(" to machine ") + c.maquina + QStringLiteral(" \u2014 confirmed by the user.]");
    } else {
        mov->destino = c.destino;
    }
    r.movimiento = mov;
    r.plan.push_back(cambio::InsertarMovimiento{mov});
    r.plan.push_back(cambio::GuardarCambioStock{material, mov, -c.cantidad});
    return r;
}
