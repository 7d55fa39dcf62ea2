/*
 * Ties each record type to its shared list, which the index templates reach through lista<T>().
 * The reference is to the live list, as huellaDe compares its data pointer. Using an unbound type
 * fails to link.
 */
#include "core/indices.h"

namespace indices {
template <>
QList<std::shared_ptr<MaterialAlmacen>>& lista() { return materiales; }
template <>
QList<std::shared_ptr<Movimiento>>& lista() { return movimientos; }
template <>
QList<std::shared_ptr<RegistroProduccion>>& lista() { return produccion; }
template <>
QList<std::shared_ptr<EdicionTurno>>& lista() { return edicionesTurnos; }
template <>
QList<std::shared_ptr<Molde>>& lista() { return listaMoldes; }
template <>
QList<std::shared_ptr<Maquina>>& lista() { return listaMaquinas; }
template <>
QList<std::shared_ptr<OrdenProduccion>>& lista() { return listaOrdenes; }
template <>
QList<std::shared_ptr<EventoOperador>>& lista() { return listaEventosOperador; }
}  // namespace indices
