#pragma once
// A value that arrives later and that coroutines can co_await: the answer of a dialog, the
// result of a closed screen. The side that answers holds a Promesa; waiters hold a Futuro.
// A Promesa destroyed or dismissed without an answer gives waiters an empty optional, so a
// waiting flow always resumes and sees the dismissal.
#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ui {

namespace detalle {
template <class T>
struct EstadoEspera {
    bool listo = false;
    std::optional<T> valor;
    std::vector<std::coroutine_handle<>> esperando;
};

// Waiters resume from the event loop, never inside the call that answered, so the answering
// widget has finished its own work (and may delete itself) first.
inline void reanudar(std::coroutine_handle<> h) {
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [h] { h.resume(); }, Qt::QueuedConnection);
    else
        h.resume();
}
}  // namespace detalle

template <class T>
class Futuro {
public:
    explicit Futuro(std::shared_ptr<detalle::EstadoEspera<T>> e) : e_(std::move(e)) {}
    bool listo() const { return e_->listo; }
    const std::optional<T>& valor() const { return e_->valor; }

    bool await_ready() const noexcept { return e_->listo; }
    void await_suspend(std::coroutine_handle<> h) { e_->esperando.push_back(h); }
    std::optional<T> await_resume() const { return e_->valor; }

private:
    std::shared_ptr<detalle::EstadoEspera<T>> e_;
};

template <class T>
class Promesa {
public:
    Promesa() : e_(std::make_shared<detalle::EstadoEspera<T>>()) {}
    Promesa(const Promesa&) = delete;
    Promesa& operator=(const Promesa&) = delete;
    ~Promesa() { cumplir(std::nullopt); }

    Futuro<T> futuro() const { return Futuro<T>(e_); }
    bool cumplida() const { return e_->listo; }
    // The first answer counts; later ones are ignored.
    void cumplir(std::optional<T> v) {
        if (e_->listo) return;
        e_->listo = true;
        e_->valor = std::move(v);
        auto hs = std::move(e_->esperando);
        e_->esperando.clear();
        for (auto h : hs) detalle::reanudar(h);
    }
    void descartar() { cumplir(std::nullopt); }

private:
    std::shared_ptr<detalle::EstadoEspera<T>> e_;
};

}  // namespace ui
