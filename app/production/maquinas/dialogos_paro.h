#pragma once
// The dialogs of the stop and the completion from the machine (their texts and checks are
// production/reglas/paro.h's). Each completes with its answer; none writes anything.
#include <QCoro/QCoroTask>
#include <optional>

#include "production/reglas/paro.h"

class QWidget;

// "⚠ Order not complete": why the order is completed with pieces missing (trimmed, required);
// none when cancelled or dismissed. Enter never completes the order.
QCoro::Task<std::optional<QString>> dialogoCompletarManual73(QWidget* contexto, PasoParo paso);
// "Stop machine - <machine>" or "Complete order - <machine>": the stop's reason and what
// happened, the leftover and its location, once their checks pass; none when cancelled or
// dismissed. Enter stops the machine, never completes an order.
QCoro::Task<std::optional<ValoresParo>> dialogoParo(QWidget* contexto, PasoParo paso);
