/*
 * Turns a plan into a list of strings, one for each change and in the plan's order, which a test
 * can compare with the lines it expects. lineas walks the plan, and lineaDe picks the wording by
 * the type each change holds, through a visitor built from lambdas. Nothing is applied or saved
 * here: the changes are only read, and the text shows what their records hold at the moment of the
 * call. A change of wording, even of a sign or a space, changes what those tests compare.
 */
#pragma once
// Plans read as short lines, so a test states the changes and saves it expects, in order: what
// happens to the lists, then "guardar ..." for every write the store is handed.
#include "core/formato.h"
#include "core/cambios.h"

#include "espera.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace kit {

// Inherits from the lambdas it is built with and joins their call operators into one overload set.
// Without the using line, a call would be ambiguous between the bases.
template <class... F>
struct Casos : F... {
    using F::operator()...;
};
// Lets Casos{...} take its template arguments from the lambdas, whose types cannot be written out.
// Before C++20 an aggregate needs this guide.
template <class... F>
Casos(F...) -> Casos<F...>;

// There is no catch-all lambda, so a new alternative in Cambio fails to compile until it is given
// its line here. Every lambda has to return a QString, as std::visit needs one return type.
inline QString lineaDe(const Cambio& c) {
    return std::visit(
        Casos{
            [](const cambio::PonerMaterial& p) {
                // The code comes from the record to be changed, the quantity from the value the
                // change carries, so the line tells the new quantity and not the one held so far.
                // The other lines with a destino work the same way.
                return QStringLiteral("material %1 = %2 lb").arg(p.destino->codigo, fmtNum(p.valor.cantidad));
            },
            [](const cambio::PonerMolde& p) {
                return QStringLiteral("molde %1 = %2 en %3").arg(p.destino->codigo, p.valor.estado, p.valor.maquina);
            },
            [](const cambio::PonerMaquina& p) {
                return QStringLiteral("maquina %1 molde=%2").arg(p.destino->nombre, p.valor.usoMoldeCodigo);
            },
            [](const cambio::AgregarMaterial& p) { return QStringLiteral("+material %1").arg(p.material->codigo); },
            [](const cambio::AgregarMolde& p) { return QStringLiteral("+molde %1").arg(p.molde->codigo); },
            [](const cambio::InsertarMovimiento& p) {
                return QStringLiteral("+movimiento %1 %2").arg(p.movimiento->tipo, fmtNum(p.movimiento->cantidad));
            },
            [](const cambio::PonerUsuario& p) {
                return QStringLiteral("usuario %1 rol=%2 idioma=%3").arg(p.destino->nombre, p.valor.rol, p.valor.idioma);
            },
            [](const cambio::PonerOrden& p) { return QStringLiteral("orden %1 = %2").arg(p.destino->id, p.valor.estado); },
            [](const cambio::AgregarMaquina& p) { return QStringLiteral("+maquina %1").arg(p.maquina->nombre); },
            [](const cambio::AgregarUsuario& p) { return QStringLiteral("+usuario %1").arg(p.usuario->nombre); },
            [](const cambio::InsertarOrden& p) { return QStringLiteral("+orden %1").arg(p.orden->id); },
            [](const cambio::InsertarEventoOperador& p) {
                return QStringLiteral("+evento %1 %2").arg(p.evento->evento, p.evento->maquina);
            },
            [](const cambio::QuitarMaterial& p) { return QStringLiteral("quitar material %1").arg(p.codigo); },
            [](const cambio::QuitarMaquina& p) { return QStringLiteral("quitar maquina %1").arg(p.maquina->nombre); },
            [](const cambio::GuardarMaterial& p) { return QStringLiteral("guardar material %1").arg(p.material->codigo); },
            [](const cambio::GuardarMovimiento&) { return QStringLiteral("guardar movimiento"); },
            [](const cambio::GuardarMolde& p) { return QStringLiteral("guardar molde %1").arg(p.molde->codigo); },
            [](const cambio::GuardarMaquina& p) { return QStringLiteral("guardar maquina %1").arg(p.maquina->nombre); },
            [](const cambio::GuardarUsuario& p) { return QStringLiteral("guardar usuario %1").arg(p.usuario->nombre); },
            [](const cambio::GuardarOrden& p) { return QStringLiteral("guardar orden %1").arg(p.orden->id); },
            [](const cambio::GuardarEventoOperador& p) {
                return QStringLiteral("guardar evento %1 de %2 en %3").arg(p.evento->evento, p.evento->operador, p.evento->maquina);
            },
            [](const cambio::GuardarEventoMaquina& p) { return QStringLiteral("guardar evento %1 de %2").arg(p.evento, p.maquina); },
            [](const cambio::GuardarCambioStock& p) {
                // A delta of zero or more gets its plus sign here; a negative one gets an empty
                // string in that place.
                return QStringLiteral("guardar stock %1 %2%3 con su movimiento")
                    .arg(p.material->codigo, p.delta >= 0 ? QStringLiteral("+") : QString(), fmtNum(p.delta));
            },
            [](const cambio::BorrarMaterial& p) { return QStringLiteral("borrar material %1").arg(p.codigo); },
            [](const cambio::BorrarMaquina& p) { return QStringLiteral("borrar maquina %1").arg(p.nombre); },
            [](const cambio::GuardarFotosMaterial& p) {
                return QStringLiteral("guardar %1 fotos de %2").arg(p.material->fotos.size()).arg(p.material->codigo);
            },
            [](const cambio::MoverFotos& p) {
                // The count fills %1 first; the second arg then fills %2 to %4 in one pass, so a
                // percent sign inside a key is not taken for a placeholder.
                return QStringLiteral("mover %1 fotos %2 de %3 a %4").arg(p.fotos.size()).arg(p.tipo, p.anterior, p.clave);
            },
            [](const cambio::ReemplazarRegistroProduccion& p) {
                return QStringLiteral("registro %1 reemplazado").arg(p.nuevo->docId);
            },
            [](const cambio::InsertarEdicionTurno& p) { return QStringLiteral("+edicion %1").arg(p.edicion->docId); },
            [](const cambio::GuardarEdicionTurno& p) {
                return QStringLiteral("guardar edicion %1 por %2").arg(p.edicion->docId, p.edicion->editadoPor);
            },
        },
        c);
}

// An empty plan gives an empty list.
inline QStringList lineas(const Plan& p) {
    QStringList l;
    for (const auto& c : p) l << lineaDe(c);
    return l;
}

}  // namespace kit
