#pragma once
// What the production floor offers the rest of the app: declarations only. The sign-in screen and
// the warehouse reach the floor through this header and never through its folders.
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "production/reglas/configuracion.h"  // the set-up after a stock out, as values
#include "production/vocabulario.h"           // the value sets and the look-ups

class QWidget;
namespace ui {
class Pestana;
}

// --- The floor's tabs on the main screen, and the detail screens they open. Until each detail is
// built it stands in as its app bar over an empty page.
// A tab is made once per main screen and kept (ui/pestana.h): the main screen tells it of every
// change of the store, and it brings itself up to date in place when shown, or when it is next
// shown; its figures over all records are indexes the store keeps (core/indices.h). pantalla is
// the main screen: the flows a tab starts belong to it (held by a QPointer, its records looked up
// again after each wait), never to the tab page or a card.

ui::Pestana* nuevaPestanaMoldes(QWidget* pantalla, std::shared_ptr<Usuario> usuario);            // "Molds"
ui::Pestana* nuevaPestanaOrdenes(QWidget* pantalla, std::shared_ptr<Usuario> usuario);           // "Orders"
ui::Pestana* nuevaPestanaMaquinasRegistro(QWidget* pantalla, std::shared_ptr<Usuario> usuario);  // "Machines"
// The machine detail screen (a PantallaDetalleMaquina) for the machine and the acting user.
QWidget* nuevaPantallaDetalleMaquina(std::shared_ptr<Maquina> maquina, std::shared_ptr<Usuario> usuario);
// The mould detail screen (a PantallaDetalleMolde) and the order detail screen (a
// PantallaDetalleOrden) for the record and the acting user, which the moulds and orders tabs open.
// Until each is built it stands in as
// an empty screen with its app bar.
QWidget* nuevaPantallaDetalleMolde(std::shared_ptr<Molde> molde, std::shared_ptr<Usuario> usuario);
QWidget* nuevaPantallaDetalleOrden(std::shared_ptr<OrdenProduccion> orden, std::shared_ptr<Usuario> usuario);
// The edit of one shift record of a machine's run ("Edit shift"): completes once the dialog has
// closed (and its save ended). Until it is built it does nothing.
QCoro::Task<> editarTurnoProduccion(QWidget* contexto, std::shared_ptr<Usuario> usuario,
                                    std::shared_ptr<RegistroProduccion> registro);

// --- What the machine detail and the mould detail open (with RutaAnimada).

// The run history, as it is at the call: "History - <name>" with the machine's runs, those of
// the order it runs while in use marked current.
QWidget* nuevaPantallaHistorialMaquina(const Maquina& maquina);
// "Run history" with the mould's runs, those of the order that the machine it is on runs now
// (on that machine) marked current.
QWidget* nuevaPantallaHistorialMolde(const Molde& molde);
// The production sheet of the machine's current run or, with an order, of that order on the
// machine; its print button prints it.
QWidget* nuevaPantallaHojaProduccion(std::shared_ptr<Maquina> maquina, std::shared_ptr<OrdenProduccion> orden = nullptr);
// The work order of the machine's current run; molde: the mould moldePorCodigo finds for its
// usoMoldeCodigo, if any. Its print button prints it.
QWidget* nuevaPantallaOrdenMaquina(std::shared_ptr<Maquina> maquina, std::shared_ptr<Molde> molde = nullptr);

// --- The operator's machine at sign-in. Until the picker is built nobody is asked (no machine).

// "Which machine are you on today?": the name of the picked machine, or none.
QCoro::Task<std::optional<QString>> elegirMaquinaOperador(QWidget* contexto);
// Registers an Operator on the machine they picked; true when that lifted a mould-repair stop.
bool registrarOperadorDesdePicker76(Maquina& maquina, Usuario& usuario);
// The notice "Machine reactivated and mold released from repair".
void avisarReactivacion79();

// --- The administrator confirmation asked before every deletion (a material, a machine, a mould):
// true once an administrator's name and password were confirmed (credencialAdminValida), false
// when cancelled or closed; a wrong pair shows "Wrong administrator user or password" and the
// dialog stays open for another try.
QCoro::Task<bool> pedirCredencialAdmin(QWidget* contexto);

