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
}  // namespace

TEST(TiendaSqlite, CargaEscuchaYCambiosDeOtroCliente) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    docstore::Settings s;
    s.backend = "sqlite";
    s.sqlitePath = dir.filePath("planta.db");
    auto db = docstore::open(s);
    auto otro = docstore::open(s);
    Nube::_reiniciar();
    reiniciarListas();
    Nube::empresaActual = "planta";
    Nube::usarBaseDatos(db);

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
    ASSERT_TRUE(hasta([&] { return cambios >= 10; }));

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
    Nube::_reiniciar();
    Nube::usarBaseDatos(nullptr);
    reiniciarListas();
}
