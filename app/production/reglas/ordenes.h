#pragma once
// The order detail's three actions, as every floor flow: complete a running order (a leftover
// returned, the machine that runs it freed, the order last), cancel a pending one, send a pending
// one to a machine (the run-start checks, the run put on the machine, the mould mounted, the
// order running). Each is a step (the order as listed now, the answers so far → the next question
// with its texts, a notice that ends it, or done) and a plan of an action that is done. The
// screen's flow asks and applies; nothing else decides.
#include "core/cambios.h"
#include "production/reglas/arranque.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

enum class PreguntaOrden { Sobrante, Cancelar, Maquina, Autorizacion, Vigilante };

// A machine as the "Send to machine" picker shows it: its name over its status line.
struct OpcionMaquina {
    QString nombre;
    QString linea;  // Maquina::textoUso in use, else "Available"
};

struct PasoOrden {
    enum class Tipo {
        Pregunta,     // ask pregunta
        Aviso,        // show the notice (textos), then the action ends with nothing changed
        NoPermitida,  // the order's state no longer allows the action: the screen rebuilds, nothing else
        Perdida,      // the order is no longer listed (deleted elsewhere): say so, nothing else
        Detenida,     // a question was cancelled or dismissed
        Lista,        // done: the action's plan
    };
    Tipo tipo = Tipo::Detenida;
    PreguntaOrden pregunta = PreguntaOrden::Sobrante;
    TextosDialogo textos;
    QString linea;                  // the completion dialog's "Order #<n> - <client>"
    QList<OpcionMaquina> maquinas;  // the picker's machines, in list order
    QString numero;                 // the authorisation: the order's number...
    QString maquinaQueLaCorre;      // ...and the machine that already runs it
    QList<QString> vigilantes;      // the watcher: the users of role "Operator"
};

// "That order is no longer in the list: nothing was changed."
QString avisoOrdenPerdida();

// --- Complete order (a "Running" order).

// The completion dialog's two texts read: the leftover (empty or unreadable is 0) and its location
// (trimmed). Errors, English in both languages: a negative leftover, a positive one without a
// location, and one that reads as a number but not a finite one ("inf", "nan", "1e999"), which
// never reaches a stock.
struct SobranteOrden {
    double lb = 0;
    QString ubicacion;
};
struct LecturaSobrante {
    std::optional<QString> error;
    SobranteOrden sobrante;
};
LecturaSobrante leerSobrante(const QString& lb, const QString& ubicacion);

// The machine runs the order: in use, its order number the order's, both trimmed, case ignored.
bool correLaOrden(const Maquina& m, const OrdenProduccion& o);

// What the completion settles before its dialog: the machine that the order names
// (maquinaPorNombre), and whether it runs this order. The order is the one listed now.
struct CompletarOrden {
    std::shared_ptr<OrdenProduccion> orden;
    std::shared_ptr<Maquina> maquina;  // none: the order names no registered machine
    bool correEstaOrden = false;
    QString usuario;  // the acting user's name
};
CompletarOrden completarOrden(std::shared_ptr<OrdenProduccion> orden, const QString& usuario);

struct RespuestasCompletar {
    std::optional<SobranteOrden> sobrante;  // the dialog closed with "Complete order"
    bool detenida = false;
};
// Gone; not "Running" (completed elsewhere: a final state is never reopened); the dialog; done.
PasoOrden pasoCompletar(const CompletarOrden& c, const RespuestasCompletar& r);

// In this order: the leftover back in stock as a stock change (the machine's material when it runs
// the order, else the order's by code, then by name) with its "IN" movement; when the machine (as
// listed now) still runs the order: its moulds to their rack, its run freed, its stop, short pause
// and waiting cleared, its operator closed with "fin", then the machine saved; the order
// "Completed" at ahora by the user, saved last. A leftover whose material is not found is dropped.
Plan planCompletar(const CompletarOrden& c, const SobranteOrden& s, const FechaHora& ahora);

// --- Cancel order (a "Pending" order).

struct RespuestasCancelar {
    std::optional<bool> cancelar;  // "Cancel order" (true), "Keep order" or dismissed (false)
};
PasoOrden pasoCancelar(const std::shared_ptr<OrdenProduccion>& orden, const RespuestasCancelar& r);
// Only the state: "Canceled", then saved.
Plan planCancelar(const std::shared_ptr<OrdenProduccion>& orden);

// --- Send to machine (a "Pending" order).

struct RespuestasEnviar {
    std::optional<QString> maquina;      // the machine picked (its name), for an order that names none
    std::optional<QString> autorizante;  // who authorised the shared run
    std::optional<QString> vigilante;    // the automatic machine's watcher
    bool detenida = false;
};
// What the step decides on, from the lists as they are now.
struct DestinoEnvio {
    std::shared_ptr<Maquina> maquina;  // the order's machine, or the one picked
    std::shared_ptr<Molde> molde;      // moldePorCodigo of the order's mould code
    std::optional<QString> otra;       // another machine in use that runs the order's number
};
DestinoEnvio destinoEnvio(const OrdenProduccion& o, const RespuestasEnviar& r);
// In this order: gone; not "Pending"; the order's machine not registered ("Machine not found"),
// or, naming none, the picker; the machine in use ("Machine in use"); the mould "On machine" on
// another machine ("Mold on another machine"); the shared-run authorisation when another machine
// runs the order; the watcher of an automatic machine; done.
PasoOrden pasoEnviar(const std::shared_ptr<OrdenProduccion>& orden, const RespuestasEnviar& r);
// In this order: the machine's run from the order (by hand: no; since ahora; the shared run and
// the watcher), its stop, short pause and waiting cleared; the mould off every other machine and
// on this one (rack and position emptied), saved; the machine saved; the watcher's "registro";
// the order "Running" loaded at ahora by the user (on this machine, or for a shared run the
// machine it names, else the one that runs it), saved.
Plan planEnviar(const std::shared_ptr<OrdenProduccion>& orden, const RespuestasEnviar& r, const QString& usuario,
                const FechaHora& ahora);
