#pragma once
// The lightest interruptions of a machine: the short pause of a running machine, the waiting
// status of an idle one, and the end of a stop; and the lock of an automatic machine, which the
// short pause, the resume, the stop and the completion pass first. As every floor flow: a step
// (the records, the answers so far → the next question with its texts, a stop, or done) and the
// plan of a flow that is done. None of them touches the run or the operator.
#include "core/cambios.h"
#include "production/reglas/arranque.h"

#include <QList>
#include <QString>
#include <optional>

// The reasons of a short pause, in the order the pause dialog offers them (the first is
// preselected); stored as written, shown untranslated. A typed cause is stored instead.
namespace MotivoPausaCorta {
inline constexpr QLatin1String almuerzo{"Lunch break"};
inline constexpr QLatin1String otraMaquina{"Operator on another machine"};
inline constexpr QLatin1String material{"Waiting for material"};
inline constexpr QLatin1String descanso{"Short break"};
inline constexpr QLatin1String otro{"Other"};
QList<QString> todos();
}  // namespace MotivoPausaCorta

// What a machine action's step gives: the next question (its texts), a stop, or done. A stop may
// leave a notice (aviso), shown while the screen still is.
template <class P>
struct PasoAccion {
    enum class Tipo { Pregunta, Detenida, Lista };
    Tipo tipo = Tipo::Detenida;
    P pregunta{};
    TextosDialogo textos;
    QString aviso;
};

// --- The lock of an automatic machine: only its watcher (trimmed, case ignored) or an
// administrator may pause, resume, stop or complete it. Any other machine passes everyone.

bool pasaCandadoAutomatica78(const Maquina& m, const Usuario& u);
// "Automatic machine": the refusal, naming the watcher (empty parentheses when none).
TextosDialogo avisoCandadoAutomatica78(const Maquina& m);

// --- The short pause, a toggle: on a short-paused machine it ends at once; else the pause
// dialog asks the reason.

enum class PreguntaPausa { Candado, Pausa };
struct RespuestasPausa {
    bool detenida = false;          // the lock refused (its notice seen), or the dialog was cancelled
    std::optional<QString> motivo;  // the pause dialog's reason
};
using PasoPausa = PasoAccion<PreguntaPausa>;
// The lock first; then done for a machine on a short pause (it ends), else the pause dialog
// ("Pause <name>").
PasoPausa pasoPausaRapida(const Maquina& m, const Usuario& u, const RespuestasPausa& r);
// The short pause ended (no reason given), or started with the reason since ahora; then saved.
Plan planPausaRapida(const std::shared_ptr<Maquina>& m, const RespuestasPausa& r, const FechaHora& ahora);

// The pause dialog: the item chosen in the list and the cause typed.
struct CamposPausa {
    QString seleccion = MotivoPausaCorta::almuerzo;
    QString causa;
};
// The reason it gives: the trimmed cause when one is typed, else the item; "Other" alone is no
// reason ("Write the cause, or pick one from the list").
struct MotivoOError {
    std::optional<QString> motivo;
    QString error;
};
MotivoOError motivoDePausa(const CamposPausa& c);

// --- The end of a stop: the lock, then the stop cleared and saved. The short pause, the waiting
// status, the run and the operator stay.

using PasoReanudar = PasoAccion<PreguntaPausa>;
PasoReanudar pasoReanudar(const Maquina& m, const Usuario& u, const RespuestasPausa& r);
Plan planReanudar(const std::shared_ptr<Maquina>& m);

// --- The waiting status of a machine that is not in use: set, changed or cleared. No lock.

enum class PreguntaEspera { Espera };
struct RespuestaEspera {
    bool quitar = false;  // "Clear status"
    QString motivo;       // "Save": a member of MotivoEspera
    QString nota;
};
struct RespuestasEspera {
    bool detenida = false;
    std::optional<RespuestaEspera> respuesta;
};
struct PasoEspera : PasoAccion<PreguntaEspera> {
    QString motivoInicial;      // the stored reason when it is a member, else "Waiting for order"
    QString notaInicial;        // the stored note
    bool ofreceQuitar = false;  // "Clear status" only while a reason is stored
};
PasoEspera pasoEspera(const Maquina& m, const RespuestasEspera& r);
// Cleared (reason, note and since empty), or saved (the reason, the trimmed note, since ahora,
// written anew on every save); then the machine saved.
Plan planEspera(const std::shared_ptr<Maquina>& m, const RespuestaEspera& r, const FechaHora& ahora);
