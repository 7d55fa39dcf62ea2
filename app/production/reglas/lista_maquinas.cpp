/*
 * Decides which machines a list shows, how many pass each filter and what each card says. The same
 * small predicates serve the direct test in _pasaFiltro and the bit set in bitsDe, so the list,
 * the full count and the indexed count follow one set of rules. Two shared indexes group machines
 * by filter bits and unsquared production records by machine and order. AlertasRecordadas keeps
 * counts read from the second one and drops them as the index version moves on. tarjetaMaquina
 * takes the review count as an argument and does not look it up.
 */
#include "production/reglas/lista_maquinas.h"

#include "core/roles.h"
#include "core/textos.h"
#include "production/reglas/figuras.h"

#include <algorithm>

// The order is relied on elsewhere: position i is counter i in ConteosMaquinas and, after "All",
// bit i - 1 in bitsDe. A new filter also needs a larger array, a new bit and a longer loop in
// conteosMaquinasActuales.
QList<QString> FiltroMaquina::todos() { return {todas, enUso, pausadas, enReparacion, disponibles}; }

bool _enReparacion(const Maquina& m) {
    // A matching wait reason settles it without reading the notes. Otherwise the notes are
    // searched in upper case, with and without the accent, so "en reparación" and "en reparacion"
    // both match.
    if (m.esperaMotivo == MotivoEspera::reparacion) return true;
    const QString notas = m.notas.toUpper();
    return notas.contains(QStringLiteral("FUERA DE SERVICIO")) || notas.contains(QStringLiteral("EN REPARACIÓN")) ||
           notas.contains(QStringLiteral("EN REPARACION"));
}

namespace {
// A wait reason does not take a machine out of "In use", so one in use and waiting passes both
// this and the paused test.
bool pasaEnUso(const Maquina& m) { return m.enUso && !m.pausada && !m.pausaCorta; }
bool pasaPausada(const Maquina& m) { return m.pausada || m.pausaCorta || !m.esperaMotivo.isEmpty(); }
// Takes the repair result from the caller so that bitsDe searches the notes once.
bool pasaDisponible(const Maquina& m, bool reparacion) {
    return !m.enUso && !m.pausada && !m.pausaCorta && m.esperaMotivo.isEmpty() && !reparacion;
}

// The filters but "All" that the machine passes, one bit each in the order of the chips.
int bitsDe(const Maquina& m) {
    const bool reparacion = _enReparacion(m);
    // A machine in use, not paused and waiting for repair gives 1 + 2 + 4 = 7; an idle one with
    // nothing pending gives 8.
    return (pasaEnUso(m) ? 1 : 0) | (pasaPausada(m) ? 2 : 0) | (reparacion ? 4 : 0) | (pasaDisponible(m, reparacion) ? 8 : 0);
}

// Lower-cases only the field, so texto must already be in lower case.
bool contiene(const QString& campo, const QString& texto) { return campo.toLower().contains(texto); }
}  // namespace

bool _pasaFiltro(const Maquina& m, const QString& filtro) {
    if (filtro == FiltroMaquina::todas) return true;
    if (filtro == FiltroMaquina::enUso) return pasaEnUso(m);
    if (filtro == FiltroMaquina::pausadas) return pasaPausada(m);
    if (filtro == FiltroMaquina::enReparacion) return _enReparacion(m);
    if (filtro == FiltroMaquina::disponibles) return pasaDisponible(m, _enReparacion(m));
    // An unknown filter passes no machine, so the list comes out empty.
    return false;
}

ListaMaquinas maquinasFiltradas(const ListaMaquinas& lista, const QString& rol, const QString& maquinaDelOperador,
                                const QString& filtro, const QString& busqueda) {
    ListaMaquinas r;
    r.reserve(lista.size());
    // An operator who has not picked a machine yet sees the whole list, as other roles do.
    const bool soloLaDelDia = esRolOperador(rol) && !maquinaDelOperador.isEmpty();
    for (const auto& m : lista)
        if (m && (!soloLaDelDia || m->nombre == maquinaDelOperador)) r << m;
    // QString's order is the UTF-16 code units': M-10 before M-2, upper case before lower case.
    // The store keeps the list in that order already: one pass tells, where a sort compares many times.
    const auto porNombre = [](const auto& a, const auto& b) { return a->nombre < b->nombre; };
    // Stable, so machines with the same name keep their order in the list.
    if (!std::is_sorted(r.begin(), r.end(), porNombre)) std::stable_sort(r.begin(), r.end(), porNombre);
    const QString texto = busqueda.trimmed().toLower();
    // Null entries were dropped while r was built, so m can be dereferenced here.
    r.removeIf([&](const std::shared_ptr<Maquina>& m) {
        if (!_pasaFiltro(*m, filtro)) return true;
        if (texto.isEmpty()) return false;
        return !(contiene(m->nombre, texto) || contiene(m->marca, texto) || contiene(m->modelo, texto) ||
                 contiene(m->numeroSerie, texto));
    });
    return r;
}

