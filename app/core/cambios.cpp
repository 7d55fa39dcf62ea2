/*
 * Walks a plan once, front to back, turning each step into a change of the shared lists or a call
 * to Nube. A Seguidos for each kind of record that can be set lives for that one walk and
 * remembers what earlier steps did, which lets a save choose between the whole record and its
 * differences. The order of steps therefore matters: a Poner or Agregar has to come before the
 * save that relies on it. cambioGuardable stands apart: aplicarPlan does not call it, so a caller
 * that wants the check makes it first.
 */
#include "core/cambios.h"

#include "core/avisar.h"
#include "core/nube.h"
#include "core/textos.h"

#include <unordered_map>
#include <unordered_set>

namespace {
// Merges the lambdas into one callable, and std::visit picks the overload by the type the variant
// holds. None of the lambdas is generic, so an alternative added to Cambio without its own lambda
// below does not compile.
template <class... F>
struct Visitas : F... {
    using F::operator()...;
};
template <class... F>
Visitas(F...) -> Visitas<F...>;

// What the plan did to each record of one kind so far: the value a Poner step found (what the
// record's document holds), or that the plan added it. Held only while the plan is applied.
template <class T>
struct Seguidos {
    // Keyed by address, which stays valid because the plan's own shared_ptr keeps the object alive
    // during the walk. The value is a full copy, since the object itself is overwritten.
    std::unordered_map<const T*, T> antes;
    std::unordered_set<const T*> nuevos;

    // Overwrites the object in place, so everyone holding the pointer sees the new value.
    // try_emplace keeps the first copy: with a stock set from 10 to 8 and then to 5 before any
    // save, antes still holds 10 and the save compares 5 with 10.
    void poner(const std::shared_ptr<T>& destino, const T& valor) {
        if (!destino) return;
        // Has to run before the assignment below, or the copy would already be the new value and
        // the save would find no difference.
        if (!nuevos.count(destino.get())) antes.try_emplace(destino.get(), *destino);
        *destino = valor;
        // The assignment leaves the list's pointers as they were; this mark tells the indexes that
        // a record changed under them.
        marcarCambiado(*destino);
    }
    // The store's save: whole for a new record, the changed fields for one set here, every
    // field for any other.
    template <class Uno, class Dos>
    void guardar(const std::shared_ptr<T>& r, Uno guardarUno, Dos guardarDesde) {
        if (!r) return;
        const auto a = antes.find(r.get());
        // Being new wins over having a previous value: a record set first and added afterwards is
        // in both containers and still goes whole. It stays in nuevos, so further saves in the
        // plan go whole too.
        if (a != antes.end() && !nuevos.count(r.get())) {
            guardarDesde(*r, a->second);
            // Saved: a later save in the plan sends what changed after this one.
            a->second = *r;
        } else {
            guardarUno(*r);
        }
    }
};
}  // namespace

