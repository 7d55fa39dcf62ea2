#pragma once
// The screen of one production order: its data, the production panel of an order that names a
// machine, and the actions its state allows (send to a machine, cancel, complete), which run as
// flows over typed questions (production/reglas/ordenes.h decides).
//
// It holds the order it was opened with for its life (RegistroSeguido): every action takes up the
// order the list holds now under the same identifier before it decides, and again after every
// wait; when the order's state no longer allows the action (completed on another computer), the
// screen rebuilds and nothing is written. One .cpp per action.
#include <QCoro/QCoroTask>
#include <QPointer>
#include <memory>
#include <optional>

#include "core/listas.h"
#include "production/reglas/detalle_orden.h"
#include "production/reglas/ordenes.h"
#include "ui/pantalla.h"

class QScrollArea;

// The questions of the three actions, as whoever runs them answers: the app with its dialogs
// (preguntasOrdenConDialogos), a test with a script that notes what it was asked. Each is handed
// the step that asks it, with its texts.
class PreguntasOrden {
public:
    virtual ~PreguntasOrden() = default;
    // The action's writes, once decided (aplicarPlan). A test notes them as well.
    virtual void aplicar(const Plan& plan);
    // A short notice at the foot of the window (the order gone).
    virtual void avisar(const QString& texto);
    // "Complete order - <machine>": the leftover and its location, none when cancelled.
    virtual QCoro::Task<std::optional<SobranteOrden>> sobrante(PasoOrden paso) = 0;
    // "Cancel order": true for "Cancel order".
    virtual QCoro::Task<bool> cancelar(PasoOrden paso) = 0;
    // "Send to machine": the name of the machine picked of paso.maquinas, none when cancelled.
    virtual QCoro::Task<std::optional<QString>> maquina(PasoOrden paso) = 0;
    // A notice with "OK" (paso.textos), until it is closed.
    virtual QCoro::Task<> aviso(PasoOrden paso) = 0;
    // The shared run's authoriser (paso.numero runs on paso.maquinaQueLaCorre); none: not given.
    virtual QCoro::Task<std::optional<QString>> autorizacion(PasoOrden paso) = 0;
    // The automatic machine's watcher, of paso.vigilantes; none: cancelled.
    virtual QCoro::Task<std::optional<QString>> vigilante(PasoOrden paso) = 0;
};
// The app's answers: the dialogs over contexto's window.
std::shared_ptr<PreguntasOrden> preguntasOrdenConDialogos(QWidget* contexto);

// How an action ended: nothing changed; its plan applied; or the order no longer allowed it.
// The screen rebuilds for the last two.
enum class FinAccionOrden { Nada, Hecha, NoPermitida };

// What the three flows share. A step that ends the action without a plan: the order gone (the
// user is told), no longer allowed, or stopped; none for a question, a notice or a plan.
std::optional<FinAccionOrden> finSinPlan(const PasoOrden& paso, PreguntasOrden& preguntas);
// The plan applied behind the write gate: Hecha, or Nada when not connected.
FinAccionOrden aplicarAccion(PreguntasOrden& preguntas, const Plan& plan);

// The three flows. duenio: the screen the flow belongs to; once it is gone the flow ends at its
// next wait, writing nothing. orden: the order as the screen holds it (taken up again from
// listaOrdenes by its identifier at the start and after every wait). Before it writes, the write
// gate (cambioGuardable).
QCoro::Task<FinAccionOrden> completarOrdenFlujo(QPointer<QObject> duenio, std::shared_ptr<OrdenProduccion> orden,
                                                QString usuario, std::shared_ptr<PreguntasOrden> preguntas);
QCoro::Task<FinAccionOrden> cancelarOrdenFlujo(QPointer<QObject> duenio, std::shared_ptr<OrdenProduccion> orden,
                                               std::shared_ptr<PreguntasOrden> preguntas);
QCoro::Task<FinAccionOrden> enviarOrdenFlujo(QPointer<QObject> duenio, std::shared_ptr<OrdenProduccion> orden,
                                             QString usuario, std::shared_ptr<PreguntasOrden> preguntas);

class PantallaDetalleOrden : public ui::Pantalla {
    Q_OBJECT
public:
    PantallaDetalleOrden(std::shared_ptr<OrdenProduccion> orden, std::shared_ptr<Usuario> usuario, QWidget* parent = nullptr);

    // Admin, Super Admin and Editor (the one test of the order, machine and mould details).
    bool puedeEditar() const;
    const std::shared_ptr<OrdenProduccion>& orden() const { return _orden.registro(); }

    // What the screen shows, again from the order as listed now and the lists.
    void reconstruir();

    // Who answers the actions' questions: the dialogs, unless a test puts its script here.
    std::shared_ptr<PreguntasOrden> preguntas;

    // --- The actions (each in its own file).
    QCoro::Task<> _completarOrden();
    QCoro::Task<> _cancelarOrden();
    QCoro::Task<> _enviarAMaquina();

private:
    QWidget* _cuerpo();
    QWidget* _panel(const PanelOrden& p);
    QCoro::Task<> _abrirMaterial();
    QCoro::Task<> _abrirMaquina();
    QCoro::Task<> _editarTurno(std::shared_ptr<RegistroProduccion> r);
    // After an action: rebuilt when it changed something or found the order changed.
    void _trasAccion(FinAccionOrden fin);

    RegistroSeguido<OrdenProduccion> _orden;
    std::shared_ptr<Usuario> _usuario;
    QScrollArea* _scroll = nullptr;
};
