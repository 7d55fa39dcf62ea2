// Addressing, the write gate and every ordinary save and delete.
#include "core/nube_interno.h"

#include "clock/clock.h"
#include "core/sesion.h"

#include <cmath>

using docstore::Map;
using docstore::Value;

namespace {
// Deletes per batch when a material's movements go: a cloud database caps a batch near this.
constexpr int kBorradosPorLote = 500;
}  // namespace

Nube::Escucha::Escucha() = default;
Nube::Escucha::Escucha(docstore::ListenerRegistration r)
    : reg_(std::make_unique<docstore::ListenerRegistration>(std::move(r))) {}
// Moving hands over reg_ and leaves the source empty, so its cerrar() does nothing and its
// activa() is false.
Nube::Escucha::Escucha(Escucha&&) noexcept = default;
Nube::Escucha& Nube::Escucha::operator=(Escucha&&) noexcept = default;
Nube::Escucha::~Escucha() = default;
void Nube::Escucha::cerrar() {
    if (reg_) reg_->remove();
}
bool Nube::Escucha::activa() const { return reg_ && reg_->isActive(); }

void Nube::usarBaseDatos(std::shared_ptr<docstore::Database> db) { _db = std::move(db); }

const std::shared_ptr<docstore::Database>& Nube::baseDatos() { return _db; }

bool Nube::baseDeDatosLocal() { return _db && _db->backendName() == QLatin1String("sqlite"); }

int Nube::escriturasPendientes() { return _db ? _db->pendingWriteCount() : 0; }

void Nube::alCambiarPendientes(QObject* pantalla, std::function<void(int)> fn) {
    // With no database the callback is dropped, not kept for later, so usarBaseDatos has to come
    // first.
    if (_db) _db->onPendingWriteCountChanged(pantalla, std::move(fn));
}

docstore::CollectionReference Nube::col(const QString& nombre) {
    // Without a database the caller gets an empty reference. Otherwise the path is built from
    // empresaActual on each call: with "p1" there, "moldes" becomes "empresas/p1/moldes", and a
    // change of company redirects the very next call.
    if (!_db) return {};
    return _db->collection(QStringLiteral("empresas/") + empresaActual + QLatin1Char('/') + nombre);
}

QString Nube::_idSeguro(const QString& texto) {
    QString s = texto.trimmed();
    // A slash would split the document path, so it becomes a dash. Different keys can therefore
    // meet in one id: "A/1" and "A-1" both give "A-1", which _docsParaBorrar has to allow for.
    s.replace(QLatin1Char('/'), QLatin1Char('-'));
    return s;
}

void Nube::_ignorar(const docstore::WriteResult& w) {
    // The caller goes on without waiting and the empty handler drops the outcome, so a failed
    // write is not reported from here.
    w.onDone([](const docstore::Status&) {});
}

// Both conditions must hold. Saves that find the gate shut return silently, and nothing here keeps
// them for a later try.
bool Nube::_puertaAbierta() { return enLinea && !Sesion::porConfirmar; }

bool Nube::escriturasAbiertas() { return _puertaAbierta(); }

void Nube::_recordarLeidos(const QString& coleccion, const docstore::QuerySnapshot& s,
                           QString (*clave)(const docstore::DocumentSnapshot&)) {
    // Maps document id to record key. It replaces the collection's former map whole, so ids absent
    // from the new snapshot are forgotten.
    QHash<QString, QString> l;
    l.reserve(s.size());
    for (const auto& d : s) l.insert(d.id(), clave(d));
    _leidos.insert(coleccion, std::move(l));
}

QString Nube::_docParaGuardar(const QString& coleccion, const QString& docId, const QString& clave) {
    // The record's own docId counts only while _leidos still ties it to the same key. A record
    // read from "x7" with key "M-10" is saved back to "x7"; once its key is "M-11" it goes to
    // document "M-11", and "x7" is not overwritten.
    if (!docId.isEmpty()) {
        const auto l = _leidos.constFind(coleccion);
        if (l != _leidos.constEnd()) {
            const auto it = l->constFind(docId);
            if (it != l->constEnd() && *it == clave) return docId;
        }
    }
    return _idSeguro(clave);
}

QStringList Nube::_docsParaBorrar(const QString& coleccion, const QString& clave) {
    const QHash<QString, QString> l = _leidos.value(coleccion);
    QStringList ids;
    for (auto it = l.constBegin(); it != l.constEnd(); ++it)
        if (it.value() == clave) ids << it.key();
    // Several documents may carry the same key, and each of them has to go, or the record would
    // come back with the next reading.
    if (!ids.isEmpty()) {
        ids.sort();  // the same order every time
        return ids;
    }
    // Never read with that key: its own document, unless that one holds another record.
    const QString propio = _idSeguro(clave);
    // With "A/1" never read but "A-1" held by the record of that key, the derived id belongs to
    // the other record, so nothing is deleted.
    if (l.contains(propio)) return {};
    return {propio};
}

