// The order data of the machine's run: the form, then the run's fields written and the machine
// saved. The order document is left as it is.
#include "production/maquinas/datos_orden.h"
#include "production/maquinas/pantalla_detalle_maquina.h"

#include "ui/avisos.h"

void PreguntasDatosOrden::aplicar(const Plan& plan) { aplicarPlan(plan); }
void PreguntasDatosOrden::avisar(const QString& texto) { Avisos::mostrar(texto); }

QCoro::Task<bool> editarDatosOrdenConPreguntas(QPointer<QObject> duenio, std::shared_ptr<Maquina> maquina,
                                               std::shared_ptr<PreguntasDatosOrden> preguntas) {
    std::optional<RespuestaDatosOrden> respuesta;
    FormularioDatosOrden inicial;
    bool cancelada = false;
    for (;;) {
        // After every wait: the owner still there, then the machine as listed now.
        if (!duenio) co_return false;
        const auto actual = vigente(listaMaquinas, maquina);
        const PasoDatosOrden paso = pasoDatosOrden(actual.get(), respuesta, cancelada);
        switch (paso.tipo) {
        case PasoDatosOrden::Tipo::Detenida:
            if (!paso.aviso.isEmpty()) preguntas->avisar(paso.aviso);
            co_return false;
        case PasoDatosOrden::Tipo::Lista:
            if (!cambioGuardable()) co_return false;
            preguntas->aplicar(planDatosOrden(actual, inicial, *respuesta));
            co_return true;
        case PasoDatosOrden::Tipo::Pregunta:
            inicial = paso.inicial;
            respuesta = co_await preguntas->formulario(paso);
            cancelada = !respuesta;
            break;
        }
    }
}

QCoro::Task<> PantallaDetalleMaquina::_editarDatosOrden() {
    QPointer<PantallaDetalleMaquina> self(this);
    const auto m = _maquina.tomar();
    if (!m) co_return;
    const bool guardado = co_await editarDatosOrdenConPreguntas(QPointer<QObject>(this), m, preguntasDatosOrdenConDialogos(this));
    if (self && guardado) reconstruir();
}
