// The one-shot load of a company and the live listeners that keep every list current.
#include "core/lecturas.h"
#include "core/nube_interno.h"
#include "core/sesion.h"

#include <chrono>
#include <cstdint>

using docstore::QuerySnapshot;

namespace {
using namespace lecturas;
// The seeding of an empty user list waits this long for each write.
constexpr std::chrono::milliseconds kLimiteSiembra{10'000};

// Newest first by a date-time; text compared code unit by code unit, greatest first.
auto usDe(const FechaHora& f) { return f.usDesdeEpoch(); }
bool mayor(std::int64_t a, std::int64_t b) { return a > b; }
bool mayorTexto(const QString& a, const QString& b) {
    return QStringView(a).compare(QStringView(b), Qt::CaseSensitive) > 0;
}
auto sinClave = [](const auto&) { return char(0); };

// The key a document of materials or moulds, and one of machines, was read with.
QString codigoLeido(const docstore::DocumentSnapshot& d) { return Nube::_texto(d.get(QStringLiteral("codigo"))); }
QString nombreLeido(const docstore::DocumentSnapshot& d) { return Nube::_texto(d.get(QStringLiteral("nombre"))); }

// Each collection's converter and list key, shared by the load's records made ahead and the
// lists' own.
const auto leerMat = [](const auto& d) { return Nube::_matDe(d, d.id()); };
const auto leerMov = [](const auto& d) { return Nube::_movDe(d); };
const auto claveMov = [](const Movimiento& m) { return usDe(m.fechaHora); };
const auto leerProd = [](const auto& d) { return Nube::_prodDe(d, d.id()); };
const auto claveProd = [](const RegistroProduccion& r) { return usDe(r.fechaHora); };
const auto leerEd = [](const auto& d) { return Nube::_edicionDe(d); };
const auto claveEd = [](const EdicionTurno& e) { return usDe(e.editadoEn); };
const auto leerMol = [](const auto& d) { return Nube::_moldeDe(d, d.id()); };
const auto leerMaq = [](const auto& d) { return Nube::_maqDe(d, d.id()); };
const auto leerOrd = [](const auto& d) { return Nube::_ordenDe(d.id(), d); };
const auto claveOrd = [](const OrdenProduccion& o) { return o.fechaCreacion; };
const auto leerEv = [](const auto& d) { return Nube::_eventoDe(d); };
const auto claveEv = [](const EventoOperador& e) { return usDe(e.fechaHora); };

Lecturas<MaterialAlmacen> g_lecturasMat;
Lecturas<Movimiento, std::int64_t> g_lecturasMov;
Lecturas<RegistroProduccion, std::int64_t> g_lecturasProd;
Lecturas<EdicionTurno, std::int64_t> g_lecturasEd;
Lecturas<Molde> g_lecturasMol;
Lecturas<Maquina> g_lecturasMaq;
Lecturas<OrdenProduccion, QString> g_lecturasOrd;
Lecturas<EventoOperador, std::int64_t> g_lecturasEv;
Lecturas<Usuario> g_lecturasUs;

// A one-time read of a collection whose records are made on the pool while the rest is read.
template <class T, class K, class Leer, class ClaveDe>
QCoro::Task<docstore::Result<QuerySnapshot>> leerAdelantando(const char* nombre, Lecturas<T, K>& c, Leer leer, ClaveDe claveDe) {
    auto a = std::make_shared<Adelanto<T, K>>();
    c.adelanto = a;
    return Nube::col(QString::fromLatin1(nombre)).get(docstore::Source::Default, [a, leer, claveDe](std::vector<docstore::DocumentSnapshot> run) {
        Adelanto<T, K>::recibir(a, std::move(run), leer, claveDe);
    });
}

// Materials, moulds and machines: a new record takes the photos of the record it replaces
// (by code or name); a kept record keeps its own.
template <class T, class Nombre>
void conFotos(QList<std::shared_ptr<T>>& lista, QList<std::shared_ptr<T>> nueva, bool conservar, Nombre nombre) {
    QHash<QString, ListaFotos> fotos;
    if (conservar)
        for (const auto& m : lista) fotos.insert(nombre(*m), m->fotos);
    for (auto& m : nueva) {
        auto it = fotos.constFind(nombre(*m));
        if (it != fotos.constEnd()) m->fotos = *it;
    }
    soltarDespues(lista, std::move(nueva));
}
}  // namespace

void Nube::_olvidarLecturas() {
    g_lecturasMat.olvidar();
    g_lecturasMov.olvidar();
    g_lecturasProd.olvidar();
    g_lecturasEd.olvidar();
    g_lecturasMol.olvidar();
    g_lecturasMaq.olvidar();
    g_lecturasOrd.olvidar();
    g_lecturasEv.olvidar();
    g_lecturasUs.olvidar();
}

void Nube::_alMateriales(const QuerySnapshot& s, bool conservarFotos) {
    auto nueva = leerTodos(s, g_lecturasMat, conservarFotos, leerMat, sinClave);
    _recordarLeidos(QStringLiteral("materiales"), s, codigoLeido);
    conFotos(materiales, std::move(nueva), conservarFotos, [](const MaterialAlmacen& m) { return m.codigo; });
}

void Nube::_alMovimientos(const QuerySnapshot& s, bool deEscucha) {
    manejarOrdenada(movimientos, s, g_lecturasMov, deEscucha, leerMov, claveMov, mayor);
}

void Nube::_alProduccion(const QuerySnapshot& s, bool deEscucha) {
    manejarOrdenada(produccion, s, g_lecturasProd, deEscucha, leerProd, claveProd, mayor);
}

void Nube::_alEdiciones(const QuerySnapshot& s, bool deEscucha) {
    manejarOrdenada(edicionesTurnos, s, g_lecturasEd, deEscucha, leerEd, claveEd, mayor);
}

void Nube::_alMoldes(const QuerySnapshot& s, bool conservarFotos) {
    auto nueva = leerTodos(s, g_lecturasMol, conservarFotos, leerMol, sinClave);
    _recordarLeidos(QStringLiteral("moldes"), s, codigoLeido);
    conFotos(listaMoldes, std::move(nueva), conservarFotos, [](const Molde& m) { return m.codigo; });
}

void Nube::_alMaquinas(const QuerySnapshot& s, bool conservarFotos) {
    auto nueva = leerTodos(s, g_lecturasMaq, conservarFotos, leerMaq, sinClave);
    _recordarLeidos(QStringLiteral("maquinas"), s, nombreLeido);
    conFotos(listaMaquinas, std::move(nueva), conservarFotos, [](const Maquina& m) { return m.nombre; });
}

void Nube::_alOrdenes(const QuerySnapshot& s, bool deEscucha) {
    manejarOrdenada(listaOrdenes, s, g_lecturasOrd, deEscucha, leerOrd, claveOrd, mayorTexto);
}

void Nube::_alEventosOperador(const QuerySnapshot& s, bool deEscucha) {
    manejarOrdenada(listaEventosOperador, s, g_lecturasEv, deEscucha, leerEv, claveEv, mayor);
}

void Nube::_alUsuarios(const QuerySnapshot& s) {
    if (s.empty()) {
        // The server itself holds no users: the list this client has is the company's.
        if (!s.metadata().fromCache) _usuariosLeidos();
        return;
    }
    soltarDespues(listaUsuarios, leerTodos(s, g_lecturasUs, true, [](const auto& d) { return _usuarioDe(d.id(), d); }, sinClave));
    _recordarLeidos(QStringLiteral("usuarios"), s, [](const docstore::DocumentSnapshot& d) {
        return _texto(d.get(QStringLiteral("nombre")), d.id());
    });
    _usuariosLeidos();
}

void Nube::_usuariosLeidos() {
    listaUsuariosLeida = true;
    Sesion::revisarConUsuarios();
}

QCoro::Task<> Nube::cargarTodo() {
    // The listeners start from these readings: nothing is read or made twice.
    _lecturasCarga.clear();
    auto guardar = [](const char* nombre, const QuerySnapshot& s) { _lecturasCarga[QString::fromLatin1(nombre)] = s; };
    auto fallar = [](const QString& texto) {
        errorCarga = texto;
        enLinea = false;
    };
    using Lectura = QCoro::Task<docstore::Result<QuerySnapshot>>;
    struct Paso {
        const char* nombre;
        Lectura (*leer)(const char*);
        void (*manejar)(const QuerySnapshot&);
        bool necesaria;
    };
    // The records of each collection are made while it is read; its list once it is all read.
    static constexpr Paso pasos[] = {
        {"materiales", [](const char* n) { return leerAdelantando(n, g_lecturasMat, leerMat, sinClave); },
         [](const QuerySnapshot& s) { _alMateriales(s, false); }, true},
        {"movimientos", [](const char* n) { return leerAdelantando(n, g_lecturasMov, leerMov, claveMov); },
         [](const QuerySnapshot& s) { _alMovimientos(s, false); }, true},
        {"produccion", [](const char* n) { return leerAdelantando(n, g_lecturasProd, leerProd, claveProd); },
         [](const QuerySnapshot& s) { _alProduccion(s, false); }, true},
        // The edits have a guard of their own: without them the load goes on.
        {"edicionesProduccion", [](const char* n) { return leerAdelantando(n, g_lecturasEd, leerEd, claveEd); },
         [](const QuerySnapshot& s) { _alEdiciones(s, false); }, false},
        {"moldes", [](const char* n) { return leerAdelantando(n, g_lecturasMol, leerMol, sinClave); },
         [](const QuerySnapshot& s) { _alMoldes(s, false); }, true},
        {"maquinas", [](const char* n) { return leerAdelantando(n, g_lecturasMaq, leerMaq, sinClave); },
         [](const QuerySnapshot& s) { _alMaquinas(s, false); }, true},
        {"ordenes", [](const char* n) { return leerAdelantando(n, g_lecturasOrd, leerOrd, claveOrd); },
         [](const QuerySnapshot& s) { _alOrdenes(s, false); }, true},
        {"eventosOperador", [](const char* n) { return leerAdelantando(n, g_lecturasEv, leerEv, claveEv); },
         [](const QuerySnapshot& s) { _alEventosOperador(s, false); }, true},
    };

    // Read through a function: the collection's reference (which holds the client) is gone before
    // the wait, so a load left waiting does not keep a client the app let go of.
    const auto leer = [](const QString& nombre) { return col(nombre).get(); };
    auto usuarios = co_await leer(QStringLiteral("usuarios"));
    if (!usuarios.ok()) co_return fallar(usuarios.status().message());
    // Each collection is asked for before the records of the one before it are made: the
    // database reads the next while this thread makes records.
    auto siguiente = pasos[0].leer(pasos[0].nombre);
    if (!usuarios->empty()) {
        _alUsuarios(*usuarios);
        guardar("usuarios", *usuarios);
    } else if (!usuarios->metadata().fromCache) {
        // Seed only when the server itself said the collection is empty: a local copy may
        // simply not know the company's users yet.
        const ListaUsuarios semilla = listaUsuarios;
        for (const auto& u : semilla) {
            const auto w = col(QStringLiteral("usuarios")).document(_idSeguro(u->nombre)).set(_usuarioMap(*u));
            const docstore::Status s = co_await w.wait(kLimiteSiembra);
            if (!s.ok()) co_return fallar(s.message());
            _leidos[QStringLiteral("usuarios")].insert(_idSeguro(u->nombre), u->nombre);
        }
        _usuariosLeidos();
    }

    for (std::size_t i = 0; i < std::size(pasos); ++i) {
        auto r = co_await siguiente;
        if (i + 1 < std::size(pasos)) siguiente = pasos[i + 1].leer(pasos[i + 1].nombre);
        if (!r.ok()) {
            if (pasos[i].necesaria) co_return fallar(r.status().message());
            continue;
        }
        pasos[i].manejar(*r);
        guardar(pasos[i].nombre, *r);
    }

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

docstore::ListenerRegistration Nube::_abrirSub(const QString& nombre, void (*manejar)(const QuerySnapshot&),
                                               const QuerySnapshot& desde) {
    return col(nombre).addSnapshotListener(
        nullptr, desde,
        [manejar](const QuerySnapshot& snap) {
            if (manejar) manejar(snap);
            else _recibirFotos(snap.documents());
            enLinea = true;
            _llamarAlCambiar();
        },
        [](const docstore::Status&) {});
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
        const QString nombre = QString::fromLatin1(s.nombre);
        if (!s.manejar && _cargandoFotos) {
            // The background photo read is on its way: the photos listener starts from it when it
            // arrives, rather than reading every photo a second time.
            _subs.emplace_back();
            _fotosEnEspera = true;
            continue;
        }
        auto lectura = _lecturasCarga.extract(nombre);
        _subs.push_back(_abrirSub(nombre, s.manejar, lectura ? lectura.mapped() : QuerySnapshot()));
    }
    _lecturasCarga.clear();
}

void Nube::_cerrarSubs() {
    for (auto& s : _subs) s.remove();
    _subs.clear();
    _fotosEnEspera = false;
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
