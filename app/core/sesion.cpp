#include "core/sesion.h"

#include "clock/clock.h"
#include "core/avisar.h"
#include "core/listas.h"
#include "core/reglas/login.h"
#include "core/textos.h"

#include <QCoreApplication>

namespace {
std::int64_t ahoraUs() { return qclock::clock().nowUs(); }
}  // namespace

void Sesion::iniciar() {
    _olvidarCredencial();
    abierta = true;
    ultimoToque = ahoraUs();
    // Replacing the timer: the older chain of ticks sees a stale generation and stops.
    ++_generacion;
    temporizador = true;
    _programarRevision(_generacion);
}

void Sesion::iniciar(const QString& nombre, const QString& contrasena, const QString& rol) {
    iniciar();
    _nombre = nombre;
    _clave = contrasena;
    _rol = rol;
}

void Sesion::iniciarPorConfirmar(const QString& nombre, const QString& clave, const QString& rol) {
    iniciar(nombre, clave, rol);
    porConfirmar = true;
}

void Sesion::guardado(const QString& nombre, const QString& contrasena, const QString& rol) {
    if (!abierta || porConfirmar || _nombre.isEmpty() || nombre != _nombre) return;
    _clave = contrasena;
    _rol = rol;
}

void Sesion::_olvidarCredencial() {
    porConfirmar = false;
    _nombre.clear();
    _clave.clear();
    _rol.clear();
}

void Sesion::revisarConUsuarios() {
    if (!abierta || _nombre.isEmpty()) return;
    if (porConfirmar) {
        for (const auto& u : listaUsuarios)
            if (u && nombreCoincide(u->nombre, _nombre) && contrasenaCoincide(u->contrasena, _clave) && rolAlMenos(u->rol, _rol)) {
                // It stands, and from now on for that user as the list holds them.
                porConfirmar = false;
                _nombre = u->nombre;
                _clave = u->contrasena;
                return;
            }
        _cerrarLuego({});
        return;
    }
    std::shared_ptr<Usuario> u;
    for (const auto& x : listaUsuarios)
        if (x && x->nombre == _nombre) u = x;
    if (!u)
        _cerrarLuego(::tr("Your session was closed: your user was deleted on another computer.",
                          "Tu sesión se cerró: tu usuario se borró en otra computadora."));
    else if (u->contrasena != _clave)
        _cerrarLuego(::tr("Your session was closed: your password was changed on another computer.",
                          "Tu sesión se cerró: tu contraseña se cambió en otra computadora."));
    else if (!rolAlMenos(u->rol, _rol))
        _cerrarLuego(::tr("Your session was closed: your role was changed on another computer.",
                          "Tu sesión se cerró: tu rol se cambió en otra computadora."));
}

void Sesion::_cerrarLuego(const QString& motivo) {
    // Not inside the snapshot that brought the list: the close runs on the next turn, and the
    // gate stays shut until then (a waiting session is still waiting; a confirmed one is
    // waiting again, for nobody).
    _nombre.clear();
    porConfirmar = true;
    const std::uint64_t generacion = _generacion;
    auto cerrarSiSigue = [generacion, motivo] {
        if (generacion != _generacion || !abierta || !porConfirmar) return;
        cerrar();
        if (!motivo.isEmpty()) avisarUsuario(motivo, TonoAviso::Grave);
    };
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, cerrarSiSigue, Qt::QueuedConnection);
    else
        cerrarSiSigue();
}

void Sesion::tocar() {
    if (abierta) ultimoToque = ahoraUs();
}

void Sesion::_programarRevision(std::uint64_t generacion) {
    qclock::clock().schedule(periodoRevisionMs, nullptr, [generacion] {
        if (generacion != _generacion || !temporizador) return;
        _revisar();
        if (generacion == _generacion && temporizador) _programarRevision(generacion);
    });
}

void Sesion::_revisar() {
    if (!abierta) return;
    if (ahoraUs() - ultimoToque > inactividadMaximaUs) cerrar();
}

void Sesion::cerrar() {
    abierta = false;
    _olvidarCredencial();
    maquinaOperador.clear();
    usuarioActual.clear();
    if (temporizador) {
        ++_generacion;
        temporizador = false;
    }
    // Before the root exists there is nothing to return to.
    if (alCerrar) alCerrar();
}
