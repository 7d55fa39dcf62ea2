#pragma once
// The operators and watchers of a machine: register (with the takeover of another operator's
// machine, free at a shift change, else by an administrator's word), change, remove, authorise
// an operator on an idle machine and withdraw it, and "Continue work" after a stop. Each logs an
// operator event and saves the machine. As every floor flow: a step and the plan of a flow that
// is done; names are compared exactly (case and blanks count).
#include "core/cambios.h"
#include "production/reglas/pausas.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

// --- The takeover rule.

// Another operator holds the machine: one is registered and it is not the acting user.
bool otroOperadorLaTiene(const Maquina& m, const QString& usuario);
// Taking it over needs an administrator: another operator holds it, registered in this same
// shift (or at a time that does not read).
bool tomaNecesitaAutorizacion(const Maquina& m, const QString& usuario, const FechaHora& ahora);
// "Machine occupied": the machine, its operator; the error of a refused name and password.
TextosAutorizacion textosMaquinaOcupada(const Maquina& m);

// --- The flows: register, change, remove, authorise, withdraw the authorisation, continue.

enum class AccionOperador { Registrar, Cambiar, Quitar, Autorizar, QuitarAutorizacion, Continuar };
enum class PreguntaOperador { Ocupada, SinOrden, Usuario, Confirmar };

struct RespuestasOperador {
    bool detenida = false;                // a question cancelled, or a notice seen
    std::optional<QString> autorizante;   // "Machine occupied": the administrator who allowed it
    std::optional<QString> elegido;       // the user chosen (change, authorise)
    bool confirmado = false;              // "Remove operator"
};

// A user offered by the pickers: every user of the list, in its order.
struct UsuarioOfrecido {
    QString nombre, rol;
};
struct PasoOperador : PasoAccion<PreguntaOperador> {
    QString linea;                    // a picker's line above its users
    QList<UsuarioOfrecido> usuarios;  // the pickers
    TextosAutorizacion ocupada;       // "Machine occupied": its fields and its error
    // Done: the registration of the idle machine's authorised operator, which goes on into
    // marking it in use.
    bool autorizado = false;
};
// The next step of the action on the machine as listed now, for the acting user at ahora:
// - Registrar: in use, the takeover's "Machine occupied" when asked for, then done; idle, done
//   for its authorised operator, else the notice "No order loaded", then a stop;
// - Cambiar, Autorizar: the picker of users, then done;
// - Quitar: "Remove operator" asked while one is registered, then done;
// - QuitarAutorizacion: done while somebody is authorised;
// - Continuar: the takeover's "Machine occupied" when asked for, then done.
// A stop when there is nothing left to do (nobody to remove, an authorisation already gone).
PasoOperador pasoOperador(AccionOperador a, const Maquina& m, const QString& usuario, const RespuestasOperador& r,
                          const FechaHora& ahora);

struct PlanOperador {
    Plan plan;
    bool reactivada = false;  // a mould-repair stop was lifted ("Machine reactivated ...")
};
// The plan of an action whose step is done. u: the acting user (its last machine is remembered
// when registering or continuing). For Registrar on an idle machine this is the first half of
// the authorised operator's registration (registered and logged); planTrasMarcarEnUso is the
// second.
PlanOperador planOperador(AccionOperador a, const std::shared_ptr<Maquina>& m, const std::shared_ptr<Usuario>& u,
                          const RespuestasOperador& r, const FechaHora& ahora);
// After the mark-in-use form that the authorised operator's registration opens: in use, the
// authorisation ends and the machine is remembered (and, when it stood stopped for a mould repair
// before, the mould is released from it); not in use, the operator is registered no more and the
// authorisation stays.
PlanOperador planTrasMarcarEnUso(const std::shared_ptr<Maquina>& m, const std::shared_ptr<Usuario>& u,
                                 bool estabaEnReparacion);
