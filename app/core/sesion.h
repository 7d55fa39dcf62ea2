#pragma once
// The signed-in session and its idle close.
#include <QString>
#include <cstdint>
#include <functional>

class Sesion {
public:
    // Sign-in opens the session and (re)starts the idle check.
    static void iniciar();
    // The same for a user of the company's list, with the password as stored and the role: from
    // then on the session stands while the user list holds that user with that password and a
    // role at least as high (see revisarConUsuarios).
    static void iniciar(const QString& nombre, const QString& contrasena, const QString& rol);
    // This computer saved a user: when that is the signed-in one, the session takes what was
    // saved (a change made here is the user's own, not another computer's).
    static void guardado(const QString& nombre, const QString& contrasena, const QString& rol);
    // A pointer-down anywhere in the window: the user is still there.
    static void tocar();
    // Clears the session values, then runs alCerrar: the root's return to a fresh sign-in screen,
    // alone on the navigator, every dialog dismissed.
    static void cerrar();
    static inline std::function<void()> alCerrar;

    // Sign-in against the built-in user while the company's users are still unknown (the
    // database could not be read): the session opens waiting for the real user list. Until it
    // comes no write is sent and nothing that needs the user list trusts this user.
    static void iniciarPorConfirmar(const QString& nombre, const QString& clave, const QString& rol);
    // The company's users have been read: a waiting session stands when the list holds its user
    // with the same password and a role at least as high; otherwise it closes as an idle one does,
    // on the next turn of the event loop, with nothing written meanwhile. Afterwards, at every
    // user list, the session of a user deleted there, given a lower role or another password
    // (on another computer) closes the same way, and the user is told why.
    static void revisarConUsuarios();
    static inline bool porConfirmar = false;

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
    static void _olvidarCredencial();
    // Closes on the next turn, unless a newer session stands by then, and says why.
    static void _cerrarLuego(const QString& motivo);
    // The user the session stands for: name, password (as typed while waiting for the user list,
    // as stored once it came) and role; none for a session opened without one.
    static inline QString _nombre, _clave, _rol;
    // Each start or stop of the timer moves this on, so that older ticks die quietly.
    static inline std::uint64_t _generacion = 0;
};

// The signed-in user's name as stored; "" while nobody is signed in.
inline QString usuarioActual;
// The machine the signed-in Operator is bound to; "" for none.
inline QString maquinaOperador;