ConteosMaquinas conteosMaquinas(const ListaMaquinas& lista) {
    ConteosMaquinas c{};
    const QList<QString> filtros = FiltroMaquina::todos();
    for (const auto& m : lista) {
        if (!m) continue;
        // One machine can raise several counters, so the figures after "All" need not add up to
        // it.
        for (int i = 0; i < filtros.size(); ++i)
            if (_pasaFiltro(*m, filtros[i])) ++c[size_t(i)];
    }
    return c;
}

// One instance for the whole program, created on the first call.
IndiceMaquinasPorFiltros& maquinasPorFiltros() {
    static IndiceMaquinasPorFiltros i([](const Maquina& m) { return std::optional<int>(bitsDe(m)); },
                                      [](const auto& miembros) { return qsizetype(miembros.size()); });
    return i;
}

ConteosMaquinas conteosMaquinasActuales() {
    ConteosMaquinas c{};
    for (const auto& [bits, g] : maquinasPorFiltros().grupos()) {
        // Each machine is in one group, keyed by its full bit set, so adding up the groups counts
        // it once. With 3 machines under bits 1 and 2 under bits 5, "All" is 5, "In use" 5 and
        // "Under repair" 2.
        c[0] += g.figuras();
        for (int b = 0; b < 4; ++b)
            if (bits & (1 << b)) c[size_t(b + 1)] += g.figuras();
    }
    return c;
}

QString etiquetaFiltro(const QString& filtro, qsizetype n) { return filtro + QStringLiteral(" (") + QString::number(n) + u')'; }

IndiceAlertasPorCorrida& alertasPorCorrida() {
    static IndiceAlertasPorCorrida i(
        [](const RegistroProduccion& r) {
            // No key leaves the record out of the index, so records that square never form a
            // group.
            return produccionNoCuadra(r) ? std::optional(std::pair(r.maquina, r.orden)) : std::nullopt;
        },
        [](const auto& miembros) { return int(miembros.size()); });
    return i;
}

int alertasDeCorrida(const Maquina& m) {
    // A run with nothing to review has no group, which reads as 0.
    const auto* g = alertasPorCorrida().grupo(std::pair(m.nombre, m.usoOrden));
    return g ? g->figuras() : 0;
}

// Brings the kept counts up to date with the index first, then answers from them or asks the
// index.
int AlertasRecordadas::de(const Maquina& m) {
    IndiceAlertasPorCorrida& indice = alertasPorCorrida();
    const std::uint64_t version = indice.version();
    // On the first call version_ is empty, so this is true and the branch below clears the map.
    if (version != version_) {
        // The runs whose group changed are asked again; all of them when the index cannot tell.
        if (version_ && indice.cambiadosDesde(*version_, cambiadas_)) {
            for (const auto& k : cambiadas_) porCorrida_.remove(k);
        } else {
            porCorrida_.clear();
        }
        version_ = version;
    }
    std::pair<QString, QString> clave(m.nombre, m.usoOrden);
    if (auto it = porCorrida_.constFind(clave); it != porCorrida_.constEnd()) return *it;
    const auto* g = indice.grupo(clave);
    const int n = g ? g->figuras() : 0;
    // Zeros are kept too, so a run without alerts is not looked up again until its group changes.
    porCorrida_.insert(std::move(clave), n);
    return n;
}

TarjetaMaquina tarjetaMaquina(const Maquina& m, int alertas) {
    TarjetaMaquina t;
    t.titulo = m.nombre;
    if (const QString d = m.descripcion(); !d.isEmpty()) t.lineas << d;
    // Being in use wins over waiting, here and in the colour below: a machine in use with a wait
    // reason shows its run in coral and no "Waiting" line.
    if (m.enUso) t.lineas << m.textoUso();
    else if (!m.esperaMotivo.isEmpty()) t.lineas << QStringLiteral("Waiting: ") + m.esperaMotivo;
    else t.lineas << QStringLiteral("Available");
    if (m.enUso && !m.operadorActual.isEmpty()) t.lineas << QStringLiteral("Operator: ") + m.operadorActual;
    if (alertas > 0) t.lineas << QStringLiteral("\u26A0 Production to review (") + QString::number(alertas) + u')';
    if (m.enUso) t.colorLineas = kColorCoral;
    else if (!m.esperaMotivo.isEmpty()) t.colorLineas = kColorAmbar;
    t.chip = estadoMaquinaTarjeta(m);
    t.automatica = m.esAutomatica78();
    return t;
}

QString textoAutomatica() { return ::tr(QStringLiteral("AUTOMATIC"), QStringLiteral("AUTOMÁTICA")); }

EncabezadoOperador encabezadoOperador(const QString& maquinaDelOperador) {
    if (maquinaDelOperador.isEmpty())
        return {QStringLiteral("Your machine today: "), QStringLiteral("No machine selected yet"), QStringLiteral("Select machine")};
    return {QStringLiteral("Your machine today: "), maquinaDelOperador, QStringLiteral("Change")};
}

QString maquinaDelDiaTrasElegir(const QString& actual, const QString& elegida, const ListaMaquinas& lista) {
    // A name that is not in the list is accepted as picked; only a listed automatic machine leaves
    // the previous choice in place.
    for (const auto& m : lista)
        if (m && m->nombre == elegida) return m->esAutomatica78() ? actual : elegida;
    return elegida;
}
