#include "production/reglas/lista_ordenes.h"

#include "core/formato.h"
#include "production/reglas/colores.h"

#include <algorithm>

namespace {

// Hands f each searched field in turn, so that the direct search and the kept text read the same
// six. A field added here enters both.
template <class F>
void camposBuscados(const OrdenProduccion& o, F f) {
    for (const QString* c : {&o.numeroOrden, &o.cliente, &o.parteNumero, &o.parteNombre, &o.po, &o.maquina}) f(*c);
}

// The searched fields lower-cased, apart by a character no typed search holds, so that a match
// never runs from one field into the next.
constexpr QChar kEntreCampos = QChar(0);
QString textoBuscado(const OrdenProduccion& o) {
    // The sizes are summed first, one more per separator, so that the second pass appends into a
    // single reservation: fields of 4 and 3 characters with four empty ones ask for 13.
    qsizetype n = 0;
    camposBuscados(o, [&](const QString& c) { n += c.size() + 1; });
    QString t;
    t.reserve(n);
    camposBuscados(o, [&](const QString& c) {
        // ASCII lowers in place; a field with any other character goes through Qt's case mapping.
        const bool ascii = std::all_of(c.begin(), c.end(), [](QChar x) { return x.unicode() < 0x80; });
        if (!ascii) {
            t += c.toLower();
        } else {
            for (QChar x : c) t += (x >= u'A' && x <= u'Z') ? QChar(x.unicode() + 32) : x;
        }
        t += kEntreCampos;
    });
    return t;
}
}  // namespace

QList<QString> FiltroOrden::todos() {
    return {todo, EstadoOrden::pendiente, EstadoOrden::corriendo, EstadoOrden::completada, EstadoOrden::cancelada};
}

bool _pasaFiltro(const OrdenProduccion& o, const QString& filtro) { return filtro == FiltroOrden::todo || o.estado == filtro; }

bool coincideBusquedaOrden(const OrdenProduccion& o, const QString& texto) {
    // Only the fields are lowered here, so texto must arrive lower-cased: "ACME" would match
    // nothing.
    if (texto.isEmpty()) return true;
    bool hay = false;
    camposBuscados(o, [&](const QString& c) { hay = hay || c.toLower().contains(texto); });
    return hay;
}

ListaOrdenes ordenesFiltradas(const ListaOrdenes& lista, const QString& filtro, const QString& busqueda) {
    const QString texto = busqueda.trimmed().toLower();
    if (filtro == FiltroOrden::todo && texto.isEmpty()) return lista;
    ListaOrdenes r;
    for (const auto& o : lista)
        if (o && _pasaFiltro(*o, filtro) && coincideBusquedaOrden(*o, texto)) r << o;
    return r;
}

ListaOrdenes BusquedaOrdenes::filtrar(const ListaOrdenes& lista, const QString& filtro, const QString& busqueda) {
    const QString texto = busqueda.trimmed().toLower();
    // In the joined text a search holding the separator could match across two fields, so it is
    // tested field by field instead.
    if (texto.isEmpty() || texto.contains(kEntreCampos)) return ordenesFiltradas(lista, filtro, busqueda);
    // A record changed in place since: every text is read again.
    if (marcas_ != marcasEnSitio<OrdenProduccion>()) {
        textos_.clear();
        marcas_ = marcasEnSitio<OrdenProduccion>();
    }
    // Orders no longer listed go once they are as many as those listed.
    if (textos_.size() > 2 * lista.size() + 64) textos_.clear();
    ListaOrdenes r;
    for (const auto& o : lista) {
        if (!o || !_pasaFiltro(*o, filtro)) continue;
        auto it = textos_.find(o.get());
        // A new order may sit at the address of a freed one. The expired weak pointer tells the
        // two apart, and insert then replaces the old entry under the same key.
        if (it == textos_.end() || it->orden.expired()) it = textos_.insert(o.get(), {o, textoBuscado(*o)});
        if (it->texto.contains(texto)) r << o;
    }
    return r;
}

ConteosOrdenes conteosOrdenes(const ListaOrdenes& lista) {
    ConteosOrdenes c{};
    const QList<QString> filtros = FiltroOrden::todos();
    for (const auto& o : lista) {
        if (!o) continue;
        for (int i = 0; i < filtros.size(); ++i)
            if (_pasaFiltro(*o, filtros[i])) ++c[size_t(i)];
    }
    return c;
}

// Built on the first call and shared by later ones: orders are grouped by their exact state, and a
// group's figure is its number of members.
IndiceOrdenesPorEstado& ordenesPorEstado() {
    static IndiceOrdenesPorEstado i([](const OrdenProduccion& o) { return std::optional<QString>(o.estado); },
                                    [](const auto& miembros) { return qsizetype(miembros.size()); });
    return i;
}

ConteosOrdenes conteosOrdenesActuales() {
    ConteosOrdenes c{};
    auto& indice = ordenesPorEstado();
    const QList<QString> filtros = FiltroOrden::todos();
    // The index has no group for "All", so slot 0 is the sum of the groups, states without a chip
    // included.
    for (const auto& [estado, g] : indice.grupos()) c[0] += g.figuras();
    // A state no order holds may have no group; its slot then keeps the zero it started with.
    for (int i = 1; i < filtros.size(); ++i)
        if (const auto* g = indice.grupo(filtros[i])) c[size_t(i)] = g->figuras();
    return c;
}

std::uint32_t _colorEstadoOrden(const QString& estado) {
    if (estado == EstadoOrden::corriendo) return kColorCoral;
    if (estado == EstadoOrden::completada) return kColorVerde;
    if (estado == EstadoOrden::cancelada) return kColorTenue;
    return kColorAmbar700;
}

TarjetaOrden tarjetaOrden(const OrdenProduccion& o) {
    TarjetaOrden t;
    t.titulo = QStringLiteral("Order #") + o.numeroOrden;
    if (!o.cliente.isEmpty()) t.lineas << o.cliente;
    // The part name appears only behind a part number; an order with a name alone gets no part
    // line.
    if (!o.parteNumero.isEmpty())
        t.lineas << o.parteNumero + (o.parteNombre.isEmpty() ? QString() : QStringLiteral(" - ") + o.parteNombre);
    t.lineas << (o.maquina.isEmpty() ? QStringLiteral("Not assigned") : QStringLiteral("Machine ") + o.maquina);
    if (o.cantidadPiezas > 0) t.lineas << fmtNum(double(o.cantidadPiezas)) + QStringLiteral(" pieces");
    if (!o.fechaCreacion.isEmpty()) t.lineas << QStringLiteral("Created ") + fmtFechaIso(o.fechaCreacion);
    t.chip = o.estado;
    t.colorChip = _colorEstadoOrden(o.estado);
    return t;
}
