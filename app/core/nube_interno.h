#pragma once
// The store's inside, for the store's own files and its tests: addressing, reading rules,
// converters, snapshot handlers, the photo queue and the listeners' state. Screens use core/nube.h.
#include "core/nube.h"

#include "docstore/docstore.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace lecturas {
struct Unidos;
}

namespace Nube {

// --- Addressing
docstore::CollectionReference col(const QString& nombre);
// Drops the outcome of a write: no error raised, no trace.
void _ignorar(const docstore::WriteResult& w);
// The write gate: the cloud has been reached, and no session waits for the user list to confirm it.
bool _puertaAbierta();

// --- Documents whose identifier another client may choose (materials, machines, moulds, users).
// For each collection, what the last reading held: document identifier -> key (code or name) as
// read, kept up to date by this client's own saves and deletes.
inline QHash<QString, QHash<QString, QString>> _leidos;
// Notes the documents of a snapshot of that collection; clave gives a document's key.
void _recordarLeidos(const QString& coleccion, const docstore::QuerySnapshot& s,
                     QString (*clave)(const docstore::DocumentSnapshot&));
// Where a record is saved: the document it was read from while its key is still the one read
// there, else the document named by _idSeguro of its key (a record made here, or renamed).
QString _docParaGuardar(const QString& coleccion, const QString& docId, const QString& clave);
// What a delete by key removes: every document read with that key; without one, the document
// named by _idSeguro of the key, unless that one is known to hold another key.
QStringList _docsParaBorrar(const QString& coleccion, const QString& clave);
// A save of a record whose document another client may name (gated), and notes what this client
// wrote. datos: the whole document now. antes: the document as the record was read (only the
// keys that differ from it are sent; none: every key). nuevo: a record made here, created whole.
// claveAntes: its key when read (another one moves it); requisito: what the old document must
// still hold for a move.
struct Guardado {
    QString coleccion, docId, clave, claveAntes;
    docstore::Map datos;
    std::optional<docstore::Map> antes;
    bool nuevo = false;
    docstore::Map requisito;
};
void _guardarRegistro(const Guardado& g);
// Deletes those documents (gated) and notes what this client wrote.
void _borrarDe(const QString& coleccion, const QString& clave);
// The keys whose values differ between two documents of one layout, in key order.
QStringList _clavesCambiadas(const docstore::Map& antes, const docstore::Map& despues);

// --- Writes the server refuses
// A batch's name: what it did (stock, campos, codigo), to which collection and under which key.
QString _etiqueta(const QString& accion, const QString& coleccion, const QString& clave);
// What the user is told of a refused write, in the language in force ("" for a write of no name).
QString _textoRechazo(const QString& etiqueta, docstore::Code codigo);
// Whether a write's failure is the server's refusal of it (nothing of it applied, ever).
bool _rechazada(const docstore::Status& s);
// Told to the user on the next turn, once for every distinct text of that turn.
void _avisarRechazo(const docstore::RefusedWrite& r);
// The materials as the database holds them now, in place of those listed (a move or a stock
// change that was refused leaves nothing of itself shown).
void _releerMateriales();
// The company's users have been read (or the server holds none): the list is theirs, and a
// session waiting for it stands or closes.
void _usuariosLeidos();

// --- Reading rules
std::optional<std::int64_t> _numI(const docstore::Value& v);
std::optional<double> _numD(const docstore::Value& v);
QString _texto(const docstore::Value& v);
QString _texto(const docstore::Value& v, const QString& siFalta);
// The same from a value about to go: a text is moved out of it.
QString _texto(docstore::Value&& v);
QString _texto(docstore::Value&& v, const QString& siFalta);
bool _flag(const docstore::Value& v);
// Unreadable gives the present moment (and counts in _fechasPorDefecto, per thread: the
// load reads large collections on several).
FechaHora _fecha(const docstore::Value& v);
inline thread_local quint64 _fechasPorDefecto = 0;

// --- Converters
// What a reader reads: a document as the database gives it (its values read in place) or a map.
class Fuente {
public:
    Fuente(const docstore::Map& m) : m_(&m) {}
    Fuente(const docstore::DocumentSnapshot& d) : d_(&d) {}
    // Null when absent.
    docstore::Value valor(const QString& clave) const;
    // The document read from, or null for a map.
    const docstore::DocumentSnapshot* documento() const { return d_; }

private:
    const docstore::Map* m_ = nullptr;
    const docstore::DocumentSnapshot* d_ = nullptr;
};
docstore::Map _matMap(const MaterialAlmacen& m);
// id: the document's identifier, kept as the record's docId.
MaterialAlmacen _matDe(const Fuente& d, const QString& id = {});
docstore::Map _movMap(const Movimiento& m);
Movimiento _movDe(const Fuente& d);
docstore::Map _usuarioMap(const Usuario& u);
// The name falls back to the document's identifier, which the record keeps as its docId.
Usuario _usuarioDe(const QString& id, const Fuente& d);
docstore::Map _maqMap(const Maquina& m);
Maquina _maqDe(const Fuente& d, const QString& id = {});
docstore::Map _moldeMap(const Molde& m);
Molde _moldeDe(const Fuente& d, const QString& id = {});
docstore::Map _ordenMap(const OrdenProduccion& o);
OrdenProduccion _ordenDe(const QString& id, const Fuente& d);
docstore::Map _prodMap(const RegistroProduccion& r);
RegistroProduccion _prodDe(const Fuente& d, const QString& id);
docstore::Map _edicionMap(const EdicionTurno& e);
EdicionTurno _edicionDe(const Fuente& d);
docstore::Map _eventoMap(const EventoOperador& e);
EventoOperador _eventoDe(const Fuente& d);

inline bool _escuchando = false;
bool hayAlCambiar();

// The access log's entry and the company settings from their documents.
Acceso _accesoDe(const docstore::DocumentSnapshot& d);
ConfigEmpresa _empresaDe(const docstore::DocumentSnapshot& d);

// Snapshot handlers (one per collection), also used by the load. What was read from each
// document is remembered with its version, so a listener's snapshot (deEscucha) keeps the record
// of every document it left alone (unless marcarCambiado said it was changed in place), and one
// that follows the snapshot handled before changes only the records of what it changed. The
// load brings materials, moulds and machines without photos; snapshots carry the photos over.
// unidos: the changes of a burst of snapshots taken as one, the last of which is s.
using Unidos = lecturas::Unidos;
void _alMateriales(const docstore::QuerySnapshot& s, bool conservarFotos = true, const Unidos* unidos = nullptr);
void _alMovimientos(const docstore::QuerySnapshot& s, bool deEscucha = true, const Unidos* unidos = nullptr);
void _alProduccion(const docstore::QuerySnapshot& s, bool deEscucha = true, const Unidos* unidos = nullptr);
void _alEdiciones(const docstore::QuerySnapshot& s, bool deEscucha = true, const Unidos* unidos = nullptr);
void _alMoldes(const docstore::QuerySnapshot& s, bool conservarFotos = true, const Unidos* unidos = nullptr);
void _alMaquinas(const docstore::QuerySnapshot& s, bool conservarFotos = true, const Unidos* unidos = nullptr);
void _alOrdenes(const docstore::QuerySnapshot& s, bool deEscucha = true, const Unidos* unidos = nullptr);
void _alEventosOperador(const docstore::QuerySnapshot& s, bool deEscucha = true, const Unidos* unidos = nullptr);
void _alUsuarios(const docstore::QuerySnapshot& s);
// Drops what the snapshot handlers remember of documents already read.
void _olvidarLecturas();

// --- Photos
struct FotoPendiente {
    QString codigo;
    ListaFotos fotos;
    QString tipo;
};
inline bool _fotosRecibidas = false;
inline bool _cargandoFotos = false;
// Insertion order kept; a new request for a key replaces the earlier one in place.
inline std::vector<std::pair<QString, FotoPendiente>> _fotosPendientes;

QString _idFoto(const QString& tipo, const QString& codigo, int indice);
void _recibirFotos(const QList<docstore::DocumentSnapshot>& docs);
// The photos listener's snapshot (the last of a burst, unidos): the listener keeps versions, and
// each slot's photo is made when its content comes.
void _recibirFotos(const docstore::QuerySnapshot& s, const Unidos* unidos);
// The first photos have come: the user's requests made meanwhile are applied and written.
void _fotosLlegadas();
// The photos of the slots given (documents with their content, or versions whose photo was
// made before) attached to their records.
void _adjuntarFotos(const QList<docstore::DocumentSnapshot>& docs);
// Whether a slot's text decodes as standard Base64 (checked without decoding it).
bool _base64Valido(const QByteArray& b64);
void _aplicarFotosLocal(const QString& tipo, const QString& codigo, const ListaFotos& fotos);
QCoro::Task<> _cargarFotosEnFondo();

// --- Verified production saves
inline constexpr std::int64_t kLimiteEscrituraMs = 10'000;
inline constexpr std::int64_t kVentanaLecturaMs = 10'000;
inline constexpr std::int64_t kPausaLecturaMs = 600;
// The eleven compared keys of a stored production document against the record.
bool _coincideProduccion(const docstore::Map& d, const RegistroProduccion& r);

// --- The listeners' state
void _llamarAlCambiar();
void _abrirSubs();
void _cerrarSubs();
// A subscription's handler: its snapshot, and the burst it ends when it ends one.
using Manejar = void (*)(const docstore::QuerySnapshot&, const Unidos*);
// One of the subscriptions, starting from a reading of its collection when given one. Its
// snapshots are handled on a later turn of the event loop, after the snapshots already on their
// way: a burst of them is handled as one, and the callback is called once for it.
docstore::ListenerRegistration _abrirSub(const QString& nombre, Manejar manejar, const docstore::QuerySnapshot& desde);
// The snapshots on their way are handled now.
void _entregarPendientes();
// The photos subscription waits for the background photo read to start from it.
inline bool _fotosEnEspera = false;

inline std::shared_ptr<docstore::Database> _db;
// What the last load read of each collection, for the listeners to start from.
inline std::map<QString, docstore::QuerySnapshot> _lecturasCarga;
inline std::vector<docstore::ListenerRegistration> _subs;
inline std::function<void()> _alCambiar;
inline const QObject* _duenoId = nullptr;
inline QPointer<QObject> _dueno;
inline bool _hayAlCambiar = false;

}  // namespace Nube