// Later steps see the memory left by earlier ones, and a save sends the record as it stands when
// its step is reached, not as it ends up. An empty plan does nothing.
void aplicarPlan(const Plan& plan) {
    // Local to the call, so a previous value from one plan is never compared in the next.
    Seguidos<MaterialAlmacen> mat;
    Seguidos<Molde> mol;
    Seguidos<Maquina> maq;
    Seguidos<Usuario> usu;
    Seguidos<OrdenProduccion> ord;
    for (const Cambio& c : plan)
        std::visit(Visitas{
                       [&](const cambio::PonerMaterial& p) { mat.poner(p.destino, p.valor); },
                       [&](const cambio::PonerMolde& p) { mol.poner(p.destino, p.valor); },
                       [&](const cambio::PonerMaquina& p) { maq.poner(p.destino, p.valor); },
                       [&](const cambio::PonerUsuario& p) { usu.poner(p.destino, p.valor); },
                       [&](const cambio::PonerOrden& p) { ord.poner(p.destino, p.valor); },
                       [&](const cambio::AgregarMaterial& p) {
                           // Noted by address, so a later Poner on this record keeps no previous
                           // value and its save still sends the whole record.
                           mat.nuevos.insert(p.material.get());
                           materiales.append(p.material);
                       },
                       [&](const cambio::AgregarMolde& p) {
                           mol.nuevos.insert(p.molde.get());
                           listaMoldes.append(p.molde);
                       },
                       [&](const cambio::AgregarMaquina& p) {
                           maq.nuevos.insert(p.maquina.get());
                           listaMaquinas.append(p.maquina);
                       },
                       [&](const cambio::AgregarUsuario& p) {
                           usu.nuevos.insert(p.usuario.get());
                           listaUsuarios.append(p.usuario);
                       },
                       [](const cambio::InsertarMovimiento& p) { movimientos.prepend(p.movimiento); },
                       [&](const cambio::InsertarOrden& p) {
                           ord.nuevos.insert(p.orden.get());
                           listaOrdenes.prepend(p.orden);
                       },
                       [](const cambio::InsertarEventoOperador& p) { listaEventosOperador.prepend(p.evento); },
                       [](const cambio::QuitarMaterial& p) { quitarMaterialDeListas(p.codigo); },
                       [](const cambio::QuitarMaquina& p) { listaMaquinas.removeAll(p.maquina); },
                       [&](const cambio::GuardarMaterial& p) {
                           // The one-argument form sends the record on its own; the two-argument
                           // form also takes the earlier value to compare with.
                           mat.guardar(p.material, [](const MaterialAlmacen& m) { Nube::guardarMaterial(m); },
                                       [](const MaterialAlmacen& m, const MaterialAlmacen& a) { Nube::guardarMaterial(m, a); });
                       },
                       [&](const cambio::GuardarMolde& p) {
                           mol.guardar(p.molde, [](const Molde& m) { Nube::guardarMolde(m); },
                                       [](const Molde& m, const Molde& a) { Nube::guardarMolde(m, a); });
                       },
                       [&](const cambio::GuardarMaquina& p) {
                           maq.guardar(p.maquina, [](const Maquina& m) { Nube::guardarMaquina(m); },
                                       [](const Maquina& m, const Maquina& a) { Nube::guardarMaquina(m, a); });
                       },
                       [&](const cambio::GuardarUsuario& p) {
                           usu.guardar(p.usuario, [](const Usuario& u) { Nube::guardarUsuario(u); },
                                       [](const Usuario& u, const Usuario& a) { Nube::guardarUsuario(u, a); });
                       },
                       [&](const cambio::GuardarOrden& p) {
                           ord.guardar(p.orden, [](const OrdenProduccion& o) { Nube::guardarOrden(o); },
                                       [](const OrdenProduccion& o, const OrdenProduccion& a) { Nube::guardarOrden(o, a); });
                       },
                       [](const cambio::GuardarMovimiento& p) { Nube::guardarMovimiento(*p.movimiento); },
                       [](const cambio::GuardarEventoOperador& p) { Nube::guardarEventoOperador(*p.evento); },
                       [](const cambio::GuardarEventoMaquina& p) {
                           Nube::guardarEventoMaquina(p.evento, p.maquina, p.motivo, p.orden, p.usuario, p.moldeDestino,
                                                      p.sobranteLb, p.sobranteUbicacion);
                       },
                       [&](const cambio::GuardarCambioStock& p) {
                           // Without a material nothing is sent, its movement included.
                           if (!p.material) return;
                           Nube::guardarCambioStock(*p.material, p.movimiento, p.delta);
                           // The stock went as an increment: a later save of the record sends it no more.
                           const auto a = mat.antes.find(p.material.get());
                           // Example: a Poner took cantidad from 10 to 7 and this step sent -3.
                           // The remembered value becomes 7, so a later GuardarMaterial finds
                           // cantidad equal and leaves it out, while other fields set by that
                           // Poner still differ and are sent. Sending 7 as a plain value could
                           // undo a stock change made elsewhere in between. A material with no
                           // Poner before has no entry to adjust.
                           if (a != mat.antes.end()) a->second.cantidad = p.material->cantidad;
                       },
                       [](const cambio::BorrarMaterial& p) { Nube::borrarMaterial(p.codigo); },
                       [](const cambio::BorrarMaquina& p) { Nube::borrarMaquina(p.nombre); },
                       [](const cambio::GuardarFotosMaterial& p) {
                           // Reads through the pointer directly, so the step needs a material that
                           // is not null.
                           Nube::sincronizarFotos(TipoFoto::material, p.material->codigo, p.material->fotos);
                       },
                       [](const cambio::MoverFotos& p) {
                           // Keys of one document name the same slots: they are written over, not freed.
                           if (Nube::_idSeguro(p.anterior) != Nube::_idSeguro(p.clave)) Nube::borrarFotosDe(p.tipo, p.anterior);
                           // Runs whether or not the old slots were freed, so the photos end up
                           // under the new key in both cases.
                           Nube::sincronizarFotos(p.tipo, p.clave, p.fotos);
                       },
                       [](const cambio::ReemplazarRegistroProduccion& p) { reemplazarRegistroProduccion(p.anterior, p.nuevo); },
                       [](const cambio::InsertarEdicionTurno& p) { edicionesTurnos.prepend(p.edicion); },
                       [](const cambio::GuardarEdicionTurno& p) { Nube::guardarEdicionTurno(*p.edicion); },
                   },
                   c);
}

// Has a visible effect besides its answer: each refusal shows a notice, so ask once per user
// action and not in a loop.
bool cambioGuardable() {
    if (Nube::escriturasAbiertas()) return true;
    avisarUsuario(::tr("Not connected: the change was not saved.", "Sin conexión: el cambio no se guardó."),
                  TonoAviso::Error);
    return false;
}
