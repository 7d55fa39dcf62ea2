#pragma once
// The store's inside, for the store's own files and its tests: addressing, reading rules,
// converters, snapshot handlers, the photo queue and the listeners' state. Screens use core/nube.h.
#include "core/nube.h"

#include "docstore/docstore.h"

#include <QPointer>
#include <optional>
#include <vector>

namespace Nube {

// --- Addressing
docstore::CollectionReference col(const QString& nombre);
// Drops the outcome of a write: no error raised, no trace.
void _ignorar(const docstore::WriteResult& w);

// --- Reading rules
std::optional<std::int64_t> _numI(const docstore::Value& v);
std::optional<double> _numD(const docstore::Value& v);
QString _texto(const docstore::Value& v);
QString _texto(const docstore::Value& v, const QString& siFalta);
bool _flag(const docstore::Value& v);
// Unreadable gives the present moment (and counts in _fechasPorDefecto).
FechaHora _fecha(const docstore::Value& v);
inline quint64 _fechasPorDefecto = 0;

// --- Converters
docstore::Map _matMap(const MaterialAlmacen& m);
MaterialAlmacen _matDe(const docstore::Map& d);
docstore::Map _movMap(const Movimiento& m);
Movimiento _movDe(const docstore::Map& d);
docstore::Map _usuarioMap(const Usuario& u);
// The name falls back to the document's identifier.
Usuario _usuarioDe(const QString& id, const docstore::Map& d);
docstore::Map _maqMap(const Maquina& m);
Maquina _maqDe(const docstore::Map& d);
docstore::Map _moldeMap(const Molde& m);
Molde _moldeDe(const docstore::Map& d);
docstore::Map _ordenMap(const OrdenProduccion& o);
OrdenProduccion _ordenDe(const QString& id, const docstore::Map& d);
docstore::Map _prodMap(const RegistroProduccion& r);
RegistroProduccion _prodDe(const docstore::Map& d, const QString& id);
docstore::Map _edicionMap(const EdicionTurno& e);
EdicionTurno _edicionDe(const docstore::Map& d);
docstore::Map _eventoMap(const EventoOperador& e);
EventoOperador _eventoDe(const docstore::Map& d);

inline bool _escuchando = false;
bool hayAlCambiar();

// The access log's entry and the company settings from their documents.
Acceso _accesoDe(const docstore::DocumentSnapshot& d);
ConfigEmpresa _empresaDe(const docstore::DocumentSnapshot& d);

// Snapshot handlers (one per collection), also used by the load. A listener's snapshots
// (deEscucha) share unchanged documents, so what was read from them is remembered. The load
// brings materials, moulds and machines without photos; snapshots carry the photos over.
void _alMateriales(const docstore::QuerySnapshot& s, bool conservarFotos = true);
void _alMovimientos(const docstore::QuerySnapshot& s, bool deEscucha = true);
void _alProduccion(const docstore::QuerySnapshot& s, bool deEscucha = true);
void _alEdiciones(const docstore::QuerySnapshot& s);
void _alMoldes(const docstore::QuerySnapshot& s, bool conservarFotos = true);
void _alMaquinas(const docstore::QuerySnapshot& s, bool conservarFotos = true);
void _alOrdenes(const docstore::QuerySnapshot& s, bool deEscucha = true);
void _alEventosOperador(const docstore::QuerySnapshot& s, bool deEscucha = true);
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
void _adjuntarFotos(const QList<docstore::DocumentSnapshot>& docs);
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

inline std::shared_ptr<docstore::Database> _db;
inline std::vector<docstore::ListenerRegistration> _subs;
inline std::function<void()> _alCambiar;
inline const QObject* _duenoId = nullptr;
inline QPointer<QObject> _dueno;
inline bool _hayAlCambiar = false;

}  // namespace Nube
