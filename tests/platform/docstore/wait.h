#pragma once
// Waiting in tests of the database layer: spinning the event loop and awaiting tasks.
#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace dstest {

// Spins the event loop until pred holds or the deadline passes.
inline bool spinUntil(const std::function<bool()>& pred, int timeoutMs = 10000) {
    QElapsedTimer t;
    t.start();
    QTimer tick;
    tick.start(2);
    while (!pred()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Spins the event loop for a while (only where nothing must happen).
inline void spinFor(int ms) {
    QElapsedTimer t;
    t.start();
    spinUntil([&] { return t.elapsed() >= ms; }, ms + 1000);
}

template <class T>
QCoro::Task<> storeInto(QCoro::Task<T> t, std::shared_ptr<std::optional<T>> out) {
    auto v = co_await t;
    out->emplace(std::move(v));
}

template <class T>
T await(QCoro::Task<T>&& t, int timeoutMs = 15000) {
    auto out = std::make_shared<std::optional<T>>();
    auto w = storeInto(std::move(t), out);
    if (!spinUntil([&] { return out->has_value(); }, timeoutMs)) throw std::runtime_error("no answer in time");
    return std::move(**out);
}

}  // namespace dstest
