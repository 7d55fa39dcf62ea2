#include "core/modelo.h"

#include <QStringList>
#include <charconv>
#include <cmath>

namespace {
// Shortest decimal text of a number, integer digits alone when it is whole.
QString numeroCorto(double v) {
    if (v == 0) v = 0;  // no "-0"
    if (!std::isfinite(v)) return std::isnan(v) ? QStringLiteral("NaN") : (v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity"));
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return QString::fromLatin1(buf, r.ptr - buf);
}
}  // namespace

QList<QString> RolUsuario::todos() {
    return {superAdmin, admin, editor, operador, manejoMaterial, mecanico, visor, calidad};
}

QString MaterialAlmacen::nombreCompleto() const {
    return grado.isEmpty() ? nombre : nombre + QLatin1Char(' ') + grado;
}

bool Maquina::esAutomatica78() const { return modoTrabajo == QLatin1String("automatica"); }

QString Maquina::textoUso() const {
    QStringList partes;
    partes << ((pausada || pausaCorta) ? QStringLiteral("PAUSED") : QStringLiteral("In use"));
    if (!usoOrden.isEmpty()) partes << QStringLiteral("Order #") + usoOrden;
    if (!usoMoldeCodigo.isEmpty()) partes << QStringLiteral("Mold ") + usoMoldeCodigo;
    if (!usoMaterial.isEmpty()) partes << usoMaterial;
    return partes.join(QStringLiteral(" \u00B7 "));
}

QString Maquina::descripcion() const {
    QStringList partes;
    if (!marca.isEmpty()) partes << marca;
    if (!modelo.isEmpty()) partes << modelo;
    if (capacidadToneladas > 0) partes << numeroCorto(capacidadToneladas) + QStringLiteral(" t");
    return partes.join(QLatin1Char(' '));
}
