/*
 * Tells which materials are low or match a search, and words their cards. lineasTarjeta takes
 * badge and flag from one esStockBajo call, so they agree.
 */
#include "inventory/reglas/materiales.h"

#include "core/formato.h"
#include "core/textos.h"

// With a minimum of 55, a stock of 55 is already low. A minimum of 0 turns the warning off, even
// at stock 0.
bool esStockBajo(const MaterialAlmacen& m) { return m.stockMinimo > 0 && m.cantidad <= m.stockMinimo; }

ListaMateriales filtrarMateriales(const ListaMateriales& lista, const QString& busqueda) {
    if (busqueda.isEmpty()) return lista;
    const QString q = busqueda.toLower();
    ListaMateriales r;
    for (const auto& m : lista) {
        // One matching field is enough.
        if (m->nombre.toLower().contains(q) || m->grado.toLower().contains(q) || m->codigo.toLower().contains(q) ||
            m->ubicacion.toLower().contains(q) || m->lote.toLower().contains(q))
            r << m;
    }
    return r;
}

LineasTarjeta lineasTarjeta(const MaterialAlmacen& m, bool puedeEditar) {
    const bool bajo = esStockBajo(m);
    LineasTarjeta l;
    l.titulo = m.nombreCompleto();
    l.insignia = bajo ? tr(QStringLiteral("LOW STOCK"), QStringLiteral("STOCK BAJO")) : QString();
    l.codigoUbicacion = m.codigo + QStringLiteral(" - ") + m.ubicacion;
    l.lote = m.lote.isEmpty() ? QString() : QStringLiteral("Batch: ") + m.lote;
    l.stock = fmtNum(m.cantidad) + QStringLiteral(" lb");
    l.bajo = bajo;
    l.botones = puedeEditar;
    return l;
}