void Nube::_guardarEn(const QString& coleccion, const QString& id, const QString& clave, const docstore::Map& datos) {
    if (!_puertaAbierta()) return;
    _ignorar(col(coleccion).document(id).set(datos));
    // Noted at once, without waiting for the next snapshot, so that a save or delete right after
    // this one finds the document under its key.
    _leidos[coleccion].insert(id, clave);
}

void Nube::_borrarDe(const QString& coleccion, const QString& clave) {
    if (!_puertaAbierta()) return;
    // The ids come as a separate list, so removing entries from _leidos inside the loop does not
    // disturb it.
    for (const QString& id : _docsParaBorrar(coleccion, clave)) {
        _ignorar(col(coleccion).document(id).remove());
        _leidos[coleccion].remove(id);
    }
}

void Nube::guardarMaterial(const MaterialAlmacen& m) {
    // Runs even when the gate is shut, because the gate is only checked later, in _guardarEn.
    marcarCambiado(m);
    const QString c = QStringLiteral("materiales");
    _guardarEn(c, _docParaGuardar(c, m.docId, m.codigo), m.codigo, _matMap(m));
}

void Nube::borrarSoloMaterial(const QString& codigo) { _borrarDe(QStringLiteral("materiales"), codigo); }

// The code is taken by value: the coroutine outlives the call, and a reference could dangle after
// the first wait.
QCoro::Task<> Nube::borrarMaterial(QString codigo) {
    borrarSoloMaterial(codigo);
    borrarFotosDe(TipoFoto::material, codigo);
    // A shut gate only ends _borrarDe itself, so it is asked again before the movements are
    // touched.
    if (!_puertaAbierta()) co_return;
    // No reference to the database is kept across a wait: a client the app lets go of can go.
    auto consulta = col(QStringLiteral("movimientos")).where(QStringLiteral("codigo"), Value(codigo)).get();
    const auto r = co_await consulta;
    // The database may have been released during the wait. A failed query also ends here, with the
    // material's delete already sent and its movements left in place.
    if (!r.ok() || !_db) co_return;
    const auto& docs = r->documents();
    // One batch even when there is nothing to delete; more when one would be too large.
    qsizetype i = 0;
    // The index i runs on across batches: 1200 movements go as 500, 500 and 200, while none at all
    // still commits one empty batch.
    do {
        // The engine may have let go of the database while the previous batch was on its way.
        if (!_db) co_return;
        // Declared outside the block so that movs and lote, which are tied to the database, are
        // destroyed before the wait below.
        docstore::WriteResult enviado;
        {
            const auto movs = col(QStringLiteral("movimientos"));
            docstore::WriteBatch lote = _db->batch();
            for (int n = 0; n < kBorradosPorLote && i < docs.size(); ++n, ++i) lote.remove(movs.document(docs[i].id()));
            enviado = lote.commit();
        }
        const docstore::Status s = co_await enviado.wait();
        // A failed batch stops the rest. Batches already committed stay deleted.
        if (!s.ok()) co_return;
    } while (i < docs.size());
}

void Nube::guardarMovimiento(const Movimiento& m) {
    marcarCambiado(m);
    if (!_puertaAbierta()) return;
    // No id is passed and _leidos is not updated: movements are log entries, not records found
    // again by key.
    _ignorar(col(QStringLiteral("movimientos")).add(_movMap(m)));
}

void Nube::guardarMaquina(const Maquina& m) {
    marcarCambiado(m);
    const QString c = QStringLiteral("maquinas");
    _guardarEn(c, _docParaGuardar(c, m.docId, m.nombre), m.nombre, _maqMap(m));
}

void Nube::borrarSoloMaquina(const QString& nombre) { _borrarDe(QStringLiteral("maquinas"), nombre); }

void Nube::borrarMaquina(const QString& nombre) {
    borrarSoloMaquina(nombre);
    borrarFotosDe(TipoFoto::maquina, nombre);
}

void Nube::guardarMolde(const Molde& m) {
    marcarCambiado(m);
    const QString c = QStringLiteral("moldes");
    _guardarEn(c, _docParaGuardar(c, m.docId, m.codigo), m.codigo, _moldeMap(m));
}

void Nube::borrarMolde(const QString& codigo) {
    _borrarDe(QStringLiteral("moldes"), codigo);
    borrarFotosDe(TipoFoto::molde, codigo);
}

