#pragma once
// The store: the one way from the screens to the document database. A class of static
// members, never instantiated. Every path lies under empresas/<empresaActual>.
#include "core/listas.h"

#include "docstore/docstore.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Nube {
public:
    Nube() = delete;

    // Company identifier, root of every document path; "" until one is stored.
    static inline QString empresaActual;
    // The cloud has been reached: gated writes are sent only while it holds.
    static inline bool enLinea = false;
    // Description of the last failed load.
    static inline QString errorCarga;

    // Called when a first run stores the company, before anything reads it: the app's entry
    // uses it to reopen the database with that company's local copy.
    static inline std::function<void(const QString& empresa)> alElegirEmpresa;
    // The database client; the app's entry gives the engine's, tests a memory one.
    static void usarBaseDatos(std::shared_ptr<docstore::Database> db);
    static const std::shared_ptr<docstore::Database>& baseDatos();
    // Writes of this computer waiting to reach the shared server (0 when none, or without a database).
    static int escriturasPendientes();
    // fn runs with the new count whenever it changes, until pantalla is gone.
    static void alCambiarPendientes(QObject* pantalla, std::function<void(int)> fn);

    // --- Addressing
    static docstore::CollectionReference col(const QString& nombre);
    // Trimmed, every "/" replaced by "-".
    static QString _idSeguro(const QString& texto);
    // Drops the outcome of a write: no error raised, no trace.
    static void _ignorar(const docstore::WriteResult& w);

    // --- Reading rules
    static std::optional<std::int64_t> _numI(const docstore::Value& v);
    static std::optional<double> _numD(const docstore::Value& v);
    static QString _texto(const docstore::Value& v);
    static QString _texto(const docstore::Value& v, const QString& siFalta);
    static bool _flag(const docstore::Value& v);
    // Unreadable gives the present moment (and counts in _fechasPorDefecto).
    static FechaHora _fecha(const docstore::Value& v);
    static inline quint64 _fechasPorDefecto = 0;

    // --- Converters
    static docstore::Map _matMap(const MaterialAlmacen& m);
    static MaterialAlmacen _matDe(const docstore::Map& d);
    static docstore::Map _movMap(const Movimiento& m);
    static Movimiento _movDe(const docstore::Map& d);
    static docstore::Map _usuarioMap(const Usuario& u);
    // The name falls back to the document's identifier.
    static Usuario _usuarioDe(const QString& id, const docstore::Map& d);
    static docstore::Map _maqMap(const Maquina& m);
    static Maquina _maqDe(const docstore::Map& d);
    static docstore::Map _moldeMap(const Molde& m);
    static Molde _moldeDe(const docstore::Map& d);
    static docstore::Map _ordenMap(const OrdenProduccion& o);
    static OrdenProduccion _ordenDe(const QString& id, const docstore::Map& d);
    static docstore::Map _prodMap(const RegistroProduccion& r);
    static RegistroProduccion _prodDe(const docstore::Map& d, const QString& id);
    static docstore::Map _edicionMap(const EdicionTurno& e);
    static EdicionTurno _edicionDe(const docstore::Map& d);
    static docstore::Map _eventoMap(const EventoOperador& e);
    static EventoOperador _eventoDe(const docstore::Map& d);

    // --- Ordinary saves and deletes: gated, not awaited, failures dropped.
    static void guardarMaterial(const MaterialAlmacen& m);
    static void borrarSoloMaterial(const QString& codigo);
    // The material, its photo slots and its movements; callers do not wait.
    static QCoro::Task<> borrarMaterial(QString codigo);
    static void guardarMovimiento(const Movimiento& m);
    static void guardarMaquina(const Maquina& m);
    static void borrarSoloMaquina(const QString& nombre);
    static void borrarMaquina(const QString& nombre);
    static void guardarMolde(const Molde& m);
    static void borrarMolde(const QString& codigo);
    static void guardarOrden(const OrdenProduccion& o);
    static void guardarEventoOperador(const EventoOperador& e);
    static void guardarEventoMaquina(const QString& evento, const QString& maquina, const QString& motivo,
                                     const QString& orden, const QString& usuario, const QString& moldeDestino = {},
                                     double sobranteLb = 0.0, const QString& sobranteUbicacion = {});
    static void guardarUsuario(const Usuario& u);
    static void borrarUsuario(const QString& nombre);
    static void guardarAcceso(const QString& rol, const QString& usuario);
    static void guardarSolicitud(const QString& codigo, const QString& grado, const QString& material,
                                 const QString& proveedor, const QString& solicitadoPor);
    static void guardarEdicionTurno(const EdicionTurno& e);

    // --- One-shot load and live listeners
    static QCoro::Task<> cargarTodo();
    // The screen's callback becomes the one called after every snapshot (the latest caller
    // wins); the ten subscriptions open only when none are open. A callback whose screen
    // is gone is not called.
    static void escuchar(QObject* pantalla, std::function<void()> alCambiar);
    // The leaving screen's subscriptions close; when a newer screen registered meanwhile,
    // they open again at once for it.
    static void dejarDeEscuchar(QObject* pantalla);
    // The newest hundred access entries, newest first, live.
    static docstore::ListenerRegistration accesosStream(QObject* contexto,
                                                        std::function<void(const docstore::QuerySnapshot&)> alRecibir,
                                                        std::function<void(const docstore::Status&)> alFallar = {});

    static inline bool _escuchando = false;
    static bool hayAlCambiar();
    static std::size_t _numSubs() { return _subs.size(); }

    // Snapshot handlers (one per collection), also used by the load. A listener's snapshots
    // (deEscucha) share unchanged documents, so what was read from them is remembered. The load
    // brings materials, moulds and machines without photos; snapshots carry the photos over.
    static void _alMateriales(const docstore::QuerySnapshot& s, bool conservarFotos = true);
    static void _alMovimientos(const docstore::QuerySnapshot& s, bool deEscucha = true);
    static void _alProduccion(const docstore::QuerySnapshot& s, bool deEscucha = true);
    static void _alEdiciones(const docstore::QuerySnapshot& s);
    static void _alMoldes(const docstore::QuerySnapshot& s, bool conservarFotos = true);
    static void _alMaquinas(const docstore::QuerySnapshot& s, bool conservarFotos = true);
    static void _alOrdenes(const docstore::QuerySnapshot& s, bool deEscucha = true);
    static void _alEventosOperador(const docstore::QuerySnapshot& s, bool deEscucha = true);
    static void _alUsuarios(const docstore::QuerySnapshot& s);
    // Drops what the snapshot handlers remember of documents already read.
    static void _olvidarLecturas();

    // --- Photos
    struct FotoPendiente {
        QString codigo;
        ListaFotos fotos;
        QString tipo;
    };
    static inline bool _fotosRecibidas = false;
    static inline bool _cargandoFotos = false;
    // Insertion order kept; a new request for a key replaces the earlier one in place.
    static inline std::vector<std::pair<QString, FotoPendiente>> _fotosPendientes;
    static constexpr qsizetype kMaxBase64 = 950'000;

    static QString _idFoto(const QString& tipo, const QString& codigo, int indice);
    static void sincronizarFotos(const QString& tipo, const QString& codigo, const ListaFotos& fotos);
    static void borrarFotosDe(const QString& tipo, const QString& codigo);
    static void _recibirFotos(const QList<docstore::DocumentSnapshot>& docs);
    static void _adjuntarFotos(const QList<docstore::DocumentSnapshot>& docs);
    static void _aplicarFotosLocal(const QString& tipo, const QString& codigo, const ListaFotos& fotos);
    static QCoro::Task<> _cargarFotosEnFondo();

    // --- Verified production saves
    static constexpr std::int64_t kLimiteEscrituraMs = 10'000;
    static constexpr std::int64_t kVentanaLecturaMs = 10'000;
    static constexpr std::int64_t kPausaLecturaMs = 600;
    // True when the record's document is on the server with the record's values. The
    // record's docId holds the target's identifier from the start, whatever the outcome.
    static QCoro::Task<bool> guardarProduccionVerificado(std::shared_ptr<RegistroProduccion> r);
    static QCoro::Task<bool> actualizarProduccionVerificado(std::shared_ptr<RegistroProduccion> r);
    // The eleven compared keys of a stored production document against the record.
    static bool _coincideProduccion(const docstore::Map& d, const RegistroProduccion& r);

    // Back to the state at start (tests): no listeners, no callback, gate closed, no photos.
    static void _reiniciar();

private:
    static void _llamarAlCambiar();
    static void _abrirSubs();
    static void _cerrarSubs();

    static inline std::shared_ptr<docstore::Database> _db;
    static inline std::vector<docstore::ListenerRegistration> _subs;
    static inline std::function<void()> _alCambiar;
    static inline const QObject* _duenoId = nullptr;
    static inline QPointer<QObject> _dueno;
    static inline bool _hayAlCambiar = false;
};
