// A stop of the machine, or the completion of its order: the flow, and the screen's duty that runs it.
#include "production/maquinas/pantalla_detalle_maquina.h"

#include "production/maquinas/flujos_maquina.h"

// Runs a loop in which pasoParo looks at the machine, the user and the answers so far, and says
// whether to stop, apply or ask one more question. r carries the answers from turn to turn, and
// the machine is fetched again on each one because it may have been replaced while a dialog was
// open.
QCoro::Task<bool> flujoParo(QPointer<QObject> duenio, AccionSobreMaquina a, bool completar,
                            std::shared_ptr<PreguntasMaquina> p) {
    RespuestasParo r;
    for (;;) {
        // The screen closed while a dialog was open: nothing is applied.
        if (!duenio || !tomarMaquina(a, *p)) co_return false;
        const PasoParo paso = pasoParo(*a.maquina, *a.usuario, completar, r);
        if (paso.tipo == PasoParo::Tipo::Detenida) {
            // A stop can come without a text, for instance when there is nothing to tell the user,
            // and then no empty notice is shown.
            if (!paso.aviso.isEmpty()) p->avisar(paso.aviso);
            co_return false;
        }
        if (paso.tipo == PasoParo::Tipo::Lista) {
            if (!cambioGuardable()) co_return false;
            // The time is taken here, after the last answer, so minutes spent in the dialogs are
            // not counted as part of the stop.
            const PlanParo plan = planParo(a.maquina, a.usuario->nombre, completar, r, FechaHora::ahora());
            p->aplicar(plan.plan);
            if (plan.sobranteSinMaterial) p->avisar(avisoMaterialNoCatalogado());
            co_return true;
        }
        switch (paso.pregunta) {
        case PreguntaParo::Candado:
            co_await p->informar(paso.textos);
            // informar brings back no answer, so the stop is recorded unconditionally. Without it
            // pasoParo would see the same state and the notice could repeat.
            r.detenidaEn = PreguntaParo::Candado;
            break;
        case PreguntaParo::CompletarManual:
            r.motivoManual = co_await p->completarManual(paso);
            // A missing answer is a refusal, and detenidaEn keeps which question was refused for
            // pasoParo to read on the next turn.
            if (!r.motivoManual) r.detenidaEn = PreguntaParo::CompletarManual;
            break;
        case PreguntaParo::Paro:
            r.valores = co_await p->paro(paso);
            if (!r.valores) r.detenidaEn = PreguntaParo::Paro;
            break;
        }
    }
}

QCoro::Task<> PantallaDetalleMaquina::_paroMaquina(bool completar) {
    const auto m = _maquina.tomar();
    if (!m) co_return;
    // Named: see correrEnPantalla.
    const FlujoMaquina flujo = [completar](QPointer<QObject> d, AccionSobreMaquina a, std::shared_ptr<PreguntasMaquina> p) {
        return flujoParo(std::move(d), std::move(a), completar, std::move(p));
    };
    auto tarea = correrEnPantalla(this, m, _usuario, flujo);
    co_await std::move(tarea);
}
