#pragma once
// The dialogs of the operators on a machine (their texts are production/reglas/operadores.h's).
// Each completes with its answer; none writes anything.
#include <QCoro/QCoroTask>
#include <optional>

#include "production/reglas/operadores.h"

class QWidget;

// "Machine occupied": an administrator's name and password for taking over a machine that another
// operator of this same shift holds; the administrator's name as stored, none when cancelled or
// dismissed. The first user whose name and password match is the one asked
// (autorizanteOrdenCompartida); a refused pair keeps the dialog open with its error line. Enter
// never authorises.
QCoro::Task<std::optional<QString>> autorizarCambioOperador72(QWidget* contexto, TextosAutorizacion textos);
// "Change operator - <machine>", "Authorize operator - <machine>": every user, name over role;
// the name tapped, none when cancelled or dismissed.
QCoro::Task<std::optional<QString>> dialogoElegirUsuario(QWidget* contexto, PasoOperador paso);
