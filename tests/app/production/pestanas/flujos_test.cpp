// The flows of the moulds and orders tabs on the in-memory database: starting records and the
// answers of a script → the questions asked (with their texts), the plans applied in order, the
// notices, and the documents the server then holds. No window: the script answers.
#include "plan_texto.h"
#include "empresa.h"
#include "production/moldes/estado_molde.h"
#include "production/ordenes/flujos_ordenes.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Answers each question from its script and notes it; notes every plan and notice.
struct GuionMolde : PreguntasEstadoMolde {
    // Empty stands for a menu closed without a choice.
    std::optional<QString> estadoElegido;
    // False is the answer of someone who cancels the move.
    bool aRack = false;
    std::optional<QString> maquinaElegida;
    std::function<void()> mientras;  // what happens elsewhere while a question is open
    QStringList preguntas, guardados, avisos;

    // The action is taken out before it is called, so it runs once, during the first question, and
    // later questions of the same flow find nothing to do.
    void durante() {
        if (mientras) std::exchange(mientras, {})();
    }
    // The note is built from the functions that give the menu its title and options, so the test
    // checks the real texts without a window. The action runs after the question is noted and
    // before the answer, while the flow is still waiting.
    QCoro::Task<std::optional<QString>> estado(Molde k) override {
        QStringList o;
        for (const auto& x : opcionesEstadoMolde(k)) o << x.estado + x.sufijo;
        preguntas << tituloMenuEstadoMolde(k) + " | " + o.join(", ");
        durante();
        co_return estadoElegido;
    }
    QCoro::Task<bool> moverARack(PasoEstadoMolde p) override {
        preguntas << p.textos.titulo + " | " + p.textos.texto;
        durante();
        co_return aRack;
    }
    QCoro::Task<std::optional<QString>> maquina(PasoEstadoMolde p) override {
        preguntas << p.textos.titulo + " | " + QStringList(p.maquinas).join(", ");
        durante();
        co_return maquinaElegida;
    }
    void avisar(const QString& t) override { avisos << t; }
    void aplicar(const Plan& plan) override {
        // The plan is noted before it is applied. The base call must stay: it does the saving that
        // the tests then read back from the server.
        guardados << kit::lineas(plan);
        PreguntasEstadoMolde::aplicar(plan);
    }
};

struct GuionOrden : PreguntasOrdenNueva {
    // Empty stands for a form that was cancelled.
    std::optional<CamposOrdenNueva> campos;
    QStringList guardados;
    QCoro::Task<std::optional<CamposOrdenNueva>> formulario() override { co_return campos; }
    void aplicar(const Plan& plan) override {
        // The id of a new order ends in a number that differs in each run, so it is masked to
        // compare the lines. Six digits or more are asked for, which leaves a short id such as
        // ORD-1 as it is. The line is taken by value because replace() changes it in place.
        for (QString l : kit::lineas(plan)) guardados << l.replace(QRegularExpression("ORD-\\d{6,}"), "ORD-<ms>");
        PreguntasOrdenNueva::aplicar(plan);
    }
};

class FlujosPestanas : public kit::Empresa {
protected:
    // Stands in for the screen: the listeners are registered under it, and the flows hold it
    // through a QPointer.
    QObject duenio;

    // Only puts the documents; nothing is loaded until cargar(), so a test can still change the
    // starting records, as NoMachinesToMountOn does.
    void SetUp() override {
        kit::Empresa::SetUp();
        for (const char* n : {"M-01", "M-02"}) poner("maquinas", n, Nube::_maqMap(Maquina(n, "", "", 0, 0, "ana", "")));
        Molde k("AB0001", "Cap", "17", "On machine", "ana");
        k.maquina = "M-01";
        k.rack = "R1";
        k.posicion = "3";
        poner("moldes", "AB0001", Nube::_moldeMap(k));
        MaterialAlmacen pc("PC0001", "PC", 100, "2026-12-01");
        pc.grado = "2405";
        poner("materiales", "PC0001", Nube::_matMap(pc));
    }
    void TearDown() override {
        // Listening stops first, while duenio and the database of the base fixture both still
        // exist.
        Nube::dejarDeEscuchar(&duenio);
        kit::Empresa::TearDown();
    }
    // Loads, then listens, then waits for the first answers of the listeners, so that a later
    // change from the other computer is seen as a change. An ASSERT that fails here leaves this
    // function, not the test that called it.
    void cargar() {
        auto t = Nube::cargarTodo();
        ASSERT_TRUE(kit::terminar(t));
        Nube::escuchar(&duenio, [] {});
        ASSERT_TRUE(kit::esperarQue([] { return Nube::_primerasRecibidas(); }));
    }
    // Runs the whole flow on the mould as the list has it now and tells whether the state changed.
    // Events are turned once more afterwards, so that work left pending is done before the
    // documents are read.
    bool menu(const std::shared_ptr<GuionMolde>& g) {
        auto t = menuEstadoMolde(QPointer<QObject>(&duenio), moldePorCodigo("AB0001"), g);
        const bool r = kit::resultado(t);
        kit::girar();
        return r;
    }
    // A missing document and an empty field both read as "", so a deletion is checked with leer()
    // itself.
    QString campo(const char* coleccion, const char* id, const char* clave) {
        return Nube::_texto(leer(coleccion, id).value_or(docstore::Map{}).value(QString::fromLatin1(clave)));
    }
};

