#include "core/sesion.h"

#include "clock/clock.h"
#include "core/listas.h"
#include "core/reglas/login.h"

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

void Sesion::iniciarPorConfirmar(const QString& nombre, const QString& clave, const QString& rol) {
    iniciar();
    porConfirmar = true;
    _nombre = nombre;
    _clave = clave;
    _rol = rol;
}

void Sesion::_olvidarCredencial() {
    porConfirmar = false;
    _nombre.clear();
    _clave.clear();
    _rol.clear();
}

void Sesion::revisarConUsuarios() {
    if (!abierta || !porConfirmar || _nombre.isEmpty()) return;
    if (sesionConfirmada(listaUsuarios, _nombre, _clave, _rol)) {
        _olvidarCredencial();
        return;
    }
    // Not inside the snapshot that brought the list: the close runs on the next turn, and the
    // gate stays shut until then.
    _nombre.clear();
    const std::uint64_t generacion = _generacion;
    auto cerrarSiSigue = [generacion] {
        if (generacion == _generacion && abierta && porConfirmar) cerrar();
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
