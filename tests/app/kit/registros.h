#pragma once
// Records and documents as the tests write them: the few fields a case is about, every other at
// the record's defaults; a document is a record through the store's own converter, so it holds
// every key a real one does.
#include "core/nube_interno.h"

#include <QString>
#include <memory>

namespace kit {

inline std::shared_ptr<Usuario> usuario(const QString& nombre, const QString& clave = QStringLiteral("1"),
                                        const QString& rol = QStringLiteral("Admin")) {
    return std::make_shared<Usuario>(nombre, clave, rol);
}

inline std::shared_ptr<MaterialAlmacen> material(const QString& codigo, const QString& nombre, const QString& grado = {},
                                                 double cantidad = 100) {
    auto m = std::make_shared<MaterialAlmacen>(codigo, nombre, cantidad, QStringLiteral("2026-01-02"));
    m->grado = grado;
    m->ubicacion = QStringLiteral("A-1");
    m->creadoPor = QStringLiteral("ana");
    return m;
}

// A machine, idle unless given an order (then in use with it and the mould).
inline std::shared_ptr<Maquina> maquina(const QString& nombre, const QString& orden = {}, const QString& molde = {}) {
    auto m = std::make_shared<Maquina>(nombre, QStringLiteral("Norpress"), QStringLiteral("X200"), 150, 2020,
                                       QStringLiteral("ana"), QString());
    m->enUso = !orden.isEmpty();
    m->usoOrden = orden;
    m->usoMoldeCodigo = molde;
    return m;
}

inline std::shared_ptr<Molde> molde(const QString& codigo, const QString& nombre = QStringLiteral("Cap"),
                                    const QString& estado = QStringLiteral("In rack"), const QString& maquina = {}) {
    auto k = std::make_shared<Molde>(codigo, nombre, QString(), estado, QStringLiteral("ana"));
    k->maquina = maquina;
    return k;
}

inline std::shared_ptr<OrdenProduccion> orden(const QString& id, const QString& numero,
                                              const QString& estado = QStringLiteral("Pending"),
                                              const QString& maquina = {}) {
    auto o = std::make_shared<OrdenProduccion>();
    o->id = id;
    o->numeroOrden = numero;
    o->estado = estado;
    o->maquina = maquina;
    o->creadaPor = QStringLiteral("rosa");
    o->fechaCreacion = QStringLiteral("2026-12-01T08:00:00.000");
    return o;
}

// Their documents, as another computer would store them.
inline docstore::Map doc(const Maquina& m) { return Nube::_maqMap(m); }
inline docstore::Map doc(const Molde& k) { return Nube::_moldeMap(k); }
inline docstore::Map doc(const OrdenProduccion& o) { return Nube::_ordenMap(o); }
inline docstore::Map doc(const MaterialAlmacen& m) { return Nube::_matMap(m); }

}  // namespace kit
