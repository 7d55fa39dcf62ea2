// Addressing, the write gate and every ordinary save and delete.
#include "core/nube_interno.h"

#include "clock/clock.h"
#include "core/avisar.h"
#include "core/sesion.h"
#include "core/textos.h"

#include <QCoreApplication>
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

void Nube::usarBaseDatos(std::shared_ptr<docstore::Database> db) {
    static std::weak_ptr<docstore::Database> atendida;  // the client whose refusals are told
    _db = std::move(db);
    if (!_db || atendida.lock() == _db) return;
    atendida = _db;
    _db->onWriteRefused(nullptr, [](const docstore::RefusedWrite& r) { _avisarRechazo(r); });
}

QString Nube::_textoRechazo(const QString& etiqueta, docstore::Code codigo) {
    const QStringList partes = etiqueta.split(QLatin1Char('|'));
    if (partes.size() < 3) return {};
    const QString accion = partes[0], coleccion = partes[1];
    // The key may hold the separator itself.
    const QString clave = etiqueta.mid(accion.size() + coleccion.size() + 2);
    if (coleccion == QLatin1String("materiales")) {
        if (codigo == docstore::Code::FailedPrecondition)
            return ::tr("The code change of %1 was not saved: its stock changed on another computer meanwhile. Try it again.",
                        "El cambio de código de %1 no se guardó: su stock cambió en otra computadora mientras tanto. "
                        "Inténtalo de nuevo.")
                .arg(clave);
        if (accion == QLatin1String("stock"))
            return ::tr("The stock change of %1 was not saved: the material was deleted on another computer.",
                        "El cambio de stock de %1 no se guardó: el material se borró en otra computadora.")
                .arg(clave);
        if (accion == QLatin1String("codigo"))
            return ::tr("The code change of %1 was not saved: the material was deleted on another computer.",
                        "El cambio de código de %1 no se guardó: el material se borró en otra computadora.")
                .arg(clave);
        return ::tr("The changes to %1 were not saved: the material was deleted on another computer.",
                    "Los cambios de %1 no se guardaron: el material se borró en otra computadora.")
            .arg(clave);
    }
    // The other records whose documents this store updates: what was not saved, and what is gone.
    struct Registro {
        const char* coleccion;
        const char* cambiosEn;  // "machine %1"
        const char* cambiosEs;  // "de la máquina %1"
        const char* borradoEn;  // "the machine"
        const char* borradoEs;  // "la máquina"
    };
    static const Registro registros[] = {
        {"maquinas", "machine %1", "de la máquina %1", "the machine", "la máquina"},
        {"moldes", "mold %1", "del molde %1", "the mold", "el molde"},
        {"usuarios", "user %1", "del usuario %1", "the user", "el usuario"},
        {"ordenes", "order %1", "de la orden %1", "the order", "la orden"},
    };
    for (const Registro& r : registros)
        if (coleccion == QLatin1String(r.coleccion))
            return ::tr(QStringLiteral("The changes to ") + QString::fromUtf8(r.cambiosEn).arg(clave) + QStringLiteral(" were not saved: ") +
                            QString::fromUtf8(r.borradoEn) + QStringLiteral(" was deleted on another computer."),
                        QStringLiteral("Los cambios ") + QString::fromUtf8(r.cambiosEs).arg(clave) + QStringLiteral(" no se guardaron: ") +
                            QString::fromUtf8(r.borradoEs) + QStringLiteral(" se borró en otra computadora."));
    return {};
}

namespace {
QStringList g_rechazos;  // texts to tell on the next turn
}  // namespace

void Nube::_avisarRechazo(const docstore::RefusedWrite& r) {
    const QString texto = _textoRechazo(r.label, r.status.code());
    if (texto.isEmpty() || g_rechazos.contains(texto)) return;
    g_rechazos << texto;
    if (g_rechazos.size() > 1) return;
    auto decir = [] {
        if (g_rechazos.isEmpty()) return;
        const QString todo = g_rechazos.join(QLatin1Char('\n'));
        g_rechazos.clear();
        avisarUsuario(todo, TonoAviso::Grave);
    };
    if (auto* app = QCoreApplication::instance()) QMetaObject::invokeMethod(app, decir, Qt::QueuedConnection);
    else decir();
}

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

bool codigoEsDocumento(const QString& codigo) { return docstore::validateId(Nube::_idSeguro(codigo)).ok(); }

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

QStringList Nube::_clavesCambiadas(const Map& antes, const Map& despues) {
    QStringList out;
    for (auto it = despues.cbegin(); it != despues.cend(); ++it) {
        const auto a = antes.constFind(it.key());
        if (a == antes.cend() || *a != it.value()) out << it.key();
    }
    return out;
}

QString Nube::_etiqueta(const QString& accion, const QString& coleccion, const QString& clave) {
    return accion + QLatin1Char('|') + coleccion + QLatin1Char('|') + clave;
}

bool Nube::_rechazada(const docstore::Status& s) {
    switch (s.code()) {
    case docstore::Code::NotFound:
    case docstore::Code::FailedPrecondition:
    case docstore::Code::InvalidArgument:
    case docstore::Code::Aborted: return true;
    default: return false;
    }
}

