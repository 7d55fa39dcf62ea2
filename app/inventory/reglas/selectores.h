#pragma once
// The catalogue pickers' search and rows: which entries a query keeps and how a row reads.
#include "core/listas.h"

#include <QString>

// The query is the search text trimmed and lower-cased; an empty one keeps everything.
// An entry stays when one of its texts, lower-cased (not trimmed), contains the query.
ListaMateriales filtrarCatalogo(const ListaMateriales& lista, const QString& busqueda);
ListaOrdenes filtrarOrdenes(const ListaOrdenes& lista, const QString& busqueda);

QString tituloFilaMaterial(const MaterialAlmacen& m);
QString subtituloFilaMaterial(const MaterialAlmacen& m);
QString tituloFilaOrden(const OrdenProduccion& o);
QString subtituloFilaOrden(const OrdenProduccion& o);
