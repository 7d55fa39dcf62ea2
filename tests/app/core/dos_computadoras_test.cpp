// Two computers on one server, each with its copy and outbox as the app runs them: this store (A,
// with its lists) and another (B) whose saves are the store's own, sent through its own client.
// Either link can be cut. After every case the server's stock is the first stock plus the
// movements that exist, and both screens show what the server holds.
#include "core/avisar.h"
#include "core/cambios.h"
#include "core/nube_interno.h"
#include "core/textos.h"
#include "docstore/offline.h"
#include "inventory/reglas/aplicar_salida.h"
#include "inventory/reglas/borrado.h"
#include "inventory/reglas/entrada.h"
#include "inventory/reglas/material.h"
#include "relay.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "espera.h"

using docstore::Map;
using docstore::Value;

namespace {

constexpr double kInicial = 100;

// The servers of the suite: the in-memory one, and the PostgreSQL server of scripts/test.sh.
class DosComputadoras : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        Nube::_reiniciar();
        reiniciarListas();
        Nube::empresaActual = QStringLiteral("e") + docstore::autoId();
        if (GetParam() == "postgres") {
            if (qEnvironmentVariableIsEmpty("QUARNEL_TEST_PG_HOST")) GTEST_SKIP() << "QUARNEL_TEST_PG_* are not set (run scripts/test.sh)";
            const auto puerto = std::uint16_t(qEnvironmentVariableIntValue("QUARNEL_TEST_PG_PORT"));
            enlaceA_ = std::make_unique<relay::Relay>(puerto);
            enlaceB_ = std::make_unique<relay::Relay>(puerto);
            ASSERT_TRUE(enlaceA_->ok() && enlaceB_->ok());
            a_ = docstore::open(pg(enlaceA_->puerto(), dir_.filePath("a.sqlite")));
            b_ = docstore::open(pg(enlaceB_->puerto(), dir_.filePath("b.sqlite")));
            lector_ = docstore::open(pg(puerto, {}));
        } else {
            docstore::LocalCopyTimings t;
            t.retryMinMs = 5;
            t.retryMaxMs = 40;
            t.sendTimeoutMs = 2000;
            t.readTimeoutMs = 2000;
            a_ = docstore::connectWithLocalCopy(*memoria_, dir_.filePath("a.sqlite"), t);
            b_ = docstore::connectWithLocalCopy(*memoria_, dir_.filePath("b.sqlite"), t);
            lector_ = memoria_->connect();
        }
        b_->onWriteRefused(&contexto_, [this](const docstore::RefusedWrite& r) { rechazosB_ << r.label; });
        alAvisar = [this](const QString& texto, TonoAviso) { avisosA_ << texto; };

        // The company: one material of 100 lb and a user, written as B's store writes them.
        MaterialAlmacen ab("AB0001", "ABS", kInicial, "2026-12-09");
        ab.grado = "750";
        ab.ubicacion = "A1";
        ASSERT_TRUE(escrito(b_->collection(ruta("materiales")).document("AB0001").set(Nube::_matMap(ab))));
        ASSERT_TRUE(escrito(b_->collection(ruta("usuarios")).document("ana").set(
            Map{{"nombre", "ana"}, {"contrasena", "1"}, {"rol", "Admin"}})));

