#pragma once
// A stop of a running machine, or the completion of its order from the machine: the lock of an
// automatic machine, the manual completion's reason when pieces are still missing, the stop-or-
// complete dialog (the stop's reason and what happened, a leftover to return and where), then
// the plan: the leftover back in stock, and either the stop (with the damaged mould's note) or
// the order completed, the mould to its rack, the machine freed and its operator closed.
#include "core/cambios.h"
#include "production/reglas/pausas.h"

#include <QList>
#include <QString>
#include <optional>

// --- The stop-or-complete dialog.

// Its texts as typed; motivo: the stop reason chosen (a MotivoParo member; a completion has none).
struct CamposParo {
    QString motivo = MotivoParo::averia;
    QString detalle, sobrante, ubicacion;
};
// What it gives once accepted: the reason, the trimmed detail, the leftover in lb (finite, at
// least 0) and the trimmed location.
struct ValoresParo {
    QString motivo;
    QString detalle;
    double sobranteLb = 0;
    QString ubicacion;
};
// The checks of the confirming button, in order (English in both languages): the detail that
// "Breakdown" and "Mold damaged" require; the leftover, read as a decimal (empty or unreadable
// is 0), never negative, nor a number too large or not finite to be a stock; a location for a
// leftover above 0.
struct RevisionParo {
    std::optional<QString> error;
    ValoresParo valores;
};
RevisionParo revisarParo(const CamposParo& c, bool completar);

// The manual completion's reason: the trimmed text, required.
MotivoOError motivoCompletarManual(const QString& texto);

// --- The flow.

enum class PreguntaParo { Candado, CompletarManual, Paro };
struct RespuestasParo {
    std::optional<PreguntaParo> detenidaEn;  // the lock refused, or that dialog cancelled
    std::optional<QString> motivoManual;   // the manual completion's reason
    std::optional<ValoresParo> valores;    // the stop-or-complete dialog accepted
};
struct PasoParo : PasoAccion<PreguntaParo> {
    bool completar = false;
    double faltan = 0, total = 0;  // the manual completion: pieces still missing, of the order's total
    QString lineaUso;              // the stop-or-complete dialog: Maquina::textoUso
    QList<QString> motivos;        // the stop's reasons (MotivoParo), the first preselected
};
// The lock; for a completion whose order still misses pieces, the reason (cancelled: the notice
// "The order was not completed — no changes were made"); then the stop-or-complete dialog;
// then done.
PasoParo pasoParo(const Maquina& m, const Usuario& u, bool completar, const RespuestasParo& r);

struct PlanParo {
    Plan plan;
    // A leftover above 0 with no catalogue material for the run: nothing returned, and the user
    // is told ("That material is not in the catalog").
    bool sobranteSinMaterial = false;
};
// In this order. A stop: the leftover returned, the note on every mould of the run's code for
// "Mold damaged", the machine stopped since ahora and saved. A completion: the leftover
// returned, the running order completed, the "completacion_manual" event when a reason was
// given, the operator closed ("fin"), the mould to its rack, the machine freed and saved.
PlanParo planParo(const std::shared_ptr<Maquina>& m, const QString& usuario, bool completar, const RespuestasParo& r,
                  const FechaHora& ahora);
