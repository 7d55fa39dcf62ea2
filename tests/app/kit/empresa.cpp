/*
 * Puts the store's global state on a fresh in-memory database before each test and takes it off
 * again afterwards. The store works through db, while the helpers write and read through otro, a
 * second client of the same server, so a test sees what was really saved.
 */
#include "empresa.h"

#include "core/sesion.h"
#include "core/textos.h"

namespace kit {

void Empresa::SetUp() {
    Sesion::cerrar();
    Nube::_reiniciar();
    reiniciarListas();
    idiomaActual = QStringLiteral("en");
    usuarioActual.clear();
    Nube::empresaActual = empresa;
    Nube::usarBaseDatos(db);
}

void Empresa::TearDown() {
    // Background reads (the photos) end before their database goes.
    esperarQue([] { return !Nube::_cargandoFotos; });
    Sesion::cerrar();
    Nube::_reiniciar();
    // Lets work already queued by the closing run while the database is still attached.
    girar();
    Nube::usarBaseDatos(nullptr);
    reiniciarListas();
    girar();
}

void Empresa::poner(const QString& rutaDoc, const docstore::Map& datos) {
    auto w = otro->document(ruta(rutaDoc)).set(datos).wait();
    const docstore::Status s = resultadoDe(w);
    // ASSERT returns from this helper only; the test itself carries on, marked as failed.
    ASSERT_TRUE(s.ok()) << qPrintable(s.message());
}

std::optional<docstore::Map> Empresa::leer(const QString& coleccion, const QString& id) {
    // Reads from the server, so a local copy cannot answer instead.
    auto t = col(coleccion).document(id).get(docstore::Source::Server);
    auto r = resultadoDe(t);
    if (!r.ok() || !r->exists()) return std::nullopt;
    return r->data();
}

QList<docstore::DocumentSnapshot> Empresa::leer(const QString& coleccion) {
    auto t = col(coleccion).get(docstore::Source::Server);
    auto r = resultadoDe(t);
    return r.ok() ? r->documents() : QList<docstore::DocumentSnapshot>{};
}

docstore::Map usuarioDoc(const QString& nombre, const QString& clave, const QString& rol, const QString& idioma,
                         const QString& ultima) {
    docstore::Map m;
    m.insert(QStringLiteral("nombre"), nombre);
    m.insert(QStringLiteral("contrasena"), clave);
    m.insert(QStringLiteral("rol"), rol);
    m.insert(QStringLiteral("idioma"), idioma);
    m.insert(QStringLiteral("ultimaMaquina"), ultima);
    return m;
}

}  // namespace kit
