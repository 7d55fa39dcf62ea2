// The one-shot load of a company and the live listeners that keep every list current.
#include "core/lecturas.h"
#include "core/nube_interno.h"
#include "core/sesion.h"

#include <QEvent>
#include <QPointer>
#include <chrono>
#include <cstdint>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

using docstore::QuerySnapshot;

namespace {
using namespace lecturas;
// The seeding of an empty user list waits this long for each write.
constexpr std::chrono::milliseconds kLimiteSiembra{10'000};

// Each list's order: its key and how two keys compare (core/indices.h, which the indexes share).
template <class T>
const auto claveDe = [](const T& r) { return indices::Orden<T>::clave(r); };
template <class T>
const auto antesDe = [](const auto& a, const auto& b) { return indices::Orden<T>::antes(a, b); };
auto sinClave = [](const auto&) { return char(0); };

// The key a document of materials or moulds, and one of machines, was read with.
QString codigoLeido(const docstore::DocumentSnapshot& d) { return Nube::_texto(d.get(QStringLiteral("codigo"))); }
QString nombreLeido(const docstore::DocumentSnapshot& d) { return Nube::_texto(d.get(QStringLiteral("nombre"))); }

// Each collection's converter and list key, shared by the load's records made ahead and the
// lists' own.
const auto leerMat = [](const auto& d) { return Nube::_matDe(d, d.id()); };
const auto leerMov = [](const auto& d) { return Nube::_movDe(d); };
const auto claveMov = claveDe<Movimiento>;
const auto leerProd = [](const auto& d) { return Nube::_prodDe(d, d.id()); };
const auto claveProd = claveDe<RegistroProduccion>;
const auto leerEd = [](const auto& d) { return Nube::_edicionDe(d); };
const auto claveEd = claveDe<EdicionTurno>;
const auto leerMol = [](const auto& d) { return Nube::_moldeDe(d, d.id()); };
const auto leerMaq = [](const auto& d) { return Nube::_maqDe(d, d.id()); };
const auto leerOrd = [](const auto& d) { return Nube::_ordenDe(d.id(), d); };
const auto claveOrd = claveDe<OrdenProduccion>;
const auto leerEv = [](const auto& d) { return Nube::_eventoDe(d); };
const auto claveEv = claveDe<EventoOperador>;
// The lists kept as delivered: in identifier order.
const auto nunca = [](char, char) { return false; };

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

// What each document of a collection of materials, moulds or machines was read with: all again
// from a snapshot that is not incremental, else by its changes. A document held as its version
// alone keeps the key noted when that version was read.
void recordar(const QString& coleccion, const QuerySnapshot& s, const Unidos* unidos,
              QString (*clave)(const docstore::DocumentSnapshot&)) {
    Unidos solo;
    if (!unidos) {
        solo.sumar(s);
        unidos = &solo;
    }
    if (!unidos->incremental || !Nube::_leidos.contains(coleccion)) {
        const QHash<QString, QString> antes = Nube::_leidos.value(coleccion);
        QHash<QString, QString> l;
        l.reserve(s.size());
        for (const auto& d : s) {
            const docstore::DocumentSnapshot* f = unidos->contenido(d);
            l.insert(d.id(), f ? clave(*f) : antes.value(d.id()));
        }
        Nube::_leidos.insert(coleccion, std::move(l));
        return;
    }
    auto& l = Nube::_leidos[coleccion];
    for (auto it = unidos->cambios.cbegin(); it != unidos->cambios.cend(); ++it) {
        if (!it.value()) l.remove(it.key());
        else if (it.value()->hasData()) l.insert(it.key(), clave(*it.value()));
    }
}

// The content of the documents a list's handling could not find (records changed in place whose
// document the listener holds as its version alone), read again; then the records are read from
// it, as from a snapshot, and the screens are told.
template <class T, class K>
void releer(const char* nombre, Lecturas<T, K>& c, void (*aplicar)(const QuerySnapshot&, const Unidos*)) {
    if (c.pedir.empty() || !c.ultima) return;
    QList<docstore::DocumentSnapshot> docs(c.pedir.begin(), c.pedir.end());
    c.pedir.clear();
    auto lectura = Nube::col(QString::fromLatin1(nombre)).getAgain(std::move(docs));
    // No reference to the database is kept across the wait.
    [](QCoro::Task<docstore::Result<QList<docstore::DocumentSnapshot>>> t, Lecturas<T, K>& c, std::uint64_t gen,
       void (*aplicar)(const QuerySnapshot&, const Unidos*)) -> QCoro::Task<> {
        const auto r = co_await t;
        if (!r.ok() || gen != c.generacion || !c.ultima || !Nube::_escuchando) co_return;
        // Only the versions the list still holds: a later one came with its content.
        Unidos u;
        for (const docstore::DocumentSnapshot& d : *r) {
            auto e = c.buscar(d.id());
            if (e != c.porId.end() && e->doc.id() == d.id() && e->doc.sameVersion(d)) u.cambios.insert(d.id(), d);
        }
        if (u.cambios.isEmpty()) co_return;
        const QuerySnapshot s = *c.ultima;
        aplicar(s, &u);
        Nube::_llamarAlCambiar();
    }(std::move(lectura), c, c.generacion, aplicar);
}

template <class T, class N>
ConFotos<T, N> fotosPor(N nombre, bool conservar) {
    return ConFotos<T, N>{nombre, conservar, std::nullopt};
}
const auto codigoDe = [](const auto& r) { return r.codigo; };
const auto nombreDe = [](const auto& r) { return r.nombre; };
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

void Nube::_alMateriales(const QuerySnapshot& s, bool conservarFotos, const Unidos* unidos) {
    manejarOrdenada(materiales, s, g_lecturasMat, conservarFotos, leerMat, sinClave, nunca, unidos,
                    fotosPor<MaterialAlmacen>(codigoDe, conservarFotos));
    recordar(QStringLiteral("materiales"), s, unidos, codigoLeido);
    releer("materiales", g_lecturasMat, [](const QuerySnapshot& q, const Unidos* u) { _alMateriales(q, true, u); });
}

void Nube::_alMovimientos(const QuerySnapshot& s, bool deEscucha, const Unidos* unidos) {
    manejarOrdenada(movimientos, s, g_lecturasMov, deEscucha, leerMov, claveMov, antesDe<Movimiento>, unidos);
    releer("movimientos", g_lecturasMov, [](const QuerySnapshot& q, const Unidos* u) { _alMovimientos(q, true, u); });
}

void Nube::_alProduccion(const QuerySnapshot& s, bool deEscucha, const Unidos* unidos) {
    manejarOrdenada(produccion, s, g_lecturasProd, deEscucha, leerProd, claveProd, antesDe<RegistroProduccion>, unidos);
    releer("produccion", g_lecturasProd, [](const QuerySnapshot& q, const Unidos* u) { _alProduccion(q, true, u); });
}

void Nube::_alEdiciones(const QuerySnapshot& s, bool deEscucha, const Unidos* unidos) {
    manejarOrdenada(edicionesTurnos, s, g_lecturasEd, deEscucha, leerEd, claveEd, antesDe<EdicionTurno>, unidos);
    releer("edicionesProduccion", g_lecturasEd, [](const QuerySnapshot& q, const Unidos* u) { _alEdiciones(q, true, u); });
}

void Nube::_alMoldes(const QuerySnapshot& s, bool conservarFotos, const Unidos* unidos) {
    manejarOrdenada(listaMoldes, s, g_lecturasMol, conservarFotos, leerMol, sinClave, nunca, unidos,
                    fotosPor<Molde>(codigoDe, conservarFotos));
    recordar(QStringLiteral("moldes"), s, unidos, codigoLeido);
    releer("moldes", g_lecturasMol, [](const QuerySnapshot& q, const Unidos* u) { _alMoldes(q, true, u); });
}

void Nube::_alMaquinas(const QuerySnapshot& s, bool conservarFotos, const Unidos* unidos) {
    manejarOrdenada(listaMaquinas, s, g_lecturasMaq, conservarFotos, leerMaq, sinClave, nunca, unidos,
                    fotosPor<Maquina>(nombreDe, conservarFotos));
    recordar(QStringLiteral("maquinas"), s, unidos, nombreLeido);
    releer("maquinas", g_lecturasMaq, [](const QuerySnapshot& q, const Unidos* u) { _alMaquinas(q, true, u); });
}

void Nube::_alOrdenes(const QuerySnapshot& s, bool deEscucha, const Unidos* unidos) {
    manejarOrdenada(listaOrdenes, s, g_lecturasOrd, deEscucha, leerOrd, claveOrd, antesDe<OrdenProduccion>, unidos);
    releer("ordenes", g_lecturasOrd, [](const QuerySnapshot& q, const Unidos* u) { _alOrdenes(q, true, u); });
}

void Nube::_alEventosOperador(const QuerySnapshot& s, bool deEscucha, const Unidos* unidos) {
    manejarOrdenada(listaEventosOperador, s, g_lecturasEv, deEscucha, leerEv, claveEv, antesDe<EventoOperador>, unidos);
    releer("eventosOperador", g_lecturasEv, [](const QuerySnapshot& q, const Unidos* u) { _alEventosOperador(q, true, u); });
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

void Nube::_releerMateriales() {
    if (!_db) return;
    auto& c = g_lecturasMat;
    if (_escuchando && c.ultima && c.deEscucha) {
        // Listening: the records changed in place are read again from their documents, and a
        // list changed otherwise is made again from the last snapshot.
        const auto& cambiados = cambiadosEnSitio<MaterialAlmacen>();
        for (const auto& e : c.porId)
            if (cambiados.contains(e.rec.get())) c.pedir.push_back(e.doc);
        if (!c.pedir.empty()) {
            releer("materiales", c, [](const QuerySnapshot& q, const Unidos* u) { _alMateriales(q, true, u); });
            return;
        }
        const QuerySnapshot s = *c.ultima;
        const Unidos nada;
        _alMateriales(s, true, &nada);
        _llamarAlCambiar();
        return;
    }
    auto lectura = col(QStringLiteral("materiales")).get();
    // No reference to the database is kept across the wait.
    [](QCoro::Task<docstore::Result<docstore::QuerySnapshot>> t) -> QCoro::Task<> {
        const auto r = co_await t;
        if (!r.ok() || !_db) co_return;
        _alMateriales(*r);
        _llamarAlCambiar();
    }(std::move(lectura));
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
    // Listeners already open start again from these readings: the lists now hold their versions.
    if (_escuchando) {
        _cerrarSubs();
        _abrirSubs();
    }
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

namespace {
// The snapshots received and not yet handled, by subscription, in the subscriptions' order.
struct Pendiente {
    QString nombre;
    Nube::Manejar manejar = nullptr;
    std::optional<QuerySnapshot> ultimo;
    Unidos unidos;
    int cuantos = 0;
    bool recibida = false;  // a snapshot of this subscription was handled since it opened
};
std::vector<Pendiente> g_pendientes;
bool g_entregaPedida = false;
// The memory of what the load read has been handed back since the listeners opened.
bool g_memoriaDevuelta = false;

// Once every list holds its documents' versions alone (the listeners' first snapshots handled),
// the content the load read is gone; the allocator keeps such memory for later unless told, so
// it is handed back to the system, on a later turn, after the lists the snapshots replaced, and
// off this thread: handing back a few hundred MB takes tens of ms.
void devolverMemoria() {
#if defined(__GLIBC__)
    if (!QCoreApplication::instance()) return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QThreadPool::globalInstance()->start([] { malloc_trim(0); }); }, Qt::QueuedConnection);
#endif
}

class Entregas : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        g_entregaPedida = false;
        Nube::_entregarPendientes();
        return true;
    }
};

void pedirEntrega() {
    if (g_entregaPedida || !QCoreApplication::instance()) return;
    static QPointer<Entregas> receptor;
    if (!receptor) {
        receptor = new Entregas;
        receptor->setParent(QCoreApplication::instance());
    }
    g_entregaPedida = true;
    // Behind the snapshots already posted: a burst that piled up while this thread was busy is
    // handled as one.
    QCoreApplication::postEvent(receptor, new QEvent(QEvent::User), Qt::LowEventPriority);
}
}  // namespace

