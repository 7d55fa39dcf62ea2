// The set-up after a stock out end to end on the in-memory database: starting records and the
// answers of a script → the questions the flow asked (with their texts), the plans it applied in
// order, and the documents the server then holds. No window: the script answers.
#include <QRegularExpression>
#include <QWidget>

#include "empresa.h"
#include "inventory/stock/stock.h"
#include "plan_texto.h"
#include "production/produccion.h"
#include "registros.h"

#include <gtest/gtest.h>

namespace {

// Answers each question from its script and notes it, title and text; notes every plan applied.
struct Guion : PreguntasConfiguracion {
    // The form's texts beyond what it opens with; none: cancelled.
    std::optional<std::function<void(FormularioConfiguracion&)>> formularioTecleado =
        std::function<void(FormularioConfiguracion&)>([](FormularioConfiguracion&) {});
    // With no name here the set-up stops at an order that runs on another machine; a test that
    // wants the shared run gives one.
    std::optional<QString> autorizante;
    bool transferir = false;
    std::optional<QString> vigilanteElegido;
    bool corriendo = true;
    // Both lists keep the order of events, so the tests compare them whole. A watcher question
    // adds two entries to preguntas, its text and the names offered, which matters when a test
    // counts them.
    QStringList preguntas, guardados;

    // Only the typing is simulated: the form opens with formularioInicial, the script edits it and
    // valoresDe reads it back, so opening values and parsing are the app's own. The parameter is
    // taken by value because a coroutine's frame keeps its own copy, while a reference could
    // outlive its argument.
    QCoro::Task<std::optional<ValoresConfiguracion>> formulario(SalidaAMaquina s) override {
        preguntas << "form: " + QStringLiteral("Mark ") + s.maquina->nombre + QStringLiteral(" in use");
        if (!formularioTecleado) co_return std::nullopt;
        FormularioConfiguracion f = formularioInicial(s);
        (*formularioTecleado)(f);
        co_return valoresDe(f, s);
    }
    void anotar(const PasoConfiguracion& p) { preguntas << p.textos.titulo + " | " + p.textos.texto; }
    QCoro::Task<> ordenCerrada(PasoConfiguracion p) override {
        anotar(p);
        co_return;
    }
    QCoro::Task<std::optional<QString>> autorizacion(PasoConfiguracion p) override {
        anotar(p);
        co_return autorizante;
    }
    QCoro::Task<bool> transferencia(PasoConfiguracion p, QString) override {
        anotar(p);
        co_return transferir;
    }
    QCoro::Task<std::optional<QString>> vigilante(PasoConfiguracion p) override {
        anotar(p);
        preguntas << "watchers: " + QStringList(p.vigilantes).join(", ");
        co_return vigilanteElegido;
    }
    QCoro::Task<bool> corriendoOPausa(std::shared_ptr<Maquina> m) override {
        const TextosDialogo t = preguntaCorriendoOPausa(*m);
        preguntas << t.titulo + " | " + t.texto;
        co_return corriendo;
    }
    // Each line is taken by value because replace() changes the string in place. The pattern needs
    // six digits or more, so a generated identifier is masked while ORD-1 or ORD-9 stays readable
    // in the expected lists.
    void aplicar(const Plan& plan) override {
        // An order's identifier holds the time: read as ORD-<ms>.
        for (QString l : kit::lineas(plan)) guardados << l.replace(QRegularExpression("ORD-\\d{6,}"), "ORD-<ms>");
        PreguntasConfiguracion::aplicar(plan);
    }
};

class ConfiguracionFlujo : public kit::Empresa {
protected:
    // Context of the set-up and key of the listeners: cargar opens them with its address and
    // TearDown drops them by the same address, before the base tears down the rest.
    QObject duenio;

