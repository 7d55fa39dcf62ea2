#pragma once
// A machine's state: how it shows (never stored) and the small operations every machine action
// uses on it, in memory; the caller saves the machine.
#include "production/vocabulario.h"

#include <cstdint>

// Display state of a machine, never stored: both languages and the colour (0xAARRGGBB).
struct EstadoMaquina {
    QString en;
    QString es;
    std::uint32_t color;
};
inline constexpr std::uint32_t kColorCoral = 0xFFF0564C;
inline constexpr std::uint32_t kColorAmbar700 = 0xFFFFA000;
inline constexpr std::uint32_t kColorNaranja = 0xFFFF9800;
inline constexpr std::uint32_t kColorVerde = 0xFF4CAF50;
// The detail screen's header: a stop first, then in use, waiting, available.
EstadoMaquina estadoMaquinaDetalle(const Maquina& m);
// The machine card's chip (English only; a short pause shows as "Paused").
EstadoMaquina estadoMaquinaTarjeta(const Maquina& m);

// Clears the stop, the short pause and the waiting.
void limpiarPausaYEspera70(Maquina& m);
// Ends the operator's registration (logging its end) and the authorisation.
void cerrarOperadorMaquina(Maquina& m, const QString& usuario);
// Logs an operator event first in listaEventosOperador and sends it (not awaited).
void registrarEventoOperador(const Maquina& m, const QString& evento, const QString& operador, const QString& usuario);
