#include "inventory/reglas/resumen.h"

#include "core/formato.h"
#include "core/modelo.h"
#include "inventory/reglas/materiales.h"

#include <QHash>
#include <algorithm>

DiaDeHoy::DiaDeHoy(const QDateTime& ahora) {
    const QDate hoy = ahora.toLocalTime().date();
    desdeUs = QDateTime(hoy, QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch() * 1000;
    // The next midnight comes from the calendar, not from adding 24 hours, because a day with a
    // clock change is shorter or longer.
    hastaUs = QDateTime(hoy.addDays(1), QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch() * 1000;
    // UTC times are held against the same calendar date on their own clock: one marked 23:30 UTC
    // today counts as today, whatever the local hour.
    desdeUtcUs = QDateTime(hoy, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() * 1000;
    hastaUtcUs = QDateTime(hoy.addDays(1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() * 1000;
}

bool DiaDeHoy::contiene(const FechaHora& f) const {
    if (!f.isValid()) return false;
    // The end is excluded, so midnight belongs to the new day only.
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

namespace {
// Today's movements: one group, of the day it was made for.
struct FigurasHoy {
    qsizetype movimientos = 0;
    double entradas = 0, salidas = 0;
};
struct IndiceHoy {
    DiaDeHoy dia{QDateTime::fromMSecsSinceEpoch(0)};
    indices::Grupos<Movimiento, char, FigurasHoy> grupos{
        [this](const Movimiento& m) { return dia.contiene(m.fechaHora) ? std::optional<char>(0) : std::nullopt; },
        [](const auto& miembros) {
            FigurasHoy f;
            for (const auto& x : miembros) {
                ++f.movimientos;
                if (x.rec->tipo == TipoMovimiento::entrada) f.entradas += x.rec->cantidad;
                else f.salidas += x.rec->cantidad;
            }
            return f;
        }};
};
IndiceHoy& hoyIdx() {
    static IndiceHoy i;
    return i;
}

// Every material, for the total stock, and the low ones.
indices::Grupos<MaterialAlmacen, char, double>& todosIdx() {
    static indices::Grupos<MaterialAlmacen, char, double> i([](const MaterialAlmacen&) { return std::optional<char>(0); },
                                                          [](const auto& miembros) {
                                                              double s = 0;
                                                              for (const auto& x : miembros) s += x.rec->cantidad;
                                                              return s;
                                                          });
    return i;
}
indices::Grupos<MaterialAlmacen, char, char>& bajosIdx() {
    static indices::Grupos<MaterialAlmacen, char, char> i(
        [](const MaterialAlmacen& m) { return esStockBajo(m) ? std::optional<char>(0) : std::nullopt; },
        [](const auto&) { return char(0); });
    return i;
}
}  // namespace

ResumenInventario resumenActual(const QDateTime& ahora) {
    ResumenInventario r;
    r.materiales = materiales.size();
    if (const auto* g = todosIdx().grupo(0)) r.stockTotal = g->figuras();
    if (const auto* g = bajosIdx().grupo(0)) r.bajos = g->registros();
    auto& hoy = hoyIdx();
    if (const DiaDeHoy dia(ahora); !(dia == hoy.dia)) {
        hoy.dia = dia;
        hoy.grupos.reagrupar();
    }
    if (const auto* g = hoy.grupos.grupo(0)) {
        r.movimientosHoy = g->figuras().movimientos;
        r.entradasHoy = g->figuras().entradas;
        r.salidasHoy = g->figuras().salidas;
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

IndiceSalidasPorMaquina& salidasPorMaquina() {
    static IndiceSalidasPorMaquina i(
        [](const Movimiento& m) {
            return m.tipo == TipoMovimiento::salida && !m.maquina.isEmpty() ? std::optional<QString>(m.maquina) : std::nullopt;
        },
        [](const auto& miembros) {
            double s = 0;
            for (const auto& x : miembros) s += x.rec->cantidad;
            return s;
        });
    return i;
}

SeccionMaquina seccionDe(const QString& clave, const IndiceSalidasPorMaquina::Grupo& g) {
    return {clave, g.registros(), g.figuras()};
}

QString subtituloSeccion(const SeccionMaquina& s) { return subtituloSeccion(s.total, s.salidas.size()); }

QString subtituloSeccion(double total, qsizetype salidas) {
    return fmtNum(total) + QStringLiteral(" lb - ") + QString::number(salidas) + QStringLiteral(" stock outs");
}

QStringList lineasSalida(const Movimiento& m) {
    QStringList l;
    l << QStringLiteral("Out: ") + fmtNum(m.cantidad) + QStringLiteral(" lb");
    // A requirement of 0 is still shown; only a missing one is left out.
    if (m.ordenRequiere) l << QStringLiteral("Requires: ") + fmtNum(*m.ordenRequiere) + QStringLiteral(" lb");
    if (!m.orden.isEmpty()) l << QStringLiteral("Order: ") + m.orden;
    if (!m.moldeCodigo.isEmpty()) l << QStringLiteral("Mold: ") + m.moldeCodigo;
    if (!m.maquinaModelo.isEmpty()) {
        QString s = QStringLiteral("Machine: ") + m.maquinaModelo;
        // The capacity appears only beside a model.
        if (m.maquinaCapacidad > 0) s += QStringLiteral(" - ") + fmtNum(m.maquinaCapacidad) + QStringLiteral(" t");
        l << s;
    }
    if (!m.nota.isEmpty()) l << m.nota;
    l << QStringLiteral("By: ") + m.usuario;
    l << fmtFechaHora(m.fechaHora.t());
    return l;
}