        Nube::usarBaseDatos(a_);
        auto carga = Nube::cargarTodo();
        ASSERT_TRUE(kit::terminar(carga, 10, 30'000));
        ASSERT_TRUE(Nube::enLinea) << Nube::errorCarga.toStdString();
        Nube::escuchar(&pantallaA_, [] {});
        pantallaB_ = b_->collection(ruta("materiales")).addSnapshotListener([this](const docstore::QuerySnapshot& s) { vistaB_ = s; });
        movsB_ = b_->collection(ruta("movimientos")).addSnapshotListener([this](const docstore::QuerySnapshot& s) { movimientosB_ = s; });
        ASSERT_TRUE(hasta([&] { return Nube::_numSubs() == 10 && vistaB_ && movimientosB_ && materiales.size() == 1; }));
    }
    void TearDown() override {
        Nube::dejarDeEscuchar(&pantallaA_);
        pantallaB_.remove();
        movsB_.remove();
        Nube::_reiniciar();
        Nube::usarBaseDatos(nullptr);
        reiniciarListas();
        alAvisar = nullptr;
        idiomaActual = "en";
    }

    static docstore::Settings pg(std::uint16_t puerto, const QString& copia) {
        docstore::Settings s;
        s.backend = "postgres";
        s.pgHost = qEnvironmentVariable("QUARNEL_TEST_PG_HOST");
        s.pgPort = QString::number(puerto);
        s.pgDatabase = qEnvironmentVariable("QUARNEL_TEST_PG_DATABASE");
        s.pgUser = qEnvironmentVariable("QUARNEL_TEST_PG_USER");
        s.localCopyPath = copia;
        return s;
    }
    QString ruta(const QString& coleccion) const { return QStringLiteral("empresas/") + Nube::empresaActual + QLatin1Char('/') + coleccion; }
    static bool hasta(const std::function<bool()>& listo) { return kit::esperarQue(listo, 40'000); }
    static bool escrito(const docstore::WriteResult& w) {
        auto t = w.wait();
        return kit::resultado(t, 10, docstore::Status(docstore::Code::Internal, "unfinished"), 30'000).ok();
    }

    // The link of a computer goes down, or comes back.
    void cortar(bool deA) {
        if (GetParam() == "postgres") return (deA ? enlaceA_ : enlaceB_)->cortar();
        docstore::Faults f;
        f.unreachable = true;
        memoria_->setFaults(deA ? *a_ : *b_, f);
    }
    void reanudar(bool deA) {
        if (GetParam() == "postgres") return (deA ? enlaceA_ : enlaceB_)->reanudar();
        memoria_->clearFaults(deA ? *a_ : *b_);
    }

    // What B's screen holds of a material (none: not listed there).
    std::shared_ptr<MaterialAlmacen> enB(const QString& codigo) const {
        for (const auto& d : *vistaB_)
            if (Nube::_texto(d.get("codigo")) == codigo) return std::make_shared<MaterialAlmacen>(Nube::_matDe(d, d.id()));
        return nullptr;
    }
    // B's store at work: its saves go through B's client.
    template <class F>
    void comoB(F f) {
        std::shared_ptr<docstore::Database> propio = b_;
        std::swap(Nube::_db, propio);
        f();
        std::swap(Nube::_db, propio);
    }
    // A stock change made on B, as its dialogs make it (signed: in or out).
    void stockEnB(const QString& codigo, double q) {
        auto m = enB(codigo);
        ASSERT_TRUE(m) << codigo.toStdString();
        auto mov = std::make_shared<Movimiento>();
        mov->fechaHora = FechaHora::ahora();
        mov->codigo = codigo;
        mov->material = m->nombreCompleto();
        mov->tipo = q >= 0 ? QStringLiteral("IN") : QStringLiteral("TRANSFER");
        mov->cantidad = std::abs(q);
        mov->usuario = "luis";
        comoB([&] { Nube::guardarCambioStock(*m, mov, q); });
    }
    // A stock in made on A's screen.
    void entradaEnA(double q) {
        auto m = vigente(materiales, materiales.value(0));
        ASSERT_TRUE(m);
        aplicarPlan(planEntrada(m, q, "ana", FechaHora::ahora()));
    }
    // A's material dialog with a new code.
    void codigoEnA(const QString& nuevo) {
        auto m = materiales.value(0);
        ASSERT_TRUE(m);
        const CamposMaterial inicial = camposDe(*m);
        CamposMaterial c = inicial;
        c.codigo = nuevo;
        aplicarPlan(planMaterial(c, inicial, m, "ana", QDate(2026, 12, 9), materiales).plan);
    }

    struct Servidor {
        std::map<QString, double> stock;            // code -> stock
        std::map<QString, double> movimientos;      // code -> signed sum
        int cuantos = 0;                            // movements
    };
    Servidor servidor() {
        Servidor s;
        auto m = lector_->collection(ruta("materiales")).get(docstore::Source::Server);
        auto v = lector_->collection(ruta("movimientos")).get(docstore::Source::Server);
        auto rm = kit::resultado(m, 10, docstore::Result<docstore::QuerySnapshot>(docstore::Status(docstore::Code::Internal, "x")), 30'000);
        auto rv = kit::resultado(v, 10, docstore::Result<docstore::QuerySnapshot>(docstore::Status(docstore::Code::Internal, "x")), 30'000);
        if (!rm.ok() || !rv.ok()) return s;
        for (const auto& d : *rm) s.stock[Nube::_texto(d.get("codigo"))] = d.get("cantidad").toDouble();
        for (const auto& d : *rv) {
            const Movimiento mv = Nube::_movDe(d);
            s.movimientos[mv.codigo] += mv.tipo == "IN" ? mv.cantidad : -mv.cantidad;
            ++s.cuantos;
        }
        return s;
    }
    // Both outboxes sent, and both screens show what the server holds.
    bool enCalma() {
        if (Nube::escriturasPendientes() || b_->pendingWriteCount()) return false;
        const Servidor s = servidor();
        std::map<QString, double> a, b;
        for (const auto& m : materiales) a[m->codigo] = m->cantidad;
        for (const auto& d : *vistaB_) b[Nube::_texto(d.get("codigo"))] = d.get("cantidad").toDouble();
        return a == s.stock && b == s.stock && movimientos.size() == s.cuantos && movimientosB_->size() == s.cuantos;
    }
    // The stock stored is the first stock plus the movements of its code (and of the codes it
    // had before); no movement is left of a material that is gone.
    ::testing::AssertionResult cuadra(const Servidor& s, const QStringList& codigosAnteriores = {}) {
        double otros = 0;
        for (const QString& c : codigosAnteriores) otros += s.movimientos.count(c) ? s.movimientos.at(c) : 0;
        for (const auto& [codigo, cantidad] : s.stock) {
            const double suma = (s.movimientos.count(codigo) ? s.movimientos.at(codigo) : 0) + otros;
            if (cantidad != kInicial + suma)
                return ::testing::AssertionFailure() << codigo.toStdString() << " holds " << cantidad << ", its movements add up to "
                                                     << kInicial + suma;
        }
        for (const auto& [codigo, suma] : s.movimientos)
            if (!s.stock.count(codigo) && !codigosAnteriores.contains(codigo))
                return ::testing::AssertionFailure() << "movements of " << codigo.toStdString() << " without its material";
        return ::testing::AssertionSuccess();
    }

    QTemporaryDir dir_;
    std::shared_ptr<docstore::MemoryServer> memoria_ = docstore::MemoryServer::create();
    std::unique_ptr<relay::Relay> enlaceA_, enlaceB_;
    std::shared_ptr<docstore::Database> a_, b_, lector_;
    QObject contexto_, pantallaA_;
    docstore::ListenerRegistration pantallaB_, movsB_;
    std::optional<docstore::QuerySnapshot> vistaB_, movimientosB_;
    QStringList rechazosB_, avisosA_;
};

TEST_P(DosComputadoras, StockChangesAtOnceOnBothAddUp) {
    for (int i = 0; i < 10; ++i) {
        entradaEnA(7);
        stockEnB("AB0001", 5);
    }
    ASSERT_TRUE(hasta([&] { return enCalma(); }));
    const Servidor s = servidor();
    EXPECT_EQ(s.stock.at("AB0001"), kInicial + 120);
    EXPECT_EQ(s.cuantos, 20);
    EXPECT_TRUE(cuadra(s));
}

TEST_P(DosComputadoras, AComputerOfflineAndBackLosesNothing) {
    cortar(false);
    stockEnB("AB0001", 5);
    ASSERT_TRUE(hasta([&] { return enB("AB0001") && enB("AB0001")->cantidad == kInicial + 5; }));  // shown at once on B
    entradaEnA(7);
    EXPECT_EQ(materiales[0]->cantidad, kInicial + 7);  // and on A
    ASSERT_TRUE(hasta([&] { return servidor().stock["AB0001"] == kInicial + 7; }));
    reanudar(false);
    ASSERT_TRUE(hasta([&] { return enCalma(); }));
    const Servidor s = servidor();
    EXPECT_EQ(s.stock.at("AB0001"), kInicial + 12);
    EXPECT_EQ(s.cuantos, 2);
    EXPECT_TRUE(cuadra(s));
    EXPECT_TRUE(rechazosB_.isEmpty());
}

// Two edits of one material at once, each of other fields: both stand.
TEST_P(DosComputadoras, EditsOfDifferentFieldsBothStand) {
    cortar(false);
    auto enb = enB("AB0001");
    ASSERT_TRUE(enb);
    MaterialAlmacen nota = *enb;
    nota.nota = "revisar humedad";
    comoB([&] { Nube::guardarMaterial(nota, *enb); });
    MaterialAlmacen lugar = *materiales[0];
    lugar.ubicacion = "B7";
    aplicarPlan({cambio::PonerMaterial{materiales[0], lugar}, cambio::GuardarMaterial{materiales[0]}});
    reanudar(false);
    ASSERT_TRUE(hasta([&] { return enCalma() && materiales[0]->nota == "revisar humedad"; }));
    EXPECT_EQ(materiales[0]->ubicacion, "B7");
    EXPECT_EQ(enB("AB0001")->ubicacion, "B7");
    EXPECT_EQ(enB("AB0001")->nota, "revisar humedad");
}

// A stock change made on a computer whose link is down, on a material deleted meanwhile on the
// other: refused when the link is back, the user told, nothing of it left anywhere.
TEST_P(DosComputadoras, AStockChangeOnADeletedMaterialIsRefusedAndTold) {
    for (const char* idioma : {"en", "es"}) {
        SCOPED_TRACE(idioma);
        idiomaActual = QString::fromLatin1(idioma);
        if (materiales.isEmpty()) {
            MaterialAlmacen ab("AB0001", "ABS", kInicial, "2026-12-09");
            ASSERT_TRUE(escrito(b_->collection(ruta("materiales")).document("AB0001").set(Nube::_matMap(ab))));
            ASSERT_TRUE(hasta([&] { return materiales.size() == 1 && enCalma(); }));
        }
        avisosA_.clear();
        cortar(true);
        // A transfer of 10 lb: shown at once, and waiting in A's outbox.
        CapturaSalida t;
        t.tipo = QStringLiteral("TRANSFER");
        t.cantidad = 10;
        t.destino = QStringLiteral("Plant 3");
        aplicarPlan(planSalida(t, materiales[0], "ana", FechaHora::ahora()).plan);
        EXPECT_EQ(materiales[0]->cantidad, kInicial - 10);
        EXPECT_EQ(movimientos.size(), 1);
        {
            docstore::WriteBatch borrar = b_->batch();
            borrar.remove(b_->collection(ruta("materiales")).document("AB0001"));
            ASSERT_TRUE(escrito(borrar.commit()));
        }
        reanudar(true);
        ASSERT_TRUE(hasta([&] { return enCalma() && !avisosA_.isEmpty(); }));
        EXPECT_EQ(avisosA_, QStringList{::tr("The stock change of AB0001 was not saved: the material was deleted on another computer.",
                                             "El cambio de stock de AB0001 no se guardó: el material se borró en otra computadora.")});
        EXPECT_TRUE(materiales.isEmpty());
        EXPECT_TRUE(movimientos.isEmpty());
        const Servidor s = servidor();
        EXPECT_TRUE(s.stock.empty());
        EXPECT_EQ(s.cuantos, 0);
        EXPECT_TRUE(cuadra(s));
    }
}

// Both online, a delete and a stock out pressed back to back: the material does not come back.
TEST_P(DosComputadoras, ADeleteAndAStockChangeAtOnceLeaveNoMaterialBehind) {
    aplicarPlan(planBorrado("AB0001"));
    stockEnB("AB0001", -30);
    ASSERT_TRUE(hasta([&] { return enCalma(); }));
    kit::avanzar(300);  // the delete's search for movements, and what it finds, go too
    ASSERT_TRUE(hasta([&] { return enCalma(); }));
    const Servidor s = servidor();
    EXPECT_TRUE(s.stock.empty());
    EXPECT_TRUE(cuadra(s));
    EXPECT_TRUE(materiales.isEmpty());
    EXPECT_EQ(enB("AB0001"), nullptr);
}

// A code changed on A while B, offline, stocks in under the old code: B's change is refused and
// told there; one material, with the stock the movements give.
TEST_P(DosComputadoras, ACodeChangeAgainstAStockChangeOfTheOldCode) {
    cortar(false);
    stockEnB("AB0001", 110);
    codigoEnA("AB0002");
    ASSERT_TRUE(hasta([&] { return servidor().stock.count("AB0002") && !servidor().stock.count("AB0001"); }));
    reanudar(false);
    ASSERT_TRUE(hasta([&] { return enCalma() && !rechazosB_.isEmpty(); }));
    EXPECT_EQ(rechazosB_, QStringList{"stock|materiales|AB0001"});
    Servidor s = servidor();
    ASSERT_EQ(s.stock.size(), 1u);
    EXPECT_EQ(s.stock.at("AB0002"), kInicial);
    EXPECT_TRUE(cuadra(s, {"AB0001"}));

    // The other way round: the code changed on A while its link is down, and B's stock in
    // lands first. The move would carry a stock that is no longer the material's: refused.
    cortar(true);
    codigoEnA("AB0003");
    EXPECT_EQ(materiales[0]->codigo, "AB0003");
    stockEnB("AB0002", 5);
    ASSERT_TRUE(hasta([&] { return servidor().stock["AB0002"] == kInicial + 5; }));
    reanudar(true);
    ASSERT_TRUE(hasta([&] { return enCalma() && !avisosA_.isEmpty(); }));
    EXPECT_EQ(avisosA_, QStringList{"The code change of AB0002 was not saved: its stock changed on another computer meanwhile. "
                                    "Try it again."});
    s = servidor();
    ASSERT_EQ(s.stock.size(), 1u);
    EXPECT_EQ(s.stock.at("AB0002"), kInicial + 5);
    EXPECT_EQ(materiales[0]->codigo, "AB0002");
    EXPECT_EQ(materiales[0]->cantidad, kInicial + 5);
    EXPECT_TRUE(cuadra(s, {"AB0001"}));
}

INSTANTIATE_TEST_SUITE_P(Servidores, DosComputadoras, ::testing::Values("memory", "postgres"),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
