/*
 * Runs a mould's change of state as a loop: the rules look at the mould, the state wanted and the
 * answers so far, and return the next step, which is to ask, to notify, to stop or to apply.
 * Questions go through an interface, answered here with dialogs. The menu version first asks which
 * state is wanted and then enters the same loop.
 */
#include "production/moldes/estado_molde.h"

#include "core/avisar.h"
#include "core/textos.h"
#include "ui/dialogo.h"
#include "ui/eleccion.h"
#include "ui/tema.h"

void PreguntasEstadoMolde::aplicar(const Plan& plan) { aplicarPlan(plan); }

namespace {

class ConDialogos final : public PreguntasEstadoMolde {
public:
    explicit ConDialogos(QWidget* contexto) : contexto_(contexto) {}

    QCoro::Task<std::optional<QString>> estado(Molde molde) override {
        const QList<OpcionEstadoMolde> opciones = opcionesEstadoMolde(molde);
        // Built in the same order as opciones, so the index chosen in the dialog leads back to the
        // state: index 1 gives opciones[1].estado.
        QList<ui::OpcionEleccion> o;
        for (const auto& x : opciones) o << ui::OpcionEleccion{x.estado, x.sufijo, tema::color(x.color)};
        const auto i = co_await ui::elegir(contexto_, tituloMenuEstadoMolde(molde), o, QStringLiteral("menuEstadoMolde"));
        if (!i) co_return std::nullopt;
        co_return opciones.value(*i).estado;
    }
    QCoro::Task<bool> moverARack(PasoEstadoMolde paso) override {
        co_return co_await confirmarRiesgo(contexto_, paso.textos.titulo, paso.textos.texto, paso.textos.confirmar,
                                           paso.textos.cancelar);
    }
    QCoro::Task<std::optional<QString>> maquina(PasoEstadoMolde paso) override {
        QList<ui::OpcionEleccion> o;
        for (const QString& n : paso.maquinas) o << ui::OpcionEleccion{n, {}, {}};
        const auto i = co_await ui::elegir(contexto_, paso.textos.titulo, o, QStringLiteral("dialogoMontarMolde"));
        if (!i) co_return std::nullopt;
        co_return paso.maquinas.value(*i);
    }
    void avisar(const QString& texto) override { avisarUsuario(texto); }

private:
    // The flow can outlive the widget it was started from; the guarded pointer then turns null
    // instead of dangling.
    QPointer<QWidget> contexto_;
};

}  // namespace

std::shared_ptr<PreguntasEstadoMolde> preguntasEstadoMoldeConDialogos(QWidget* contexto) {
    return std::make_shared<ConDialogos>(contexto);
}

QCoro::Task<bool> cambiarEstadoMolde(QPointer<QObject> duenio, std::shared_ptr<Molde> molde, QString nuevo,
                                     std::shared_ptr<PreguntasEstadoMolde> preguntas) {
    // Answers pile up here from one round to the next. Mounting may go so: the first round asks
    // for a machine, "M1" is stored in r.maquina, and the next round judges the step again with
    // that answer.
    RespuestasEstadoMolde r;
    for (;;) {
        // The mould as listed now; one deleted elsewhere is changed no more.
        if (!duenio || !(molde = vigente(listaMoldes, molde))) co_return false;
        const PasoEstadoMolde paso = pasoEstadoMolde(*molde, nuevo, listaMaquinas, r);
        switch (paso.tipo) {
        case PasoEstadoMolde::Tipo::SinCambio:
        case PasoEstadoMolde::Tipo::Detenida: co_return false;
        case PasoEstadoMolde::Tipo::Aviso:
            preguntas->avisar(paso.textos.texto);
            co_return false;
        case PasoEstadoMolde::Tipo::Lista:
            // The write gate comes last, once no question is left; if it refuses, nothing is
            // applied and no success notice appears.
            if (!cambioGuardable()) co_return false;
            preguntas->aplicar(aplicarEstadoMolde(molde, nuevo, listaMaquinas, r));
            preguntas->avisar(avisoEstadoMolde(*molde, nuevo));
            co_return true;
        case PasoEstadoMolde::Tipo::Pregunta: break;
        }
        if (paso.pregunta == PreguntaEstadoMolde::MoverARack) {
            r.moverARack = co_await preguntas->moverARack(paso);
        } else {
            r.maquina = co_await preguntas->maquina(paso);
            // Closing the picker must be recorded as well: an empty r.maquina alone looks the same
            // as a question not yet asked.
            r.detenida = !r.maquina;
        }
    }
}

QCoro::Task<bool> menuEstadoMolde(QPointer<QObject> duenio, std::shared_ptr<Molde> molde,
                                  std::shared_ptr<PreguntasEstadoMolde> preguntas) {
    const auto actual = vigente(listaMoldes, molde);
    if (!duenio || !actual) co_return false;
    // The question receives its own copy of the mould, so the menu doesn't depend on the list
    // while it is open.
    const std::optional<QString> nuevo = co_await preguntas->estado(*actual);
    if (!nuevo) co_return false;
    co_return co_await cambiarEstadoMolde(duenio, actual, *nuevo, preguntas);
}
