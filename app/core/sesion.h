#pragma once
// The signed-in session and its idle close.
#include <QString>
#include <cstdint>
#include <functional>

class Sesion {
public:
    // Sign-in opens the session and (re)starts the idle check.
    static void iniciar();
    // A pointer-down anywhere in the window: the user is still there.
    static void tocar();
    // Clears the session values, then runs alCerrar: the root's return to a fresh sign-in screen,
    // alone on the navigator, every dialog dismissed.
    static void cerrar();
    static inline std::function<void()> alCerrar;

    static inline bool abierta = false;
    // Microseconds since the epoch of the last activity; 0 until first used.
    static inline std::int64_t ultimoToque = 0;
    // A check timer is armed (false before the first sign-in and after a close).
    static inline bool temporizador = false;

    static constexpr std::int64_t periodoRevisionMs = 20'000;
    static constexpr std::int64_t inactividadMaximaUs = 600'000'000;

private:
    static void _programarRevision(std::uint64_t generacion);
    static void _revisar();
    // Each start or stop of the timer moves this on, so that older ticks die quietly.
    static inline std::uint64_t _generacion = 0;
};

// The signed-in user's name as stored; "" while nobody is signed in.
inline QString usuarioActual;
// The machine the signed-in Operator is bound to; "" for none.
inline QString maquinaOperador;
