#pragma once
// What the run-start checks decide and change, without asking or saving: the closed-order
// notice, the shared run's fields, whether a mould transfer must be asked, who may watch an
// automatic machine, and what an existing order becomes when a run starts with it. The
// credential rule of the shared run is autorizanteOrdenCompartida (production/vocabulario.h).
#include "production/vocabulario.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// The texts of a notice or a question, in the current language.
struct TextosDialogo {
    QString titulo;
    QString texto;
    QString cancelar;   // empty for a notice
    QString confirmar;  // the notice's only button, or the question's coral one
};

// --- A closed order is never loaded again.

// "Completed" or "Canceled".
bool ordenCerrada(const OrdenProduccion& o);
// "Order already closed": the order's number and its stored state (in Spanish "completada" or
// "cancelada").
TextosDialogo avisoOrdenCerrada(const OrdenProduccion& o);

// --- An order that another machine runs is run here only with an administrator's consent.

struct TextosAutorizacion {
    TextosDialogo dialogo;
    QString campoUsuario, campoContrasena;
    QString error;  // shown when autorizanteOrdenCompartida refuses
};
TextosAutorizacion textosAutorizacionCompartida(const QString& numero, const QString& maquinaQueLaCorre);
// The machine's shared-run fields: shared, by whom and when (local ISO-8601), when an
// authoriser is given; else not shared, both texts empty.
void ponerCorridaCompartida(Maquina& m, const std::optional<QString>& autorizante, const FechaHora& ahora);

// --- A mould on another machine moves only when the user says so.

// True when there is nothing to ask: no mould, a mould not "On machine", on no machine, or on
// the target itself (trimmed, case ignored).
bool transferenciaSinPregunta(const Molde* molde, const QString& destino);
// "Mold already in use": its code, the machine it is on and the target.
TextosDialogo preguntaTransferenciaMolde(const Molde& molde, const QString& destino);

// --- An automatic machine runs only with a watcher.

// The names of the users whose role is exactly "Operator", in character-code order.
QList<QString> vigilantesPosibles(const ListaUsuarios& usuarios);

// --- An order that exists, brought up to the run that starts with it.

// The run form's values (texts trimmed; counts and pounds as read, 0 when not given).
struct FormularioCorrida {
    QString cliente, parteNumero, parteNombre, po, lote;
    std::int64_t piezas = 0;
    std::int64_t cavidades = 0;
    QString ciclo;
    QString disparo;  // the shot weight as typed
    double requeridoLb = 0;
    QString moldeCodigo, materialCodigo, materialNombre;
};
struct SincronizacionOrden {
    QString maquina;            // the machine being set up
    bool compartida = false;    // the run is shared with another machine
    QString maquinaQueLaCorre;  // the machine that already runs it; empty when none
    QString usuario;            // the acting user
    FormularioCorrida formulario;
};
// The order as it becomes: on the machine (a shared run keeps the order's machine, or takes the
// one that runs it when it has none), the form's non-empty texts and positive counts, its shot
// weight read by disparoDeDigitos when above 0, its required pounds (typed, else computed from
// pieces and shot weight when that is finite, else kept), "Running" loaded now by the user, with
// every completion and release field emptied. Identity, number and creation never change.
OrdenProduccion ordenSincronizada(OrdenProduccion o, const SincronizacionOrden& s, const FechaHora& ahora);
