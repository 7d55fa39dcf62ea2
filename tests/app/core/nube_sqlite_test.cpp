// The store on the embedded database: another client on the same file plays the other computer.
#include "core/nube_interno.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "espera.h"

using docstore::Map;
using docstore::Value;

namespace {
// The embedded database's workers run in real time: the system clock is in force here.
bool hasta(const std::function<bool()>& listo) { return kit::esperarQue(listo, 10'000); }
template <class Task>
bool terminar(Task& t) {
    return kit::terminar(t, 10, 10'000);
}
// This store and another client on one file in a folder of its own.
class TiendaSqlite : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        docstore::Settings s;
        s.backend = "sqlite";
        s.sqlitePath = dir.filePath("planta.db");
        db = docstore::open(s);
        otro = docstore::open(s);
        Nube::_reiniciar();
        reiniciarListas();
        Nube::empresaActual = "planta";
        Nube::usarBaseDatos(db);
    }
    void TearDown() override {
        Nube::_reiniciar();
        Nube::usarBaseDatos(nullptr);
        reiniciarListas();
    }
    QTemporaryDir dir;
    std::shared_ptr<docstore::Database> db, otro;
};
}  // namespace

TEST_F(TiendaSqlite, CargaEscuchaYCambiosDeOtroCliente) {

    auto col = [&](const char* c) { return otro->collection(QStringLiteral("empresas/planta/") + c); };
    MaterialAlmacen abs("AB0001", "ABS", 100, "2026-12-09");
    {
        auto w1 = col("materiales").document("AB0001").set(Nube::_matMap(abs));
        auto w2 = col("usuarios").document("ana").set(Map{{"nombre", "ana"}, {"contrasena", "1"}, {"rol", "Editor"}});
        auto t1 = w1.wait(), t2 = w2.wait();
        ASSERT_TRUE(terminar(t1) && terminar(t2));
    }

    auto carga = Nube::cargarTodo();
    ASSERT_TRUE(terminar(carga));
    ASSERT_TRUE(Nube::enLinea) << Nube::errorCarga.toStdString();
    ASSERT_EQ(materiales.size(), 1);
    EXPECT_EQ(materiales[0]->cantidad, 100);
    ASSERT_EQ(listaUsuarios.size(), 1);
    EXPECT_EQ(listaUsuarios[0]->nombre, "ana");

    QObject pantalla;
    int cambios = 0;
    Nube::escuchar(&pantalla, [&] { ++cambios; });
    ASSERT_TRUE(hasta([&] { return cambios >= 1 && Nube::_primerasRecibidas(); }));

    // The other computer takes 25 lb out: the movement and the new stock arrive here.
    Movimiento mv;
    mv.fechaHora = FechaHora::ahora();
    mv.codigo = "AB0001";
    mv.tipo = "OUT";
    mv.cantidad = 25;
    abs.cantidad = 75;
    auto w3 = col("materiales").document("AB0001").set(Nube::_matMap(abs));
    auto w4 = col("movimientos").add(Nube::_movMap(mv));
    EXPECT_TRUE(hasta([&] { return movimientos.size() == 1 && materiales.size() == 1 && materiales[0]->cantidad == 75; }));
    EXPECT_EQ(movimientos[0]->cantidad, 25);

    // And this store's save reaches the other one.
    materiales[0]->cantidad = 70;
    Nube::guardarMaterial(*materiales[0]);
    bool visto = false;
    auto vista = col("materiales").document("AB0001").addSnapshotListener([&](const docstore::DocumentSnapshot& d) {
        visto = d.exists() && d.get("cantidad") == Value(70.0);
    });
    EXPECT_TRUE(hasta([&] { return visto; }));

    Nube::dejarDeEscuchar(&pantalla);
}

// A load large enough that the records are made while the read goes on: the lists come out as
// the snapshots alone would make them, an unreadable date included.
TEST_F(TiendaSqlite, LaCargaHaceLosRegistrosMientrasLee) {

    const auto movs = otro->collection(QStringLiteral("empresas/planta/movimientos"));
    const QDateTime base(QDate(2026, 3, 1), QTime(6, 0));
    const int n = 5000;
    for (int i = 0; i < n;) {
        auto lote = otro->batch();
        for (int k = 0; k < 500 && i < n; ++k, ++i) {
            Movimiento m;
            // Dates out of the documents' order, some equal.
            m.fechaHora = FechaHora(base.addSecs(qint64((i * 7919) % 3001) * 60));
            m.codigo = QStringLiteral("M%1").arg(i);
            m.cantidad = i;
            Map d = Nube::_movMap(m);
            if (i == 4321) d["fechaHora"] = QStringLiteral("not a date");
            lote.set(movs.document(QStringLiteral("d%1").arg(i, 5, 10, QChar(u'0'))), d);
        }
        auto w = lote.commit();
        auto t = w.wait();
        ASSERT_TRUE(terminar(t));
        ASSERT_TRUE(w.status().ok());
    }

    auto carga = Nube::cargarTodo();
    ASSERT_TRUE(terminar(carga));
    ASSERT_TRUE(Nube::enLinea) << Nube::errorCarga.toStdString();
    ASSERT_EQ(movimientos.size(), n);
    // Newest first, equal dates in document order; the unreadable date reads as now.
    EXPECT_EQ(movimientos[0]->codigo, "M4321");
    QStringList esperado;
    std::vector<std::pair<std::int64_t, int>> orden;
    for (int i = 0; i < n; ++i)
        if (i != 4321) orden.emplace_back(FechaHora(base.addSecs(qint64((i * 7919) % 3001) * 60)).usDesdeEpoch(), i);
    std::stable_sort(orden.begin(), orden.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [us, i] : orden) esperado << QStringLiteral("M%1").arg(i);
    QStringList visto;
    for (qsizetype k = 1; k < movimientos.size(); ++k) visto << movimientos[k]->codigo;
    EXPECT_EQ(visto, esperado);
    EXPECT_EQ(movimientos[1]->cantidad, esperado[0].mid(1).toInt());

    // The listeners start from this load and keep its records.
    const auto primero = movimientos[1];
    QObject pantalla;
    int cambios = 0;
    Nube::escuchar(&pantalla, [&] { ++cambios; });
    ASSERT_TRUE(hasta([&] { return cambios >= 1 && Nube::_primerasRecibidas(); }));
    EXPECT_EQ(movimientos.size(), n);
    EXPECT_EQ(movimientos[1].get(), primero.get());

    // The one that reads as now is read again with every change; the others stay.
    const auto ahora = movimientos[0];
    Movimiento otroMov;
    otroMov.fechaHora = FechaHora(base);
    otroMov.codigo = "M-nuevo";
    auto w = movs.document("e00000").set(Nube::_movMap(otroMov));
    ASSERT_TRUE(hasta([&] { return movimientos.size() == n + 1; }));
    EXPECT_EQ(movimientos[0]->codigo, "M4321");
    EXPECT_NE(movimientos[0].get(), ahora.get());
    EXPECT_EQ(movimientos[1].get(), primero.get());

    Nube::dejarDeEscuchar(&pantalla);
}
