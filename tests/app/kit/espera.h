#pragma once
// The one event-loop wait of the app's tests. Under a scripted clock (a qclock::ManualClock is
// installed) it moves that clock on between turns of the event loop, so timers, animations and
// the database's answers come without anyone sleeping; under the system clock (the tests of the
// embedded database, whose worker threads run in real time) it waits for events up to a deadline.
#include <QCoro/QCoroTask>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>

#include <gtest/gtest.h>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kit {

// Turns of the event loop until listo holds or ms have passed (on the clock in force); between
// turns a scripted clock moves on by pasoMs (0: it stands still, and a thousand turns are the
// limit). True when listo held.
bool esperarQue(const std::function<bool()>& listo, std::int64_t ms = 5000, std::int64_t pasoMs = 10);
// Lets ms pass (on the clock in force), the event loop turning meanwhile: for "nothing happens".
void avanzar(std::int64_t ms);
// Lets queued calls, resumed coroutines and deferred deletions run, without moving time.
void girar();

namespace detalle {
template <class T>
QCoro::Task<> guardarEn(QCoro::Task<T>& t, std::optional<T>& out) {
    out.emplace(co_await std::move(t));
}
}  // namespace detalle

// Waits until the task has ended; a scripted clock moves pasoMs between turns.
template <class Task>
bool terminar(Task& t, std::int64_t pasoMs = 10, std::int64_t ms = 30'000) {
    return esperarQue([&] { return t.isReady(); }, ms, pasoMs);
}

// Waits for a task and gives its result; when it does not end, a failure and fallo.
template <class T>
T resultado(QCoro::Task<T>& t, std::int64_t pasoMs, T fallo, std::int64_t ms = 30'000) {
    std::optional<T> out;
    auto espera = detalle::guardarEn(t, out);
    if (!esperarQue([&] { return out.has_value(); }, ms, pasoMs)) {
        ADD_FAILURE() << "the task did not end";
        return fallo;
    }
    return std::move(*out);
}
template <class T>
T resultado(QCoro::Task<T>& t, std::int64_t pasoMs = 10) {
    return resultado(t, pasoMs, T{});
}

}  // namespace kit
