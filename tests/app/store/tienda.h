#pragma once
// Fixture for the store against the in-process database: one client for the store, one
// more ("another computer") to arrange and inspect documents, and a scripted clock.
#include "core/nube_interno.h"

#include "clock/clock.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <type_traits>

class Tienda : public ::testing::Test {
protected:
    qclock::ManualClock reloj{1'796'774'400'000};  // 2026-12-09T00:00:00Z
    std::unique_ptr<qclock::ScopedClock> usarReloj;
    std::shared_ptr<docstore::MemoryServer> servidor;
    std::shared_ptr<docstore::Database> db, otro;

    void SetUp() override {
        // The scripted clock goes in before the server and clients exist; TearDown removes it
        // last.
        usarReloj = std::make_unique<qclock::ScopedClock>(&reloj);
        servidor = docstore::MemoryServer::create();
        db = servidor->connect();
        otro = servidor->connect();
        Nube::_reiniciar();
        reiniciarListas();
        Nube::empresaActual = QStringLiteral("e1");
        Nube::usarBaseDatos(db);
    }
    void TearDown() override {
        Nube::_reiniciar();
        // Queued events run here while the client is still installed.
        girar();
        Nube::usarBaseDatos(nullptr);
        reiniciarListas();
        db.reset();
        otro.reset();
        usarReloj.reset();
    }

    static void girar(int veces = 30) {
        for (int i = 0; i < veces; ++i) QCoreApplication::processEvents();
    }
    // Spins, and moves the clock by pasoMs between spins, until the task ends.
    template <class Task>
    bool terminar(Task& t, std::int64_t pasoMs = 0, int maxPasos = 500) {
        for (int i = 0; i < maxPasos && !t.isReady(); ++i) {
            girar(5);
            // Time moves only while the task is pending: with pasoMs 1000, at most 500 steps, or
            // 500 seconds.
            if (!t.isReady() && pasoMs > 0) reloj.advance(pasoMs);
        }
        return t.isReady();
    }
    template <class T>
    static QCoro::Task<> guardarEn(QCoro::Task<T>& t, std::optional<T>& out) {
        out.emplace(co_await std::move(t));
    }
    template <class T>
    T resultado(QCoro::Task<T>& t, std::int64_t pasoMs = 0) {
        std::optional<T> out;
        auto w = guardarEn(t, out);
        if (!terminar(w, pasoMs) || !out) {
            ADD_FAILURE() << "the task did not end";
            // A type without a default constructor carries an error Status instead, so the
            // caller's ok() check fails.
            if constexpr (std::is_default_constructible_v<T>) return T{};
            else return T(docstore::Status(docstore::Code::Internal, QStringLiteral("unfinished")));
        }
        return std::move(*out);
    }

    QString ruta(const QString& coleccion) const { return QStringLiteral("empresas/e1/") + coleccion; }
    // Through the other client, straight to the database.
    void poner(const QString& coleccion, const QString& id, const docstore::Map& datos) {
        auto w = otro->collection(ruta(coleccion)).document(id).set(datos);
        auto t = w.wait();
        ASSERT_TRUE(resultado(t).ok());
    }
    std::optional<docstore::Map> leer(const QString& coleccion, const QString& id) {
        auto t = otro->collection(ruta(coleccion)).document(id).get(docstore::Source::Server);
        auto r = resultado(t);
        // A failed read and an absent document both give nullopt.
        if (!r.ok() || !r->exists()) return std::nullopt;
        return r->data();
    }
    QList<docstore::DocumentSnapshot> todos(const QString& coleccion) {
        auto t = otro->collection(ruta(coleccion)).get(docstore::Source::Server);
        auto r = resultado(t);
        return r.ok() ? r->documents() : QList<docstore::DocumentSnapshot>{};
    }
};
