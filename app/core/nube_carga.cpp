// The one-shot load of a company and the live listeners that keep every list current.
#include "core/nube_interno.h"

#include <QCoreApplication>
#include <QHash>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

using docstore::QuerySnapshot;

namespace {
// The seeding of an empty user list waits this long for each write.
constexpr std::chrono::milliseconds kLimiteSiembra{10'000};

// Records are made in blocks: one allocation serves many, and each record is still an object
// of its own. A record a screen keeps holds its block's memory until the screen lets it go.
template <class T>
class Fabrica {
public:
    explicit Fabrica(qsizetype total) : quedan_(total) {}
    std::shared_ptr<T> hacer(T&& r) {
        sitio();
        bloque_->push_back(std::move(r));
        return std::shared_ptr<T>(dueno_, &bloque_->back());
    }
    std::shared_ptr<T> hacer(const T& r) {
        sitio();
        bloque_->push_back(r);
        return std::shared_ptr<T>(dueno_, &bloque_->back());
    }

private:
    void sitio() {
        if (bloque_ && bloque_->size() < bloque_->capacity()) return;
        const qsizetype n = std::clamp<qsizetype>(quedan_, 1, 256);
        quedan_ -= n;
        auto b = std::make_shared<std::vector<T>>();
        b->reserve(std::size_t(n));  // never grows past this: the records' addresses hold
        bloque_ = b.get();
        dueno_ = std::move(b);
    }
    qsizetype quedan_;
    std::vector<T>* bloque_ = nullptr;
    std::shared_ptr<void> dueno_;
};

template <class T, class Leer>
QList<std::shared_ptr<T>> leerTodos(const QuerySnapshot& s, Leer leer) {
    QList<std::shared_ptr<T>> l;
    l.reserve(s.size());
    Fabrica<T> f(s.size());
    for (const auto& d : s) l.push_back(f.hacer(leer(d)));
    return l;
}

// What the last snapshot read from each document, in that snapshot's order, and the list order
// it gave. A listener's snapshot shares every unchanged document, so only the changed ones are
// read again and merged into the kept order; every record handed out is still a new object.
// Readings that fell back to the present moment are not kept, so such a document reads "now"
// again each time.
template <class T, class K>
struct Lecturas {
    struct Entrada {
        docstore::DocumentSnapshot doc;  // keeps the version alive, so it cannot stand for another
        std::shared_ptr<const T> leido;
        K clave;
        bool guardada = false;
    };
    std::vector<Entrada> porDoc;
    std::vector<std::uint32_t> orden;  // list order, as positions in porDoc
};

// How far a changed stretch is searched for the next unchanged document.
constexpr qsizetype kVentana = 8;

// Reads the snapshot into a list sorted by the key, greatest first (antes: strictly before);
// equal keys keep the snapshot's order, as a stable sort of the snapshot would.
template <class T, class K, class Leer, class ClaveDe, class Antes>
QList<std::shared_ptr<T>> leerConLecturas(const QuerySnapshot& s, Lecturas<T, K>& c, Leer leer, ClaveDe claveDe, Antes antes) {
    using Entrada = typename Lecturas<T, K>::Entrada;
    const auto& docs = s.documents();
    const qsizetype n = docs.size();
    auto& viejas = c.porDoc;
    const qsizetype nv = qsizetype(viejas.size());
    std::vector<Entrada> nuevas;
    nuevas.reserve(std::size_t(n));
    std::vector<std::int32_t> nuevoDe(std::size_t(nv), -1);
    std::vector<std::uint32_t> frescas;
    std::vector<T> leidas;  // the new readings, kept below in list order
    std::vector<std::uint32_t> suLectura(static_cast<std::size_t>(n));
    auto igual = [&](qsizetype i, qsizetype j) { return viejas[std::size_t(i)].doc.sameVersion(docs[j]); };
    qsizetype i = 0;
    for (qsizetype j = 0; j < n; ++j) {
        // Pair the document with the next unchanged one of the last snapshot (both keep one
        // order); whatever stays unpaired is simply read again.
        qsizetype hallado = -1;
        for (qsizetype k = i; k < nv && k < i + kVentana; ++k)
            if (igual(k, j)) {
                hallado = k;
                break;
            }
        if (hallado < 0 && i < nv) {
            bool insertado = false;
            for (qsizetype k = j + 1; k < n && k <= j + kVentana && !insertado; ++k) insertado = igual(i, k);
            if (!insertado) ++i;  // changed or gone
        }
        if (hallado >= 0) {
            i = hallado + 1;
            Entrada& v = viejas[std::size_t(hallado)];
            if (v.guardada) {
                nuevoDe[std::size_t(hallado)] = std::int32_t(nuevas.size());
                nuevas.push_back(std::move(v));
                continue;
            }
        }
        const auto antesFechas = Nube::_fechasPorDefecto;
        T leido = leer(docs[j]);
        K clave = claveDe(leido);
        suLectura[nuevas.size()] = std::uint32_t(leidas.size());
        frescas.push_back(std::uint32_t(nuevas.size()));
        nuevas.push_back(Entrada{docs[j], nullptr, std::move(clave), Nube::_fechasPorDefecto == antesFechas});
        leidas.push_back(std::move(leido));
    }

    // The kept ones in their kept order, then each new reading put in its place.
    auto va = [&](std::uint32_t a, std::uint32_t b) {
        const K& x = nuevas[a].clave;
        const K& y = nuevas[b].clave;
        if (antes(x, y)) return true;
        if (antes(y, x)) return false;
        return a < b;
    };
    std::vector<std::uint32_t> mantenidas;
    mantenidas.reserve(nuevas.size() - frescas.size());
    for (std::uint32_t p : c.orden)
        if (const std::int32_t q = nuevoDe[p]; q >= 0) mantenidas.push_back(std::uint32_t(q));
    std::stable_sort(frescas.begin(), frescas.end(), va);
    std::vector<std::uint32_t> orden;
    orden.reserve(nuevas.size());
    auto desde = mantenidas.begin();
    for (std::uint32_t f : frescas) {
        auto hasta = std::lower_bound(desde, mantenidas.end(), f, va);
        orden.insert(orden.end(), desde, hasta);
        orden.push_back(f);
        desde = hasta;
    }
    orden.insert(orden.end(), desde, mantenidas.end());

    // Readings and records both lie in list order, so making the records reads memory in turn.
    QList<std::shared_ptr<T>> l;
    l.reserve(n);
    Fabrica<T> f(n), guardar(qsizetype(leidas.size()));
    for (std::uint32_t p : orden) {
        Entrada& e = nuevas[p];
        if (!e.leido) e.leido = guardar.hacer(std::move(leidas[suLectura[p]]));
        l.push_back(f.hacer(*e.leido));
    }
    c.porDoc = std::move(nuevas);
    c.orden = std::move(orden);
    return l;
}

// Newest first by a date-time; text compared code unit by code unit, greatest first.
auto usDe(const FechaHora& f) { return f.usDesdeEpoch(); }
bool mayor(std::int64_t a, std::int64_t b) { return a > b; }
bool mayorTexto(const QString& a, const QString& b) {
    return QStringView(a).compare(QStringView(b), Qt::CaseSensitive) > 0;
}

// The replaced list's records are freed on a later turn of the event loop, after the screens
// have been rebuilt from the new one.
template <class L>
void soltarDespues(L& lista, L nueva) {
    L vieja = std::exchange(lista, std::move(nueva));
    if (vieja.isEmpty() || !QCoreApplication::instance()) return;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [v = std::move(vieja)]() mutable { v.clear(); }, Qt::QueuedConnection);
}

Lecturas<Movimiento, std::int64_t> g_lecturasMov;
Lecturas<RegistroProduccion, std::int64_t> g_lecturasProd;
Lecturas<OrdenProduccion, QString> g_lecturasOrd;
Lecturas<EventoOperador, std::int64_t> g_lecturasEv;
}  // namespace

