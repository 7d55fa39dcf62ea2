#pragma once
// A mould's state changed by hand (the moulds tab's state menu, the mould detail's state
// buttons), as every floor flow: the step (the mould as listed now, the machines, the answers so
// far → the next question with its texts, a notice and stop, or done) and the plan of a change
// that is done. The screen's flow asks and applies; nothing else decides. No machine record
// changes: a machine keeps naming a mould moved to its rack, and mounting a mould neither sets a
// machine's mould nor takes it off other machines.
#include "core/cambios.h"
#include "production/reglas/arranque.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

// The state menu "Status of <code>": the three states in order, the current one marked (English).
struct OpcionEstadoMolde {
    QString estado;
    QString sufijo;  // "  (current)" on the mould's state, else ""
    std::uint32_t color = 0;
};
QString tituloMenuEstadoMolde(const Molde& k);
QList<OpcionEstadoMolde> opcionesEstadoMolde(const Molde& k);

enum class PreguntaEstadoMolde { MoverARack, Maquina };

struct RespuestasEstadoMolde {
    std::optional<bool> moverARack;    // "Move to rack" (true), anything else false
    std::optional<QString> maquina;    // the machine chosen to mount it on
    bool detenida = false;             // a question was cancelled or dismissed
};

struct PasoEstadoMolde {
    enum class Tipo { SinCambio, Pregunta, Aviso, Detenida, Lista };
    Tipo tipo = Tipo::SinCambio;
    PreguntaEstadoMolde pregunta = PreguntaEstadoMolde::MoverARack;
    TextosDialogo textos;     // the question's, or the notice's text (then a stop)
    QList<QString> maquinas;  // to mount on: every machine's name, in list order
};

// The next step of putting the mould into the state nuevo: nothing when it already is in it;
// "In rack" with a machine named asks "Move mold to rack"; "On machine" asks the machine, or
// tells that there are no machines and stops; else done.
PasoEstadoMolde pasoEstadoMolde(const Molde& k, const QString& nuevo, const ListaMaquinas& maquinas,
                                const RespuestasEstadoMolde& r);

// A change that is done: the state and the machine kept on the mould (none for "In rack" once
// confirmed, the chosen one for "On machine", the one it had for "Maintenance"), rack and
// position as they are; the mould saved. Empty when the step is not done.
Plan aplicarEstadoMolde(const std::shared_ptr<Molde>& k, const QString& nuevo, const ListaMaquinas& maquinas,
                        const RespuestasEstadoMolde& r);
// "Status of <code> is now <state>" (English only).
QString avisoEstadoMolde(const Molde& k, const QString& nuevo);
