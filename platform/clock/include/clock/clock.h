#pragma once
// One injectable clock for the whole process: wall time and one-shot timers.
// Tests install a ManualClock and move time forward without sleeping.
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QCoro/QCoroTask>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace qclock {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the epoch.
    virtual std::int64_t nowMs() const = 0;
    // Microseconds since the epoch (defaults to nowMs * 1000).
    virtual std::int64_t nowUs() const { return nowMs() * 1000; }
    // Runs fn once on the UI thread after delayMs, unless context is gone by then.
    virtual void schedule(std::int64_t delayMs, QObject* context, std::function<void()> fn) = 0;
};

// The clock in force (the system clock unless a test installed another).
Clock& clock();
// Installs a clock; nullptr restores the system clock. The caller keeps ownership.
void setClock(Clock* c);

std::int64_t nowMs();
QDateTime now();  // local time, millisecond precision

// Awaitable delay on the clock in force.
QCoro::Task<> sleepFor(std::int64_t ms);

class SystemClock final : public Clock {
public:
    std::int64_t nowMs() const override;
    std::int64_t nowUs() const override;
    void schedule(std::int64_t delayMs, QObject* context, std::function<void()> fn) override;
};

// A clock that stands still until advanced. Timers fire in due order, each at its own time.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t startMs = 1'767'225'600'000);  // 2026-01-01T00:00:00Z
    std::int64_t nowMs() const override { return now_; }
    void schedule(std::int64_t delayMs, QObject* context, std::function<void()> fn) override;
    // Moves time forward by ms, firing every timer that falls due on the way.
    void advance(std::int64_t ms);
    void setNow(std::int64_t ms) { now_ = ms; }
    std::size_t pendingTimers() const { return timers_.size(); }

private:
    struct Timer {
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> fn;
    };
    std::int64_t now_;
    std::uint64_t seq_ = 0;
    std::multimap<std::pair<std::int64_t, std::uint64_t>, Timer> timers_;
};

// Installs a clock for the life of a scope.
class ScopedClock {
public:
    explicit ScopedClock(Clock* c) { setClock(c); }
    ~ScopedClock() { setClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace qclock
