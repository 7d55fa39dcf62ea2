#pragma once
// The flows the orders tab starts, which belong to the main screen (duenio): each ends at its next
// wait, writing nothing, once the owner is gone.
#include <QCoro/QCoroTask>
#include <QPointer>
#include <memory>
#include <optional>

#include "production/reglas/orden_nueva.h"

class QWidget;

// What the new order asks, as whoever runs it answers: the app with the dialog, a test with a
// script.
class PreguntasOrdenNueva {
public:
    virtual ~PreguntasOrdenNueva() = default;
    // The dialog "New order": its fields once "Create order" found them right, none when
    // cancelled or dismissed.
    virtual QCoro::Task<std::optional<CamposOrdenNueva>> formulario() = 0;
    // The flow's writes (aplicarPlan); a test notes them as well.
    virtual void aplicar(const Plan& plan);
};
std::shared_ptr<PreguntasOrdenNueva> preguntasOrdenNuevaConDialogo(QWidget* contexto);

// "New order": the dialog, then the order first in listaOrdenes as "Pending", saved (behind the
// write gate). The new order, or null when none was made.
QCoro::Task<std::shared_ptr<OrdenProduccion>> nuevaOrden(QPointer<QObject> duenio, QString usuario,
                                                        std::shared_ptr<PreguntasOrdenNueva> preguntas);
