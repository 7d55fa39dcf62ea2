#include "core/modelo.h"

#include "core/formato.h"

#include <QStringList>

QString MaterialAlmacen::nombreCompleto() const {
    return grado.isEmpty() ? nombre : nombre + QLatin1Char(' ') + grado;
}

bool Maquina::esAutomatica78() const { return modoTrabajo == ModoTrabajo::automatica; }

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
    if (capacidadToneladas > 0) partes << fmtNum(capacidadToneladas) + QStringLiteral(" t");
    return partes.join(QLatin1Char(' '));
}
