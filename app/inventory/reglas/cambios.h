#pragma once
// What a warehouse action does, as data: the changes to the shared lists and the saves, in
// the order they happen. Rules build a plan without touching anything; aplicarPlan carries
// it out. Tests read plans as they are.
#include "core/listas.h"

#include <QString>
#include <memory>
#include <variant>
#include <vector>

namespace cambio {
// The record takes the value given (the object stays the same).
struct PonerMaterial { std::shared_ptr<MaterialAlmacen> destino; MaterialAlmacen valor; };
struct PonerMolde { std::shared_ptr<Molde> destino; Molde valor; };
struct PonerMaquina { std::shared_ptr<Maquina> destino; Maquina valor; };
// New records: materials and moulds at the end of their list, movements first.
struct AgregarMaterial { std::shared_ptr<MaterialAlmacen> material; };
struct AgregarMolde { std::shared_ptr<Molde> molde; };
struct InsertarMovimiento { std::shared_ptr<Movimiento> movimiento; };
// Saves through the store (gated, not awaited).
struct GuardarMaterial { std::shared_ptr<MaterialAlmacen> material; };
struct GuardarMovimiento { std::shared_ptr<Movimiento> movimiento; };
struct GuardarMolde { std::shared_ptr<Molde> molde; };
struct GuardarMaquina { std::shared_ptr<Maquina> maquina; };
struct BorrarSoloMaterial { QString codigo; };
// Every other machine than the named one lets go of the mould, and is saved.
struct SoltarMoldeEnOtras { std::shared_ptr<Molde> molde; QString maquina; };
// A material whose code changed: its photos are stored under the new code and the old code's
// slots freed, so that a later material with the old code does not inherit them.
struct MoverFotosMaterial { std::shared_ptr<MaterialAlmacen> material; QString anterior; };
}  // namespace cambio

using Cambio = std::variant<cambio::PonerMaterial, cambio::PonerMolde, cambio::PonerMaquina, cambio::AgregarMaterial,
                            cambio::AgregarMolde, cambio::InsertarMovimiento, cambio::GuardarMaterial,
                            cambio::GuardarMovimiento, cambio::GuardarMolde, cambio::GuardarMaquina,
                            cambio::BorrarSoloMaterial, cambio::SoltarMoldeEnOtras, cambio::MoverFotosMaterial>;
using Plan = std::vector<Cambio>;

// Carries out every step in order: the lists in memory, then each save as it comes.
void aplicarPlan(const Plan& plan);

// The first material of materiales whose code is exactly codigo; none when there is none.
// A dialog looks its material up again with it before it writes.
std::shared_ptr<MaterialAlmacen> materialPorCodigo(const QString& codigo);
