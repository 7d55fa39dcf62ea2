#pragma once
// The dialogs of the short pause and the waiting status (their texts and checks are
// production/reglas/pausas.h's). Each completes with its answer; none writes anything.
#include <QCoro/QCoroTask>
#include <optional>

#include "production/reglas/pausas.h"

class QWidget;

// "Pause <machine>": the reason (a list item or the cause typed); none when cancelled or
// dismissed. "Other" without a cause keeps the dialog open with its error line.
QCoro::Task<std::optional<QString>> dialogoPausaCorta(QWidget* contexto, PasoPausa paso);
// "Waiting status": "Save" with the reason and the note, or "Clear status" (offered only while a
// reason is stored); none when cancelled or dismissed.
QCoro::Task<std::optional<RespuestaEspera>> dialogoEspera(QWidget* contexto, PasoEspera paso);
