#pragma once
// The run-start checks' dialogs, which the set-up after a stock out, Mark in use and Send to
// machine ask (their texts and decisions are production/reglas/arranque.h's). Each completes
// with its answer; none of them writes anything.
#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "production/reglas/arranque.h"
#include "production/vocabulario.h"

class QLineEdit;
class QToolButton;
class QVBoxLayout;
class QWidget;
struct FormularioConfiguracion;

// "Order already closed": completes when closed ("OK", or a tap outside).
QCoro::Task<> avisarOrdenCerrada70(QWidget* contexto, OrdenProduccion orden);
// "Order already running": an administrator's name and password for a run of the order on a
// second machine; the authorising user's name as stored, none when cancelled or dismissed. A
// wrong pair keeps the dialog open with its error line. Enter never authorises.
QCoro::Task<std::optional<QString>> autorizarOrdenCompartida(QWidget* contexto, QString orden, QString maquina);
// The same dialog with other texts (and object names nombre, nombreTexto for its text line): the
// first administrator whose name and password match, as the shared run decides.
QCoro::Task<std::optional<QString>> autorizarConAdministrador(QWidget* contexto, TextosAutorizacion textos, QString nombre,
                                                               QString nombreTexto);
// "Mold already in use": true without asking when the mould is not on another machine; else the
// user's answer (false when cancelled or dismissed). Enter never moves the mould.
QCoro::Task<bool> confirmarTransferenciaMolde70(QWidget* contexto, std::shared_ptr<Molde> molde, QString destino);
// "Who watches this machine?": the chosen user of role "Operator", none when cancelled. A tap
// outside does not close it.
QCoro::Task<std::optional<QString>> elegirVigilante78(QWidget* contexto);

// --- What the set-up form and the mark-in-use form share, added to v inside contenido.

// "Order # *" with the search of existing orders beside it (its button in *buscar).
QLineEdit* campoOrdenConBusqueda(QWidget* contenido, QVBoxLayout* v, const QString& nombre, const QString& texto,
                                 QToolButton** buscar);
// The heading of the order sheet and its fields, from "Part #" to "Note", each bound to its member.
using CamposHojaOrden = std::vector<std::pair<QLineEdit*, QString FormularioConfiguracion::*>>;
CamposHojaOrden camposHojaOrden(QWidget* contenido, QVBoxLayout* v, const FormularioConfiguracion& f);
