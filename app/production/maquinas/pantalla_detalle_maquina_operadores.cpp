// Operators and watchers on the machine: the flow of each action, and the screen's duties that run them.
#include "production/maquinas/pantalla_detalle_maquina.h"

#include "production/maquinas/flujos_maquina.h"
#include "production/reglas/picker.h"

namespace {
// The authorised operator's registration on the idle machine: registered first, then the mark-in-
// use form, then what it left: in use, the authorisation ends; not, the registration goes again.
QCoro::Task<bool> registroAutorizado(QPointer<QObject> duenio, AccionSobreMaquina a, std::shared_ptr<PreguntasMaquina> p) {
    // Whether it stands stopped for a mould repair, before anything changes.
    const bool enReparacion = pausaPorReparacionDeMolde79(*a.maquina);
    p->aplicar(planOperador(AccionOperador::Registrar, a.maquina, a.usuario, {}, FechaHora::ahora()).plan);
    co_await p->marcarEnUso(a.maquina);
    // The registration is undone or completed whether the screen is still there or not.
    if (!tomarMaquina(a, *p) || !cambioGuardable()) co_return true;
    const PlanOperador tras = planTrasMarcarEnUso(a.maquina, a.usuario, enReparacion);
    p->aplicar(tras.plan);
    if (tras.reactivada && duenio) p->avisarReactivacion();
    co_return true;
}
}  // namespace

QCoro::Task<bool> flujoOperador(QPointer<QObject> duenio, AccionOperador accion, AccionSobreMaquina a,
                                std::shared_ptr<PreguntasMaquina> p) {
    RespuestasOperador r;
    for (;;) {
        // A takeover answered after the screen closed changes nothing.
        if (!duenio || !tomarMaquina(a, *p)) co_return false;
        const FechaHora ahora = FechaHora::ahora();
        const PasoOperador paso = pasoOperador(accion, *a.maquina, a.usuario->nombre, r, ahora);
        if (paso.tipo == PasoOperador::Tipo::Detenida) co_return false;
        if (paso.tipo == PasoOperador::Tipo::Lista) {
            if (!cambioGuardable()) co_return false;
            if (paso.autorizado) co_return co_await registroAutorizado(duenio, a, p);
            const PlanOperador plan = planOperador(accion, a.maquina, a.usuario, r, ahora);
            p->aplicar(plan.plan);
            if (plan.reactivada) p->avisarReactivacion();
            co_return true;
        }
        switch (paso.pregunta) {
        case PreguntaOperador::Ocupada:
            r.autorizante = co_await p->maquinaOcupada(paso);
            r.detenida = !r.autorizante;
            break;
        case PreguntaOperador::SinOrden:
            co_await p->informar(paso.textos);
            r.detenida = true;
            break;
        case PreguntaOperador::Usuario:
            r.elegido = co_await p->elegirUsuario(paso);
            r.detenida = !r.elegido;
            break;
        case PreguntaOperador::Confirmar:
            r.confirmado = co_await p->confirmar(paso);
            r.detenida = !r.confirmado;
            break;
        }
    }
}

namespace {
QCoro::Task<> correrAccion(PantallaDetalleMaquina* pantalla, std::shared_ptr<Maquina> m, std::shared_ptr<Usuario> u,
                           AccionOperador accion) {
    // Named: see correrEnPantalla.
    const FlujoMaquina flujo = [accion](QPointer<QObject> d, AccionSobreMaquina a, std::shared_ptr<PreguntasMaquina> p) {
        return flujoOperador(std::move(d), accion, std::move(a), std::move(p));
    };
    auto tarea = correrEnPantalla(pantalla, std::move(m), std::move(u), flujo);
    co_await std::move(tarea);
}
}  // namespace

QCoro::Task<> PantallaDetalleMaquina::_registrarOperador() {
    if (const auto m = _maquina.tomar()) co_await correrAccion(this, m, _usuario, AccionOperador::Registrar);
}
QCoro::Task<> PantallaDetalleMaquina::_autorizarOperador() {
    if (const auto m = _maquina.tomar()) co_await correrAccion(this, m, _usuario, AccionOperador::Autorizar);
}
QCoro::Task<> PantallaDetalleMaquina::_quitarAutorizacion() {
    if (const auto m = _maquina.tomar()) co_await correrAccion(this, m, _usuario, AccionOperador::QuitarAutorizacion);
}
QCoro::Task<> PantallaDetalleMaquina::_cambiarOperador() {
    if (const auto m = _maquina.tomar()) co_await correrAccion(this, m, _usuario, AccionOperador::Cambiar);
}
QCoro::Task<> PantallaDetalleMaquina::_quitarOperador() {
    if (const auto m = _maquina.tomar()) co_await correrAccion(this, m, _usuario, AccionOperador::Quitar);
}
QCoro::Task<> PantallaDetalleMaquina::_continuarTrabajo() {
    if (const auto m = _maquina.tomar()) co_await correrAccion(this, m, _usuario, AccionOperador::Continuar);
}
