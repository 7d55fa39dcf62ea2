#pragma once
#include "ui/espera.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QEvent>
#include <QVariant>
#include <optional>

// Lets queued calls, resumed coroutines and deleteLater run.
inline void girar(int veces = 3) {
    for (int i = 0; i < veces; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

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
