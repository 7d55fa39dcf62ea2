#pragma once
// The store, as the screens see it: the one way from the screens to the document database. Every
// path lies under empresas/<empresaActual>. The store's own files and its tests also use
// core/nube_interno.h (reading rules, converters, snapshot handlers, photo queue).
#include "core/listas.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace docstore {
class Database;
class ListenerRegistration;
}  // namespace docstore

namespace Nube {

// Company identifier, root of every document path; "" until one is stored.
inline QString empresaActual;
// The cloud has been reached: gated writes are sent only while it holds.
inline bool enLinea = false;
// Saves are sent now: connected, and no session waits for the user list (a screen that reports a
// write as sent asks this first).
bool escriturasAbiertas();
// Description of the last failed load.
inline QString errorCarga;

// Called when a first run stores the company, before anything reads it: the app's entry uses
// it to reopen the database with that company's local copy.
inline std::function<void(const QString& empresa)> alElegirEmpresa;
// The database client; the app's entry gives the engine's, tests a memory one.
void usarBaseDatos(std::shared_ptr<docstore::Database> db);
const std::shared_ptr<docstore::Database>& baseDatos();
// The database is the embedded file on this computer (not a shared server).
bool baseDeDatosLocal();
// Writes of this computer waiting to reach the shared server (0 when none, or without a database).
int escriturasPendientes();
// fn runs with the new count whenever it changes, until pantalla is gone.
void alCambiarPendientes(QObject* pantalla, std::function<void(int)> fn);

// Trimmed, every "/" replaced by "-": the document identifier of a code or a name.
QString _idSeguro(const QString& texto);

}  // namespace Nube

// True when the code or name can name a record's document (after Nube::_idSeguro): not empty,
// not "." or "..", not too long.
bool codigoEsDocumento(const QString& codigo);