bool Nube::_primerasRecibidas() {
    if (!_escuchando || _fotosEnEspera) return false;
    return std::all_of(g_pendientes.begin(), g_pendientes.end(), [](const Pendiente& p) { return p.recibida; });
}

void Nube::_entregarPendientes() {
    bool alguno = false;
    // A handler may open or close subscriptions (a callback that signs out): each is taken out first.
    for (std::size_t i = 0; i < g_pendientes.size(); ++i) {
        if (!g_pendientes[i].ultimo) continue;
        Pendiente p = std::move(g_pendientes[i]);
        g_pendientes[i] = Pendiente{p.nombre, p.manejar, std::nullopt, {}, 0, true};
        alguno = true;
        if (p.manejar) p.manejar(*p.ultimo, p.cuantos > 1 ? &p.unidos : nullptr);
        else _recibirFotos(*p.ultimo, p.cuantos > 1 ? &p.unidos : nullptr);
    }
    if (!alguno) return;
    enLinea = true;
    if (!g_memoriaDevuelta && _primerasRecibidas()) {
        g_memoriaDevuelta = true;
        devolverMemoria();
    }
    _llamarAlCambiar();
}

docstore::ListenerRegistration Nube::_abrirSub(const QString& nombre, Manejar manejar, const QuerySnapshot& desde) {
    // The lists and the photos keep what they need of each document: the client holds their
    // collections as versions alone. The users' handler reads every document again.
    const bool versiones = nombre != QLatin1String("usuarios");
    std::size_t at = 0;
    while (at < g_pendientes.size() && g_pendientes[at].nombre != nombre) ++at;
    if (at == g_pendientes.size()) g_pendientes.push_back({nombre, manejar, std::nullopt, {}, 0});
    g_pendientes[at] = Pendiente{nombre, manejar, std::nullopt, {}, 0};
    return col(nombre).addSnapshotListener(
        nullptr, desde,
        [at](const QuerySnapshot& snap) {
            Pendiente& p = g_pendientes[at];
            p.ultimo = snap;
            p.unidos.sumar(snap);
            ++p.cuantos;
            pedirEntrega();
        },
        [](const docstore::Status&) {}, versiones ? docstore::Keep::versions : docstore::Keep::data);
}

