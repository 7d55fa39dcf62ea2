#pragma once
// "Edit shift": the correction of a shift record as a flow over the questions it asks and the
// effects it has. The app answers with its dialogs and the store (preguntasEdicionConDialogos), a
// test with a script; production/reglas/edicion_turno.h decides.
#include <QCoro/QCoroTask>
#include <QPointer>
#include <memory>
#include <optional>

#include "production/reglas/edicion_turno.h"

class QWidget;

// The edit form while it is open. It stays open across saves: the flow shows each check's
// message and each unconfirmed update in it, and closes it once the cloud confirmed one.
class FormularioEdicion {
public:
    virtual ~FormularioEdicion() = default;
    // The texts at the next "Save shift"; none once cancelled or dismissed.
    virtual QCoro::Task<std::optional<FormularioEdicionTurno>> guardar() = 0;
    // The error line takes the message (a check that passes leaves it as it is).
    virtual void mostrarError(const QString& texto) = 0;
    // While saving: "Saving...", both buttons off, and nothing the user does dismisses it.
    virtual void guardando(bool si) = 0;
    // Neither dismissed nor closed.
    virtual bool abierto() const = 0;
    // Closed, reporting the save.
    virtual void cerrar() = 0;
};

// The questions and the effects of the edit.
class PreguntasEdicionTurno {
public:
    virtual ~PreguntasEdicionTurno() = default;
    // The plan of a confirmed edit, applied (aplicarPlan).
    virtual void aplicar(const Plan& plan);
    // The verified update of the record (Nube::actualizarProduccionVerificado).
    virtual QCoro::Task<bool> actualizar(std::shared_ptr<RegistroProduccion> registro);
    // The notice of a record without document, until it is closed.
    virtual QCoro::Task<> aviso(TextosDialogo textos) = 0;
    // The form opened with the step's texts and the record's; turnoYFecha: the shift and the date
    // may be changed (else they are shown disabled, with the note).
    virtual std::shared_ptr<FormularioEdicion> formulario(PasoEdicionTurno paso, FormularioEdicionTurno inicial,
                                                          bool turnoYFecha) = 0;
    // "✅ Data saved", until it is closed.
    virtual QCoro::Task<> guardada(TextosDialogo textos) = 0;
};
// The app's: the dialogs over contexto's window, and the store.
std::shared_ptr<PreguntasEdicionTurno> preguntasEdicionConDialogos(QWidget* contexto);

// The edit of the record by the user; true once the cloud confirmed the update and the edit was
// logged. duenio: the screen the flow belongs to; once it is gone the flow ends at its next wait.
// An update the cloud confirmed is logged even when the form or the screen went meanwhile (only
// the messages are dropped then).
QCoro::Task<bool> editarTurnoConPreguntas(QPointer<QObject> duenio, std::shared_ptr<Usuario> usuario,
                                          std::shared_ptr<RegistroProduccion> registro,
                                          std::shared_ptr<PreguntasEdicionTurno> preguntas);
