#pragma once
// What the look-through programs (the *_demostracion tools, not tests) share: the app on a fresh
// embedded database file that another computer wrote, a user signed in, pictures of the window
// numbered in order, and the widgets found by their names in the open dialogs or on the screen.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include <cstdio>
#include <functional>
#include <memory>

#include "core/nube_interno.h"
#include "core/pantallas/my_app.h"
#include "core/pantallas/pantalla_login.h"
#include "docstore/docstore.h"
#include "espera.h"
#include "ui/dialogo.h"
#include "ui/navegador.h"

namespace demostracion {

inline QString carpeta;
inline MyApp* raiz = nullptr;
inline int paso = 0;

inline void esperar(int ms) { kit::avanzar(ms); }
// A picture of the window: <folder>/<step>_<name>.png.
inline void foto(const QString& nombre) {
    const QString ruta = QStringLiteral("%1/%2_%3.png").arg(carpeta).arg(++paso, 2, 10, QLatin1Char('0')).arg(nombre);
    const QRect r = raiz->geometry();
    QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(ruta);
    std::printf("%s\n", qPrintable(ruta));
}
inline QWidget* arriba() { return raiz->navegador()->pantallaActual(); }
template <class W = QWidget>
W* buscar(const char* nombre) {
    for (DialogoBase* d : DialogoBase::abiertos())
        if (auto* w = d->findChild<W*>(QLatin1String(nombre))) return w;
    return arriba() ? arriba()->findChild<W*>(QLatin1String(nombre)) : nullptr;
}
inline void pulsar(const char* nombre) {
    if (auto* b = buscar<QAbstractButton>(nombre)) b->click();
    else std::printf("no button %s\n", nombre);
    esperar(600);
}

// What another computer writes: the document at empresas/acme/<ruta>, waited for.
inline void escribir(docstore::Database& db, const QString& ruta, const docstore::Map& m) {
    auto w = db.document(QStringLiteral("empresas/acme/") + ruta).set(m).wait();
    kit::resultado(w, 10, docstore::Status(docstore::Code::Internal, QStringLiteral("unfinished")), 10000);
}

// A fresh database file quarnel.db in the folder, written by another computer (sembrar), and the
// app over it in a 1280 x 860 window with the user signed in once listo() holds. The other
// computer's client stays open for reading what the app wrote.
struct Abierta {
    std::unique_ptr<MyApp> app;
    std::shared_ptr<docstore::Database> otro;
};
inline Abierta abrirYEntrar(const QString& en, const std::function<void(docstore::Database&)>& sembrar, const QString& usuario,
                            const QString& clave, const std::function<bool()>& listo) {
    carpeta = en;
    QDir().mkpath(carpeta);
    docstore::Settings s;
    s.backend = QStringLiteral("sqlite");
    s.sqlitePath = carpeta + QStringLiteral("/quarnel.db");
    for (const char* f : {"", "-wal", "-shm"}) QFile::remove(s.sqlitePath + QLatin1String(f));
    Abierta r;
    r.otro = docstore::open(s);
    sembrar(*r.otro);
    Nube::empresaActual = QStringLiteral("acme");
    Nube::usarBaseDatos(docstore::open(s));
    r.app = std::make_unique<MyApp>();
    raiz = r.app.get();
    raiz->resize(1280, 860);
    raiz->move(0, 0);
    raiz->show();
    kit::esperarQue([&] {
        auto* l = qobject_cast<PantallaLogin*>(raiz->navegador()->pantallaActual());
        return l && !l->_cargando;
    }, 10000);
    buscar<QLineEdit>("campoUsuario")->setText(usuario);
    buscar<QLineEdit>("campoClave")->setText(clave);
    pulsar("botonEntrar");
    kit::esperarQue([&] { return listo() && Nube::_numSubs() == 10; }, 10000);
    esperar(800);
    return r;
}

}  // namespace demostracion
