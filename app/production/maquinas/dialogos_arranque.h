#pragma once
// The run-start checks' dialogs, which the set-up after a stock out, Mark in use and Send to
// machine ask (their texts and decisions are production/reglas/arranque.h's). Each completes
// with its answer; none of them writes anything.
#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>

#include "production/vocabulario.h"

class QWidget;

// "Order already closed": completes when closed ("OK", or a tap outside).
QCoro::Task<> avisarOrdenCerrada70(QWidget* contexto, OrdenProduccion orden);
// "Order already running": an administrator's name and password for a run of the order on a
// second machine; the authorising user's name as stored, none when cancelled or dismissed. A
// wrong pair keeps the dialog open with its error line. Enter never authorises.
QCoro::Task<std::optional<QString>> autorizarOrdenCompartida(QWidget* contexto, QString orden, QString maquina);
// "Mold already in use": true without asking when the mould is not on another machine; else the
// user's answer (false when cancelled or dismissed). Enter never moves the mould.
QCoro::Task<bool> confirmarTransferenciaMolde70(QWidget* contexto, std::shared_ptr<Molde> molde, QString destino);
// "Who watches this machine?": the chosen user of role "Operator", none when cancelled. A tap
// outside does not close it.
QCoro::Task<std::optional<QString>> elegirVigilante78(QWidget* contexto);
