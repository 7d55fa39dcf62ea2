#pragma once
// What an action does, as data: the changes to the shared lists and the saves, in the order
// they happen. Rules of every subsystem build a plan without touching anything; aplicarPlan
// carries it out. Tests read plans as they are.
//
// A record's value is set by a Poner step, which knows it before and after: a save of that
// record later in the plan sends only the document keys that changed (an update, which the
// server refuses when the document is gone). A record added by the plan is created whole.
#include "core/listas.h"

#include <QString>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace cambio {
// The record takes the value given (the object stays the same, and is marked changed).
struct PonerMaterial { std::shared_ptr<MaterialAlmacen> destino; MaterialAlmacen valor; };
struct PonerMolde { std::shared_ptr<Molde> destino; Molde valor; };
struct PonerMaquina { std::shared_ptr<Maquina> destino; Maquina valor; };
struct PonerUsuario { std::shared_ptr<Usuario> destino; Usuario valor; };
struct PonerOrden { std::shared_ptr<OrdenProduccion> destino; OrdenProduccion valor; };
// New records: materials, moulds, machines and users at the end of their list; movements,
// orders and operator events first, as those lists are newest first.
struct AgregarMaterial { std::shared_ptr<MaterialAlmacen> material; };
struct AgregarMolde { std::shared_ptr<Molde> molde; };
struct AgregarMaquina { std::shared_ptr<Maquina> maquina; };
struct AgregarUsuario { std::shared_ptr<Usuario> usuario; };
struct InsertarMovimiento { std::shared_ptr<Movimiento> movimiento; };
struct InsertarOrden { std::shared_ptr<OrdenProduccion> orden; };
struct InsertarEventoOperador { std::shared_ptr<EventoOperador> evento; };
// The material and every movement of its code leave the lists.
struct QuitarMaterial { QString codigo; };
// The machine leaves listaMaquinas (the object; nothing that names it changes).
struct QuitarMaquina { std::shared_ptr<Maquina> maquina; };
// Saves through the store (gated, not awaited): a record added by this plan whole, one set by
// a Poner step its changed fields, any other every field as an update.
struct GuardarMaterial { std::shared_ptr<MaterialAlmacen> material; };
struct GuardarMolde { std::shared_ptr<Molde> molde; };
struct GuardarMaquina { std::shared_ptr<Maquina> maquina; };
struct GuardarUsuario { std::shared_ptr<Usuario> usuario; };
struct GuardarOrden { std::shared_ptr<OrdenProduccion> orden; };
// New documents of their own.
struct GuardarMovimiento { std::shared_ptr<Movimiento> movimiento; };
struct GuardarEventoOperador { std::shared_ptr<EventoOperador> evento; };
struct GuardarEventoMaquina {
    QString evento, maquina, motivo, orden, usuario, moldeDestino;
    double sobranteLb = 0.0;
    QString sobranteUbicacion;
};
// A stock change: the material's stock moves by delta on the server (an increment) and its
// movement is added, in one batch that fails whole when the material's document is gone. The
// stock shown here is the Poner step's before it.
struct GuardarCambioStock {
    std::shared_ptr<MaterialAlmacen> material;
    std::shared_ptr<Movimiento> movimiento;
    double delta = 0.0;
};
// The material, its photo slots and its movements, deleted for good.
struct BorrarMaterial { QString codigo; };
// The machine's document and its photo slots, deleted.
struct BorrarMaquina { QString nombre; };
// The material's photo slots take its photo list.
struct GuardarFotosMaterial { std::shared_ptr<MaterialAlmacen> material; };
// A record whose key (a code, a machine's name) changed: its photos (of kind tipo: TipoFoto) are
// stored under the new key and the old key's slots freed, so that a later record with the old key
// does not inherit them. Two keys of one document name the same slots: they are written over.
struct MoverFotos { QString tipo; QString anterior; QString clave; ListaFotos fotos; };
// An edited shift record in the place of the listed one (reemplazarRegistroProduccion); its own
// save is the verified update, made before the plan.
struct ReemplazarRegistroProduccion { std::shared_ptr<RegistroProduccion> anterior, nuevo; };
// An edit of a shift record first in edicionesTurnos, and its audit document.
struct InsertarEdicionTurno { std::shared_ptr<EdicionTurno> edicion; };
struct GuardarEdicionTurno { std::shared_ptr<EdicionTurno> edicion; };
}  // namespace cambio

using Cambio = std::variant<cambio::PonerMaterial, cambio::PonerMolde, cambio::PonerMaquina, cambio::PonerUsuario,
                            cambio::PonerOrden, cambio::AgregarMaterial, cambio::AgregarMolde, cambio::AgregarMaquina,
                            cambio::AgregarUsuario, cambio::InsertarMovimiento, cambio::InsertarOrden,
                            cambio::InsertarEventoOperador, cambio::QuitarMaterial, cambio::QuitarMaquina, cambio::GuardarMaterial,
                            cambio::GuardarMolde, cambio::GuardarMaquina, cambio::GuardarUsuario, cambio::GuardarOrden,
                            cambio::GuardarMovimiento, cambio::GuardarEventoOperador, cambio::GuardarEventoMaquina,
                            cambio::GuardarCambioStock, cambio::BorrarMaterial, cambio::BorrarMaquina,
                            cambio::GuardarFotosMaterial, cambio::MoverFotos,
                            cambio::ReemplazarRegistroProduccion, cambio::InsertarEdicionTurno, cambio::GuardarEdicionTurno>;
using Plan = std::vector<Cambio>;

// Carries out every step in order: the lists in memory, then each save as it comes.
void aplicarPlan(const Plan& plan);

// Whether saves are sent now (connected, and the session not still waiting for the user list);
// if not, the user is told that the change was not saved.
bool cambioGuardable();