// --- What the warehouse's stock out asks of the floor (the mould code and the taking of a mould
// off other machines are in production/vocabulario.h): after a stock out to an idle registered
// machine, the set-up ("Mark <machine> in use"), then "Does the machine stay running or paused?"
// and the stop that "Paused" gives it. Their decisions and plans are production/reglas/
// configuracion.h's; the flows ask the questions and apply the plans.

// The questions those flows ask, as whoever runs them answers: the app with its dialogs
// (preguntasConDialogos), a test with a script that records what it was asked. Each is handed
// the step that asks it, with the question's texts and what it is about.
class PreguntasConfiguracion {
public:
    virtual ~PreguntasConfiguracion() = default;
    // The flow's writes: each plan, when the flow has decided it, applied (aplicarPlan). A test
    // notes it as well.
    virtual void aplicar(const Plan& plan);
    // The set-up form: its values after "Mark in use", none when cancelled or dismissed.
    virtual QCoro::Task<std::optional<ValoresConfiguracion>> formulario(SalidaAMaquina s) = 0;
    // The closed-order notice (paso.orden), until it is closed.
    virtual QCoro::Task<> ordenCerrada(PasoConfiguracion paso) = 0;
    // The shared run's authoriser (paso.numero runs on paso.maquinaQueLaCorre); none: not given.
    virtual QCoro::Task<std::optional<QString>> autorizacion(PasoConfiguracion paso) = 0;
    // Moving paso.molde to the machine; false: not confirmed.
    virtual QCoro::Task<bool> transferencia(PasoConfiguracion paso, QString destino) = 0;
    // The watcher of an automatic machine; none: cancelled.
    virtual QCoro::Task<std::optional<QString>> vigilante(PasoConfiguracion paso) = 0;
    // True for running (also when dismissed), false for paused.
    virtual QCoro::Task<bool> corriendoOPausa(std::shared_ptr<Maquina> maquina) = 0;
};
// The app's answers: the floor's dialogs over contexto's window.
std::shared_ptr<PreguntasConfiguracion> preguntasConDialogos(QWidget* contexto);

// The set-up; true when the machine was set up. duenio: the screen the flow belongs to (one that
// outlives a rebuild); once it is gone the flow ends at its next wait, writing nothing. Before it
// writes, the write gate (cambioGuardable): not connected, it says so and sets nothing up.
QCoro::Task<bool> configurarConPreguntas(QPointer<QObject> duenio, SalidaAMaquina s,
                                         std::shared_ptr<PreguntasConfiguracion> preguntas);
// Everything after the stock out's own writes: the set-up, then, when the machine was set up,
// running or paused, and the stop for "Paused". True when the machine was set up.
QCoro::Task<bool> trasSalidaAMaquina(QPointer<QObject> duenio, SalidaAMaquina s,
                                     std::shared_ptr<PreguntasConfiguracion> preguntas);

// The same two with the dialogs, as the stock out hands them over.
QCoro::Task<bool> configurarMaquinaDesdeSalida(QWidget* contexto, std::shared_ptr<Maquina> maquina,
                                               std::shared_ptr<Usuario> usuario,
                                               std::shared_ptr<MaterialAlmacen> material,
                                               std::shared_ptr<Molde> molde, QString moldeTexto,
                                               bool transferenciaConfirmada, QString orden, double requeridoLb);
// "Does the machine stay running or paused?": true for running (also when dismissed).
QCoro::Task<bool> preguntarCorriendoOPausa(QWidget* contexto, std::shared_ptr<Maquina> maquina);

// --- The machine and mould registers: their dialogs, which the machines and moulds tabs and the
// machine detail's "Edit Machine" open, and a machine's deletion.

// "New Machine" (no machine) or "Edit Machine": completes once the dialog has closed and its
// result was applied. A rename moves the machine's document and photos.
QCoro::Task<> dialogoMaquina(QWidget* contexto, std::shared_ptr<Maquina> maquina, std::shared_ptr<Usuario> usuario);
// "New Mold" (no mould) or "Edit Mold": the same; a new code moves the mould's document and photos.
QCoro::Task<> dialogoMolde(QWidget* contexto, std::shared_ptr<Molde> molde, std::shared_ptr<Usuario> usuario);
// "Delete machine" asked, then the administrator confirmation; true once the machine was deleted.
// pantalla: the detail screen the flow belongs to (its answers count only while it is shown).
QCoro::Task<bool> eliminarMaquina(QPointer<QWidget> pantalla, std::shared_ptr<Maquina> maquina);
