// The one-shot load of a company and the live listeners that keep every list current.
#include "core/nube.h"

#include <QCoreApplication>
#include <QHash>
#include <chrono>

using docstore::QuerySnapshot;

namespace {
// The seeding of an empty user list waits this long for each write.
constexpr std::chrono::milliseconds kLimiteSiembra{10'000};

template <class T, class Leer>
QList<std::shared_ptr<T>> leerTodos(const QuerySnapshot& s, Leer leer) {
    QList<std::shared_ptr<T>> l;
    l.reserve(s.size());
    for (const auto& d : s) l.push_back(std::make_shared<T>(leer(d)));
    return l;
}

// What the last snapshot read from each document. A listener's snapshot shares the stored
// data of every unchanged document, so only the changed ones are read again; every record
// handed out is still a new object. Readings that fell back to the present moment are not
// kept, so such a document reads "now" again each time.
template <class T>
struct Lecturas {
    struct Entrada {
        docstore::DocumentSnapshot doc;
        std::shared_ptr<const T> leido;
        quint64 vuelta = 0;
    };
    // Keyed by the stored data's address: the entry's snapshot keeps that data alive, so the
    // address cannot stand for another document while the entry exists.
    QHash<const void*, Entrada> porDatos;
    quint64 vuelta = 0;
};

template <class T, class Leer>
QList<std::shared_ptr<T>> leerConLecturas(const QuerySnapshot& s, Lecturas<T>& c, bool recordar, Leer leer) {
    if (!recordar) return leerTodos<T>(s, leer);
    QList<std::shared_ptr<T>> l;
    l.reserve(s.size());
    const quint64 vuelta = ++c.vuelta;
    qsizetype guardadas = 0;
    for (const auto& d : s) {
        const void* clave = &d.data();
        auto it = c.porDatos.find(clave);
        if (it != c.porDatos.end()) {
            it->vuelta = vuelta;
            ++guardadas;
            l.push_back(std::make_shared<T>(*it->leido));
            continue;
        }
        const auto antes = Nube::_fechasPorDefecto;
        auto leido = std::make_shared<const T>(leer(d));
        l.push_back(std::make_shared<T>(*leido));
        if (Nube::_fechasPorDefecto != antes) continue;
        c.porDatos.insert(clave, {d, std::move(leido), vuelta});
        ++guardadas;
    }
    if (c.porDatos.size() != guardadas) c.porDatos.removeIf([&](const auto& e) { return e.value().vuelta != vuelta; });
    return l;
}

// The replaced list's records are freed on a later turn of the event loop, after the screens
// have been rebuilt from the new one.
template <class L>
void soltarDespues(L& lista, L nueva) {
    L vieja = std::exchange(lista, std::move(nueva));
    if (vieja.isEmpty() || !QCoreApplication::instance()) return;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [v = std::move(vieja)]() mutable { v.clear(); }, Qt::QueuedConnection);
}

Lecturas<Movimiento> g_lecturasMov;
Lecturas<RegistroProduccion> g_lecturasProd;
Lecturas<OrdenProduccion> g_lecturasOrd;
Lecturas<EventoOperador> g_lecturasEv;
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
    soltarDespues(movimientos, leerConLecturas(s, g_lecturasMov, deEscucha, [](const auto& d) { return _movDe(d.data()); }));
    ordenarMovimientos(movimientos);
}

void Nube::_alProduccion(const QuerySnapshot& s, bool deEscucha) {
    soltarDespues(produccion, leerConLecturas(s, g_lecturasProd, deEscucha, [](const auto& d) { return _prodDe(d.data(), d.id()); }));
    ordenarProduccion(produccion);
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
    listaOrdenes = leerConLecturas(s, g_lecturasOrd, deEscucha, [](const auto& d) { return _ordenDe(d.id(), d.data()); });
    ordenarOrdenes(listaOrdenes);
}

void Nube::_alEventosOperador(const QuerySnapshot& s, bool deEscucha) {
    listaEventosOperador = leerConLecturas(s, g_lecturasEv, deEscucha, [](const auto& d) { return _eventoDe(d.data()); });
    ordenarEventosOperador(listaEventosOperador);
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

docstore::ListenerRegistration Nube::accesosStream(QObject* contexto,
                                                   std::function<void(const docstore::QuerySnapshot&)> alRecibir,
                                                   std::function<void(const docstore::Status&)> alFallar) {
    return col(QStringLiteral("accesos"))
        .orderBy(QStringLiteral("fechaHora"), true)
        .limit(100)
        .addSnapshotListener(contexto, std::move(alRecibir), std::move(alFallar));
}
