#pragma once
// The materials tab's rules: the search filter, low stock and what a material card shows.
#include "core/listas.h"

#include <QString>

// Low on stock: a minimum above 0 and a stock at or below it.
bool esStockBajo(const MaterialAlmacen& m);

// The materials whose name, grade, code, location or lot, lower-cased, contains the search
// text lower-cased (not trimmed); all of them when the text is empty. The list's order kept.
ListaMateriales filtrarMateriales(const ListaMateriales& lista, const QString& busqueda);

// Every text and colour of one material card, in the language in force.
struct LineasTarjeta {
    QString titulo;           // the full name
    QString insignia;         // "LOW STOCK" when low, else empty
    QString codigoUbicacion;  // code, " - ", location (also when the location is empty)
    QString lote;             // "Batch: <lot>", empty when there is no lot
    QString stock;            // "<n> lb", in coral when low
    bool bajo;
    bool botones;             // Stock In / Stock Out
};

LineasTarjeta lineasTarjeta(const MaterialAlmacen& m, bool puedeEditar);
