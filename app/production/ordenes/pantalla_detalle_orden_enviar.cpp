// "Send to machine": the machine the order names or the one picked, the run-start checks with their
// notices in order, the shared run and the watcher; then the run on the machine, the mould mounted
// and the order running.
#include "production/ordenes/pantalla_detalle_orden.h"

QCoro::Task<FinAccionOrden> enviarOrdenFlujo(QPointer<QObject> duenio, std::shared_ptr<OrdenProduccion> orden,
                                             QString usuario, std::shared_ptr<PreguntasOrden> preguntas) {
    RespuestasEnviar r;
    for (;;) {
        // After every wait: the owner still there, then the order, machines and moulds as listed now.
        if (!duenio) co_return FinAccionOrden::Nada;
        const auto o = vigente(listaOrdenes, orden);
        if (o) orden = o;
        const PasoOrden paso = pasoEnviar(o, r);
        if (const auto fin = finSinPlan(paso, *preguntas)) co_return *fin;
        if (paso.tipo == PasoOrden::Tipo::Aviso) {
            co_await preguntas->aviso(paso);
            co_return FinAccionOrden::Nada;
        }
        if (paso.tipo == PasoOrden::Tipo::Lista) co_return aplicarAccion(*preguntas, planEnviar(o, r, usuario, FechaHora::ahora()));
        switch (paso.pregunta) {
        case PreguntaOrden::Maquina:
            r.maquina = co_await preguntas->maquina(paso);
            r.detenida = !r.maquina;
            break;
        case PreguntaOrden::Autorizacion:
            r.autorizante = co_await preguntas->autorizacion(paso);
            r.detenida = !r.autorizante;
            break;
        case PreguntaOrden::Vigilante:
            r.vigilante = co_await preguntas->vigilante(paso);
            r.detenida = !r.vigilante;
            break;
        case PreguntaOrden::Sobrante:
        case PreguntaOrden::Cancelar: co_return FinAccionOrden::Nada;
        }
    }
}

QCoro::Task<> PantallaDetalleOrden::_enviarAMaquina() {
    QPointer<PantallaDetalleOrden> self(this);
    auto p = preguntas ? preguntas : preguntasOrdenConDialogos(this);
    auto tarea = enviarOrdenFlujo(QPointer<QObject>(this), _orden.registro(), _usuario->nombre, p);
    const FinAccionOrden fin = co_await std::move(tarea);
    if (self) _trasAccion(fin);
}
