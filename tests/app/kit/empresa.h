#pragma once
// A company on the in-memory database server under a scripted clock: the store's client, a second
// client that plays another computer (to arrange and inspect documents), the lists and the store
// back at their start before and after each test.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "clock/clock.h"
#include "core/nube_interno.h"
#include "espera.h"

namespace kit {

class Empresa : public ::testing::Test {
protected:
    // 2026-12-09T00:00:00Z
    static constexpr std::int64_t kInicio = 1'796'774'400'000;

    qclock::ManualClock reloj{kInicio};
    std::unique_ptr<qclock::ScopedClock> usarReloj = std::make_unique<qclock::ScopedClock>(&reloj);
    std::shared_ptr<docstore::MemoryServer> server = docstore::MemoryServer::create();
    std::shared_ptr<docstore::Database> db = server->connect();
    std::shared_ptr<docstore::Database> otro = server->connect();
    QString empresa = QStringLiteral("acme");

    void SetUp() override;
    void TearDown() override;

    QString ruta(const QString& coleccion) const { return QStringLiteral("empresas/") + empresa + QLatin1Char('/') + coleccion; }
    docstore::CollectionReference col(const QString& coleccion) const { return otro->collection(ruta(coleccion)); }
    // Through the other client, straight to the database: ruta is "coleccion/documento".
    void poner(const QString& rutaDoc, const docstore::Map& datos);
    void poner(const QString& coleccion, const QString& id, const docstore::Map& datos) {
        poner(coleccion + QLatin1Char('/') + id, datos);
    }
    // What the server holds, read by the other client.
    std::optional<docstore::Map> leer(const QString& coleccion, const QString& id);
    QList<docstore::DocumentSnapshot> leer(const QString& coleccion);

    // The result of a database task (a failed status when it does not end).
    template <class T>
    static T resultadoDe(QCoro::Task<T>& t, std::int64_t pasoMs = 10) {
        if constexpr (std::is_default_constructible_v<T>) return resultado(t, pasoMs);
        else return resultado(t, pasoMs, T(docstore::Status(docstore::Code::Internal, QStringLiteral("unfinished"))));
    }
};

docstore::Map usuarioDoc(const QString& nombre, const QString& clave, const QString& rol,
                         const QString& idioma = QStringLiteral("en"), const QString& ultima = {});

}  // namespace kit
