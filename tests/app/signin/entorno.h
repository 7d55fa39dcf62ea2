/*
 * Gives each test a company on an in-memory database server, with the real root window on top.
 * SetUp resets the static session, lists and cloud state before connecting them to the new
 * database, and TearDown takes them apart in the opposite sense. Tests write documents with poner,
 * open the window with abrir, wait with esperarQue for what the listeners bring, and read back
 * with leer. Waits here run in real time, so conditions are polled rather than assumed after a
 * call.
 */
#pragma once
// A company on an in-process database, the root with its navigator, and small helpers to
// drive the screens.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>

#include "core/pantallas/my_app.h"
#include "core/nube.h"
#include "core/pantallas/pantalla_login.h"
#include "core/sesion.h"
#include "core/textos.h"
#include "docstore/docstore.h"
#include "ui/dialogo.h"
#include "ui/navegador.h"

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace prueba {

// Spins the event loop until pred holds or the time is up (real time).
inline bool esperarQue(const std::function<bool()>& pred, int ms = 5000) {
    // The condition is tested before the first turn, so one that already holds returns without
    // running an event.
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // qWait also delivers deferred deletions, which processEvents leaves queued; waits for a
        // screen to disappear depend on it.
        QTest::qWait(5);
    }
    return true;
}

// For checks that nothing happens, where there is no condition to wait for.
inline void esperar(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
}

inline docstore::Map usuarioDoc(const QString& nombre, const QString& clave, const QString& rol,
                                const QString& idioma = QStringLiteral("en"), const QString& ultima = {}) {
    docstore::Map m;
    m.insert(QStringLiteral("nombre"), nombre);
    m.insert(QStringLiteral("contrasena"), clave);
    m.insert(QStringLiteral("rol"), rol);
    m.insert(QStringLiteral("idioma"), idioma);
    m.insert(QStringLiteral("ultimaMaquina"), ultima);
    return m;
}

class Empresa : public ::testing::Test {
protected:
    std::shared_ptr<docstore::MemoryServer> server = docstore::MemoryServer::create();
    // Declared after server because its initializer uses it.
    std::shared_ptr<docstore::Database> db = server->connect();
    std::unique_ptr<MyApp> app;

    void SetUp() override {
        Sesion::cerrar();
        reiniciarListas();
        idiomaActual = QStringLiteral("en");
        Nube::_reiniciar();
        // The same company as in the paths of col and poner; with another name the app would look
        // elsewhere than the tests write.
        Nube::empresaActual = QStringLiteral("acme");
        Nube::usarBaseDatos(db);
    }
    void TearDown() override {
        // Background reads (the photos) end before their database goes.
        esperar(150);
        // The window goes while the session and the database are still in place, and the database
        // is let go only after Nube has been reset.
        app.reset();
        QCoreApplication::processEvents();
        Sesion::cerrar();
        Nube::_reiniciar();
        QCoreApplication::processEvents();
        Nube::usarBaseDatos(nullptr);
        esperar(50);
    }

    docstore::CollectionReference col(const QString& c) const {
        return db->collection(QStringLiteral("empresas/acme/") + c);
    }
    // Returns once the write has ended, not once the listeners have heard of it, so callers still
    // wait for the lists to change.
    void poner(const QString& ruta, const docstore::Map& m) {
        auto r = db->document(QStringLiteral("empresas/acme/") + ruta).set(m);
        ASSERT_TRUE(esperarQue([&] { return r.isDone(); }));
        ASSERT_TRUE(r.status().ok());
    }
    // A coroutine of its own: a coroutine lambda's captures die with the lambda.
    static QCoro::Task<> leerEn(docstore::CollectionReference c,
                                std::shared_ptr<std::optional<docstore::Result<docstore::QuerySnapshot>>> r) {
        *r = co_await c.get();
    }
    QList<docstore::DocumentSnapshot> leer(const QString& c) {
        // Held jointly with the coroutine, so an answer that comes after the wait gave up still
        // has somewhere to go.
        auto r = std::make_shared<std::optional<docstore::Result<docstore::QuerySnapshot>>>();
        leerEn(col(c), r);
        esperarQue([&] { return r->has_value(); });
        auto& res = *r;
        // A failed read or a timeout gives the same empty list as an empty collection.
        if (!res || !res->ok()) return {};
        return res->value().documents();
    }

    void abrir(QSize tam = {1100, 760}) {
        app = std::make_unique<MyApp>();
        app->resize(tam);
        app->show();
    }
    Navegador* nav() const { return app->navegador(); }
    QWidget* arriba() const { return nav()->pantallaActual(); }
    PantallaLogin* login() const { return qobject_cast<PantallaLogin*>(arriba()); }
    bool cargado() const { return login() && !login()->_cargando; }

    // Returns right after the click; the tests then wait for the next screen.
    void entrar(const QString& nombre, const QString& clave) {
        auto* l = login();
        ASSERT_NE(l, nullptr);
        auto* u = l->findChild<QLineEdit*>(QStringLiteral("campoUsuario"));
        auto* c = l->findChild<QLineEdit*>(QStringLiteral("campoClave"));
        u->setText(nombre);
        c->setText(clave);
        l->findChild<QPushButton*>(QStringLiteral("botonEntrar"))->click();
    }
    bool en(const char* pantalla) const { return arriba() && arriba()->objectName() == QLatin1String(pantalla); }
};

}  // namespace prueba
