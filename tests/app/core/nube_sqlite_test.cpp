// The store on the embedded database: another client on the same file plays the other computer.
#include "core/nube_interno.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>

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

// The lists hold their documents as versions alone: bursts of changes of every kind, many at a
// time or a few, come out as a list made from a fresh read would be, every record left alone
// kept; a record changed in place is read again from its document; photos follow their slots.
TEST_F(TiendaSqlite, ConVersionesSolasLasListasSiguenALaBase) {
    const auto movs = otro->collection(QStringLiteral("empresas/planta/movimientos"));
    const auto mats = otro->collection(QStringLiteral("empresas/planta/materiales"));
    const auto fotos = otro->collection(QStringLiteral("empresas/planta/fotos"));
    const QDateTime base(QDate(2026, 3, 1), QTime(6, 0));
    auto mov = [&](int i, int minuto) {
        Movimiento m;
        m.fechaHora = FechaHora(base.addSecs(qint64(minuto) * 60));  // some dates equal
        m.codigo = QStringLiteral("M%1").arg(i);
        m.cantidad = i;
        return Nube::_movMap(m);
    };
    auto id = [](int i) { return QStringLiteral("d%1").arg(i, 4, 10, QChar(u'0')); };
    auto escribir = [&](docstore::WriteBatch& b) {
        auto w = b.commit();
        auto t = w.wait();
        return terminar(t) && w.status().ok();
    };
    std::mt19937 azar(22);
    std::map<int, int> hay;  // what the base holds: document -> minute
    {
        auto b = otro->batch();
        for (int i = 0; i < 400; ++i) b.set(movs.document(id(i)), mov(i, hay[i] = int(azar() % 300)));
        for (const char* c : {"AB0001", "AB0002"}) b.set(mats.document(c), Nube::_matMap(MaterialAlmacen(c, "ABS", 10, "2026-12-09")));
        for (const char* c : {"AB0001", "AB0002"})
            b.set(fotos.document(QStringLiteral("mat_%1_0").arg(c)),
                  Map{{"tipo", "mat"}, {"codigo", c}, {"indice", 0}, {"datos", QString::fromLatin1(QByteArray(c).toBase64())}});
        ASSERT_TRUE(escribir(b));
    }
    auto carga = Nube::cargarTodo();
    ASSERT_TRUE(terminar(carga));
    QObject pantalla;
    Nube::escuchar(&pantalla, [] {});
    ASSERT_TRUE(hasta([&] { return Nube::_primerasRecibidas() && Nube::_fotosRecibidas && materiales.size() == 2; }));
    ASSERT_EQ(materiales[0]->fotos, ListaFotos{"AB0001"});

    // What a list made from the base now would hold, in its order.
    auto esperado = [&] {
        std::vector<std::pair<std::int64_t, int>> orden;
        for (const auto& [i, minuto] : hay) orden.emplace_back(FechaHora(base.addSecs(qint64(minuto) * 60)).usDesdeEpoch(), i);
        std::stable_sort(orden.begin(), orden.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        QStringList l;
        for (const auto& [us, i] : orden) l << QStringLiteral("M%1 %2").arg(i).arg(us);
        return l;
    };
    auto visto = [] {
        QStringList l;
        for (const auto& m : movimientos) l << QStringLiteral("%1 %2").arg(m->codigo).arg(m->fechaHora.usDesdeEpoch());
        return l;
    };
    // Rounds of one batch each: few changes (each put by a search) or many (merged in one walk),
    // new documents, removed ones, dates moved and values changed in place; now and then the
    // list is sorted here, so the next snapshot makes it again whole from what the store kept.
    for (int vuelta = 0; vuelta < 12; ++vuelta) {
        SCOPED_TRACE(vuelta);
        if (vuelta % 4 == 2) ordenarMovimientos(movimientos);
        std::map<const Movimiento*, QString> antes;
        for (const auto& m : movimientos) antes.emplace(m.get(), m->codigo);
        std::set<int> tocados;
        const int n = vuelta % 3 == 0 ? 3 : int(40 + azar() % 120);
        auto b = otro->batch();
        for (int k = 0; k < n; ++k) {
            const int i = int(azar() % 500);
            if (!tocados.insert(i).second) continue;
            if (hay.count(i) && azar() % 3 == 0) {
                b.remove(movs.document(id(i)));
                hay.erase(i);
            } else {
                const int minuto = azar() % 2 ? int(azar() % 300) : hay.count(i) ? hay[i] : 7;
                b.set(movs.document(id(i)), mov(i, hay[i] = minuto));
            }
        }
        ASSERT_TRUE(escribir(b));
        ASSERT_TRUE(hasta([&] { return visto() == esperado(); })) << visto().join(", ").toStdString();
        for (const auto& m : movimientos) {
            const int i = m->codigo.mid(1).toInt();
            if (!tocados.count(i)) {
                EXPECT_TRUE(antes.count(m.get())) << i;  // its record kept
            }
        }
    }

    // A record changed in place and not saved: the next snapshot reads it again from its document.
    const auto cambiado = materiales[1];
    cambiado->nombre = "local";
    marcarCambiado(*cambiado);
    auto b = otro->batch();
    b.set(mats.document("AB0003"), Nube::_matMap(MaterialAlmacen("AB0003", "PP", 5, "2026-12-09")));
    // A photo changed on the other computer, the other left alone.
    b.set(fotos.document("mat_AB0001_0"), Map{{"tipo", "mat"}, {"codigo", "AB0001"}, {"indice", 0}, {"datos", QString::fromLatin1(QByteArray("nueva").toBase64())}});
    ASSERT_TRUE(escribir(b));
    ASSERT_TRUE(hasta([&] { return materiales.size() == 3 && materiales[1]->nombre == "ABS" && materiales[0]->fotos == ListaFotos{"nueva"}; }));
    EXPECT_NE(materiales[1], cambiado);
    EXPECT_EQ(materiales[1]->fotos, ListaFotos{"AB0002"});

    // A record put at the list's end here before its document: the snapshot's list, with the
    // records of the documents left alone kept; the document, when it comes, gets a record.
    const auto propio = materiales[2];
    const auto local = std::make_shared<MaterialAlmacen>("AB0004", "PE", 1, "2026-12-09");
    materiales << local;
    auto codigos = [] {
        QStringList l;
        for (const auto& m : materiales) l << m->codigo;
        return l;
    };
    b = otro->batch();
    b.set(mats.document("AB0005"), Nube::_matMap(MaterialAlmacen("AB0005", "PE", 2, "2026-12-09")));
    ASSERT_TRUE(escribir(b));
    ASSERT_TRUE(hasta([&] { return codigos() == QStringList({"AB0001", "AB0002", "AB0003", "AB0005"}); })) << codigos().join(' ').toStdString();
    EXPECT_EQ(materiales[2], propio);
    b = otro->batch();
    b.set(mats.document("AB0004"), Nube::_matMap(*local));
    ASSERT_TRUE(escribir(b));
    ASSERT_TRUE(hasta([&] { return codigos() == QStringList({"AB0001", "AB0002", "AB0003", "AB0004", "AB0005"}); }));
    EXPECT_NE(materiales[3], local);
    Nube::dejarDeEscuchar(&pantalla);
}
