#pragma once
// What a flow waiting on a dialog or a screen sees, for the kit's own tests.
#include "ui/espera.h"

#include <QCoro/QCoroTask>
#include <QVariant>
#include <optional>

#include "espera.h"

using kit::girar;

// What a waiting flow sees.
template <class T = QVariant>
struct Resultado {
    bool llego = false;
    std::optional<T> valor;
};

template <class T>
QCoro::Task<> esperarEn(ui::Futuro<T> f, Resultado<T>* r) {
    r->valor = co_await f;
    r->llego = true;
}
