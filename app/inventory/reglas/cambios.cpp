/*
 * Carries out plans step by step: each step writes a listed record, adds to a shared list or calls
 * the store. Steps hold shared pointers, so a save sends the record as the earlier steps left it,
 * and a plan has to place its Poner steps before the matching Guardar ones.
 */
#include "inventory/reglas/cambios.h"

#include "core/nube.h"
#include "production/vocabulario.h"

namespace {
// Merges the lambdas into one overload set for std::visit. A step type added to Cambio without its
// lambda stops the build, since each alternative must have a match.
template <class... F>
struct Visitas : F... {
    using F::operator()...;
};
template <class... F>
Visitas(F...) -> Visitas<F...>;
}  // namespace

void aplicarPlan(const Plan& plan) {
    for (const Cambio& c : plan)
        std::visit(Visitas{
                       [](const cambio::PonerMaterial& p) { *p.destino = p.valor; },
                       [](const cambio::PonerMolde& p) { *p.destino = p.valor; },
                       [](const cambio::PonerMaquina& p) { *p.destino = p.valor; },
                       [](const cambio::AgregarMaterial& p) { materiales.append(p.material); },
                       [](const cambio::AgregarMolde& p) { listaMoldes.append(p.molde); },
                       [](const cambio::InsertarMovimiento& p) { movimientos.prepend(p.movimiento); },
                       [](const cambio::GuardarMaterial& p) { Nube::guardarMaterial(*p.material); },
                       [](const cambio::GuardarMovimiento& p) { Nube::guardarMovimiento(*p.movimiento); },
                       [](const cambio::GuardarMolde& p) { Nube::guardarMolde(*p.molde); },
                       [](const cambio::GuardarMaquina& p) { Nube::guardarMaquina(*p.maquina); },
                       [](const cambio::BorrarSoloMaterial& p) { Nube::borrarSoloMaterial(p.codigo); },
                       [](const cambio::SoltarMoldeEnOtras& p) { limpiarMoldeDeOtrasMaquinas70(*p.molde, p.maquina); },
                       [](const cambio::MoverFotosMaterial& p) {
                           // Codes of one document name the same slots: they are written over, not freed.
                           if (Nube::_idSeguro(p.anterior) != Nube::_idSeguro(p.material->codigo))
                               Nube::borrarFotosDe(TipoFoto::material, p.anterior);
                           Nube::sincronizarFotos(TipoFoto::material, p.material->codigo, p.material->fotos);
                       },
                   },
                   c);
}

// A linear scan with an exact compare: "ab0001" does not find "AB0001". The pointer returned is
// the listed record itself, so it can serve as the destino of a PonerMaterial step.
std::shared_ptr<MaterialAlmacen> materialPorCodigo(const QString& codigo) {
    for (const auto& m : materiales)
        if (m->codigo == codigo) return m;
    return nullptr;
}