void Nube::_olvidarLecturas() {
    g_lecturasMov = {};
    g_lecturasProd = {};
    g_lecturasOrd = {};
    g_lecturasEv = {};
}

void Nube::_alMateriales(const QuerySnapshot& s, bool conservarFotos) {
    QHash<QString, ListaFotos> fotos;
    if (conservarFotos)
        for (const auto& m : materiales) fotos.insert(m->codigo, m->fotos);
    materiales = leerTodos<MaterialAlmacen>(s, [](const auto& d) { return _matDe(d.data()); });
    for (auto& m : materiales) {
        auto it = fotos.constFind(m->codigo);
        if (it != fotos.constEnd()) m->fotos = *it;
    }
}

void Nube::_alMovimientos(const QuerySnapshot& s, bool deEscucha) {
    auto leer = [](const auto& d) { return _movDe(d.data()); };
    if (!deEscucha) {
        soltarDespues(movimientos, leerTodos<Movimiento>(s, leer));
        ordenarMovimientos(movimientos);
        return;
    }
    soltarDespues(movimientos, leerConLecturas(s, g_lecturasMov, leer, [](const Movimiento& m) { return usDe(m.fechaHora); }, mayor));
}

void Nube::_alProduccion(const QuerySnapshot& s, bool deEscucha) {
    auto leer = [](const auto& d) { return _prodDe(d.data(), d.id()); };
    if (!deEscucha) {
        soltarDespues(produccion, leerTodos<RegistroProduccion>(s, leer));
        ordenarProduccion(produccion);
        return;
    }
    soltarDespues(produccion, leerConLecturas(s, g_lecturasProd, leer, [](const RegistroProduccion& r) { return usDe(r.fechaHora); }, mayor));
}

