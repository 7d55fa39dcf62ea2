#pragma once
// The orders tab as values: its state filters with their counts over the whole list, the orders
// it lists, an order's card and the colour of an order state. The counts are an index the store
// keeps (core/indices.h); the search keeps each order's searched text while the order stays.
#include "core/indices.h"
#include "production/vocabulario.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

// The filters, in the order of their chips: "All", then the order states (untranslated).
namespace FiltroOrden {
inline constexpr QLatin1String todo{"All"};
QList<QString> todos();
}  // namespace FiltroOrden

// "All", or the order's state is the filter exactly.
bool _pasaFiltro(const OrdenProduccion& o, const QString& filtro);
// texto trimmed and lower-cased: empty, or in the lower-cased order number, client, part number,
// part name, PO or machine (not the lot, mould, material or state).
bool coincideBusquedaOrden(const OrdenProduccion& o, const QString& texto);
// The orders of the list, in its order, that pass the filter and the search.
ListaOrdenes ordenesFiltradas(const ListaOrdenes& lista, const QString& filtro, const QString& busqueda);

// The same as ordenesFiltradas, each order's searched fields lower-cased once and kept while the
// order stays the same record (a record changed in place is read again), so that a keystroke over
// thousands of orders only looks for the text.
class BusquedaOrdenes {
public:
    ListaOrdenes filtrar(const ListaOrdenes& lista, const QString& filtro, const QString& busqueda);

private:
    struct Entrada {
        std::weak_ptr<OrdenProduccion> orden;  // while it lives, its address names no other order
        QString texto;
    };
    QHash<const OrdenProduccion*, Entrada> textos_;
    std::uint64_t marcas_ = 0;
};

// The chips' counts, in the order of FiltroOrden::todos(), over every order of the list ("All":
// all of them).
using ConteosOrdenes = std::array<qsizetype, 5>;
ConteosOrdenes conteosOrdenes(const ListaOrdenes& lista);
// The same over listaOrdenes, from the index of orders by state.
ConteosOrdenes conteosOrdenesActuales();
using IndiceOrdenesPorEstado = indices::Grupos<OrdenProduccion, QString, qsizetype>;
IndiceOrdenesPorEstado& ordenesPorEstado();

// An order state's colour: coral "Running", green "Completed", white at 38% "Canceled", amber
// anything else ("Pending" among them).
std::uint32_t _colorEstadoOrden(const QString& estado);

// The card of an order (English texts): "Order #<number>", its lines, and the chip with the raw
// state.
struct TarjetaOrden {
    QString titulo;
    QStringList lineas;
    QString chip;
    std::uint32_t colorChip = 0;
};
TarjetaOrden tarjetaOrden(const OrdenProduccion& o);
