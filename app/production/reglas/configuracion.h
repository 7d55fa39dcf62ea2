#pragma once
// The set-up of an idle registered machine after a stock out to it ("Mark <machine> in use"), and
// the stop that the answer "Paused" gives it then. As every floor flow: the step (the records, the
// answers so far and the time → the next question with its texts, a stop, or done) and the plan
// of a set-up that is done (the changes and saves in order). The screen's flow asks the questions
// and applies the plan; nothing else decides.
#include "core/cambios.h"
#include "production/reglas/arranque.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

// What the stock out hands the set-up. The flow takes the records up again from their lists
// after every wait.
struct SalidaAMaquina {
    std::shared_ptr<Maquina> maquina;           // found by maquinaPorNombre, not in use
    std::shared_ptr<MaterialAlmacen> material;  // taken out
    std::shared_ptr<Molde> molde;               // the mould the stock out found for its text; none
    QString moldeTexto;                         // the stock out's mould text, trimmed
    bool transferenciaConfirmada = false;       // the stock out already confirmed moving the mould
    QString orden;                              // the stock out's order number, trimmed
    double requeridoLb = 0;                     // its "Order requires (lb)"
    QString usuario;                            // the acting user's name
    bool manual = false;                        // marked in use by hand on the machine's screen
};

// --- The set-up form.

// Its texts as shown and typed. moldeCodigo: the drop-down's mould ("" for "No mold").
struct FormularioConfiguracion {
    QString orden;
    QString moldeCodigo;
    QString parteNumero, parteNombre, cliente, po, lote, piezas, ciclo, cavidades, disparo, requerido, workCenter, nota;
};
// The form as it opens: the stock out's order and mould, "Material required (lb)" with the
// stock out's pounds when above 0.
FormularioConfiguracion formularioInicial(const SalidaAMaquina& s);
// The drop-down is locked to the stock out's mould when the stock out gave a mould text.
bool moldeBloqueado(const SalidaAMaquina& s);
// "Mold: <text> (new: it will be created on this machine)" when the text names no mould; "" else.
QString lineaMoldeNuevo(const SalidaAMaquina& s);
// "<code> - <full name>" of the material.
QString textoMaterial(const MaterialAlmacen& m);
// A drop-down entry: "<code> - <name>", then " (Mold # <n>)" with a mould number.
QString textoOpcionMolde(const Molde& k);
// "Order # is required" when the order field is empty after trimming.
std::optional<QString> revisarFormulario(const FormularioConfiguracion& f);
// The order picker's choice: the order delivered in the stock out (its trimmed number equal to
// the stock out's ignoring case) fills the form; any other is refused with the error line.
struct FormularioConOrden {
    std::optional<QString> error;
    FormularioConfiguracion formulario;
};
FormularioConOrden formularioConOrden(const FormularioConfiguracion& f, const SalidaAMaquina& s,
                                      const OrdenProduccion& elegida);

// What "Mark in use" takes from the form.
struct ValoresConfiguracion {
    QString orden;                 // the stock out's number, else the field's, trimmed
    std::shared_ptr<Molde> molde;  // the stock out's when locked, else the drop-down's; none
    FormularioCorrida corrida;     // the order-sheet fields, and the mould and material
    QString workCenter, nota;
};
ValoresConfiguracion valoresDe(const FormularioConfiguracion& f, const SalidaAMaquina& s);

// --- The questions, in their order, and the answers so far.

enum class PreguntaConfiguracion { Formulario, OrdenCerrada, Autorizacion, Transferencia, Vigilante };

struct RespuestasConfiguracion {
    std::optional<ValoresConfiguracion> valores;  // the form closed with "Mark in use"
    bool detenida = false;                        // a check said no, or a question was cancelled
    bool avisoVisto = false;                      // the closed-order notice was shown
    std::optional<QString> autorizante;           // who authorised the shared run
    bool transferencia = false;                   // the mould transfer confirmed here
    std::optional<QString> vigilante;             // the automatic machine's watcher
};

struct PasoConfiguracion {
    enum class Tipo { Pregunta, Detenida, Lista };
    Tipo tipo = Tipo::Detenida;
    PreguntaConfiguracion pregunta = PreguntaConfiguracion::Formulario;
    // The question's texts (the form: its title alone).
    TextosDialogo textos;
    std::shared_ptr<OrdenProduccion> orden;  // the closed order
    QString numero;                          // the order number the checks use
    QString maquinaQueLaCorre;               // for the authorisation
    std::shared_ptr<Molde> molde;            // for the transfer
    QList<QString> vigilantes;               // for the watcher: the users of role "Operator"
};

// The next step from the records as listed now: a stop once a check said no or a question was
// cancelled; else the first question not answered yet (the form; the closed-order notice, then a
// stop; the shared-run authorisation when another machine runs the order; the mould transfer
// unless the stock out confirmed it; the watcher of an automatic machine); else done.
PasoConfiguracion pasoConfiguracion(const SalidaAMaquina& s, const RespuestasConfiguracion& r);

// --- A set-up that is done.

struct PlanConfiguracion {
    Plan plan;
    std::shared_ptr<Molde> molde;            // the mould mounted (made here when new); none
    std::shared_ptr<OrdenProduccion> orden;  // the order made or brought up to date
};
// In this order: a new mould for a text that names none (appended to listaMoldes); the machine in
// use since ahora with the run from a stock out (usoManual false; true when marked by hand), its
// stop, short pause and waiting cleared, the watcher as its operator; the mould off every other
// machine and on this one (rack and position emptied), saved; the machine saved; the watcher's "registro" event; the order,
// new ("Running", first in listaOrdenes, its identifier from idOrdenNueva) or synchronised.
PlanConfiguracion planConfiguracion(const SalidaAMaquina& s, const RespuestasConfiguracion& r, const FechaHora& ahora);

// --- After the set-up: "Does the machine stay running or paused?"

TextosDialogo preguntaCorriendoOPausa(const Maquina& m);
// "Paused": stopped for "No operator" since ahora, then saved.
Plan planPausaSinOperador(const std::shared_ptr<Maquina>& m, const FechaHora& ahora);
