/*
 * Turns the Qt event loop until a condition holds or time runs out. Each wait looks up the clock
 * afresh: a ManualClock is advanced by hand between turns, otherwise a QDeadlineTimer measures
 * real time.
 */
#include "espera.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>

#include "clock/clock.h"

namespace kit {

namespace {
qclock::ManualClock* relojGuion() { return dynamic_cast<qclock::ManualClock*>(&qclock::clock()); }

void turno() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // processEvents leaves deferred deletions queued when no exec loop is running, so deleteLater
    // objects would outlive the turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
}  // namespace

bool esperarQue(const std::function<bool()>& listo, std::int64_t ms, std::int64_t pasoMs) {
    if (qclock::ManualClock* reloj = relojGuion()) {
        // With time standing still (pasoMs 0) only the turns of the loop are counted.
        constexpr int kTurnosQuietos = 1000;
        for (std::int64_t pasado = 0, turnos = 0;; pasado += pasoMs, ++turnos) {
            turno();
            if (listo()) return true;
            if (pasoMs > 0 ? pasado >= ms : turnos >= kTurnosQuietos) return false;
            if (pasoMs > 0) reloj->advance(pasoMs);
        }
    }
    QDeadlineTimer tope(ms);
    for (;;) {
        turno();
        if (listo()) return true;
        if (tope.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
}

// Under a ManualClock, time moves in steps of 10, so avanzar(25) moves it 30 ms.
void avanzar(std::int64_t ms) { esperarQue([] { return false; }, ms); }

void girar() {
    for (int i = 0; i < 3; ++i) turno();
}

}  // namespace kit
