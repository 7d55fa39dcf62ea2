#pragma once
// The three dialogs of the release (their texts and checks are production/reglas/liberacion.h's).
// Each completes with its answer, none when cancelled or dismissed; none writes anything.
#include <QCoro/QCoroTask>
#include <optional>

#include "production/reglas/liberacion.h"

class QWidget;

// "Active order": the release reason text ("<reason>" or "<reason>: <note>"); "Other" needs a note.
QCoro::Task<std::optional<QString>> dialogoMotivoLiberacion73(QWidget* contexto, PasoLiberacion paso);
// "Mold destination": stays mounted, or back to a rack and position (filled with the mould's own).
QCoro::Task<std::optional<DestinoElegido>> dialogoDestinoMolde73(QWidget* contexto, PasoLiberacion paso);
// "Leftover material": where the leftover is stored (trimmed, required).
QCoro::Task<std::optional<QString>> dialogoSobranteLiberacion73(QWidget* contexto, PasoLiberacion paso);
