#pragma once
// What the production floor offers the rest of the app: declarations only. The sign-in screen and
// the warehouse reach the floor through this header and never through its folders.
#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>

#include "production/vocabulario.h"  // the value sets and the look-ups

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
QWidget* nuevaPantallaDetalleMolde(std::shared_ptr<Molde> molde, std::shared_ptr<Usuario> usuario);
QWidget* nuevaPantallaDetalleOrden(std::shared_ptr<OrdenProduccion> orden, std::shared_ptr<Usuario> usuario);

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
// off other machines are in production/vocabulario.h).

// The set-up of an idle registered machine after a stock out to it ("Mark <machine> in use");
// true when the machine was set up.
QCoro::Task<bool> configurarMaquinaDesdeSalida(QWidget* contexto, std::shared_ptr<Maquina> maquina,
                                               std::shared_ptr<Usuario> usuario,
                                               std::shared_ptr<MaterialAlmacen> material,
                                               std::shared_ptr<Molde> molde, QString moldeTexto,
                                               bool transferenciaConfirmada, QString orden, double requeridoLb);
// "Does the machine stay running or paused?": true for running (also when dismissed).
QCoro::Task<bool> preguntarCorriendoOPausa(QWidget* contexto, std::shared_ptr<Maquina> maquina);

// --- The machine and mould registers' dialogs, which the machines and moulds tabs open. Until they
// are built nothing opens.

// "New Machine" (no machine) or "Edit Machine": completes once the dialog has closed and its
// result was applied. A rename moves the machine's document and photos.
QCoro::Task<> dialogoMaquina(QWidget* contexto, std::shared_ptr<Maquina> maquina, std::shared_ptr<Usuario> usuario);
// "New Mold" (no mould) or "Edit Mold": the same; a new code moves the mould's document and photos.
QCoro::Task<> dialogoMolde(QWidget* contexto, std::shared_ptr<Molde> molde, std::shared_ptr<Usuario> usuario);
