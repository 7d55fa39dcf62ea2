#include "inventory/reglas/resumen.h"

#include "core/formato.h"
#include "core/modelo.h"
#include "inventory/reglas/materiales.h"

#include <QHash>
#include <algorithm>

DiaDeHoy::DiaDeHoy(const QDateTime& ahora) {
    const QDate hoy = ahora.toLocalTime().date();
    desdeUs = QDateTime(hoy, QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch() * 1000;
    hastaUs = QDateTime(hoy.addDays(1), QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch() * 1000;
    desdeUtcUs = QDateTime(hoy, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() * 1000;
    hastaUtcUs = QDateTime(hoy.addDays(1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() * 1000;
}

bool DiaDeHoy::contiene(const FechaHora& f) const {
    if (!f.isValid()) return false;
    return f.utc ? f.us >= desdeUtcUs && f.us < hastaUtcUs : f.us >= desdeUs && f.us < hastaUs;
}

ResumenInventario resumenInventario(const ListaMateriales& materiales, const ListaMovimientos& movimientos,
                                    const QDateTime& ahora) {
    ResumenInventario r;
    r.materiales = materiales.size();
    for (const auto& m : materiales) {
        r.stockTotal += enSuma(m->cantidad);
        if (esStockBajo(*m)) r.bajos << m;
    }
    const DiaDeHoy hoy(ahora);
    for (const auto& mv : movimientos) {
        if (!hoy.contiene(mv->fechaHora)) continue;
        ++r.movimientosHoy;
        if (mv->tipo == TipoMovimiento::entrada)
            r.entradasHoy += enSuma(mv->cantidad);
        else
            r.salidasHoy += enSuma(mv->cantidad);
    }
    return r;
}

QString subtituloStockBajo(const MaterialAlmacen& m) {
    return fmtNum(m.cantidad) + QStringLiteral(" lb (minimum ") + fmtNum(m.stockMinimo) + QStringLiteral(" lb) - ") +
           m.ubicacion;
}

QList<SeccionMaquina> seccionesPorMaquina(const ListaMovimientos& movimientos) {
    QList<SeccionMaquina> secciones;
    QHash<QString, qsizetype> indice;
    for (const auto& mv : movimientos) {
        if (mv->tipo != TipoMovimiento::salida || mv->maquina.isEmpty()) continue;
        auto it = indice.constFind(mv->maquina);
        qsizetype i;
        if (it == indice.constEnd()) {
            i = secciones.size();
            indice.insert(mv->maquina, i);
            secciones.push_back({mv->maquina, {}, 0});
        } else {
            i = *it;
        }
        secciones[i].salidas << mv;
        secciones[i].total += enSuma(mv->cantidad);
    }
    // Code-unit order: M-10 before M-2, upper case before lower case.
    std::sort(secciones.begin(), secciones.end(),
              [](const SeccionMaquina& a, const SeccionMaquina& b) { return a.clave < b.clave; });
    return secciones;
}

QString subtituloSeccion(const SeccionMaquina& s) {
    return fmtNum(s.total) + QStringLiteral(" lb - ") + QString::number(s.salidas.size()) + QStringLiteral(" stock outs");
}

QStringList lineasSalida(const Movimiento& m) {
    QStringList l;
    l << QStringLiteral("Out: ") + fmtNum(m.cantidad) + QStringLiteral(" lb");
    if (m.ordenRequiere) l << QStringLiteral("Requires: ") + fmtNum(*m.ordenRequiere) + QStringLiteral(" lb");
    if (!m.orden.isEmpty()) l << QStringLiteral("Order: ") + m.orden;
    if (!m.moldeCodigo.isEmpty()) l << QStringLiteral("Mold: ") + m.moldeCodigo;
    if (!m.maquinaModelo.isEmpty()) {
        QString s = QStringLiteral("Machine: ") + m.maquinaModelo;
        if (m.maquinaCapacidad > 0) s += QStringLiteral(" - ") + fmtNum(m.maquinaCapacidad) + QStringLiteral(" t");
        l << s;
    }
    if (!m.nota.isEmpty()) l << m.nota;
    l << QStringLiteral("By: ") + m.usuario;
    l << fmtFechaHora(m.fechaHora.t());
    return l;
}