void Nube::guardarOrden(const OrdenProduccion& o) {
    marcarCambiado(o);
    if (!_puertaAbierta()) return;
    // The order's id is used as it stands, without _idSeguro or _leidos, so it must already be a
    // usable document name.
    _ignorar(col(QStringLiteral("ordenes")).document(o.id).set(_ordenMap(o)));
}

void Nube::guardarEventoOperador(const EventoOperador& e) {
    marcarCambiado(e);
    if (!_puertaAbierta()) return;
    _ignorar(col(QStringLiteral("eventosOperador")).add(_eventoMap(e)));
}

void Nube::guardarEventoMaquina(const QString& evento, const QString& maquina, const QString& motivo,
                                const QString& orden, const QString& usuario, const QString& moldeDestino,
                                double sobranteLb, const QString& sobranteUbicacion) {
    if (!_puertaAbierta()) return;
    // A leftover that is NaN or infinite is stored as 0.0. The time is that of this call, not one
    // supplied by the caller.
    _ignorar(col(QStringLiteral("eventosMaquina"))
                 .add(Map{
                     {"maquina", maquina},
                     {"evento", evento},
                     {"orden", orden},
                     {"motivo", motivo},
                     {"usuario", usuario},
                     {"fechaHora", textoIsoLocal(FechaHora::ahora())},
                     {"moldeDestino", moldeDestino},
                     {"sobranteLb", Value(std::isfinite(sobranteLb) ? sobranteLb : 0.0)},
                     {"sobranteUbicacion", sobranteUbicacion},
                 }));
}

void Nube::guardarUsuario(const Usuario& u) {
    marcarCambiado(u);
    const QString c = QStringLiteral("usuarios");
    _guardarEn(c, _docParaGuardar(c, u.docId, u.nombre), u.nombre, _usuarioMap(u));
}

void Nube::borrarUsuario(const QString& nombre) { _borrarDe(QStringLiteral("usuarios"), nombre); }

// The role comes before the user. Both are strings, so swapped arguments would compile unnoticed.
void Nube::guardarAcceso(const QString& rol, const QString& usuario) {
    if (!_puertaAbierta()) return;
    _ignorar(col(QStringLiteral("accesos"))
                 .add(Map{
                     {"usuario", usuario},
                     {"rol", rol},
                     {"fechaHora", textoIsoLocal(FechaHora::ahora())},
                     {"origen", "app"},
                 }));
}

void Nube::guardarSolicitud(const QString& codigo, const QString& grado, const QString& material,
                            const QString& proveedor, const QString& solicitadoPor) {
    if (!_puertaAbierta()) return;
    // One clock reading serves both the id and fechaSolicitud, so the two agree.
    const FechaHora ahora = FechaHora::ahora();
    const std::int64_t ms = ahora.msDesdeEpoch();
    // Code "A/1" at 1700000000000 ms gives "temp_A-1_1700000000000". The time keeps repeated
    // requests for one code apart, unless they fall in the same millisecond.
    const QString id = QStringLiteral("temp_") + _idSeguro(codigo) + QLatin1Char('_') + QString::number(ms);
    // The request starts as "pendiente" with its result fields blank; the temperature is a null
    // value rather than 0, which would read as a real result.
    _ignorar(col(QStringLiteral("solicitudes"))
                 .document(id)
                 .set(Map{
                     {"tipo", "temperatura"},
                     {"codigo", codigo},
                     {"material", material},
                     {"grado", grado},
                     {"proveedor", proveedor},
                     {"estado", "pendiente"},
                     {"fechaSolicitud", textoIsoLocal(ahora)},
                     {"solicitadoPor", solicitadoPor},
                     {"resultadoTemperatura", Value()},
                     {"resultadoFuente", ""},
                     {"fechaResolucion", ""},
                     {"notaResultado", ""},
                 }));
}

void Nube::guardarEdicionTurno(const EdicionTurno& e) {
    marcarCambiado(e);
    if (!_puertaAbierta()) return;
    _ignorar(col(QStringLiteral("edicionesProduccion")).add(_edicionMap(e)));
}

void Nube::_reiniciar() {
    // Subscriptions are closed before the state their callbacks may use is cleared.
    _cerrarSubs();
    _escuchando = false;
    _alCambiar = nullptr;
    _duenoId = nullptr;
    _dueno = nullptr;
    _hayAlCambiar = false;
    // This shuts the write gate: saves are dropped until enLinea is set again. The database itself
    // stays in place.
    enLinea = false;
    errorCarga.clear();
    _fotosRecibidas = false;
    _cargandoFotos = false;
    _fotosPendientes.clear();
    _olvidarLecturas();
    // These ids belong to the readings just ended. Kept, they could steer a later save or delete
    // to a document id that means something else in another company.
    _leidos.clear();
}
