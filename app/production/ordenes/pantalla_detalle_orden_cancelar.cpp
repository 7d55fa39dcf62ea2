// "Cancel order": asked, then only the order's state.
#include "production/ordenes/pantalla_detalle_orden.h"

QCoro::Task<FinAccionOrden> cancelarOrdenFlujo(QPointer<QObject> duenio, std::shared_ptr<OrdenProduccion> orden,
                                               std::shared_ptr<PreguntasOrden> preguntas) {
    RespuestasCancelar r;
    for (;;) {
        if (!duenio) co_return FinAccionOrden::Nada;
        const auto o = vigente(listaOrdenes, orden);
        if (o) orden = o;
        const PasoOrden paso = pasoCancelar(o, r);
        switch (paso.tipo) {
        case PasoOrden::Tipo::Perdida:
            preguntas->avisar(avisoOrdenPerdida());
            co_return FinAccionOrden::Nada;
        case PasoOrden::Tipo::NoPermitida: co_return FinAccionOrden::NoPermitida;
        case PasoOrden::Tipo::Detenida:
        case PasoOrden::Tipo::Aviso: co_return FinAccionOrden::Nada;
        case PasoOrden::Tipo::Lista:
            if (!cambioGuardable()) co_return FinAccionOrden::Nada;
            preguntas->aplicar(planCancelar(o));
            co_return FinAccionOrden::Hecha;
        case PasoOrden::Tipo::Pregunta: r.cancelar = co_await preguntas->cancelar(paso); break;
        }
    }
}

QCoro::Task<> PantallaDetalleOrden::_cancelarOrden() {
    QPointer<PantallaDetalleOrden> self(this);
    auto p = preguntas ? preguntas : preguntasOrdenConDialogos(this);
    const FinAccionOrden fin = co_await cancelarOrdenFlujo(QPointer<QObject>(this), _orden.registro(), p);
    if (self) _trasAccion(fin);
}
