// "Cancel order": asked, then only the order's state.
#include "production/ordenes/pantalla_detalle_orden.h"

// Each turn of the loop asks pasoCancelar for the next step, given the order as listed now and the
// answers so far, until a step ends the action or yields the plan.
QCoro::Task<FinAccionOrden> cancelarOrdenFlujo(QPointer<QObject> duenio, std::shared_ptr<OrdenProduccion> orden,
                                               std::shared_ptr<PreguntasOrden> preguntas) {
    RespuestasCancelar r;
    for (;;) {
        if (!duenio) co_return FinAccionOrden::Nada;
        const auto o = vigente(listaOrdenes, orden);
        // An order no longer listed keeps the old pointer for later lookups, while the step still
        // receives the null.
        if (o) orden = o;
        const PasoOrden paso = pasoCancelar(o, r);
        if (const auto fin = finSinPlan(paso, *preguntas)) co_return *fin;
        if (paso.tipo == PasoOrden::Tipo::Lista) co_return aplicarAccion(*preguntas, planCancelar(o));
        if (paso.tipo != PasoOrden::Tipo::Pregunta) co_return FinAccionOrden::Nada;
        r.cancelar = co_await preguntas->cancelar(paso);
    }
}

QCoro::Task<> PantallaDetalleOrden::_cancelarOrden() {
    QPointer<PantallaDetalleOrden> self(this);
    auto p = preguntas ? preguntas : preguntasOrdenConDialogos(this);
    auto tarea = cancelarOrdenFlujo(QPointer<QObject>(this), _orden.registro(), p);
    const FinAccionOrden fin = co_await std::move(tarea);
    // The screen may have been destroyed during the wait.
    if (self) _trasAccion(fin);
}