void Nube::_abrirSubs() {
    _escuchando = true;
    g_memoriaDevuelta = false;
    struct Sub {
        const char* nombre;
        Manejar manejar;
    };
    const Sub subs[] = {
        {"materiales", [](const QuerySnapshot& q, const Unidos* u) { _alMateriales(q, true, u); }},
        {"movimientos", [](const QuerySnapshot& q, const Unidos* u) { _alMovimientos(q, true, u); }},
        {"produccion", [](const QuerySnapshot& q, const Unidos* u) { _alProduccion(q, true, u); }},
        {"edicionesProduccion", [](const QuerySnapshot& q, const Unidos* u) { _alEdiciones(q, true, u); }},
        {"moldes", [](const QuerySnapshot& q, const Unidos* u) { _alMoldes(q, true, u); }},
        {"maquinas", [](const QuerySnapshot& q, const Unidos* u) { _alMaquinas(q, true, u); }},
        {"ordenes", [](const QuerySnapshot& q, const Unidos* u) { _alOrdenes(q, true, u); }},
        {"eventosOperador", [](const QuerySnapshot& q, const Unidos* u) { _alEventosOperador(q, true, u); }},
        {"usuarios", [](const QuerySnapshot& q, const Unidos*) { _alUsuarios(q); }},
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
    // What they delivered and was not handled goes with them.
    for (auto& p : g_pendientes) p = Pendiente{p.nombre, p.manejar, std::nullopt, {}, 0};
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
