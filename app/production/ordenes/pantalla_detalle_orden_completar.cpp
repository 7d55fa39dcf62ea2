// "Complete order": the machine that runs the order is settled before the dialog; after it, the
// leftover back in stock, the machine freed while it still runs the order, and the order last.
#include "production/ordenes/pantalla_detalle_orden.h"

QCoro::Task<FinAccionOrden> completarOrdenFlujo(QPointer<QObject> duenio, std::shared_ptr<OrdenProduccion> orden,
                                                QString usuario, std::shared_ptr<PreguntasOrden> preguntas) {
    CompletarOrden c = completarOrden(vigente(listaOrdenes, orden), usuario);
    RespuestasCompletar r;
    for (;;) {
        // After every wait: the owner still there, then the order as listed now.
        if (!duenio) co_return FinAccionOrden::Nada;
        c.orden = vigente(listaOrdenes, c.orden ? c.orden : orden);
        const PasoOrden paso = pasoCompletar(c, r);
        if (const auto fin = finSinPlan(paso, *preguntas)) co_return *fin;
        if (paso.tipo == PasoOrden::Tipo::Lista)
            co_return aplicarAccion(*preguntas, planCompletar(c, *r.sobrante, FechaHora::ahora()));
        if (paso.tipo != PasoOrden::Tipo::Pregunta) co_return FinAccionOrden::Nada;
        r.sobrante = co_await preguntas->sobrante(paso);
        r.detenida = !r.sobrante;
    }
}

QCoro::Task<> PantallaDetalleOrden::_completarOrden() {
    QPointer<PantallaDetalleOrden> self(this);
    auto p = preguntas ? preguntas : preguntasOrdenConDialogos(this);
    auto tarea = completarOrdenFlujo(QPointer<QObject>(this), _orden.registro(), _usuario->nombre, p);
    const FinAccionOrden fin = co_await std::move(tarea);
    if (self) _trasAccion(fin);
}
