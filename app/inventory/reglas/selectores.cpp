/*
 * Narrows a material or order list to the entries that match a search, and builds the two text
 * lines of each row. Both filters prepare the query once and share one substring test, keeping the
 * list's order. The row texts are built separately from the search, so a stock figure or an order
 * state can be seen in a row but not searched for.
 */
#include "inventory/reglas/selectores.h"

#include "core/formato.h"
#include "core/textos.h"

#include <initializer_list>

namespace {
const QString kSeparador = QStringLiteral("  \u00B7  ");

// Takes pointers so that the strings are not copied for each entry. q must already be lower case,
// since only the texts are lowered here.
bool contiene(std::initializer_list<const QString*> textos, const QString& q) {
    for (const QString* t : textos)
        if (t->toLower().contains(q)) return true;
    return false;
}
}  // namespace

ListaMateriales filtrarCatalogo(const ListaMateriales& lista, const QString& busqueda) {
    const QString q = busqueda.trimmed().toLower();
    if (q.isEmpty()) return lista;
    ListaMateriales r;
    for (const auto& m : lista) {
        // The full name is built on the fly, so it needs a variable that outlives the call taking
        // its address.
        const QString completo = m->nombreCompleto();
        if (contiene({&m->codigo, &m->nombre, &m->grado, &m->lote, &completo}, q)) r.push_back(m);
    }
    return r;
}

ListaOrdenes filtrarOrdenes(const ListaOrdenes& lista, const QString& busqueda) {
    const QString q = busqueda.trimmed().toLower();
    if (q.isEmpty()) return lista;
    ListaOrdenes r;
    for (const auto& o : lista)
        if (contiene({&o->numeroOrden, &o->cliente, &o->parteNumero}, q)) r.push_back(o);
    return r;
}

QString tituloFilaMaterial(const MaterialAlmacen& m) { return m.codigo + QStringLiteral(" - ") + m.nombreCompleto(); }

QString subtituloFilaMaterial(const MaterialAlmacen& m) {
    return ::tr("Lot", "Lote") + QStringLiteral(": ") + (m.lote.isEmpty() ? QStringLiteral("-") : m.lote) + kSeparador +
           ::tr("Stock", "Existencia") + QStringLiteral(": ") + fmtNum(m.cantidad) + QStringLiteral(" lb");
}

QString tituloFilaOrden(const OrdenProduccion& o) {
    return ::tr("Order", "Orden") + QStringLiteral(" #") + o.numeroOrden;
}

QString subtituloFilaOrden(const OrdenProduccion& o) {
    QString s = o.cliente;
    // The part is left out along with its separator when empty, so no double separator appears
    // before the state.
    if (!o.parteNumero.isEmpty()) s += kSeparador + ::tr("Part", "Parte") + QStringLiteral(" #") + o.parteNumero;
    return s + kSeparador + o.estado;
}
