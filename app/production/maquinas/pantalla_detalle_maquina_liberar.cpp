// The release of the machine: the flow, and the screen's duty that runs it.
#include "production/maquinas/pantalla_detalle_maquina.h"

#include "production/maquinas/flujos_maquina.h"

QCoro::Task<bool> flujoLiberar(QPointer<QObject> duenio, AccionSobreMaquina a, std::shared_ptr<PreguntasMaquina> p) {
    RespuestasLiberacion r;
    for (;;) {
        if (!tomarMaquina(a, *p)) co_return false;
        const PasoLiberacion paso = pasoLiberacion(*a.maquina, r);
        if (paso.tipo == PasoLiberacion::Tipo::Detenida) {
            if (duenio) p->avisar(paso.aviso);
            co_return false;
        }
        // After the last answer the release goes on to its end, even when the screen has closed.
        if (paso.tipo == PasoLiberacion::Tipo::Lista) {
            if (!cambioGuardable()) co_return false;
            const PlanLiberacion plan = planLiberacion(a.maquina, a.usuario->nombre, r, FechaHora::ahora());
            p->aplicar(plan.plan);
            if (plan.sobranteSinMaterial) p->avisar(avisoMaterialNoCatalogado());
            co_return true;
        }
        // No question is asked over a screen that has closed.
        if (!duenio) co_return false;
        switch (paso.pregunta) {
        case PreguntaLiberacion::Motivo:
            r.motivo = co_await p->motivoLiberacion(paso);
            r.detenida = !r.motivo;
            break;
        case PreguntaLiberacion::Destino:
            r.destino = co_await p->destinoMolde(paso);
            r.detenida = !r.destino;
            break;
        case PreguntaLiberacion::Sobrante:
            r.ubicacion = co_await p->sobranteLiberacion(paso);
            r.detenida = !r.ubicacion;
            r.sobranteLb = paso.sobranteLb;
            r.materialCodigo = paso.material->codigo;
            break;
        }
    }
}

QCoro::Task<> PantallaDetalleMaquina::_liberar() {
    const auto m = _maquina.tomar();
    if (!m) co_return;
    auto tarea = correrEnPantalla(this, m, _usuario, FlujoMaquina(flujoLiberar));  // named: see correrEnPantalla
    co_await std::move(tarea);
}
