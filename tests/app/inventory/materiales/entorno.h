#pragma once
// Small helpers for the detail's widget tests: run a flow and keep its result, find an open
// dialog once it shows, make a photo.
#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "espera.h"
#include "ui/dialogo.h"

namespace prueba {

using kit::esperarQue;
using kit::girar;

// The result of a task, once it has finished.
template <class T>
struct Resultado {
    std::shared_ptr<std::optional<T>> valor = std::make_shared<std::optional<T>>();
    bool listo() const { return valor->has_value(); }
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

// The open dialog with that object name (the newest), once it is shown; null when none shows.
inline DialogoBase* dialogo(const QString& nombre, int ms = 3000) {
    DialogoBase* d = nullptr;
    esperarQue(
        [&] {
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