    // The plant another computer wrote: ana (who acts), jefe (an administrator), two operators;
    // the idle M-01, M-02 running order 900 with mould CD0001, the idle automatic AUTO-3; moulds
    // AB0001 (in its rack) and CD0001 (on M-02); the material PC 2405.
    void SetUp() override {
        kit::Empresa::SetUp();
        // The roles matter: the watcher question offers the two operators and nobody else, in the
        // order luis, vic although vic is written first.
        for (auto [n, c, r] : {std::tuple{"ana", "1", "Editor"}, {"jefe", "0042", "Admin"}, {"vic", "1", "Operator"},
                               {"luis", "1", "Operator"}})
            poner("usuarios", n, kit::usuarioDoc(n, c, r));
        poner("maquinas", "M-01", kit::doc(*kit::maquina("M-01")));
        // Order 900 exists only on this machine, with no order document, so a test that needs the
        // document adds it. The machine alone is enough for the flow to find the order already
        // running.
        auto m2 = kit::maquina("M-02", "900", "CD0001");
        poner("maquinas", "M-02", kit::doc(*m2));
        auto auto3 = kit::maquina("AUTO-3");
        auto3->modoTrabajo = "automatica";
        poner("maquinas", "AUTO-3", kit::doc(*auto3));
        auto k = kit::molde("AB0001", "Cap", "In rack");
        k->rack = "R1";
        k->posicion = "3";
        poner("moldes", "AB0001", kit::doc(*k));
        poner("moldes", "CD0001", kit::doc(*kit::molde("CD0001", "Lid", "On machine", "M-02")));
        // No quantity is given and kit::material then puts 100 lb in stock: the last test takes
        // out 30 and finds 70.
        poner("materiales", "PC0001", kit::doc(*kit::material("PC0001", "PC", "2405")));
    }
    void TearDown() override {
        Nube::dejarDeEscuchar(&duenio);
        kit::Empresa::TearDown();
    }

    // The lists loaded and the listeners open, as on the main screen.
    void cargar() {
        // Apart from SetUp so that a test can first write documents of its own and have them
        // loaded with the rest.
        auto t = Nube::cargarTodo();
        ASSERT_TRUE(kit::terminar(t));
        Nube::escuchar(&duenio, [] {});
        ASSERT_TRUE(kit::esperarQue([] { return Nube::_primerasRecibidas(); }));
    }

    // The stock out of 40 lb of PC0001 for the order to the machine, with the mould text.
    SalidaAMaquina salida(const QString& maquina, const QString& moldeTexto, const QString& orden, bool transferida = false) {
        SalidaAMaquina s;
        // Machine, material and mould are looked up in the loaded lists, so cargar() has to run
        // first.
        s.maquina = maquinaPorNombre(maquina);
        s.material = materiales.isEmpty() ? nullptr : materiales.first();
        // The code is compared without regard to case. When no mould has it, s.molde stays unset
        // and only the text travels on, which is how a test asks for a new mould.
        for (const auto& k : listaMoldes)
            if (k->codigo.compare(moldeTexto, Qt::CaseInsensitive) == 0) s.molde = k;
        s.moldeTexto = moldeTexto;
        s.transferenciaConfirmada = transferida;
        s.orden = orden;
        // Reaches the form as its opening pounds, which is why tests that want another figure
        // clear f.requerido.
        s.requeridoLb = 40;
        s.usuario = "ana";
        return s;
    }

