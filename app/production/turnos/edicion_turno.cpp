// The edit of a shift record: the flow that asks the form, awaits the verified update, and logs
// the edit once the cloud confirmed it.
#include "production/turnos/edicion_turno.h"

#include <QWidget>

#include "core/nube.h"
#include "production/produccion.h"

void PreguntasEdicionTurno::aplicar(const Plan& plan) { aplicarPlan(plan); }

QCoro::Task<bool> PreguntasEdicionTurno::actualizar(std::shared_ptr<RegistroProduccion> registro) {
    co_return co_await Nube::actualizarProduccionVerificado(std::move(registro));
}

QCoro::Task<bool> editarTurnoConPreguntas(QPointer<QObject> duenio, std::shared_ptr<Usuario> usuario,
                                          std::shared_ptr<RegistroProduccion> registro,
                                          std::shared_ptr<PreguntasEdicionTurno> preguntas) {
    if (!usuario || !registro) co_return false;
    // The record as the form opened on it; never changed.
    const auto dado = std::make_shared<const RegistroProduccion>(*registro);
    // What the edit starts from: the record as listed at the first save, kept for the later ones
    // (by then the listener may have brought this edit's own earlier write).
    std::shared_ptr<RegistroProduccion> antes;
    std::shared_ptr<RegistroProduccion> nuevo;
    std::shared_ptr<FormularioEdicion> form;
    RespuestasEdicionTurno r;
    auto planConfirmado = [&] {
        // The listed entry now: the same object, or the one a snapshot brought for its document.
        const auto listado = vigente(produccion, registro);
        return planEdicionConfirmada(listado ? listado : registro, antes, nuevo, *usuario, FechaHora::ahora()).plan;
    };
    for (;;) {
        if (!duenio) {
            if (form) form->cerrar();
            co_return false;
        }
        const auto listado = vigente(produccion, registro);
        const RegistroProduccion& base = antes ? *antes : listado ? *listado : *dado;
        const PasoEdicionTurno paso = pasoEdicionTurno(*usuario, *dado, base, r);
        switch (paso.tipo) {
        case PasoEdicionTurno::Tipo::Detenida:
            co_return false;
        case PasoEdicionTurno::Tipo::Lista:
            form->cerrar();
            preguntas->aplicar(planConfirmado());
            co_await preguntas->guardada(textosEdicionGuardada(*nuevo));
            co_return true;
        case PasoEdicionTurno::Tipo::Guardar: {
            if (!antes) antes = std::make_shared<RegistroProduccion>(base);
            nuevo = paso.nuevo;
            form->guardando(true);
            const bool confirmada = co_await preguntas->actualizar(nuevo);
            if (!duenio || !form->abierto()) {
                // Nobody to tell; a change the cloud holds still leaves its audit entry.
                if (confirmada) preguntas->aplicar(planConfirmado());
                co_return confirmada;
            }
            form->guardando(false);
            r.confirmada = confirmada;
            break;
        }
        case PasoEdicionTurno::Tipo::Pregunta:
            if (paso.pregunta == PreguntaEdicionTurno::Aviso) {
                co_await preguntas->aviso(paso.textos);
                r.avisoVisto = true;
                break;
            }
            if (!form) form = preguntas->formulario(paso, formularioEdicionInicial(*dado), edicionCambiaTurnoYFecha(*usuario));
            if (!paso.error.isEmpty()) form->mostrarError(paso.error);
            if (auto t = co_await form->guardar()) {
                r.tecleado = std::move(*t);
                r.confirmada.reset();
            } else {
                r.cancelada = true;
            }
            break;
        }
    }
}

QCoro::Task<> editarTurnoProduccion(QWidget* contexto, std::shared_ptr<Usuario> usuario,
                                    std::shared_ptr<RegistroProduccion> registro) {
    co_await editarTurnoConPreguntas(QPointer<QObject>(contexto), std::move(usuario), std::move(registro),
                                     preguntasEdicionConDialogos(contexto));
}