const QString kMenu = "Status of AB0001 | In rack, On machine  (current), Maintenance";
const QString kARack = "Move mold to rack | Mold AB0001 is mounted on M-01. Moving it to \"In rack\" will unmount it from that "
                       "machine. Continue?";

TEST_F(FlujosPestanas, AMouldsStateByTheMenu) {
    cargar();
    const struct {
        const char* que;
        std::optional<QString> estado;
        bool aRack;
        std::optional<QString> maquina;
        bool cambia;
        QStringList preguntas, guardados, avisos;
        QString estadoGuardado, maquinaGuardada;
    } tabla[] = {
        {"closed without a choice", std::nullopt, false, {}, false, {kMenu}, {}, {}, "On machine", "M-01"},
        {"the state it has", "On machine", false, {}, false, {kMenu}, {}, {}, "On machine", "M-01"},
        {"to its rack, cancelled", "In rack", false, {}, false, {kMenu, kARack}, {}, {}, "On machine", "M-01"},
        {"into maintenance", "Maintenance", false, {}, true, {kMenu},
         {"molde AB0001 = Maintenance en M-01", "guardar molde AB0001"}, {"Status of AB0001 is now Maintenance"}, "Maintenance",
         "M-01"},
    };
    // Each case starts from where the one before left the mould.
    for (const auto& c : tabla) {
        auto g = std::make_shared<GuionMolde>();
        g->estadoElegido = c.estado;
        g->aRack = c.aRack;
        g->maquinaElegida = c.maquina;
        // The flow returns true just when something was saved: closing the menu, choosing the
        // present state and refusing the move all give false, with no plan and no notice.
        EXPECT_EQ(menu(g), c.cambia) << c.que;
        EXPECT_EQ(g->preguntas, c.preguntas) << c.que;
        EXPECT_EQ(g->guardados, c.guardados) << c.que;
        EXPECT_EQ(g->avisos, c.avisos) << c.que;
        EXPECT_EQ(campo("moldes", "AB0001", "estado"), c.estadoGuardado) << c.que;
        EXPECT_EQ(campo("moldes", "AB0001", "maquina"), c.maquinaGuardada) << c.que;
    }
    // Back to its rack from maintenance: asked, because a machine is named; rack and position stay.
    auto g = std::make_shared<GuionMolde>();
    g->estadoElegido = "In rack";
    g->aRack = true;
    EXPECT_TRUE(menu(g));
    // value(1) gives an empty text when there was no second question, so a missing question fails
    // the comparison instead of reading past the end.
    EXPECT_EQ(g->preguntas.value(1), kARack);
    // The line ends in a blank because moving to the rack clears the machine's name.
    EXPECT_EQ(g->guardados, QStringList({"molde AB0001 = In rack en ", "guardar molde AB0001"}));
    const auto doc = leer("moldes", "AB0001").value();
    EXPECT_EQ(Nube::_texto(doc.value("maquina")), "");
    EXPECT_EQ(Nube::_texto(doc.value("rack")), "R1");
    EXPECT_EQ(Nube::_texto(doc.value("posicion")), "3");
    // Mounted on the machine chosen of every machine; no machine record changes.
    const auto maquinaAntes = leer("maquinas", "M-02");
    g = std::make_shared<GuionMolde>();
    g->estadoElegido = "On machine";
    g->maquinaElegida = "M-02";
    EXPECT_TRUE(menu(g));
    EXPECT_EQ(g->preguntas.value(1), "Mount on which machine? | M-01, M-02");
    EXPECT_EQ(campo("moldes", "AB0001", "maquina"), "M-02");
    // The whole document is compared with the copy taken before, so a change in any field of M-02
    // would show.
    EXPECT_EQ(leer("maquinas", "M-02"), maquinaAntes);
}

TEST_F(FlujosPestanas, TheMouldIsTakenUpAgainAfterEachQuestion) {
    cargar();
    // While the machine is asked, another computer puts the mould's client in and moves it to R2:
    // the change keeps what it wrote, and writes only the state and the machine.
    auto g = std::make_shared<GuionMolde>();
    g->estadoElegido = "Maintenance";
    g->mientras = [&] {
        Molde k("AB0001", "Cap", "17", "On machine", "ana");
        k.maquina = "M-01";
        k.rack = "R2";
        k.cliente = "Acme";
        poner("moldes", "AB0001", Nube::_moldeMap(k));
        // The answer is held back until the local list has the remote change. A flow that went on
        // with the mould it was given at the start would write R1 back over R2 and lose the
        // client.
        ASSERT_TRUE(kit::esperarQue([] { return moldePorCodigo("AB0001")->rack == "R2"; }));
    };
    EXPECT_TRUE(menu(g));
    ASSERT_TRUE(kit::esperarQue([&] { return campo("moldes", "AB0001", "estado") == "Maintenance"; }));
    EXPECT_EQ(campo("moldes", "AB0001", "rack"), "R2");
    EXPECT_EQ(campo("moldes", "AB0001", "cliente"), "Acme");

    // Deleted elsewhere while a question is open: nothing is written.
    g = std::make_shared<GuionMolde>();
    g->estadoElegido = "On machine";
    // The machine is answered too, so the script has all it needs for a change and the deletion is
    // what stops it.
    g->maquinaElegida = "M-01";
    g->mientras = [&] {
        auto w = otro->document(ruta("moldes/AB0001")).remove().wait();
        ASSERT_TRUE(resultadoDe(w).ok());
        ASSERT_TRUE(kit::esperarQue([] { return listaMoldes.isEmpty(); }));
    };
    EXPECT_FALSE(menu(g));
    EXPECT_TRUE(g->guardados.isEmpty());
    EXPECT_FALSE(leer("moldes", "AB0001"));
}

