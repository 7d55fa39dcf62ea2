// Short pauses, waiting and resume: the flows, and the screen's duties that run them.
#include "production/maquinas/pantalla_detalle_maquina.h"

#include "core/textos.h"
#include "production/maquinas/flujos_maquina.h"
#include "production/produccion.h"
#include "ui/avisos.h"

// Writes and notices of the flows pass through these methods, so a PreguntasMaquina that overrides
// them changes where they end up without touching a flow. The flows below share one shape: fetch
// the listed machine, let a rule choose the next step from the answers so far, then stop, apply a
// plan or ask. correrEnPantalla starts a flow with the screen as its owner and redraws when the
// flow reports a change.
void PreguntasMaquina::aplicar(const Plan& plan) { aplicarPlan(plan); }
void PreguntasMaquina::avisar(const QString& texto) { Avisos::mostrar(texto); }
void PreguntasMaquina::avisarReactivacion() { avisarReactivacion79(); }

// Swaps a.maquina for the object now in listaMaquinas, since the one held may have been replaced
// during a wait. The flows call it at the top of every turn, so both the rule and the plan work on
// the listed machine. When it is no longer listed, the user is told and the flow must end.
bool tomarMaquina(AccionSobreMaquina& a, PreguntasMaquina& p) {
    if (const auto m = vigente(listaMaquinas, a.maquina)) {
        a.maquina = m;
        return true;
    }
    p.avisar(::tr(QStringLiteral("That machine is no longer in the register"), QStringLiteral("Esa máquina ya no está en el registro")));
    return false;
}

QString avisoMaterialNoCatalogado() {
    return ::tr(QStringLiteral("That material is not in the catalog"), QStringLiteral("Ese material no está en el catálogo"));
}

// A normal run takes two turns: the first asks for the reason, the second finds it in r and
// applies the plan. Refusing sets detenida, and pasoPausaRapida gets that on the next turn.
QCoro::Task<bool> flujoPausaRapida(QPointer<QObject> duenio, AccionSobreMaquina a, std::shared_ptr<PreguntasMaquina> p) {
    RespuestasPausa r;
    for (;;) {
        // An accepted pause is dropped once the screen has closed.
        if (!duenio || !tomarMaquina(a, *p)) co_return false;
        const PasoPausa paso = pasoPausaRapida(*a.maquina, *a.usuario, r);
        if (paso.tipo == PasoPausa::Tipo::Detenida) co_return false;
        if (paso.tipo == PasoPausa::Tipo::Lista) {
            // Asked just before the plan is built, so a change that cannot be saved leaves the
            // machine untouched and the flow reports no change.
            if (!cambioGuardable()) co_return false;
            p->aplicar(planPausaRapida(a.maquina, r, FechaHora::ahora()));
            co_return true;
        }
        switch (paso.pregunta) {
        case PreguntaPausa::Candado:
            co_await p->informar(paso.textos);
            // The notice has no answer to store, so this flag is what tells the next turn that it
            // was already shown.
            r.detenida = true;
            break;
        case PreguntaPausa::Pausa:
            r.motivo = co_await p->pausa(paso);
            r.detenida = !r.motivo;
            break;
        }
    }
}

QCoro::Task<bool> flujoReanudar(QPointer<QObject> duenio, AccionSobreMaquina a, std::shared_ptr<PreguntasMaquina> p) {
    // Resuming borrows the answers type of the pause; this flow sets only its detenida.
    RespuestasPausa r;
    for (;;) {
        if (!duenio || !tomarMaquina(a, *p)) co_return false;
        const PasoReanudar paso = pasoReanudar(*a.maquina, *a.usuario, r);
        if (paso.tipo == PasoReanudar::Tipo::Detenida) co_return false;
        if (paso.tipo == PasoReanudar::Tipo::Lista) {
            if (!cambioGuardable()) co_return false;
            p->aplicar(planReanudar(a.maquina));
            co_return true;
        }
        // Resuming has no question to answer: what is left here is a notice of why it cannot go
        // on, after which the flow is marked as stopped.
        co_await p->informar(paso.textos);
        r.detenida = true;
    }
}

QCoro::Task<bool> flujoEspera(QPointer<QObject> duenio, AccionSobreMaquina a, std::shared_ptr<PreguntasMaquina> p) {
    RespuestasEspera r;
    for (;;) {
        // A waiting status saved or cleared is applied even when the screen closed meanwhile.
        if ((!duenio && !r.respuesta) || !tomarMaquina(a, *p)) co_return false;
        // Must report Lista only once r.respuesta is set, because the plan below dereferences it
        // without a test.
        const PasoEspera paso = pasoEspera(*a.maquina, r);
        if (paso.tipo == PasoEspera::Tipo::Detenida) co_return false;
        if (paso.tipo == PasoEspera::Tipo::Lista) {
            if (!cambioGuardable()) co_return false;
            p->aplicar(planEspera(a.maquina, *r.respuesta, FechaHora::ahora()));
            co_return true;
        }
        // An empty result means the dialog was dismissed. With the screen closed as well, the
        // check at the top ends the flow; with an answer in hand it goes on to the plan.
        r.respuesta = co_await p->espera(paso);
        r.detenida = !r.respuesta;
    }
}

QCoro::Task<> correrEnPantalla(PantallaDetalleMaquina* pantalla, std::shared_ptr<Maquina> maquina,
                               std::shared_ptr<Usuario> usuario, FlujoMaquina flujo) {
    // Taken before the flow starts, because the screen may be destroyed while the flow waits.
    QPointer<PantallaDetalleMaquina> self(pantalla);
    // A named task: gcc 12 destroys the temporaries of a co_await's full expression twice, and
    // one of them holds the machine.
    AccionSobreMaquina accion{std::move(maquina), std::move(usuario)};
    auto tarea = flujo(QPointer<QObject>(pantalla), std::move(accion), preguntasMaquinaConDialogos(pantalla));
    const bool cambio = co_await std::move(tarea);
    // A flow can report a change after its screen has gone, as the waiting one does, so both
    // conditions are needed before redrawing.
    if (self && cambio) self->reconstruir();
}

// With no machine to take there is nothing to pause, and no flow starts. The user is handed over
// as a shared pointer, which keeps it alive while the flow waits.
QCoro::Task<> PantallaDetalleMaquina::_pausaRapida() {
    const auto m = _maquina.tomar();
    if (!m) co_return;
    auto tarea = correrEnPantalla(this, m, _usuario, FlujoMaquina(flujoPausaRapida));  // named: see correrEnPantalla
    co_await std::move(tarea);
}

QCoro::Task<> PantallaDetalleMaquina::_reanudar() {
    const auto m = _maquina.tomar();
    if (!m) co_return;
    auto tarea = correrEnPantalla(this, m, _usuario, FlujoMaquina(flujoReanudar));  // named: see correrEnPantalla
    co_await std::move(tarea);
}

QCoro::Task<> PantallaDetalleMaquina::_esperaMaquina() {
    const auto m = _maquina.tomar();
    if (!m) co_return;
    auto tarea = correrEnPantalla(this, m, _usuario, FlujoMaquina(flujoEspera));  // named: see correrEnPantalla
    co_await std::move(tarea);
}
