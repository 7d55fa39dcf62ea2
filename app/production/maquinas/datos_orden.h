#pragma once
// "Edit order data" of the machine detail as a flow over its one question, the form; the app
// answers with its dialog (preguntasDatosOrdenConDialogos), a test with a script.
// production/reglas/datos_orden.h decides.
#include <QCoro/QCoroTask>
#include <QPointer>
#include <memory>
#include <optional>

#include "production/reglas/datos_orden.h"

class QWidget;

class PreguntasDatosOrden {
public:
    virtual ~PreguntasDatosOrden() = default;
    // The plan of a saved form, applied (aplicarPlan).
    virtual void aplicar(const Plan& plan);
    // A notice to the user (Avisos::mostrar).
    virtual void avisar(const QString& texto);
    // "Order data - <machine>" with the step's texts and starting values; none when cancelled or
    // dismissed.
    virtual QCoro::Task<std::optional<RespuestaDatosOrden>> formulario(PasoDatosOrden paso) = 0;
};
// The app's: the dialog over contexto's window, its material field opening the catalogue picker.
std::shared_ptr<PreguntasDatosOrden> preguntasDatosOrdenConDialogos(QWidget* contexto);

// The order data of the machine's run; true once saved. duenio: the screen the flow belongs to;
// once it is gone the flow ends at its next wait, writing nothing.
QCoro::Task<bool> editarDatosOrdenConPreguntas(QPointer<QObject> duenio, std::shared_ptr<Maquina> maquina,
                                               std::shared_ptr<PreguntasDatosOrden> preguntas);