TEST_F(FlujosPestanas, NoMachinesToMountOn) {
    for (const char* n : {"M-01", "M-02"}) {
        auto w = otro->document(ruta(QStringLiteral("maquinas/") + n)).remove().wait();
        ASSERT_TRUE(resultadoDe(w).ok());
    }
    // SetUp leaves the mould On machine, and choosing the state it already has would end the flow
    // before the machines are looked at. It is put In rack so that On machine is a real change.
    poner("moldes", "AB0001", Nube::_moldeMap(Molde("AB0001", "Cap", "17", "In rack", "ana")));
    cargar();
    auto g = std::make_shared<GuionMolde>();
    g->estadoElegido = "On machine";
    EXPECT_FALSE(menu(g));
    EXPECT_EQ(g->avisos, QStringList({"There are no machines registered yet"}));
    // The menu was the one question: with no machines to offer, a notice takes the place of the
    // second.
    EXPECT_EQ(g->preguntas.size(), 1);
}

TEST_F(FlujosPestanas, ANewOrderFirstAndPending) {
    cargar();
    OrdenProduccion vieja;
    vieja.numeroOrden = "100";
    vieja.fechaCreacion = "2026-12-01T08:00:00.000";
    poner("ordenes", "ORD-1", Nube::_ordenMap(vieja));
    ASSERT_TRUE(kit::esperarQue([] { return listaOrdenes.size() == 1; }));

    auto g = std::make_shared<GuionOrden>();
    CamposOrdenNueva c;
    // The same number as the older order, with blanks around it: it must be stored trimmed, and a
    // repeated number is accepted.
    c.numero = " 100 ";
    c.cliente = "Acme";
    c.parteNumero = "P-7";
    c.piezas = "1000";
    c.disparo = "12.5";
    c.cavidades = "4";
    c.maquina = "M-02";
    c.moldeCodigo = "AB0001";
    c.materialCodigo = "PC0001";
    // Differs on purpose from the listed name, PC 2405, to show which of the two is stored.
    c.materialNombre = "PC as it was listed";
    g->campos = c;
    auto t = nuevaOrden(QPointer<QObject>(&duenio), "ana", g);
    const auto o = kit::resultado(t);
    ASSERT_TRUE(o);
    EXPECT_EQ(g->guardados, QStringList({"+orden ORD-<ms>", "guardar orden ORD-<ms>"}));
    // The same object, not an equal one: the order returned is the one placed at the front of the
    // list.
    EXPECT_EQ(listaOrdenes.first(), o);
    ASSERT_TRUE(kit::esperarQue([&] { return leer("ordenes", o->id).has_value(); }));
    const auto doc = leer("ordenes", o->id).value();
    EXPECT_EQ(Nube::_texto(doc.value("numeroOrden")), "100");
    EXPECT_EQ(Nube::_texto(doc.value("estado")), "Pending");
    EXPECT_EQ(Nube::_texto(doc.value("materialNombre")), "PC 2405");  // the material as listed now
    EXPECT_EQ(Nube::_texto(doc.value("creadaPor")), "ana");
    // 12500 g over 453.592 is about 27.56 lb. The expression keeps the order of the operations
    // because the two doubles are compared for exact equality.
    EXPECT_EQ(doc.value("requeridoLb").toDouble(), 1000 * 12.5 / 453.592);
    EXPECT_EQ(doc.value("cavidades").toInt(), 4);
    // Two orders of one number; the machine and the mould are left as they were.
    kit::girar();
    EXPECT_EQ(listaOrdenes.size(), 2);
    // The order names M-02 and AB0001, but a pending order takes neither of them.
    EXPECT_FALSE(maquinaPorNombre("M-02")->enUso);
    EXPECT_EQ(moldePorCodigo("AB0001")->maquina, "M-01");

    // Cancelled: nothing.
    g = std::make_shared<GuionOrden>();
    auto t2 = nuevaOrden(QPointer<QObject>(&duenio), "ana", g);
    // With no fields in the script the form counts as cancelled, so the flow returns a null order
    // and applies no plan.
    EXPECT_FALSE(kit::resultado(t2));
    EXPECT_TRUE(g->guardados.isEmpty());
}

}  // namespace