namespace Nube {

// A live view that the store keeps open for a screen: it closes when this goes, or on cerrar().
class Escucha {
public:
    Escucha();
    explicit Escucha(docstore::ListenerRegistration r);
    Escucha(Escucha&&) noexcept;
    Escucha& operator=(Escucha&&) noexcept;
    ~Escucha();
    void cerrar();
    bool activa() const;

private:
    std::unique_ptr<docstore::ListenerRegistration> reg_;
};

// --- Ordinary saves and deletes: gated, not awaited. A save never brings back a document
// deleted on another computer: a record made here is created whole; a record read from its
// document is updated (an update the server refuses when the document is gone), in every key,
// or with antes (the record as it was read; plans give it) only in the keys whose values differ
// from it. A new code or name moves the record: the new document and the old one's delete in
// one batch, on the condition that the old one still exists (a material: and still holds the
// stock it is moved with). What the server refuses is told to the user once, in words, and
// what it showed here goes.
void guardarMaterial(const MaterialAlmacen& m);
void guardarMaterial(const MaterialAlmacen& m, const MaterialAlmacen& antes);
// A stock change: the material's stock moves by delta on the server, whatever other computers
// did to it meanwhile, and the movement is added, in one batch that fails whole when the
// material's document is gone (then the movement leaves movimientos here too).
void guardarCambioStock(const MaterialAlmacen& m, const std::shared_ptr<Movimiento>& mov, double delta);
void borrarSoloMaterial(const QString& codigo);
// The material, its photo slots and its movements; callers do not wait.
QCoro::Task<> borrarMaterial(QString codigo);
void guardarMovimiento(const Movimiento& m);
void guardarMaquina(const Maquina& m);
void guardarMaquina(const Maquina& m, const Maquina& antes);
void borrarSoloMaquina(const QString& nombre);
void borrarMaquina(const QString& nombre);
void guardarMolde(const Molde& m);
void guardarMolde(const Molde& m, const Molde& antes);
void borrarMolde(const QString& codigo);
// An order's document is named by its identifier: without antes it is written whole (a new
// order), with antes only its changed keys are updated.
void guardarOrden(const OrdenProduccion& o);
void guardarOrden(const OrdenProduccion& o, const OrdenProduccion& antes);
void guardarEventoOperador(const EventoOperador& e);
void guardarEventoMaquina(const QString& evento, const QString& maquina, const QString& motivo, const QString& orden,
                          const QString& usuario, const QString& moldeDestino = {}, double sobranteLb = 0.0,
                          const QString& sobranteUbicacion = {});
void guardarUsuario(const Usuario& u);
void guardarUsuario(const Usuario& u, const Usuario& antes);
void borrarUsuario(const QString& nombre);
void guardarAcceso(const QString& rol, const QString& usuario);
void guardarSolicitud(const QString& codigo, const QString& grado, const QString& material,
                      const QString& proveedor, const QString& solicitadoPor);
void guardarEdicionTurno(const EdicionTurno& e);

// --- The import's writes (core/nube_importacion.cpp)
// A document for a material of this code is known already: read in the last snapshot, or saved here.
bool documentoMaterialExiste(const QString& codigo);
// New materials in one batch, each to the document of its code; gated like the ordinary saves.
// True once the database took the batch; false when nothing was sent, it failed, or it was still
// on its way after a wait of 10 seconds.
QCoro::Task<bool> guardarMaterialesNuevos(ListaMateriales lote);

// --- One-shot load and live listeners
QCoro::Task<> cargarTodo();
// The screen's callback becomes the one called after every snapshot (the latest caller wins);
// the ten subscriptions open only when none are open. A callback whose screen is gone is not called.
void escuchar(QObject* pantalla, std::function<void()> alCambiar);
// The leaving screen's subscriptions close; when a newer screen registered meanwhile, they open
// again at once for it.
void dejarDeEscuchar(QObject* pantalla);
// The number of open subscriptions.
std::size_t _numSubs();
// Every open subscription has had a snapshot handled.
bool _primerasRecibidas();

// --- Views of their own, apart from the listeners above
// The newest hundred access entries, newest first, live.
Escucha accesosStream(QObject* contexto, std::function<void(const QList<Acceso>&)> alRecibir,
                      std::function<void()> alFallar = {});
// The company's settings, live; empty values before the first snapshot, without the document and
// after an error.
Escucha empresaStream(QObject* contexto, std::function<void(const ConfigEmpresa&)> alRecibir);
// The Base64 text of a logo document, live; "" when it is missing or cannot be read.
Escucha logoStream(QObject* contexto, const QString& id, std::function<void(const QString& datos)> alRecibir);

// --- The company logo: sent whatever enLinea says, and waited for.
inline constexpr qsizetype kMaxBase64Logo = 950'000;
// How a logo write ended: done; still on its way when the wait ran out (queued, it is sent when
// the connection returns); or failed, nothing changed.
enum class EscrituraLogo { Hecha, EnCamino, Fallida };
// The logo document and the settings' pointer to it, in one batch: both or neither.
QCoro::Task<EscrituraLogo> guardarLogo(QString base64);
// The logo document's delete and the removal of the settings' pointer, in one batch.
QCoro::Task<EscrituraLogo> quitarLogo();

// --- Photos
// What one photo document holds at the most, in Base64 characters; a longer photo is not stored.
inline constexpr qsizetype kMaxBase64 = 950'000;
void sincronizarFotos(const QString& tipo, const QString& codigo, const ListaFotos& fotos);
void borrarFotosDe(const QString& tipo, const QString& codigo);

// --- Verified production saves
// True when the record's document is on the server with the record's values. The record's docId
// holds the target's identifier from the start, whatever the outcome.
QCoro::Task<bool> guardarProduccionVerificado(std::shared_ptr<RegistroProduccion> r);
QCoro::Task<bool> actualizarProduccionVerificado(std::shared_ptr<RegistroProduccion> r);

// Back to the state at start (tests): no listeners, no callback, gate closed, no photos.
void _reiniciar();

}  // namespace Nube
