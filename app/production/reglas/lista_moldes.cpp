/*
 * Filters moulds by state and search text, groups them by rack and builds their cards. Grouping
 * comes in two forms: moldesPorRack works on any list it is given, while moldesPorRackActual reads
 * a shared index and applies the filter and search itself. Both give racks in QString order and
 * moulds in list order.
 */
#include "production/reglas/lista_moldes.h"

#include "production/reglas/colores.h"

#include <algorithm>

QList<QString> FiltroMolde::todos() { return QList<QString>{todo} + EstadoMolde::todos(); }

bool pasaFiltroMolde(const Molde& k, const QString& filtro) { return filtro == FiltroMolde::todo || k.estado == filtro; }

// texto must arrive trimmed and in lower case, as both callers prepare it; only the fields are
// lowered here.
bool coincideBusquedaMolde(const Molde& k, const QString& texto) {
    if (texto.isEmpty()) return true;
    for (const QString* c : {&k.codigo, &k.nombre, &k.numeroMolde, &k.cliente, &k.maquina, &k.rack})
        if (c->toLower().contains(texto)) return true;
    return false;
}

ListaMoldes moldesFiltrados(const ListaMoldes& lista, const QString& filtro, const QString& busqueda) {
    const QString texto = busqueda.trimmed().toLower();
    // With nothing to filter the list is returned as it is, null entries included; the loop below
    // leaves those out.
    if (filtro == FiltroMolde::todo && texto.isEmpty()) return lista;
    ListaMoldes r;
    for (const auto& k : lista)
        if (k && pasaFiltroMolde(*k, filtro) && coincideBusquedaMolde(*k, texto)) r << k;
    return r;
}

QList<QString> _racksDe(const ListaMoldes& moldes) {
    QList<QString> r;
    for (const auto& k : moldes)
        if (k) r << k->rack;
    // std::unique drops only equal neighbours, so the sort has to come first.
    std::sort(r.begin(), r.end());
    r.erase(std::unique(r.begin(), r.end()), r.end());
    return r;
}

QString tituloRack(const QString& rack) { return rack.isEmpty() ? QStringLiteral("No rack") : QStringLiteral("Rack ") + rack; }

QList<GrupoRack> moldesPorRack(const ListaMoldes& moldes) {
    QList<GrupoRack> r;
    // Moulds without a rack form their own group, which comes first because an empty string sorts
    // before any other.
    for (const QString& rack : _racksDe(moldes)) {
        GrupoRack g{rack, {}};
        for (const auto& k : moldes)
            if (k && k->rack == rack) g.moldes << k;
        r << g;
    }
    return r;
}

IndiceMoldesPorRack& moldesPorRackIndice() {
    // Only the members are used, so the figure is a constant. An empty rack is still a key, which
    // keeps moulds without one in the index.
    static IndiceMoldesPorRack i([](const Molde& k) { return std::optional<QString>(k.rack); }, [](const auto&) { return char(0); });
    return i;
}

QList<GrupoRack> moldesPorRackActual(const QString& filtro, const QString& busqueda) {
    const QString texto = busqueda.trimmed().toLower();
    QList<GrupoRack> r;
    // The index's groups are in key order (QString's, by character code) and hold their
    // members in list order.
    for (const auto& [rack, g] : moldesPorRackIndice().grupos()) {
        GrupoRack grupo{rack, {}};
        for (const auto& m : g.miembros)
            if (pasaFiltroMolde(*m.rec, filtro) && coincideBusquedaMolde(*m.rec, texto)) grupo.moldes << m.rec;
        // A rack whose moulds all fail the filter or the search is left out instead of showing as
        // an empty group.
        if (!grupo.moldes.isEmpty()) r << std::move(grupo);
    }
    return r;
}

// Any other state, known or not, gets navy.
std::uint32_t colorEstadoMolde(const QString& estado) {
    if (estado == EstadoMolde::enMaquina) return kColorVerde;
    if (estado == EstadoMolde::mantenimiento) return kColorNaranja;
    return kColorMarino;
}

TarjetaMolde tarjetaMolde(const Molde& k, const Maquina* maquina) {
    TarjetaMolde t;
    t.titulo = k.codigo + QStringLiteral(" - ") + k.nombre;
    if (!k.numeroMolde.isEmpty()) t.lineas << QStringLiteral("Mold # ") + k.numeroMolde;
    if (!k.cliente.isEmpty()) t.lineas << QStringLiteral("Client: ") + k.cliente;
    // Either value is enough for the line: rack "A" with position "3" gives "Rack: A - 3", and
    // rack "A" alone gives "Rack: A".
    if (!k.rack.isEmpty() || !k.posicion.isEmpty())
        t.lineas << QStringLiteral("Rack: ") + k.rack + (k.posicion.isEmpty() ? QString() : QStringLiteral(" - ") + k.posicion);
    if (!k.maquina.isEmpty()) t.lineas << QStringLiteral("Machine: ") + k.maquina;
    // maquina may be null, which drops only this line; the "Machine" line above uses the name
    // stored in the mould.
    if (k.estado == EstadoMolde::enMaquina && !k.maquina.isEmpty() && maquina && !maquina->esperaMotivo.isEmpty())
        t.lineas << QStringLiteral("Waiting: ") + maquina->esperaMotivo;
    t.chip = k.estado;
    t.colorChip = colorEstadoMolde(k.estado);
    return t;
}
