#pragma once
// A machine's state: how it shows (never stored) and the small operations every machine action
// uses on it, in memory or as steps of its plan; the caller puts and saves the machine.
#include "core/cambios.h"
#include "production/reglas/colores.h"
#include "production/vocabulario.h"

#include <QList>
#include <cstdint>

// Display state of a machine, never stored: both languages and the colour (0xAARRGGBB).
struct EstadoMaquina {
    QString en;
    QString es;
    std::uint32_t color;
};
// The detail screen's header: a stop first, then in use, waiting, available.
EstadoMaquina estadoMaquinaDetalle(const Maquina& m);
// The machine card's chip (English only; a short pause shows as "Paused").
EstadoMaquina estadoMaquinaTarjeta(const Maquina& m);

// Clears the stop, the short pause and the waiting (in memory; reads no clock).
void limpiarPausaYEspera70(Maquina& m);

// What an action does to a machine: the machine as it becomes, and the operator events to log
// after it, in order.
struct MaquinaYEventos {
    Maquina maquina;
    QList<EventoOperador> eventos;
};
// The operator event of the machine at that time (machine: its nombre).
EventoOperador eventoOperador(const Maquina& m, const QString& evento, const QString& operador, const QString& usuario,
                              const FechaHora& cuando);
// Ending the operator's registration: the authorised operator goes; a registered operator goes
// too, with its "fin" event (done by usuario).
MaquinaYEventos operadorCerrado(Maquina m, const QString& usuario, const FechaHora& cuando);

// The same two as steps of an action's plan: m (the machine's new value) loses its operator in
// memory, and the event goes on the plan, first in listaEventosOperador and then saved. The caller
// then puts and saves m.
void cerrarOperadorMaquina(Maquina& m, const QString& usuario, const FechaHora& ahora, Plan& plan);
void registrarEventoOperador(const Maquina& m, const QString& evento, const QString& operador, const QString& usuario,
                             const FechaHora& ahora, Plan& plan);