void Nube::_alEdiciones(const QuerySnapshot& s) {
    edicionesTurnos = leerTodos<EdicionTurno>(s, [](const auto& d) { return _edicionDe(d.data()); });
    ordenarEdiciones(edicionesTurnos);
}

void Nube::_alMoldes(const QuerySnapshot& s, bool conservarFotos) {
    QHash<QString, ListaFotos> fotos;
    if (conservarFotos)
        for (const auto& m : listaMoldes) fotos.insert(m->codigo, m->fotos);
    listaMoldes = leerTodos<Molde>(s, [](const auto& d) { return _moldeDe(d.data()); });
    for (auto& m : listaMoldes) {
        auto it = fotos.constFind(m->codigo);
        if (it != fotos.constEnd()) m->fotos = *it;
    }
}

void Nube::_alMaquinas(const QuerySnapshot& s, bool conservarFotos) {
    QHash<QString, ListaFotos> fotos;
    if (conservarFotos)
        for (const auto& m : listaMaquinas) fotos.insert(m->nombre, m->fotos);
    listaMaquinas = leerTodos<Maquina>(s, [](const auto& d) { return _maqDe(d.data()); });
    for (auto& m : listaMaquinas) {
        auto it = fotos.constFind(m->nombre);
        if (it != fotos.constEnd()) m->fotos = *it;
    }
}

void Nube::_alOrdenes(const QuerySnapshot& s, bool deEscucha) {
    auto leer = [](const auto& d) { return _ordenDe(d.id(), d.data()); };
    if (!deEscucha) {
        listaOrdenes = leerTodos<OrdenProduccion>(s, leer);
        ordenarOrdenes(listaOrdenes);
        return;
    }
    listaOrdenes = leerConLecturas(s, g_lecturasOrd, leer, [](const OrdenProduccion& o) { return o.fechaCreacion; }, mayorTexto);
}

void Nube::_alEventosOperador(const QuerySnapshot& s, bool deEscucha) {
    auto leer = [](const auto& d) { return _eventoDe(d.data()); };
    if (!deEscucha) {
        listaEventosOperador = leerTodos<EventoOperador>(s, leer);
        ordenarEventosOperador(listaEventosOperador);
        return;
    }
    listaEventosOperador = leerConLecturas(s, g_lecturasEv, leer, [](const EventoOperador& e) { return usDe(e.fechaHora); }, mayor);
}

void Nube::_alUsuarios(const QuerySnapshot& s) {
    if (s.empty()) return;
    listaUsuarios = leerTodos<Usuario>(s, [](const auto& d) { return _usuarioDe(d.id(), d.data()); });
}

