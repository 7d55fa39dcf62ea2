/*
 * Lets a plain test body drive coroutines and dialogs without blocking the event loop. correr
 * starts a task and returns a handle at once; esperarQue then turns the loop until a condition
 * holds, and the dialog helpers are built on it. A flow that waits for a dialog can therefore be
 * started, answered and read in sequence.
 */
#pragma once
// Small helpers for the detail's widget tests: run a flow, wait for a dialog, make photos.
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "ui/dialogo.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace prueba {

// The condition is tested before any waiting, so one that already holds returns at once. On
// timeout it returns false and leaves the failure to the caller.
inline bool esperarQue(const std::function<bool()>& pred, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(2);
    }
    return true;
}

inline void girar(int veces = 20) {
    for (int i = 0; i < veces; ++i) QCoreApplication::processEvents();
}

// The result of a task, once it has finished.
template <class T>
struct Resultado {
    // Shared with the coroutine that fills it, so the slot outlives whichever of the two ends
    // first.
    std::shared_ptr<std::optional<T>> valor = std::make_shared<std::optional<T>>();
    bool listo() const { return valor->has_value(); }
    // Valid only once listo() is true.
    const T& operator*() const { return **valor; }
};
template <class T>
QCoro::Task<> guardarEn(QCoro::Task<T> t, std::shared_ptr<std::optional<T>> out) {
    out->emplace(co_await std::move(t));
}
template <class T>
Resultado<T> correr(QCoro::Task<T> t) {
    Resultado<T> r;
    guardarEn(std::move(t), r.valor);
    return r;
}

// The open dialog with that object name (the newest), once it is shown.
inline DialogoBase* dialogo(const QString& nombre, int ms = 3000) {
    DialogoBase* d = nullptr;
    esperarQue(
        [&] {
            // The loop does not stop at a match, so the last one listed wins.
            for (auto* x : DialogoBase::abiertos())
                if (x->objectName() == nombre && x->isVisible()) d = x;
            return d != nullptr;
        },
        ms);
    return d;
}
inline bool sinDialogo(const QString& nombre) {
    return esperarQue([&] {
        for (auto* x : DialogoBase::abiertos())
            if (x->objectName() == nombre) return false;
        return true;
    });
}

template <class W>
W* hijo(QWidget* w, const QString& nombre) {
    // Passes a null parent through, so a dialog that never opened gives null here.
    return w ? w->findChild<W*>(nombre) : nullptr;
}

inline QByteArray png(QColor c, int ancho = 40, int alto = 30) {
    QImage img(ancho, alto, QImage::Format_RGB32);
    img.fill(c);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

}  // namespace prueba
