/*
 * Owns the shared record lists and keeps them in order. The date-time sorts go through one
 * template that orders the keys first and then rearranges the pointers, while orders are sorted
 * directly by text. Sorts and replacements raise cambiosDeListas, whereas removals and the reset
 * leave that counter alone.
 */
#include "core/listas.h"

#include "settings/settings.h"

#include <algorithm>
#include <vector>

ListaMateriales materiales = catalogoSemilla();
ListaMovimientos movimientos;
ListaProduccion produccion;
ListaEdiciones edicionesTurnos;
ListaMoldes listaMoldes;
ListaMaquinas listaMaquinas;
ListaOrdenes listaOrdenes;
ListaEventosOperador listaEventosOperador;
// usuarioInicial runs here during start-up, normally before main, so settings::adminPassword must
// be able to answer that early.
ListaUsuarios listaUsuarios{usuarioInicial()};

std::shared_ptr<Usuario> usuarioInicial() {
    return std::make_shared<Usuario>(QStringLiteral("admin"), settings::adminPassword(), RolUsuario::superAdmin);
}

namespace {
// Newest first by a date-time, stable. The keys are taken once into one contiguous array, so
// a list of a hundred thousand sorts without chasing every record for every comparison.
template <class T, class Clave>
void ordenarPorFecha(QList<std::shared_ptr<T>>& l, Clave clave) {
    ++cambiosDeListas;
    std::vector<std::pair<std::int64_t, qsizetype>> k;
    k.reserve(l.size());
    for (qsizetype i = 0; i < l.size(); ++i) k.emplace_back(clave(*l[i]).usDesdeEpoch(), i);
    // Strict greater-than treats equal times as equivalent, so keys 5, 9, 5 at positions 0, 1, 2
    // give the order 1, 0, 2.
    std::stable_sort(k.begin(), k.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<std::shared_ptr<T>> r;
    r.reserve(l.size());
    // The move leaves null pointers in l, which is unusable until the next statement replaces it.
    for (const auto& [c, i] : k) r.push_back(std::move(l[i]));
    l = std::move(r);
}
}  // namespace

void ordenarMovimientos(ListaMovimientos& l) {
    ordenarPorFecha(l, [](const Movimiento& m) -> const FechaHora& { return m.fechaHora; });
}
void ordenarProduccion(ListaProduccion& l) {
    ordenarPorFecha(l, [](const RegistroProduccion& r) -> const FechaHora& { return r.fechaHora; });
}
void ordenarEdiciones(ListaEdiciones& l) {
    ordenarPorFecha(l, [](const EdicionTurno& e) -> const FechaHora& { return e.editadoEn; });
}
void ordenarOrdenes(ListaOrdenes& l) {
    ++cambiosDeListas;
    // Plain code-unit comparison of the texts.
    std::stable_sort(l.begin(), l.end(), [](const auto& a, const auto& b) {
        // The first differing character decides, so "2024-02-01" goes ahead of "2024-01-31"
        // because 2 is greater than 1.
        return QStringView(a->fechaCreacion).compare(QStringView(b->fechaCreacion), Qt::CaseSensitive) > 0;
    });
}
void ordenarEventosOperador(ListaEventosOperador& l) {
    ordenarPorFecha(l, [](const EventoOperador& e) -> const FechaHora& { return e.fechaHora; });
}

void reemplazarRegistroProduccion(const std::shared_ptr<RegistroProduccion>& viejo,
                                  const std::shared_ptr<RegistroProduccion>& nuevo) {
    qsizetype pos = -1;
    for (qsizetype i = 0; i < produccion.size(); ++i) {
        const auto& r = produccion[i];
        // docId finds the record after a snapshot has swapped its object. An empty docId is
        // ignored, or two records without one would match each other.
        if (r == viejo || (viejo && !viejo->docId.isEmpty() && r->docId == viejo->docId)) {
            pos = i;
            break;
        }
    }
    ++cambiosDeListas;
    if (pos >= 0) produccion[pos] = nuevo;
    else produccion.prepend(nuevo);
    ordenarProduccion(produccion);
}

void quitarMaterialDeListas(const QString& codigo) {
    materiales.removeIf([&](const auto& m) { return m->codigo == codigo; });
    movimientos.removeIf([&](const auto& m) { return m->codigo == codigo; });
}

void reiniciarListas() {
    materiales = catalogoSemilla();
    movimientos.clear();
    produccion.clear();
    edicionesTurnos.clear();
    listaMoldes.clear();
    listaMaquinas.clear();
    listaOrdenes.clear();
    listaEventosOperador.clear();
    // This is a new admin object, so pointers held from before the reset no longer equal the
    // listed one.
    listaUsuarios = {usuarioInicial()};
    listaUsuariosLeida = false;
}
