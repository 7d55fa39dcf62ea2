/*
 * Turns a plan of changes into text that a test can compare with a list of strings. lineas walks
 * the plan in order and lineaDe picks the wording by the type held in each change. Text for a
 * record is read through its pointer when the line is made, so a plan has to be rendered before it
 * is applied if the old codes are expected.
 */
#pragma once
// Plans read as short lines, so a test states the changes and saves it expects, in order.
#include "core/formato.h"
#include "inventory/reglas/cambios.h"

#include "espera.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace prueba {

// Gathers the call operators of several lambdas in one object for std::visit. Without the using
// declaration, a call would be ambiguous among the bases.
template <class... F>
struct Casos : F... {
    using F::operator()...;
};
// Lets the compiler deduce the lambda types, which have no names to write out.
template <class... F>
Casos(F...) -> Casos<F...>;

// There is no catch-all case, so a kind of change that none of these lambdas accepts stops the
// build instead of passing unseen.
inline QString lineaDe(const Cambio& c) {
    return std::visit(
        Casos{
            [](const cambio::PonerMaterial& p) {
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
            [](const cambio::GuardarMaterial& p) { return QStringLiteral("guardar material %1").arg(p.material->codigo); },
            [](const cambio::GuardarMovimiento&) { return QStringLiteral("guardar movimiento"); },
            [](const cambio::GuardarMolde& p) { return QStringLiteral("guardar molde %1").arg(p.molde->codigo); },
            [](const cambio::GuardarMaquina& p) { return QStringLiteral("guardar maquina %1").arg(p.maquina->nombre); },
            [](const cambio::BorrarSoloMaterial& p) { return QStringLiteral("borrar material %1").arg(p.codigo); },
            [](const cambio::MoverFotosMaterial& p) { return QStringLiteral("mover fotos de %1").arg(p.anterior); },
            [](const cambio::SoltarMoldeEnOtras& p) {
                return QStringLiteral("soltar molde %1 fuera de %2").arg(p.molde->codigo, p.maquina);
            },
        },
        c);
}

// Order is part of the result: a save placed before its change gives a different list.
inline QStringList lineas(const Plan& p) {
    QStringList l;
    for (const auto& c : p) l << lineaDe(c);
    return l;
}

}  // namespace prueba