QCoro::Task<> Nube::cargarTodo() {
    auto leer = [](const char* nombre) { return col(QString::fromLatin1(nombre)).get(); };
    auto fallar = [](const QString& texto) {
        errorCarga = texto;
        enLinea = false;
    };

    auto usuarios = co_await leer("usuarios");
    if (!usuarios.ok()) co_return fallar(usuarios.status().message());
    if (!usuarios->empty()) {
        _alUsuarios(*usuarios);
    } else if (!usuarios->metadata().fromCache) {
        // Seed only when the server itself said the collection is empty: a local copy may
        // simply not know the company's users yet.
        const ListaUsuarios semilla = listaUsuarios;
        for (const auto& u : semilla) {
            const auto w = col(QStringLiteral("usuarios")).document(_idSeguro(u->nombre)).set(_usuarioMap(*u));
            const docstore::Status s = co_await w.wait(kLimiteSiembra);
            if (!s.ok()) co_return fallar(s.message());
        }
    }

    auto mats = co_await leer("materiales");
    if (!mats.ok()) co_return fallar(mats.status().message());
    _alMateriales(*mats, false);

    auto movs = co_await leer("movimientos");
    if (!movs.ok()) co_return fallar(movs.status().message());
    _alMovimientos(*movs, false);

    auto prod = co_await leer("produccion");
    if (!prod.ok()) co_return fallar(prod.status().message());
    _alProduccion(*prod, false);

    // The edits have a guard of their own: without them the load goes on.
    auto ed = co_await leer("edicionesProduccion");
    if (ed.ok()) _alEdiciones(*ed);

    auto moldes = co_await leer("moldes");
    if (!moldes.ok()) co_return fallar(moldes.status().message());
    _alMoldes(*moldes, false);

    auto maqs = co_await leer("maquinas");
    if (!maqs.ok()) co_return fallar(maqs.status().message());
    _alMaquinas(*maqs, false);

    auto ords = co_await leer("ordenes");
    if (!ords.ok()) co_return fallar(ords.status().message());
    _alOrdenes(*ords, false);

    auto evs = co_await leer("eventosOperador");
    if (!evs.ok()) co_return fallar(evs.status().message());
    _alEventosOperador(*evs, false);

    enLinea = true;
    _cargarFotosEnFondo();
}

std::size_t Nube::_numSubs() { return _subs.size(); }

bool Nube::hayAlCambiar() { return _hayAlCambiar && (!_duenoId || _dueno); }

void Nube::_llamarAlCambiar() {
    if (!hayAlCambiar() || !_alCambiar) return;
    // A copy: the callback may register another screen's callback.
    const auto fn = _alCambiar;
    fn();
}

void Nube::_abrirSubs() {
    _escuchando = true;
    struct Sub {
        const char* nombre;
        void (*manejar)(const QuerySnapshot&);
    };
    const Sub subs[] = {
        {"materiales", [](const QuerySnapshot& q) { _alMateriales(q); }},
        {"movimientos", [](const QuerySnapshot& q) { _alMovimientos(q); }},
        {"produccion", [](const QuerySnapshot& q) { _alProduccion(q); }},
        {"edicionesProduccion", [](const QuerySnapshot& q) { _alEdiciones(q); }},
        {"moldes", [](const QuerySnapshot& q) { _alMoldes(q); }},
        {"maquinas", [](const QuerySnapshot& q) { _alMaquinas(q); }},
        {"ordenes", [](const QuerySnapshot& q) { _alOrdenes(q); }},
        {"eventosOperador", [](const QuerySnapshot& q) { _alEventosOperador(q); }},
        {"usuarios", [](const QuerySnapshot& q) { _alUsuarios(q); }},
        {"fotos", nullptr},
    };
    for (const Sub& s : subs) {
        auto manejar = s.manejar;
        _subs.push_back(col(QString::fromLatin1(s.nombre))
                            .addSnapshotListener(
                                [manejar](const QuerySnapshot& snap) {
                                    if (manejar) manejar(snap);
                                    else _recibirFotos(snap.documents());
                                    enLinea = true;
                                    _llamarAlCambiar();
                                },
                                [](const docstore::Status&) {}));
    }
}

void Nube::_cerrarSubs() {
    for (auto& s : _subs) s.remove();
    _subs.clear();
    // New subscriptions share nothing with the old ones.
    _olvidarLecturas();
}

void Nube::escuchar(QObject* pantalla, std::function<void()> alCambiar) {
    _alCambiar = std::move(alCambiar);
    _duenoId = pantalla;
    _dueno = pantalla;
    _hayAlCambiar = true;
    if (_escuchando) return;
    _abrirSubs();
}

void Nube::dejarDeEscuchar(QObject* pantalla) {
    _cerrarSubs();
    if (!_hayAlCambiar || pantalla == _duenoId) {
        _escuchando = false;
        _alCambiar = nullptr;
        _duenoId = nullptr;
        _dueno = nullptr;
        _hayAlCambiar = false;
        return;
    }
    // A newer screen registered after this one: it keeps listening, from fresh subscriptions.
    _abrirSubs();
}
