/*
 * Routes time queries, timers and coroutine sleeps through one replaceable clock. SystemClock
 * relies on the system time and Qt timers, while ManualClock keeps its timers in a sorted map and
 * runs them from inside advance. sleepFor schedules its own resumption on whichever clock is in
 * force when it suspends.
 */
#include "clock/clock.h"

#include <QTimer>
#include <chrono>
#include <coroutine>

namespace qclock {

namespace {
SystemClock g_system;
Clock* g_current = &g_system;
}  // namespace

Clock& clock() { return *g_current; }
// g_current is never null, so the functions below use it unchecked.
void setClock(Clock* c) { g_current = c ? c : &g_system; }
std::int64_t nowMs() { return g_current->nowMs(); }
QDateTime now() { return QDateTime::fromMSecsSinceEpoch(g_current->nowMs()); }

std::int64_t SystemClock::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }

std::int64_t SystemClock::nowUs() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

void SystemClock::schedule(std::int64_t delayMs, QObject* context, std::function<void()> fn) {
    if (context) {
        QTimer::singleShot(std::chrono::milliseconds(std::max<std::int64_t>(0, delayMs)), context, std::move(fn));
    } else {
        QTimer::singleShot(std::chrono::milliseconds(std::max<std::int64_t>(0, delayMs)), std::move(fn));
    }
}

ManualClock::ManualClock(std::int64_t startMs) : now_(startMs) {}

void ManualClock::schedule(std::int64_t delayMs, QObject* context, std::function<void()> fn) {
    // The sequence number keeps equal due times in scheduling order: at 1000, two delays of 50 get
    // the keys (1050, 0) and (1050, 1).
    timers_.emplace(std::make_pair(now_ + std::max<std::int64_t>(0, delayMs), seq_++),
                    Timer{context, context != nullptr, std::move(fn)});
}

void ManualClock::advance(std::int64_t ms) {
    const std::int64_t target = now_ + std::max<std::int64_t>(0, ms);
    // A fired timer may schedule more; keep taking the earliest one that is due.
    while (!timers_.empty() && timers_.begin()->first.first <= target) {
        // Taken out before it runs, so the callback can schedule more timers while its own entry
        // stays alive in node.
        auto node = timers_.extract(timers_.begin());
        // setNow may already have passed the due time; max keeps time from running backwards.
        now_ = std::max(now_, node.key().first);
        Timer& t = node.mapped();
        // A null QPointer alone could mean no context or a destroyed one; hasContext tells them
        // apart, and only the latter skips the callback.
        if (!t.hasContext || t.context) t.fn();
    }
    now_ = target;
}

namespace {
struct SleepAwaiter {
    std::int64_t ms;
    // Even a sleep of 0 suspends and resumes through the clock; on a ManualClock it waits for
    // advance.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        clock().schedule(ms, nullptr, [h]() { h.resume(); });
    }
    void await_resume() const noexcept {}
};
}  // namespace

QCoro::Task<> sleepFor(std::int64_t ms) { co_await SleepAwaiter{ms}; }

}  // namespace qclock
