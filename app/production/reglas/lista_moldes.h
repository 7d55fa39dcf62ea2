#pragma once
// The moulds tab as values: its state filters, the moulds it lists, the list by rack and the card
// of a mould. The racks over the whole list are an index the store keeps (core/indices.h).
#include "core/indices.h"
#include "production/vocabulario.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

// The filters, in the order of their chips: "All", then the mould states (English in both
// languages).
namespace FiltroMolde {
inline constexpr QLatin1String todo{"All"};
QList<QString> todos();
}  // namespace FiltroMolde

// The filter is "All", or the mould's state is the filter exactly.
bool pasaFiltroMolde(const Molde& k, const QString& filtro);
// texto trimmed and lower-cased: empty, or in one of code, name, mould number, client, machine
// and rack, each lower-cased (not the position nor the notes).
bool coincideBusquedaMolde(const Molde& k, const QString& texto);
// The moulds of the list, in its order, that pass the filter and the search.
ListaMoldes moldesFiltrados(const ListaMoldes& lista, const QString& filtro, const QString& busqueda);

// The distinct racks of the moulds (exact, not trimmed), by character code: the empty rack first,
// "10" before "2", upper case before lower case.
QList<QString> _racksDe(const ListaMoldes& moldes);
// A rack's header: "Rack " and the rack, "No rack" for the empty one (English only).
QString tituloRack(const QString& rack);

// One rack of the list by rack: its moulds in list order.
struct GrupoRack {
    QString rack;
    ListaMoldes moldes;
    bool operator==(const GrupoRack&) const = default;
};
// The moulds by rack, each rack in the order of _racksDe.
QList<GrupoRack> moldesPorRack(const ListaMoldes& moldes);
// The same for the moulds of listaMoldes that pass the filter and the search, from the index of
// every mould by its rack: only the racks' members are tested, nothing is sorted.
QList<GrupoRack> moldesPorRackActual(const QString& filtro, const QString& busqueda);
using IndiceMoldesPorRack = indices::Grupos<Molde, QString, char>;
IndiceMoldesPorRack& moldesPorRackIndice();

// The card of a mould (English texts): "<code> - <name>", its lines (each only when it has
// something to say), and the chip with the state on its colour.
struct TarjetaMolde {
    QString titulo;
    QStringList lineas;
    QString chip;
    std::uint32_t colorChip = 0;
};
// maquina: the machine maquinaPorNombre finds for the mould's machine (null when none): its
// waiting reason shows on a mould that is on it.
TarjetaMolde tarjetaMolde(const Molde& k, const Maquina* maquina);
// A mould state's colour: green "On machine", orange "Maintenance", navy anything else.
std::uint32_t colorEstadoMolde(const QString& estado);
