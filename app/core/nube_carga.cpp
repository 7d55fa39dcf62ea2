// The one-shot load of a company and the live listeners that keep every list current.
#include "core/nube.h"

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
}  // namespace

void Nube::_alMateriales(const QuerySnapshot& s) {
    QHash<QString, ListaFotos> fotos;
    for (const auto& m : materiales) fotos.insert(m->codigo, m->fotos);
    materiales = leerTodos<MaterialAlmacen>(s, [](const auto& d) { return _matDe(d.data()); });
    for (auto& m : materiales) {
        auto it = fotos.constFind(m->codigo);
        if (it != fotos.constEnd()) m->fotos = *it;
    }
}

void Nube::_alMovimientos(const QuerySnapshot& s) {
    movimientos = leerTodos<Movimiento>(s, [](const auto& d) { return _movDe(d.data()); });
    ordenarMovimientos(movimientos);
}

void Nube::_alProduccion(const QuerySnapshot& s) {
    produccion = leerTodos<RegistroProduccion>(s, [](const auto& d) { return _prodDe(d.data(), d.id()); });
    ordenarProduccion(produccion);
}

void Nube::_alEdiciones(const QuerySnapshot& s) {
    edicionesTurnos = leerTodos<EdicionTurno>(s, [](const auto& d) { return _edicionDe(d.data()); });
    ordenarEdiciones(edicionesTurnos);
}

void Nube::_alMoldes(const QuerySnapshot& s) {
    QHash<QString, ListaFotos> fotos;
    for (const auto& m : listaMoldes) fotos.insert(m->codigo, m->fotos);
    listaMoldes = leerTodos<Molde>(s, [](const auto& d) { return _moldeDe(d.data()); });
    for (auto& m : listaMoldes) {
        auto it = fotos.constFind(m->codigo);
        if (it != fotos.constEnd()) m->fotos = *it;
    }
}

void Nube::_alMaquinas(const QuerySnapshot& s) {
    QHash<QString, ListaFotos> fotos;
    for (const auto& m : listaMaquinas) fotos.insert(m->nombre, m->fotos);
    listaMaquinas = leerTodos<Maquina>(s, [](const auto& d) { return _maqDe(d.data()); });
    for (auto& m : listaMaquinas) {
        auto it = fotos.constFind(m->nombre);
        if (it != fotos.constEnd()) m->fotos = *it;
    }
}

void Nube::_alOrdenes(const QuerySnapshot& s) {
    listaOrdenes = leerTodos<OrdenProduccion>(s, [](const auto& d) { return _ordenDe(d.id(), d.data()); });
    ordenarOrdenes(listaOrdenes);
}

void Nube::_alEventosOperador(const QuerySnapshot& s) {
    listaEventosOperador = leerTodos<EventoOperador>(s, [](const auto& d) { return _eventoDe(d.data()); });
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
    _alMateriales(*mats);

    auto movs = co_await leer("movimientos");
    if (!movs.ok()) co_return fallar(movs.status().message());
    _alMovimientos(*movs);

    auto prod = co_await leer("produccion");
    if (!prod.ok()) co_return fallar(prod.status().message());
    _alProduccion(*prod);

    // The edits have a guard of their own: without them the load goes on.
    auto ed = co_await leer("edicionesProduccion");
    if (ed.ok()) _alEdiciones(*ed);

    auto moldes = co_await leer("moldes");
    if (!moldes.ok()) co_return fallar(moldes.status().message());
    _alMoldes(*moldes);

    auto maqs = co_await leer("maquinas");
    if (!maqs.ok()) co_return fallar(maqs.status().message());
    _alMaquinas(*maqs);

    auto ords = co_await leer("ordenes");
    if (!ords.ok()) co_return fallar(ords.status().message());
    _alOrdenes(*ords);

    auto evs = co_await leer("eventosOperador");
    if (!evs.ok()) co_return fallar(evs.status().message());
    _alEventosOperador(*evs);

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
        {"materiales", &_alMateriales},   {"movimientos", &_alMovimientos},
        {"produccion", &_alProduccion},   {"edicionesProduccion", &_alEdiciones},
        {"moldes", &_alMoldes},           {"maquinas", &_alMaquinas},
        {"ordenes", &_alOrdenes},         {"eventosOperador", &_alEventosOperador},
        {"usuarios", &_alUsuarios},       {"fotos", nullptr},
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
