#pragma once
// A mould's state changed by hand, as a flow over the questions it asks (production/reglas/
// estado_molde.h decides): the moulds tab's state menu and the mould detail's state buttons run
// it. The flow belongs to the screen given as duenio; once that is gone it ends at its next wait,
// writing nothing. After every wait it takes the mould up again from listaMoldes by its code.
#include <QCoro/QCoroTask>
#include <QPointer>
#include <memory>
#include <optional>

#include "production/reglas/estado_molde.h"

class QWidget;

// The questions and notices of the change, as whoever runs it answers: the app with the kit's
// dialogs, a test with a script that notes what it was asked.
class PreguntasEstadoMolde {
public:
    virtual ~PreguntasEstadoMolde() = default;
    // "Status of <code>": the state chosen, none when closed without a choice.
    virtual QCoro::Task<std::optional<QString>> estado(Molde molde) = 0;
    // "Move mold to rack": true for "Move to rack".
    virtual QCoro::Task<bool> moverARack(PasoEstadoMolde paso) = 0;
    // "Mount on which machine?": the name chosen of paso.maquinas, none when closed.
    virtual QCoro::Task<std::optional<QString>> maquina(PasoEstadoMolde paso) = 0;
    // A short notice ("Status of ... is now ...", "There are no machines registered yet").
    virtual void avisar(const QString& texto) = 0;
    // The flow's writes (aplicarPlan); a test notes them as well.
    virtual void aplicar(const Plan& plan);
};
std::shared_ptr<PreguntasEstadoMolde> preguntasEstadoMoldeConDialogos(QWidget* contexto);

// Puts the mould into the state nuevo: nothing when it is in it already; true once the change was
// applied and saved (behind the write gate), false when nothing changed.
QCoro::Task<bool> cambiarEstadoMolde(QPointer<QObject> duenio, std::shared_ptr<Molde> molde, QString nuevo,
                                     std::shared_ptr<PreguntasEstadoMolde> preguntas);
// The state menu, then the change to the state chosen; true when the mould changed.
QCoro::Task<bool> menuEstadoMolde(QPointer<QObject> duenio, std::shared_ptr<Molde> molde,
                                  std::shared_ptr<PreguntasEstadoMolde> preguntas);
