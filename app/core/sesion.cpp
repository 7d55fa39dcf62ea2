#include "core/sesion.h"

#include "clock/clock.h"

namespace {
std::int64_t ahoraUs() { return qclock::clock().nowUs(); }
}  // namespace

void Sesion::iniciar() {
    abierta = true;
    ultimoToque = ahoraUs();
    // Replacing the timer: the older chain of ticks sees a stale generation and stops.
    ++_generacion;
    temporizador = true;
    _programarRevision(_generacion);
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
    maquinaOperador.clear();
    usuarioActual.clear();
    if (temporizador) {
        ++_generacion;
        temporizador = false;
    }
    // Before the root exists there is nothing to return to.
    if (alCerrar) alCerrar();
}