    // Runs the whole flow to its end and gives back its answer: true when the machine was set up,
    // false when something stopped it.
    bool correr(const SalidaAMaquina& s, const std::shared_ptr<Guion>& g) {
        auto t = trasSalidaAMaquina(QPointer<QObject>(&duenio), s, g);
        const bool r = kit::resultado(t);
        kit::girar();
        return r;
    }
    // A missing document reads as an empty map, so a check that a field is empty also passes
    // without the document; pair it with a check on a filled field.
    docstore::Map docDe(const QString& coleccion, const QString& id) { return leer(coleccion, id).value_or(docstore::Map{}); }
    static QString t(const docstore::Map& d, const char* k) { return Nube::_texto(d.value(QString::fromLatin1(k))); }
    QList<docstore::Map> ordenes() {
        QList<docstore::Map> r;
        for (const auto& d : leer("ordenes")) r << d.data();
        return r;
    }
};

const QString kForm = "form: Mark M-01 in use";
const QString kCorriendo = "Machine M-01 is set up | Does the machine stay running or paused?";

TEST_F(ConfiguracionFlujo, ANewOrderRunningWithTheMouldMounted) {
    cargar();
    auto g = std::make_shared<Guion>();
    g->formularioTecleado = [](FormularioConfiguracion& f) {
        // Typed with spaces around it and expected back as P-7: the text is trimmed on the way.
        f.parteNumero = " P-7 ";
        // 1000 pieces of 12.5 g would come to about 27.6 lb. That differs from the 40 lb of the
        // stock out, so the order's pounds show which of the two was used.
        f.piezas = "1000";
        f.disparo = "12.5 g";
        f.cliente = "Acme";
        f.nota = "gate first";
    };
    ASSERT_TRUE(correr(salida("M-01", "AB0001", "123"), g));
    EXPECT_EQ(g->preguntas, QStringList({kForm, kCorriendo}));
    // The sequence matters: mould and machine are changed and saved first, the order after them. A
    // plus sign marks a new record.
    EXPECT_EQ(g->guardados, QStringList({"maquina M-01 molde=AB0001", "molde AB0001 = On machine en M-01",
                                         "guardar molde AB0001", "guardar maquina M-01", "+orden ORD-<ms>",
                                         "guardar orden ORD-<ms>"}));
    const auto m = docDe("maquinas", "M-01");
    EXPECT_TRUE(m.value("enUso").toBool());
    EXPECT_FALSE(m.value("usoManual").toBool());  // from a stock out
    EXPECT_EQ(t(m, "usoOrden"), "123");
    EXPECT_EQ(t(m, "usoMaterial"), "PC 2405");
    EXPECT_EQ(t(m, "usoMaterialCodigo"), "PC0001");
    EXPECT_EQ(t(m, "usoMoldeCodigo"), "AB0001");
    EXPECT_EQ(t(m, "usoParteNumero"), "P-7");
    EXPECT_EQ(t(m, "usoNota"), "gate first");
    EXPECT_EQ(m.value("usoRequerido").toDouble(), 40);
    EXPECT_FALSE(m.value("pausada").toBool());
    const auto k = docDe("moldes", "AB0001");
    EXPECT_EQ(t(k, "estado"), "On machine");
    EXPECT_EQ(t(k, "maquina"), "M-01");
    EXPECT_TRUE(t(k, "rack").isEmpty() && t(k, "posicion").isEmpty());
    const auto os = ordenes();
    ASSERT_EQ(os.size(), 1);
    EXPECT_EQ(t(os[0], "estado"), "Running");
    EXPECT_EQ(t(os[0], "maquina"), "M-01");
    EXPECT_EQ(t(os[0], "moldeCodigo"), "AB0001");
    EXPECT_EQ(t(os[0], "materialNombre"), "PC 2405");
    EXPECT_EQ(os[0].value("requeridoLb").toDouble(), 40);  // typed beats pieces × shot
    EXPECT_EQ(os[0].value("disparoGramos").toDouble(), 12.5);
    EXPECT_EQ(t(os[0], "creadaPor"), "ana");
    EXPECT_EQ(listaOrdenes.size(), 1);
    // The identifier is ORD- and the milliseconds of the creation date stored in the same
    // document, so both must stand for the same instant.
    const QString id = leer("ordenes").first().id();
    EXPECT_EQ(id, "ORD-" + QString::number(fechaHoraDeDocumento(t(os[0], "fechaCreacion"))->msDesdeEpoch()));
}

TEST_F(ConfiguracionFlujo, AnExistingOrderWrittenInAnotherCaseIsSynchronisedNotDuplicated) {
    // Stored as a-123 and asked for as " A-123 ": the flow has to match them without regard to
    // case or outer spaces, or a second order would appear.
    auto o = kit::orden("ORD-1", "a-123", "Pending");
    o->cliente = "Acme";
    o->requeridoLb = 25;
    o->liberadaMotivo = "Order change";
    poner("ordenes", "ORD-1", kit::doc(*o));
    cargar();
    auto g = std::make_shared<Guion>();
    g->formularioTecleado = [](FormularioConfiguracion& f) {
        f.requerido.clear();  // nothing typed: the order keeps its pounds
        // With no pieces there is no product to work the pounds out from either, so the form gives
        // 0. The machine takes that 0 while the order keeps its 25.
        f.piezas = "0";
    };
    ASSERT_TRUE(correr(salida("M-01", "AB0001", " A-123 "), g));
    EXPECT_EQ(g->guardados, QStringList({"maquina M-01 molde=AB0001", "molde AB0001 = On machine en M-01",
                                         "guardar molde AB0001", "guardar maquina M-01", "orden ORD-1 = Running",
                                         "guardar orden ORD-1"}));
    EXPECT_EQ(t(docDe("maquinas", "M-01"), "usoOrden"), "a-123");  // the order's number as stored
    EXPECT_EQ(docDe("maquinas", "M-01").value("usoRequerido").toDouble(), 0);
    const auto os = ordenes();
    ASSERT_EQ(os.size(), 1);
    EXPECT_EQ(t(os[0], "estado"), "Running");
    EXPECT_EQ(t(os[0], "maquina"), "M-01");
    EXPECT_EQ(t(os[0], "cliente"), "Acme");
    EXPECT_EQ(os[0].value("requeridoLb").toDouble(), 25);
    EXPECT_TRUE(t(os[0], "liberadaMotivo").isEmpty());
    EXPECT_EQ(t(os[0], "cargadaPor"), "ana");
}

TEST_F(ConfiguracionFlujo, WhatStopsTheSetUpChangesNothing) {
    auto cerrada = kit::orden("ORD-7", "777", "Completed");
    poner("ordenes", "ORD-7", kit::doc(*cerrada));
    // Each case changes the default script just enough to stop at one point. The expected
    // questions end with what stopped it, so the list also shows that nothing was asked
    // afterwards.
    struct Caso {
        const char* que;
        QString maquina, molde, orden;
        std::function<void(Guion&)> guion;
        QStringList preguntas;
    } casos[] = {
        {"the form cancelled", "M-01", "AB0001", "123", [](Guion& g) { g.formularioTecleado.reset(); }, {kForm}},
        {"a completed order", "M-01", "AB0001", "777", [](Guion&) {},
         {kForm, "Order already closed | Order #777 is Completed and cannot be loaded again. Nothing was saved. Create "
                 "a new order if this work has to run again."}},
        {"the order runs on M-02, not authorised", "M-01", "AB0001", "900", [](Guion&) {},
         {kForm, "Order already running | Order #900 is already running on M-02. Only a supervisor or administrator "
                 "can authorize running it on two machines at the same time."}},
        {"the mould on M-02 not moved", "M-01", "CD0001", "123", [](Guion&) {},
         {kForm, "Mold already in use | Mold CD0001 is already on machine M-02. Transfer it to machine M-01?"}},
        {"an automatic machine without a watcher", "AUTO-3", "AB0001", "123", [](Guion&) {},
         {"form: Mark AUTO-3 in use",
          "Who watches this machine? | An automatic machine needs a watcher", "watchers: luis, vic"}},
    };
    // Loaded once for all the cases: they can share the plant because none of them may change it.
    cargar();
    for (const auto& c : casos) {
        const auto antes = leer("maquinas").size() + leer("moldes").size();
        const auto m = docDe("maquinas", c.maquina);
        auto g = std::make_shared<Guion>();
        c.guion(*g);
        EXPECT_FALSE(correr(salida(c.maquina, c.molde, c.orden), g)) << c.que;
        EXPECT_EQ(g->preguntas, c.preguntas) << c.que;
        EXPECT_TRUE(g->guardados.isEmpty()) << c.que;
        EXPECT_EQ(docDe("maquinas", c.maquina), m) << c.que;
        EXPECT_EQ(leer("maquinas").size() + leer("moldes").size(), antes) << c.que;
        EXPECT_EQ(ordenes().size(), 1) << c.que;
    }
}

TEST_F(ConfiguracionFlujo, ASharedRunAuthorisedKeepsTheOrdersMachine) {
    auto o = kit::orden("ORD-9", "900", "Running", "M-02");
    poner("ordenes", "ORD-9", kit::doc(*o));
    cargar();
    auto g = std::make_shared<Guion>();
    g->autorizante = " Jefe ";
    ASSERT_TRUE(correr(salida("M-01", "AB0001", "900"), g));
    ASSERT_EQ(g->preguntas.size(), 3);
    EXPECT_TRUE(g->preguntas[1].startsWith("Order already running | "));
    const auto m = docDe("maquinas", "M-01");
    EXPECT_TRUE(m.value("usoOrdenCompartida").toBool());
    EXPECT_EQ(t(m, "usoOrdenAutorizadaPor"), " Jefe ");
    EXPECT_FALSE(t(m, "usoOrdenAutorizadaEn").isEmpty());
    // The order keeps M-02 as its machine; the shared run is recorded on M-01.
    EXPECT_EQ(t(docDe("ordenes", "ORD-9"), "maquina"), "M-02");
    EXPECT_TRUE(docDe("maquinas", "M-02").value("enUso").toBool());
}

TEST_F(ConfiguracionFlujo, TheMouldMovesOnceAskedOrAlreadyConfirmed) {
    cargar();
    // True: the move was confirmed in the stock out already, so the flow does not ask. False: it
    // asks, and the script agrees.
    for (bool enLaSalida : {true, false}) {
        SCOPED_TRACE(enLaSalida);
        // Back on M-02 for each case.
        poner("maquinas", "M-01", kit::doc(*kit::maquina("M-01")));
        poner("maquinas", "M-02", kit::doc(*kit::maquina("M-02", "900", "CD0001")));
        poner("moldes", "CD0001", kit::doc(*kit::molde("CD0001", "Lid", "On machine", "M-02")));
        // These writes reach the lists through the listeners, and the flow reads the lists.
        // Without the wait the second pass could start with CD0001 still on M-01, where the first
        // pass left it.
        ASSERT_TRUE(kit::esperarQue([&] {
            return !maquinaPorNombre("M-01")->enUso && moldePorCodigo("CD0001")->maquina == "M-02";
        }));
        auto g = std::make_shared<Guion>();
        g->transferir = true;
        ASSERT_TRUE(correr(salida("M-01", "CD0001", "123", enLaSalida), g));
        EXPECT_EQ(g->preguntas.size(), enLaSalida ? 2 : 3);
        // Only the first six lines are compared: the first pass creates order 123 and the second
        // finds it, so what follows differs. M-02 is saved without the mould before the mould is
        // saved on M-01.
        EXPECT_EQ(g->guardados.mid(0, 6),
                  QStringList({"maquina M-01 molde=CD0001", "maquina M-02 molde=", "guardar maquina M-02",
                               "molde CD0001 = On machine en M-01", "guardar molde CD0001", "guardar maquina M-01"}));
        EXPECT_TRUE(t(docDe("maquinas", "M-02"), "usoMoldeCodigo").isEmpty());
        // Losing its mould does not end the run on M-02.
        EXPECT_TRUE(docDe("maquinas", "M-02").value("enUso").toBool());
        EXPECT_EQ(t(docDe("moldes", "CD0001"), "maquina"), "M-01");
    }
}

TEST_F(ConfiguracionFlujo, AMouldTextThatNamesNoMouldMakesOne) {
    cargar();
    auto g = std::make_shared<Guion>();
    g->formularioTecleado = [](FormularioConfiguracion& f) {
        // Without typed pounds the order's figure is worked out: 1000 × 0.5 / 453.592, about 1.10
        // lb.
        f.requerido.clear();
        f.piezas = "1000";
        f.disparo = "0.5 lb";
    };
    ASSERT_TRUE(correr(salida("M-01", "Tapa 38", "124"), g));
    // No separate line puts the mould on the machine: the new record is created with that state
    // already.
    EXPECT_EQ(g->guardados.mid(0, 4), QStringList({"+molde TA0001", "maquina M-01 molde=TA0001", "guardar molde TA0001",
                                                   "guardar maquina M-01"}));
    const auto k = docDe("moldes", "TA0001");
    EXPECT_EQ(t(k, "nombre"), "Tapa 38");
    EXPECT_EQ(t(k, "numeroMolde"), "Tapa 38");
    EXPECT_EQ(t(k, "estado"), "On machine");
    EXPECT_EQ(t(k, "maquina"), "M-01");
    EXPECT_EQ(t(k, "creadoPor"), "ana");
    EXPECT_EQ(t(docDe("maquinas", "M-01"), "usoDisparo"), "0.5 lb");
    const auto os = ordenes();
    ASSERT_EQ(os.size(), 1);
    EXPECT_EQ(os[0].value("disparoGramos").toDouble(), 0.5);  // digits and points only
    EXPECT_DOUBLE_EQ(os[0].value("requeridoLb").toDouble(), 1000 * 0.5 / 453.592);
}

TEST_F(ConfiguracionFlujo, AnAutomaticMachineWithItsWatcherPaused) {
    cargar();
    auto g = std::make_shared<Guion>();
    g->vigilanteElegido = "vic";
    g->corriendo = false;
    ASSERT_TRUE(correr(salida("AUTO-3", "AB0001", "125"), g));
    EXPECT_EQ(g->preguntas.last(), "Machine AUTO-3 is set up | Does the machine stay running or paused?");
    // AUTO-3 is saved twice: the set-up, the watcher's event and the order come first, and the
    // pause is a change of its own at the end.
    EXPECT_EQ(g->guardados, QStringList({"maquina AUTO-3 molde=AB0001", "molde AB0001 = On machine en AUTO-3",
                                         "guardar molde AB0001", "guardar maquina AUTO-3", "+evento registro AUTO-3",
                                         "guardar evento registro de vic en AUTO-3", "+orden ORD-<ms>",
                                         "guardar orden ORD-<ms>", "maquina AUTO-3 molde=AB0001",
                                         "guardar maquina AUTO-3"}));
    const auto m = docDe("maquinas", "AUTO-3");
    EXPECT_EQ(t(m, "operadorActual"), "vic");
    EXPECT_FALSE(t(m, "operadorDesde").isEmpty());
    EXPECT_TRUE(m.value("pausada").toBool());
    EXPECT_EQ(t(m, "pausaMotivo"), "No operator");
    EXPECT_TRUE(t(m, "pausaDetalle").isEmpty());
    EXPECT_FALSE(t(m, "pausaDesde").isEmpty());
    const auto ev = leer("eventosOperador");
    ASSERT_EQ(ev.size(), 1);
    EXPECT_EQ(t(ev[0].data(), "evento"), "registro");
    EXPECT_EQ(t(ev[0].data(), "operador"), "vic");
    // The event tells who watches, vic, from who made the entry, ana.
    EXPECT_EQ(t(ev[0].data(), "hechoPor"), "ana");
    EXPECT_EQ(t(ev[0].data(), "maquina"), "AUTO-3");
}

TEST_F(ConfiguracionFlujo, NotConnectedNothingIsSetUpAndTheUserIsTold) {
    cargar();
    // Cut after loading, so the lists are full and the only thing in the way is the connection.
    Nube::enLinea = false;
    auto g = std::make_shared<Guion>();
    EXPECT_FALSE(correr(salida("M-01", "AB0001", "123"), g));
    EXPECT_TRUE(g->guardados.isEmpty());
    EXPECT_FALSE(maquinaPorNombre("M-01")->enUso);
    EXPECT_TRUE(listaOrdenes.isEmpty());
}

// The machine changed on another computer while the form was open: the set-up decides on it as
// it is now and sends only the fields it changed, so the other computer's note stays.
TEST_F(ConfiguracionFlujo, AChangeMadeElsewhereWhileAskingIsKept) {
    cargar();
    auto g = std::make_shared<Guion>();
    // Runs inside the form's answer, that is, while the question is open, after the stock out has
    // already taken its machine.
    auto otraComputadora = [this](FormularioConfiguracion&) {
        auto m = kit::maquina("M-01");
        m->notas = "oil leak";
        m->modoTrabajo = "automatica";
        poner("maquinas", "M-01", kit::doc(*m));
        // The flow may go on only once the listener has brought the change into the list, or it
        // would decide on the old machine.
        kit::esperarQue([] { return maquinaPorNombre("M-01")->notas == "oil leak"; });
    };
    g->formularioTecleado = otraComputadora;
    g->vigilanteElegido = "luis";
    ASSERT_TRUE(correr(salida("M-01", "AB0001", "126"), g));
    // Now automatic: the watcher was asked.
    EXPECT_EQ(g->preguntas.size(), 4);
    const auto m = docDe("maquinas", "M-01");
    EXPECT_EQ(t(m, "notas"), "oil leak");
    EXPECT_EQ(t(m, "operadorActual"), "luis");
}

// The stock out's own writes and the floor's after them are one sequence, with no window: the
// warehouse hands the same script on.
TEST_F(ConfiguracionFlujo, TheStockOutThenTheSetUpAndThePause) {
    cargar();
    QWidget pantalla;
    CapturaSalida c;
    c.tipo = "OUT";
    c.cantidad = 30;
    // Written in lower case and expected as M-01 in the plans and in the movement.
    c.maquina = "m-01";
    c.molde = "AB0001";
    c.orden = "123";
    // What the order needs, not what is delivered: the stock falls by cantidad, from 100 to 70.
    c.requiere = 40;
    auto g = std::make_shared<Guion>();
    g->corriendo = false;
    auto tarea = aplicarSalida(QPointer<QWidget>(&pantalla), c, materiales.first(), kit::usuario("ana", "1", "Editor"),
                               FechaHora::ahora(), g);
    ASSERT_TRUE(kit::terminar(tarea));
    kit::girar();
    EXPECT_EQ(g->preguntas, QStringList({kForm, kCorriendo}));
    // The stock and its movement are saved together before the machine is touched; the set-up, the
    // order and the pause follow.
    EXPECT_EQ(g->guardados,
              QStringList({"material PC0001 = 70 lb", "+movimiento OUT 30", "guardar stock PC0001 -30 con su movimiento",
                           "maquina M-01 molde=AB0001", "molde AB0001 = On machine en M-01", "guardar molde AB0001",
                           "guardar maquina M-01", "+orden ORD-<ms>", "guardar orden ORD-<ms>",
                           "maquina M-01 molde=AB0001", "guardar maquina M-01"}));
    EXPECT_EQ(docDe("materiales", "PC0001").value("cantidad").toDouble(), 70);
    EXPECT_EQ(t(docDe("maquinas", "M-01"), "pausaMotivo"), "No operator");
    ASSERT_EQ(leer("movimientos").size(), 1);
    EXPECT_EQ(t(leer("movimientos")[0].data(), "maquinaId"), "M-01");
}

}  // namespace
