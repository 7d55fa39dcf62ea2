#include "core/sesion.h"

#include "clock/clock.h"
#include "core/pantalla_login.h"
#include "ui/dialogo.h"
#include "ui/navegador.h"

namespace {
std::int64_t ahoraUs() { return qclock::clock().nowUs(); }

// A fresh sign-in screen as the only route, every dialog dismissed so that flows waiting
// on one see a dismissal. Before the root exists there is nothing to return to.
void volverAlLogin() {
    Navegador* nav = navKey();
    if (!nav) return;
    DialogoBase::cerrarTodos();
    nav->pushAndRemoveAll(new RutaSimple(new PantallaLogin));
}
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
    volverAlLogin();
}
