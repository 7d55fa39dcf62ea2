// Addressing, the write gate and every ordinary save and delete.
#include "core/nube_interno.h"

#include "clock/clock.h"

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
Nube::Escucha::Escucha(Escucha&&) noexcept = default;
Nube::Escucha& Nube::Escucha::operator=(Escucha&&) noexcept = default;
Nube::Escucha::~Escucha() = default;
void Nube::Escucha::cerrar() {
    if (reg_) reg_->remove();
}
bool Nube::Escucha::activa() const { return reg_ && reg_->isActive(); }

void Nube::usarBaseDatos(std::shared_ptr<docstore::Database> db) { _db = std::move(db); }

const std::shared_ptr<docstore::Database>& Nube::baseDatos() { return _db; }

int Nube::escriturasPendientes() { return _db ? _db->pendingWriteCount() : 0; }

void Nube::alCambiarPendientes(QObject* pantalla, std::function<void(int)> fn) {
    if (_db) _db->onPendingWriteCountChanged(pantalla, std::move(fn));
}

docstore::CollectionReference Nube::col(const QString& nombre) {
    if (!_db) return {};
    return _db->collection(QStringLiteral("empresas/") + empresaActual + QLatin1Char('/') + nombre);
}

QString Nube::_idSeguro(const QString& texto) {
    QString s = texto.trimmed();
    s.replace(QLatin1Char('/'), QLatin1Char('-'));
    return s;
}

void Nube::_ignorar(const docstore::WriteResult& w) {
    w.onDone([](const docstore::Status&) {});
}

void Nube::guardarMaterial(const MaterialAlmacen& m) {
    marcarCambiado(m);
    if (!enLinea) return;
    _ignorar(col(QStringLiteral("materiales")).document(_idSeguro(m.codigo)).set(_matMap(m)));
}

void Nube::borrarSoloMaterial(const QString& codigo) {
    if (!enLinea) return;
    _ignorar(col(QStringLiteral("materiales")).document(_idSeguro(codigo)).remove());
}

QCoro::Task<> Nube::borrarMaterial(QString codigo) {
    borrarSoloMaterial(codigo);
    borrarFotosDe(TipoFoto::material, codigo);
    if (!enLinea) co_return;
    const auto movs = col(QStringLiteral("movimientos"));
    const auto r = co_await movs.where(QStringLiteral("codigo"), Value(codigo)).get();
    if (!r.ok() || !_db) co_return;
    const auto& docs = r->documents();
    // One batch even when there is nothing to delete; more when one would be too large.
    qsizetype i = 0;
    do {
        // The engine may have let go of the database while the previous batch was on its way.
        if (!_db) co_return;
        docstore::WriteBatch lote = _db->batch();
        for (int n = 0; n < kBorradosPorLote && i < docs.size(); ++n, ++i) lote.remove(movs.document(docs[i].id()));
        const docstore::Status s = co_await lote.commit().wait();
        if (!s.ok()) co_return;
    } while (i < docs.size());
}

void Nube::guardarMovimiento(const Movimiento& m) {
    marcarCambiado(m);
    if (!enLinea) return;
    _ignorar(col(QStringLiteral("movimientos")).add(_movMap(m)));
}

void Nube::guardarMaquina(const Maquina& m) {
    marcarCambiado(m);
    if (!enLinea) return;
    _ignorar(col(QStringLiteral("maquinas")).document(_idSeguro(m.nombre)).set(_maqMap(m)));
}

void Nube::borrarSoloMaquina(const QString& nombre) {
    if (!enLinea) return;
    _ignorar(col(QStringLiteral("maquinas")).document(_idSeguro(nombre)).remove());
}

void Nube::borrarMaquina(const QString& nombre) {
    borrarSoloMaquina(nombre);
    borrarFotosDe(TipoFoto::maquina, nombre);
}

void Nube::guardarMolde(const Molde& m) {
    marcarCambiado(m);
    if (!enLinea) return;
    _ignorar(col(QStringLiteral("moldes")).document(_idSeguro(m.codigo)).set(_moldeMap(m)));
}

void Nube::borrarMolde(const QString& codigo) {
    if (enLinea) _ignorar(col(QStringLiteral("moldes")).document(_idSeguro(codigo)).remove());
    borrarFotosDe(TipoFoto::molde, codigo);
}

void Nube::guardarOrden(const OrdenProduccion& o) {
    marcarCambiado(o);
    if (!enLinea) return;
    _ignorar(col(QStringLiteral("ordenes")).document(o.id).set(_ordenMap(o)));
}

void Nube::guardarEventoOperador(const EventoOperador& e) {
    marcarCambiado(e);
    if (!enLinea) return;
    _ignorar(col(QStringLiteral("eventosOperador")).add(_eventoMap(e)));
}

void Nube::guardarEventoMaquina(const QString& evento, const QString& maquina, const QString& motivo,
                                const QString& orden, const QString& usuario, const QString& moldeDestino,
                                double sobranteLb, const QString& sobranteUbicacion) {
    if (!enLinea) return;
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
    if (!enLinea) return;
    _ignorar(col(QStringLiteral("usuarios")).document(_idSeguro(u.nombre)).set(_usuarioMap(u)));
}

void Nube::borrarUsuario(const QString& nombre) {
    if (!enLinea) return;
    _ignorar(col(QStringLiteral("usuarios")).document(_idSeguro(nombre)).remove());
}

void Nube::guardarAcceso(const QString& rol, const QString& usuario) {
    if (!enLinea) return;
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
    if (!enLinea) return;
    const FechaHora ahora = FechaHora::ahora();
    const std::int64_t ms = ahora.msDesdeEpoch();
    const QString id = QStringLiteral("temp_") + _idSeguro(codigo) + QLatin1Char('_') + QString::number(ms);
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
    if (!enLinea) return;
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
}
