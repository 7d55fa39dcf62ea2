#pragma once
// Work that would hold the window (reading a large file, making a long text) done on a worker
// thread, its result awaited on the UI thread: `auto r = co_await ui::enSegundoPlano(fn);`. fn
// touches nothing the UI thread may change meanwhile: it gets copies.
#include "ui/espera.h"

#include <QThreadPool>
#include <type_traits>

namespace ui {

template <class F>
Futuro<std::invoke_result_t<F>> enSegundoPlano(F fn) {
    using R = std::invoke_result_t<F>;
    auto promesa = std::make_shared<Promesa<R>>();
    auto futuro = promesa->futuro();
    QThreadPool::globalInstance()->start([promesa, fn = std::move(fn)]() mutable {
        R r = fn();
        // The answer, and the promise's last reference, go back to the UI thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [promesa, r = std::move(r)]() mutable { promesa->cumplir(std::move(r)); },
            Qt::QueuedConnection);
    });
    return futuro;
}

}  // namespace ui
