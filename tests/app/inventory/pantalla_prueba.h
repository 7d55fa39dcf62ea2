#pragma once
// A company on the in-process database, one application for the widget tests, preferences
// in a throwaway file, and the main screen of a signed-in user.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

#include "core/nube.h"
#include "core/textos.h"
#include "docstore/docstore.h"
#include "inventory/pantalla_inventario.h"
#include "ui/dialogo.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace prueba {

inline QApplication& aplicacion() {
    static QTemporaryDir dir;
    if (!qApp) {
        qputenv("QUARNEL_PREFS_FILE", (dir.path() + "/prefs.ini").toLocal8Bit());
        static int argc = 1;
        static char nombre[] = "inventory_tests";
        static char* argv[] = {nombre, nullptr};
        new QApplication(argc, argv);
    }
    return *qobject_cast<QApplication*>(qApp);
}

inline bool esperarQue(const std::function<bool()>& pred, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

template <class T>
T* dialogoAbierto(const QString& nombre) {
    for (DialogoBase* d : DialogoBase::abiertos())
        if (d->objectName() == nombre)
            if (auto* t = qobject_cast<T*>(d)) return t;
    return nullptr;
}

template <class T>
QCoro::Task<> guardarEn(QCoro::Task<T> t, std::optional<T>* out) {
    out->emplace(co_await std::move(t));
}

class Almacen : public ::testing::Test {
protected:
    std::shared_ptr<docstore::MemoryServer> servidor;
    std::shared_ptr<docstore::Database> db, otro;
    std::unique_ptr<PantallaInventario> pantalla;

    void SetUp() override {
        aplicacion();
        servidor = docstore::MemoryServer::create();
        db = servidor->connect();
        otro = servidor->connect();
        Nube::_reiniciar();
        reiniciarListas();
        idiomaActual = QStringLiteral("en");
        Nube::empresaActual = QStringLiteral("acme");
        Nube::usarBaseDatos(db);
        Nube::enLinea = true;
    }
    void TearDown() override {
        DialogoBase::cerrarTodos();
        pantalla.reset();
        QCoreApplication::processEvents();
        Nube::_reiniciar();
        Nube::usarBaseDatos(nullptr);
        reiniciarListas();
    }

    // The main screen, shown once the listeners have brought the lists of the database (as
    // after sign-in, which loads everything first).
    // No database: the lists stay as a test sets them, and reconstruir() stands for a snapshot.
    void sinBaseDatos() { Nube::usarBaseDatos(nullptr); }

    PantallaInventario* abrir(const QString& rol = QStringLiteral("Admin"), bool esperarListas = true) {
        pantalla.reset();
        pantalla = std::make_unique<PantallaInventario>(std::make_shared<Usuario>(QStringLiteral("ana"), QStringLiteral("1"), rol));
        if (esperarListas && Nube::baseDatos()) {
            const qsizetype nMat = documentos(QStringLiteral("materiales")).size();
            const qsizetype nMaq = documentos(QStringLiteral("maquinas")).size();
            const qsizetype nMol = documentos(QStringLiteral("moldes")).size();
            EXPECT_TRUE(esperarQue([&] {
                return materiales.size() == nMat && listaMaquinas.size() == nMaq && listaMoldes.size() == nMol;
            }));
        }
        pantalla->resize(1100, 720);
        pantalla->show();
        return pantalla.get();
    }

    // Through the other client, straight to the database.
    void poner(const QString& coleccion, const QString& id, const docstore::Map& datos) {
        std::optional<docstore::Status> r;
        auto w = guardarEn(otro->collection(QStringLiteral("empresas/acme/") + coleccion).document(id).set(datos).wait(), &r);
        esperarQue([&] { return r.has_value(); });
        ASSERT_TRUE(r && r->ok());
    }

    // The documents of a collection of the company, read by another client.
    QList<docstore::DocumentSnapshot> documentos(const QString& coleccion) {
        std::optional<docstore::Result<docstore::QuerySnapshot>> r;
        auto w = guardarEn(otro->collection(QStringLiteral("empresas/acme/") + coleccion).get(docstore::Source::Server), &r);
        esperarQue([&] { return r.has_value(); });
        if (!r || !r->ok()) return {};
        return (*r)->documents();
    }
};

}  // namespace prueba