void Nube::_guardarRegistro(const Guardado& g) {
    if (!_puertaAbierta() || !_db) return;
    const auto c = col(g.coleccion);
    // Where the record was read from, and where it goes now.
    const QString origen = _docParaGuardar(g.coleccion, g.docId, g.claveAntes);
    const QString destino = g.clave == g.claveAntes ? origen : _docParaGuardar(g.coleccion, g.docId, g.clave);
    if (g.nuevo) {
        _ignorar(c.document(destino).set(g.datos));
    } else if (destino == origen) {
        const QStringList claves = g.antes ? _clavesCambiadas(*g.antes, g.datos) : g.datos.keys();
        if (claves.isEmpty()) return;
        Map cambios;
        for (const QString& k : claves) cambios.insert(k, g.datos.value(k));
        docstore::WriteBatch lote = _db->batch();
        lote.update(c.document(destino), cambios);
        _ignorar(lote.commit(_etiqueta(QStringLiteral("campos"), g.coleccion, g.clave)));
    } else {
        docstore::WriteBatch lote = _db->batch();
        lote.set(c.document(destino), g.datos).require(c.document(origen), g.requisito).remove(c.document(origen));
        const auto enviado = lote.commit(_etiqueta(QStringLiteral("codigo"), g.coleccion, g.claveAntes));
        // What this computer showed of the move goes when the server refuses it.
        if (g.coleccion == QLatin1String("materiales"))
            enviado.onDone([](const docstore::Status& s) {
                if (_rechazada(s)) _releerMateriales();
            });
        else _ignorar(enviado);
        _leidos[g.coleccion].remove(origen);
    }
    _leidos[g.coleccion].insert(destino, g.clave);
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

namespace {
// A record read from its document (or written by this client since) is no new one.
bool leido(const QString& coleccion, const QString& docId, const QString& clave) {
    if (!docId.isEmpty()) return true;
    const auto l = Nube::_leidos.constFind(coleccion);
    return l != Nube::_leidos.constEnd() && l->contains(Nube::_idSeguro(clave));
}

template <class T>
Nube::Guardado guardado(const QString& coleccion, const T& r, const QString& clave, Map datos) {
    Nube::Guardado g;
    g.coleccion = coleccion;
    g.docId = r.docId;
    g.clave = g.claveAntes = clave;
    // A key changed in place: the document still holds the one it was read with.
    if (!r.docId.isEmpty()) {
        const auto l = Nube::_leidos.constFind(coleccion);
        if (l != Nube::_leidos.constEnd())
            if (const auto it = l->constFind(r.docId); it != l->constEnd()) g.claveAntes = *it;
    }
    g.datos = std::move(datos);
    g.nuevo = !leido(coleccion, r.docId, clave);
    return g;
}

template <class T>
Nube::Guardado guardadoDesde(const QString& coleccion, const T& r, const T& antes, const QString& clave,
                             const QString& claveAntes, Map datos, Map datosAntes) {
    Nube::Guardado g;
    g.coleccion = coleccion;
    g.docId = !r.docId.isEmpty() ? r.docId : antes.docId;
    g.clave = clave;
    g.claveAntes = claveAntes;
    g.datos = std::move(datos);
    g.antes = std::move(datosAntes);
    // Never read from a document nor written from here: there is none to update.
    g.nuevo = !leido(coleccion, g.docId, claveAntes);
    return g;
}
}  // namespace

void Nube::guardarMaterial(const MaterialAlmacen& m) {
    marcarCambiado(m);
    const QString c = QStringLiteral("materiales");
    Guardado g = guardado(c, m, m.codigo, _matMap(m));
    g.requisito = Map{{"cantidad", g.datos.value(QStringLiteral("cantidad"))}};
    _guardarRegistro(g);
}

void Nube::guardarMaterial(const MaterialAlmacen& m, const MaterialAlmacen& antes) {
    marcarCambiado(m);
    Guardado g = guardadoDesde(QStringLiteral("materiales"), m, antes, m.codigo, antes.codigo, _matMap(m), _matMap(antes));
    // The stock goes with the move as it was read: the old document must still hold it.
    g.requisito = Map{{"cantidad", g.antes->value(QStringLiteral("cantidad"))}};
    _guardarRegistro(g);
}

void Nube::guardarCambioStock(const MaterialAlmacen& m, const std::shared_ptr<Movimiento>& mov, double delta) {
    marcarCambiado(m);
    if (mov) marcarCambiado(*mov);
    if (!_puertaAbierta() || !_db || !mov || !std::isfinite(delta)) return;
    const QString c = QStringLiteral("materiales");
    docstore::WriteBatch lote = _db->batch();
    lote.update(col(c).document(_docParaGuardar(c, m.docId, m.codigo)), Map{{"cantidad", Value::increment(delta)}})
        .set(col(QStringLiteral("movimientos")).document(), _movMap(*mov));
    const auto enviado = lote.commit(_etiqueta(QStringLiteral("stock"), c, m.codigo));
    // Refused (the material is gone): no movement without its stock change stays listed here.
    std::weak_ptr<Movimiento> debil = mov;
    enviado.onDone([debil](const docstore::Status& s) {
        if (!_rechazada(s)) return;
        if (const auto mv = debil.lock()) movimientos.removeOne(mv);
        _releerMateriales();
    });
}

void Nube::borrarSoloMaterial(const QString& codigo) { _borrarDe(QStringLiteral("materiales"), codigo); }

QCoro::Task<> Nube::borrarMaterial(QString codigo) {
    if (!_puertaAbierta() || !_db) co_return;
    const QString c = QStringLiteral("materiales");
    docstore::WriteResult material;
    {
        docstore::WriteBatch lote = _db->batch();
        for (const QString& id : _docsParaBorrar(c, codigo)) {
            lote.remove(col(c).document(id));
            _leidos[c].remove(id);
        }
        material = lote.commit();
    }
    borrarFotosDe(TipoFoto::material, codigo);
    // The movements are looked for once the material is gone on the server: a stock change
    // committed before that is found here, and one after it is refused there.
    if (!(co_await material.wait()).ok() || !_puertaAbierta() || !_db) co_return;
    // No reference to the database is kept across a wait: a client the app lets go of can go.
    auto consulta = col(QStringLiteral("movimientos")).where(QStringLiteral("codigo"), Value(codigo)).get();
    const auto r = co_await consulta;
    if (!r.ok() || !_db) co_return;
    const auto& docs = r->documents();
    // One batch even when there is nothing to delete; more when one would be too large.
    qsizetype i = 0;
    do {
        // The engine may have let go of the database while the previous batch was on its way.
        if (!_db) co_return;
        docstore::WriteResult enviado;
        {
            const auto movs = col(QStringLiteral("movimientos"));
            docstore::WriteBatch lote = _db->batch();
            for (int n = 0; n < kBorradosPorLote && i < docs.size(); ++n, ++i) lote.remove(movs.document(docs[i].id()));
            enviado = lote.commit();
        }
        const docstore::Status s = co_await enviado.wait();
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
    _guardarRegistro(guardado(QStringLiteral("maquinas"), m, m.nombre, _maqMap(m)));
}

void Nube::guardarMaquina(const Maquina& m, const Maquina& antes) {
    marcarCambiado(m);
    _guardarRegistro(guardadoDesde(QStringLiteral("maquinas"), m, antes, m.nombre, antes.nombre, _maqMap(m), _maqMap(antes)));
}

void Nube::borrarSoloMaquina(const QString& nombre) { _borrarDe(QStringLiteral("maquinas"), nombre); }

void Nube::borrarMaquina(const QString& nombre) {
    borrarSoloMaquina(nombre);
    borrarFotosDe(TipoFoto::maquina, nombre);
}

void Nube::guardarMolde(const Molde& m) {
    marcarCambiado(m);
    _guardarRegistro(guardado(QStringLiteral("moldes"), m, m.codigo, _moldeMap(m)));
}

void Nube::guardarMolde(const Molde& m, const Molde& antes) {
    marcarCambiado(m);
    _guardarRegistro(guardadoDesde(QStringLiteral("moldes"), m, antes, m.codigo, antes.codigo, _moldeMap(m), _moldeMap(antes)));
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

void Nube::guardarOrden(const OrdenProduccion& o, const OrdenProduccion& antes) {
    marcarCambiado(o);
    if (!_puertaAbierta() || !_db) return;
    const Map datos = _ordenMap(o);
    const QStringList claves = _clavesCambiadas(_ordenMap(antes), datos);
    if (claves.isEmpty()) return;
    Map cambios;
    for (const QString& k : claves) cambios.insert(k, datos.value(k));
    docstore::WriteBatch lote = _db->batch();
    lote.update(col(QStringLiteral("ordenes")).document(o.id), cambios);
    _ignorar(lote.commit(_etiqueta(QStringLiteral("campos"), QStringLiteral("ordenes"), o.numeroOrden)));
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
    _guardarRegistro(guardado(QStringLiteral("usuarios"), u, u.nombre, _usuarioMap(u)));
    if (_puertaAbierta()) Sesion::guardado(u.nombre, u.contrasena, u.rol);
}

void Nube::guardarUsuario(const Usuario& u, const Usuario& antes) {
    marcarCambiado(u);
    _guardarRegistro(guardadoDesde(QStringLiteral("usuarios"), u, antes, u.nombre, antes.nombre, _usuarioMap(u), _usuarioMap(antes)));
    if (_puertaAbierta()) Sesion::guardado(u.nombre, u.contrasena, u.rol);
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
    _cerrarSubs();
    _escuchando = false;
    _alCambiar = nullptr;
    _duenoId = nullptr;
    _dueno = nullptr;
    _hayAlCambiar = false;
    enLinea = false;
    errorCarga.clear();
    _fotosRecibidas = false;
    _cargandoFotos = false;
    _fotosPendientes.clear();
    _olvidarLecturas();
    _leidos.clear();
    g_rechazos.clear();
}
