#pragma once
// The nine module-level lists every screen reads and the store replaces. They hold shared
// records so that a screen keeps the object it was opened with after a snapshot.
#include "core/modelo.h"

#include <QList>
#include <QSet>
#include <cstdint>
#include <memory>

using ListaMateriales = QList<std::shared_ptr<MaterialAlmacen>>;
using ListaMovimientos = QList<std::shared_ptr<Movimiento>>;
using ListaProduccion = QList<std::shared_ptr<RegistroProduccion>>;
using ListaEdiciones = QList<std::shared_ptr<EdicionTurno>>;
using ListaMoldes = QList<std::shared_ptr<Molde>>;
using ListaMaquinas = QList<std::shared_ptr<Maquina>>;
using ListaOrdenes = QList<std::shared_ptr<OrdenProduccion>>;
using ListaEventosOperador = QList<std::shared_ptr<EventoOperador>>;
using ListaUsuarios = QList<std::shared_ptr<Usuario>>;

extern ListaMateriales materiales;              // database order; starts as the seed catalogue
extern ListaMovimientos movimientos;            // fechaHora, newest first
extern ListaProduccion produccion;              // fechaHora, newest first
extern ListaEdiciones edicionesTurnos;          // editadoEn, newest first
extern ListaMoldes listaMoldes;                 // database order
extern ListaMaquinas listaMaquinas;             // database order
extern ListaOrdenes listaOrdenes;               // fechaCreacion as text, greatest first
extern ListaEventosOperador listaEventosOperador;  // fechaHora, newest first
extern ListaUsuarios listaUsuarios;             // database order; starts with the built-in admin
// listaUsuarios holds the company's users, as read from the database (or the server holds none, so
// the built-in user is the company's). False at start: until then the list holds only the
// built-in user, who vouches for nothing that needs the user list.
inline bool listaUsuariosLeida = false;

// The 153 materials shown while the cloud has never answered.
ListaMateriales catalogoSemilla();
// The built-in first user "admin"; its password is a setting of the deployment.
std::shared_ptr<Usuario> usuarioInicial();

// A listed record changed in place since the store read it. The next snapshot of its
// collection replaces it with a record read again from its document (a change not saved does
// not survive); every other unchanged document keeps its record. Screens that change a listed
// record in place call this (the store's saves do it for the record they are given).
template <class T>
QSet<const T*>& cambiadosEnSitio() {
    static QSet<const T*> s;
    return s;
}
// Counts the marks, so that whoever took the marked records' fields can tell a new mark.
template <class T>
std::uint64_t& marcasEnSitio() {
    static std::uint64_t n = 0;
    return n;
}
template <class T>
void marcarCambiado(const T& r) {
    cambiadosEnSitio<T>().insert(&r);
    ++marcasEnSitio<T>();
}

// Counts the list operations below that may leave a list's size as it was (sorts and
// replacements): the store then makes the list again at the next snapshot.
inline std::uint64_t cambiosDeListas = 0;

// The orders the lists keep (stable, so equal keys keep their relative order).
void ordenarMovimientos(ListaMovimientos& l);
void ordenarProduccion(ListaProduccion& l);
void ordenarEdiciones(ListaEdiciones& l);
void ordenarOrdenes(ListaOrdenes& l);
void ordenarEventosOperador(ListaEventosOperador& l);

// The key by which a record is found again once a snapshot has replaced its object.
inline const QString& claveDe(const Usuario& u) { return u.nombre; }
inline const QString& claveDe(const MaterialAlmacen& m) { return m.codigo; }
inline const QString& claveDe(const Maquina& m) { return m.nombre; }
inline const QString& claveDe(const Molde& m) { return m.codigo; }
inline const QString& claveDe(const OrdenProduccion& o) { return o.id; }
inline const QString& claveDe(const RegistroProduccion& r) { return r.docId; }

// The current record of the list for r: r itself while the list holds it, else the first record
// with r's key (a snapshot brought a new object for it); null when the list has none (it was
// deleted elsewhere). Every flow looks its records up with this after a wait.
template <class T>
std::shared_ptr<T> vigente(const QList<std::shared_ptr<T>>& lista, const std::shared_ptr<T>& r) {
    if (!r) return nullptr;
    for (const auto& x : lista)
        if (x == r) return x;
    const QString& clave = claveDe(*r);
    if (clave.isEmpty()) return nullptr;
    for (const auto& x : lista)
        if (x && claveDe(*x) == clave) return x;
    return nullptr;
}

// What a detail screen holds of a listed record for its whole life (the material, machine, mould
// or order it was opened with), and the one rule for acting on it. At the start of every action
// and after every wait in it, tomar() takes up the record that the list holds now under the same
// key (machine by nombre, mould by codigo, order by id): a snapshot replaces the object of a
// document another computer changed, so an older object would write back fields as they were
// minutes ago. The action decides on the fields taken up, and its plan's Poner steps save only
// what it changed. When the list no longer holds the record (deleted elsewhere) tomar() gives
// null, the action writes nothing, and the screen goes on showing the record last taken up.
template <class T>
class RegistroSeguido {
public:
    RegistroSeguido(std::shared_ptr<T> r, const QList<std::shared_ptr<T>>& lista) : r_(std::move(r)), lista_(&lista) {}

    // What the screen shows: the record last taken up.
    const std::shared_ptr<T>& registro() const { return r_; }
    T* operator->() const { return r_.get(); }
    T& operator*() const { return *r_; }

    std::shared_ptr<T> tomar() {
        auto v = vigente(*lista_, r_);
        if (v) r_ = v;
        return v;
    }

private:
    std::shared_ptr<T> r_;
    const QList<std::shared_ptr<T>>* lista_;
};

// An edited production record takes the place of the one it replaces (the same object, or
// the same non-empty docId); first when none is found. Then produccion is sorted again.
void reemplazarRegistroProduccion(const std::shared_ptr<RegistroProduccion>& viejo,
                                  const std::shared_ptr<RegistroProduccion>& nuevo);

// Takes the material out of materiales and every movement of its code out of movimientos.
void quitarMaterialDeListas(const QString& codigo);

// Back to the start: seed catalogue, built-in user, every other list empty (tests, sign-out is not).
void reiniciarListas();
