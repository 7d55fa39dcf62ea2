/*
 * Answers where a material is used by filtering the movement list and the machine list by its
 * code. Each function makes its own pass and returns the entries it keeps without changing the
 * source lists. Past deliveries are reduced to one per claveUso, while current use comes from the
 * machines themselves.
 */
#include "inventory/reglas/uso.h"

#include "production/vocabulario.h"

#include <QSet>
#include <algorithm>

QString maquinaDeUso(const Movimiento& mv) { return mv.maquinaId.isEmpty() ? mv.maquina : mv.maquinaId; }

// A movement with machine id 7, mould A12 and order 500 gives "7|A12|500". Empty parts keep their
// separators, so a missing mould does not shift the order into its place.
QString claveUso(const Movimiento& mv) {
    return maquinaDeUso(mv) + QLatin1Char('|') + mv.moldeCodigo + QLatin1Char('|') + mv.orden;
}

ListaMovimientos entradasDeUso(const ListaMovimientos& movs, const QString& codigo) {
    ListaMovimientos salidas;
    for (const auto& mv : movs)
        if (mv->codigo == codigo && mv->tipo == TipoMovimiento::salida && (!mv->maquina.isEmpty() || !mv->maquinaId.isEmpty()))
            salidas.push_back(mv);
    // The list is kept newest first already; a stable sort keeps equal times as they came.
    std::stable_sort(salidas.begin(), salidas.end(),
                     [](const auto& a, const auto& b) { return a->fechaHora > b->fechaHora; });
    ListaMovimientos r;
    QSet<QString> vistas;
    for (const auto& mv : salidas) {
        const QString k = claveUso(*mv);
        // The list is sorted newest first by now, so the first movement seen for a key is the
        // newest and later ones are dropped. Without the sort this would keep whichever came
        // first.
        if (vistas.contains(k)) continue;
        vistas.insert(k);
        r.push_back(mv);
    }
    return r;
}

ListaMaquinas maquinasUsandoMaterial(const ListaMaquinas& maquinas, const QString& codigo) {
    ListaMaquinas r;
    for (const auto& m : maquinas) {
        if (!m->enUso) continue;
        // A running machine may have no material that can be resolved, so the pointer is tested
        // before its code is read.
        const auto mat = materialDeMaquina(*m);
        if (mat && mat->codigo == codigo) r.push_back(m);
    }
    return r;
}

ListaMovimientos movimientosDe(const ListaMovimientos& movs, const QString& codigo) {
    ListaMovimientos r;
    for (const auto& mv : movs)
        if (mv->codigo == codigo) r.push_back(mv);
    return r;
}

// The machines' order numbers go into a set first, so each movement needs one look-up instead of a
// walk over the machines.
MovimientosDelDetalle movimientosDelDetalle(const ListaMovimientos& movs, const QString& codigo,
                                            const ListaMaquinas& maquinas) {
    QSet<QString> ordenes;
    for (const auto& m : maquinas) ordenes.insert(m->usoOrden);
    MovimientosDelDetalle r;
    for (const auto& mv : movs) {
        if (mv->codigo == codigo) r.propios.push_back(mv);
        // Not tied to codigo: a stock out of this material for one of those orders lands in both
        // lists.
        if (!ordenes.isEmpty() && mv->tipo == TipoMovimiento::salida && ordenes.contains(mv->orden))
            r.deLasOrdenes.push_back(mv);
    }
    return r;
}

ListaMovimientos movimientosDeTipo(const ListaMovimientos& movs, const QString& codigo, const QString& tipo) {
    ListaMovimientos r;
    for (const auto& mv : movs)
        if (mv->codigo == codigo && mv->tipo == tipo) r.push_back(mv);
    return r;
}

// A movement whose type is none of the three is not counted, so the sum can be lower than the size
// of movimientosDe.
ConteoMovimientos contarMovimientos(const ListaMovimientos& movs, const QString& codigo) {
    ConteoMovimientos c;
    for (const auto& mv : movs) {
        if (mv->codigo != codigo) continue;
        if (mv->tipo == TipoMovimiento::entrada) ++c.entradas;
        else if (mv->tipo == TipoMovimiento::salida) ++c.salidas;
        else if (mv->tipo == TipoMovimiento::transferencia) ++c.transferencias;
    }
    return c;
}
