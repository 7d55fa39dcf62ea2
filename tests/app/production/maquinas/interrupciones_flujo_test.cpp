// The interruptions and ends of a run, and the operators, end to end on the in-memory database:
// starting records and a script's answers → the questions asked (with their texts), the plans
// applied in order, the notices, and the documents the server then holds. One table per flow.
#include <QRegularExpression>

#include "empresa.h"
#include "plan_texto.h"
#include "production/maquinas/flujos_maquina.h"
#include "production/maquinas/pantalla_detalle_maquina.h"
#include "production/produccion.h"
#include "registros.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The records of the plant before a case: M-01 runs order 100 (1000 pieces, 200 made) with mould
// AB0001 and luis on it, 60 lb of PC0001 delivered and 12.5 lb consumed; AUTO-3, automatic, runs
// order 300 watched by " Vic "; M-02 is idle.
struct Mundo {
    // Cases change these records before cargar turns them into documents. A change made to them
    // after that reaches neither the database nor the app's lists, which hold records loaded from
    // the documents.
    std::shared_ptr<Maquina> m1 = kit::maquina("M-01", "100", "AB0001");
    std::shared_ptr<Maquina> auto3 = kit::maquina("AUTO-3", "300");
    std::shared_ptr<Maquina> m2 = kit::maquina("M-02");
    std::shared_ptr<OrdenProduccion> orden = kit::orden("ORD-1", "100", "Running", "M-01");
    std::shared_ptr<Molde> molde = kit::molde("AB0001", "Cap", "On machine", "M-01");
    std::shared_ptr<MaterialAlmacen> material = kit::material("PC0001", "PC", "2405");
    // Pounds issued to order 100 on M-01. With the 12.5 lb consumed this leaves 60 - 12.5 = 47.5
    // lb, the amount the release asks about. Zero writes no movement at all, and then there is no
    // leftover question.
    double entregado = 60;
    // False leaves the material out of the catalogue while the machine may still name a code, for
    // the case of a leftover that cannot be returned.
    bool conMaterial = true;
    QList<std::shared_ptr<Molde>> otrosMoldes;
    QList<std::shared_ptr<Maquina>> otrasMaquinas;

    Mundo() {
        m1->usoMaterialCodigo = "PC0001";
        m1->operadorActual = "luis";
        // The shift decides whether somebody else may take the machine over: at 23:30 luis counts
        // as being in the current shift and an authoriser is asked for, while a case that sets
        // 10:00 on the same day lets vic register without a question.
        m1->operadorDesde = "2026-12-08T23:30:00";  // the same shift as the test's clock
        auto3->modoTrabajo = "automatica";
        // The blanks and the capital are deliberate. The lock has to match this with the user vic,
        // while messages and events show the text as stored, blanks included.
        auto3->operadorActual = " Vic ";
        orden->cantidadPiezas = 1000;
        molde->rack = "R1";
        molde->posicion = "3";
    }
};

// Answers each question from its script and notes it; notes every plan applied and each notice.
struct Guion : PreguntasMaquina {
    // An empty optional stands for a cancelled dialog, so a script left untouched cancels every
    // question that has one. A case fills in just the answers its flow should reach.
    std::optional<QString> pausaDada;
    std::optional<RespuestaEspera> esperaDada;
    std::optional<QString> manual;
    // Holds the raw text of the fields, not finished values, so that the app's own check of the
    // stop form takes part in the test.
    std::optional<CamposParo> paroTecleado;
    std::optional<CamposMotivoLiberacion> motivo;
    std::optional<DestinoElegido> destino;
    std::optional<QString> ubicacion;
    std::optional<QString> autorizante, elegido;
    bool confirma = false;
    bool marcaEnUso = true;
    // Runs once for each noted question, after the question is in the list and before the answer
    // is given. Tests use it to close the screen or to change the stock in between.
    std::function<void()> alPreguntar = [] {};  // what happens while a dialog is open
    QStringList preguntas, guardados, avisos;

    // Title and text are joined by a bar, so a dialog without text ends in "| ", as in "Pause M-01
    // | ". The question is added before the hook runs because a hook may read the last entry to
    // know which dialog is open.
    void anotar(const TextosDialogo& t) {
        preguntas << t.titulo + " | " + t.texto;
        alPreguntar();
    }
    // Notes the plan and then lets the base class carry it out, so the lists and the documents
    // really change and can be checked afterwards.
    void aplicar(const Plan& plan) override {
        guardados << kit::lineas(plan);
        PreguntasMaquina::aplicar(plan);
    }
    // Notices are just recorded, without a call to the base class, so no interface is needed to
    // show them.
    void avisar(const QString& texto) override { avisos << texto; }
    void avisarReactivacion() override { avisos << "reactivated"; }

    QCoro::Task<> informar(TextosDialogo t) override {
        anotar(t);
        co_return;
    }
    QCoro::Task<std::optional<QString>> pausa(PasoPausa p) override {
        anotar(p.textos);
        co_return pausaDada;
    }
    QCoro::Task<std::optional<RespuestaEspera>> espera(PasoEspera p) override {
        anotar(p.textos);
        // What the waiting dialog would open with: reason, note and, when there is something to
        // remove, "clear". A stored reason and note give "preset: Waiting for material / n /
        // clear"; with neither it is "preset: Waiting for order / ".
        preguntas << "preset: " + p.motivoInicial + " / " + p.notaInicial + (p.ofreceQuitar ? " / clear" : "");
        co_return esperaDada;
    }
    QCoro::Task<std::optional<QString>> completarManual(PasoParo p) override {
        anotar(p.textos);
        co_return manual;
    }
    QCoro::Task<std::optional<ValoresParo>> paro(PasoParo p) override {
        anotar(p.textos);
        if (!paroTecleado) co_return std::nullopt;
        // The typed fields pass through the same check as the real form. An error is noted as a
        // further line and the answer becomes a cancellation, because a script has no second try.
        // A breakdown with a blank detail therefore gives two lines, the question and the error,
        // and the flow changes nothing.
        const RevisionParo r = revisarParo(*paroTecleado, p.completar);
        if (r.error) {
            preguntas << "error: " + *r.error;
            co_return std::nullopt;
        }
        co_return r.valores;
    }
    QCoro::Task<std::optional<QString>> motivoLiberacion(PasoLiberacion p) override {
        anotar(p.textos);
        if (!motivo) co_return std::nullopt;
        // Reason and note become one text here: a breakdown with " pump " gives "Machine
        // breakdown: pump". The reason "other" with a blank note gives no text, which the flow
        // takes as a cancelled release.
        co_return textoMotivoLiberacion(*motivo).motivo;
    }
    QCoro::Task<std::optional<DestinoElegido>> destinoMolde(PasoLiberacion p) override {
        anotar(p.textos);
        co_return destino;
    }
    QCoro::Task<std::optional<QString>> sobranteLiberacion(PasoLiberacion p) override {
        anotar(p.textos);
        co_return ubicacion;
    }
    QCoro::Task<std::optional<QString>> maquinaOcupada(PasoOperador p) override {
        anotar(p.textos);
        co_return autorizante;
    }
    QCoro::Task<std::optional<QString>> elegirUsuario(PasoOperador p) override {
        anotar(p.textos);
        co_return elegido;
    }
    QCoro::Task<bool> confirmar(PasoOperador p) override {
        anotar(p.textos);
        co_return confirma;
    }
    // Plays the person who loads the run data after registering. With marcaEnUso false the machine
    // stays idle, and the flow is then expected to take the registration back.
    QCoro::Task<> marcarEnUso(std::shared_ptr<Maquina> m) override {
        preguntas << "mark in use: " + m->nombre;
        if (marcaEnUso) {
            // The change is made on a copy and handed over as a plan: the first step puts the new
            // values into the record, the second saves that record. The other way round would save
            // the machine before it is in use.
            Maquina v = *m;
            v.enUso = true;
            v.usoOrden = "500";
            aplicarPlan({cambio::PonerMaquina{m, v}, cambio::GuardarMaquina{m}});
        }
        co_return;
    }
};

using Flujo = std::function<QCoro::Task<bool>(QPointer<QObject>, AccionSobreMaquina, std::shared_ptr<PreguntasMaquina>)>;

// Base of all the tests here. The order is cargar, then correr, then reading documents back:
// cargar fills the app's lists that correr searches for the machine and the user. Checks go
// through leer and therefore see what the database holds, not what the app has in memory.
class Interrupciones : public kit::Empresa {
protected:
    // Plays the screen: the listeners are registered under it and each flow gets a QPointer to it.
    // Resetting it is how a test closes the screen, since the QPointer then reads null.
    std::unique_ptr<QObject> duenio = std::make_unique<QObject>();

    void SetUp() override {
        kit::Empresa::SetUp();
        // Only the first pair needs its type spelled out; it fixes the element type for the braced
        // ones after it. The roles matter to the cases: ana may edit but is no administrator, jefe
        // is the one who passes the locks, and vic and luis are operators.
        for (auto [n, r] : {std::pair{"ana", "Editor"}, {"jefe", "Admin"}, {"vic", "Operator"}, {"luis", "Operator"}})
            poner("usuarios", n, kit::usuarioDoc(n, "1", r));
    }
    void TearDown() override {
        // The listeners go first, before the base class takes down what it set up for the test.
        Nube::dejarDeEscuchar(duenio.get());
        kit::Empresa::TearDown();
    }

    // The plant of w written by another computer, then loaded with its listeners open.
    void cargar(const Mundo& w) {
        for (const auto& m : QList{w.m1, w.auto3, w.m2} + w.otrasMaquinas) poner("maquinas", m->nombre, kit::doc(*m));
        poner("ordenes", w.orden->id, kit::doc(*w.orden));
        // The document id is code plus machine, so two moulds sharing a code stay two documents:
        // AB0001M-01 and AB0001M-09. Checks have to ask for them by these joined ids, and a case
        // that changes the code to XX gets XXM-01.
        for (const auto& k : QList{w.molde} + w.otrosMoldes) poner("moldes", k->codigo + k->maquina, kit::doc(*k));
        if (w.conMaterial) poner("materiales", w.material->codigo, kit::doc(*w.material));
        if (w.entregado > 0) {
            Movimiento s;
            s.fechaHora = FechaHora::ahora();
            s.codigo = "PC0001";
            s.material = "PC 2405";
            s.tipo = "OUT";
            s.cantidad = w.entregado;
            s.maquina = s.maquinaId = "M-01";
            s.orden = "100";
            poner("movimientos", "s1", Nube::_movMap(s));
        }
        // Written for each case, also when nothing was issued. Its 200 pieces leave 1000 - 200 =
        // 800 missing, and a case that lowers the order to 200 pieces has none missing.
        RegistroProduccion r;
        r.docId = "r1";
        r.fechaHora = FechaHora::ahora();
        r.maquina = "M-01";
        r.orden = "100";
        r.piezas = 200;
        r.consumidoLb = 12.5;
        poner("produccion", "r1", Nube::_prodMap(r));
        // Everything is loaded before the listeners open, and the test goes on when their first
        // snapshots are in. Otherwise a first snapshot could arrive during the flow and replace
        // records that the case is working on.
        auto t = Nube::cargarTodo();
        ASSERT_TRUE(kit::terminar(t));
        Nube::escuchar(duenio.get(), [] {});
        ASSERT_TRUE(kit::esperarQue([] { return Nube::_primerasRecibidas(); }));
    }

    // Runs one flow to its end and returns its result, which says whether it changed anything.
    // Machine and user are looked up in the app's lists by name; a user name that matches nobody
    // leaves the action without a user.
    bool correr(const QString& maquina, const QString& usuario, const Flujo& f, const std::shared_ptr<Guion>& g) {
        AccionSobreMaquina a{maquinaPorNombre(maquina), nullptr};
        for (const auto& u : listaUsuarios)
            if (u->nombre == usuario) a.usuario = u;
        auto t = f(QPointer<QObject>(duenio.get()), a, g);
        const bool r = kit::resultado(t);
        kit::girar();
        return r;
    }
    // An absent document comes back as an empty map, whose fields read as empty text and false. A
    // case that expects emptiness does not learn from this alone that the document exists, so a
    // filled field should be checked too.
    docstore::Map docDe(const QString& coleccion, const QString& id) { return leer(coleccion, id).value_or(docstore::Map{}); }
    // Gives a field as text, whatever its stored type.
    static QString t(const docstore::Map& d, const char* k) { return Nube::_texto(d.value(QString::fromLatin1(k))); }
    // A collection's documents as "field=value" lines of the given fields.
    QStringList lineasDe(const QString& coleccion, const QStringList& campos) {
        QStringList l;
        for (const auto& d : leer(coleccion)) {
            QStringList c;
            // Numbers become text too and keep a decimal, so 20 lb appears as "cantidad=20.0" in
            // the expected lines.
            for (const auto& k : campos) c << k + "=" + Nube::_texto(d.data().value(k));
            l << c.join(' ');
        }
        // Sorted, so that the expected lists do not depend on document ids or on the order of
        // reading.
        l.sort();
        return l;
    }
};

// Fixes the choice between stop and completion so that flujoParo fits the common signature of the
// tables. The value is captured by copy, as the returned function outlives this call.
Flujo paro(bool completar) {
    return [completar](QPointer<QObject> d, AccionSobreMaquina a, std::shared_ptr<PreguntasMaquina> p) {
        return flujoParo(std::move(d), std::move(a), completar, std::move(p));
    };
}
// The same binding for the operator flow: one function serves each action, and a case names the
// action it wants.
Flujo operador(AccionOperador accion) {
    return [accion](QPointer<QObject> d, AccionSobreMaquina a, std::shared_ptr<PreguntasMaquina> p) {
        return flujoOperador(std::move(d), accion, std::move(a), std::move(p));
    };
}

// One case of a table: the plant's changes, who acts on which machine with which flow, the
// script, then what must follow.
struct Caso {
    // Becomes part of the test's name, so it has to be unique within its table and made of letters
    // and digits, as GoogleTest requires.
    const char* nombre;
    std::function<void(Mundo&)> preparar;
    QString maquina, usuario;
    Flujo flujo;
    std::function<void(Guion&)> guion;
    // The result expected from the flow. It goes with the saved list: cases that expect false also
    // expect no plan at all.
    bool cambia;
    // Compared whole and in order, so an additional question, a missing one or two plans swapped
    // fail the case. A new step in a flow means changing these lists in each case that passes
    // through it.
    QStringList preguntas, guardados, avisos;
    // Looks at the documents after the run. The default does nothing, for cases whose lists
    // already say enough.
    std::function<void(Interrupciones&)> revisar = [](Interrupciones&) {};
};

// The using lines make the inherited helpers public, because the checks in the tables are plain
// lambdas outside the class. They receive an Interrupciones and cast it to Tabla, which holds
// because the parameterised test derives from Tabla.
class Tabla : public Interrupciones, public ::testing::WithParamInterface<Caso> {
public:
    using Interrupciones::docDe;
    using Interrupciones::lineasDe;
    using Interrupciones::t;
    using kit::Empresa::leer;
};

// One body runs all the tables. The case changes the plant before it is written and loaded, and
// the script is filled before the flow starts. The document check comes last, when the flow has
// ended.
TEST_P(Tabla, Caso) {
    const Caso& c = GetParam();
    Mundo w;
    c.preparar(w);
    cargar(w);
    auto g = std::make_shared<Guion>();
    c.guion(*g);
    // Calling an empty std::function throws, so a script that cleared its hook gets the one that
    // does nothing.
    if (!g->alPreguntar) g->alPreguntar = [] {};
    EXPECT_EQ(correr(c.maquina, c.usuario, c.flujo, g), c.cambia);
    EXPECT_EQ(g->preguntas, c.preguntas);
    EXPECT_EQ(g->guardados, c.guardados);
    EXPECT_EQ(g->avisos, c.avisos);
    c.revisar(*this);
}

std::string nombreDe(const ::testing::TestParamInfo<Caso>& i) { return i.param.nombre; }
// GoogleTest uses this to print a parameter; with it a failure shows the case's name instead of
// the raw bytes of the struct.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }
// For cases that take the plant as Mundo builds it; sinGuion does the same for the script, which
// then cancels whatever is asked.
void nada(Mundo&) {}
void sinGuion(Guion&) {}

const QString kPausa = "Pause M-01 | ";
// The doubled blanks around the name come from the stored " Vic ": the lock ignores them when it
// compares, but the message does not trim them.
const QString kCandado =
    "Automatic machine | Only the watcher of this automatic machine ( Vic ) or an administrator can pause or resume it.";

// --- Short pause, resume, waiting.

INSTANTIATE_TEST_SUITE_P(
    PausaReanudarEspera, Tabla,
    ::testing::Values(
        Caso{"PauseWithTypedCause", nada, "M-01", "ana", flujoPausaRapida, [](Guion& g) { g.pausaDada = "Mould too hot"; },
             true, {kPausa}, {"maquina M-01 molde=AB0001", "guardar maquina M-01"}, {},
             [](Interrupciones& s) {
                 // A short pause has fields of its own. The full stop, pausada, must stay false,
                 // as the two can be on at the same time and are ended by different actions.
                 auto& x = static_cast<Tabla&>(s);
                 const auto m = x.docDe("maquinas", "M-01");
                 EXPECT_TRUE(m.value("pausaCorta").toBool());
                 EXPECT_EQ(x.t(m, "pausaCortaMotivo"), "Mould too hot");
                 EXPECT_FALSE(x.t(m, "pausaCortaDesde").isEmpty());
                 EXPECT_FALSE(m.value("pausada").toBool());
             }},
        Caso{"PauseCancelled", nada, "M-01", "ana", flujoPausaRapida, sinGuion, false, {kPausa}, {}, {}},
        Caso{"PauseOnShortPausedEndsItWithoutDialog",
             [](Mundo& w) {
                 // The machine is already in a short pause, so the same action ends it. The script
                 // has no answer, which shows that no question is asked on this way.
                 w.m1->pausaCorta = true;
                 w.m1->pausaCortaMotivo = "Short break";
                 w.m1->pausaCortaDesde = "x";
             },
             "M-01", "ana", flujoPausaRapida, sinGuion, true, {}, {"maquina M-01 molde=AB0001", "guardar maquina M-01"}, {},
             [](Interrupciones& s) {
                 auto& x = static_cast<Tabla&>(s);
                 const auto m = x.docDe("maquinas", "M-01");
                 EXPECT_FALSE(m.value("pausaCorta").toBool());
                 EXPECT_TRUE(x.t(m, "pausaCortaMotivo").isEmpty() && x.t(m, "pausaCortaDesde").isEmpty());
             }},
        Caso{"LockRefusesAnEditorWhoIsNotTheWatcher", nada, "AUTO-3", "ana", flujoPausaRapida,
             [](Guion& g) { g.pausaDada = "Short break"; }, false, {kCandado}, {}, {}},
        Caso{"LockPassesTheWatcherWhateverCaseAndBlanks", nada, "AUTO-3", "vic", flujoPausaRapida,
             [](Guion& g) { g.pausaDada = "Short break"; }, true, {"Pause AUTO-3 | "},
             {"maquina AUTO-3 molde=", "guardar maquina AUTO-3"}, {}},
        Caso{"LockPassesAnAdministrator", nada, "AUTO-3", "jefe", flujoReanudar, sinGuion, true, {},
             {"maquina AUTO-3 molde=", "guardar maquina AUTO-3"}, {}},
        Caso{"LockWithoutWatcherShowsEmptyParentheses", [](Mundo& w) { w.auto3->operadorActual.clear(); }, "AUTO-3", "ana",
             flujoReanudar, sinGuion, false,
             {"Automatic machine | Only the watcher of this automatic machine () or an administrator can pause or resume it."},
             {}, {}},
        Caso{"ResumeClearsTheStopAndKeepsTheShortPause",
             [](Mundo& w) {
                 // Both interruptions are on at once. Resuming must clear the four fields of the
                 // stop and leave the short pause with its reason, and the operator, as they were.
                 w.m1->pausada = true;
                 w.m1->pausaMotivo = "Breakdown";
                 w.m1->pausaDetalle = "pump";
                 w.m1->pausaDesde = "x";
                 w.m1->pausaCorta = true;
                 w.m1->pausaCortaMotivo = "Short break";
             },
             "M-01", "ana", flujoReanudar, sinGuion, true, {}, {"maquina M-01 molde=AB0001", "guardar maquina M-01"}, {},
             [](Interrupciones& s) {
                 auto& x = static_cast<Tabla&>(s);
                 const auto m = x.docDe("maquinas", "M-01");
                 EXPECT_FALSE(m.value("pausada").toBool());
                 EXPECT_TRUE(x.t(m, "pausaMotivo").isEmpty() && x.t(m, "pausaDetalle").isEmpty() &&
                             x.t(m, "pausaDesde").isEmpty());
                 EXPECT_TRUE(m.value("pausaCorta").toBool());
                 EXPECT_EQ(x.t(m, "pausaCortaMotivo"), "Short break");
                 EXPECT_EQ(x.t(m, "operadorActual"), "luis");
             }},
        Caso{"WaitingForeignReasonPresetsTheFirstAndSaveReplacesIt",
             [](Mundo& w) {
                 // This reason is not among those the dialog offers, so the preset falls back to
                 // the first, "Waiting for order", while the old note is kept. Saving then
                 // replaces both.
                 w.m2->esperaMotivo = "Waiting for Godot";
                 w.m2->esperaNota = "old";
             },
             "M-02", "ana", flujoEspera,
             [](Guion& g) { g.esperaDada = RespuestaEspera{false, "Waiting for material", " new note "}; }, true,
             {"Waiting status | M-02 is not running. What is it waiting for?", "preset: Waiting for order / old / clear"},
             {"maquina M-02 molde=", "guardar maquina M-02"}, {},
             [](Interrupciones& s) {
                 auto& x = static_cast<Tabla&>(s);
                 const auto m = x.docDe("maquinas", "M-02");
                 EXPECT_EQ(x.t(m, "esperaMotivo"), "Waiting for material");
                 // Typed as " new note " and stored without the outer blanks.
                 EXPECT_EQ(x.t(m, "esperaNota"), "new note");
                 EXPECT_FALSE(x.t(m, "esperaDesde").isEmpty());
             }},
        Caso{"WaitingCleared",
             [](Mundo& w) {
                 // Here the answer's first value is true, which removes the status: reason, note
                 // and start time all have to end up empty, although the answer carries no texts.
                 w.m2->esperaMotivo = "Waiting for material";
                 w.m2->esperaNota = "n";
                 w.m2->esperaDesde = "x";
             },
             "M-02", "ana", flujoEspera, [](Guion& g) { g.esperaDada = RespuestaEspera{true, {}, {}}; }, true,
             {"Waiting status | M-02 is not running. What is it waiting for?", "preset: Waiting for material / n / clear"},
             {"maquina M-02 molde=", "guardar maquina M-02"}, {},
             [](Interrupciones& s) {
                 auto& x = static_cast<Tabla&>(s);
                 const auto m = x.docDe("maquinas", "M-02");
                 EXPECT_TRUE(x.t(m, "esperaMotivo").isEmpty() && x.t(m, "esperaNota").isEmpty() &&
                             x.t(m, "esperaDesde").isEmpty());
             }},
        Caso{"WaitingWithoutReasonOffersNoClearAndCancelKeepsAll", nada, "M-02", "ana", flujoEspera, sinGuion, false,
             {"Waiting status | M-02 is not running. What is it waiting for?", "preset: Waiting for order / "}, {}, {}}),
    nombreDe);

// The screen closes while the pause dialog is open: the accepted pause is dropped; a waiting
// status saved in the same way is kept.
TEST_F(Interrupciones, ClosingTheScreenDropsAPauseButKeepsAWaitingStatus) {
    // One script serves both runs, and its hook closes the screen at the question each time. The
    // answer is given in both cases; the difference lies in what the flow does with it once its
    // owner is gone.
    Mundo w;
    cargar(w);
    auto g = std::make_shared<Guion>();
    g->pausaDada = "Short break";
    g->esperaDada = RespuestaEspera{false, "Waiting for material", {}};
    // Destroying the owner while the question is open empties the flow's QPointer before the
    // answer arrives.
    g->alPreguntar = [this] { duenio.reset(); };
    EXPECT_FALSE(correr("M-01", "ana", flujoPausaRapida, g));
    EXPECT_TRUE(g->guardados.isEmpty());
    EXPECT_FALSE(docDe("maquinas", "M-01").value("pausaCorta").toBool());
    // The first run left no owner, so the second needs a new one to start with; the hook destroys
    // that one as well.
    duenio = std::make_unique<QObject>();
    EXPECT_TRUE(correr("M-02", "ana", flujoEspera, g));
    // The list holds both runs' plans. Just the two lines of the waiting status are there, which
    // confirms again that the pause applied nothing.
    EXPECT_EQ(g->guardados, QStringList({"maquina M-02 molde=", "guardar maquina M-02"}));
    EXPECT_EQ(t(docDe("maquinas", "M-02"), "esperaMotivo"), "Waiting for material");
}

// --- Stop and completion from the machine.

const QString kParo = "Stop machine - M-01 | In use \u00B7 Order #100 \u00B7 Mold AB0001";
// Stop and completion share one form, and the heading tells them apart. The part after the bar is
// the machine's state, which reads PAUSED in place of "In use" during a short pause.
const QString kCompletar = "Complete order - M-01 | In use \u00B7 Order #100 \u00B7 Mold AB0001";
// The missing pieces are 1000 ordered less 200 made. The question comes before the completion
// form, and does not come when nothing is missing.
const QString kManual =
    "\u26A0 Order not complete | Order 100 is not complete yet: 800 of 1000 pieces are still missing. Completing it "
    "manually ends the order anyway.";

// Takes the texts as a person would type them, stray blanks included. A leftover such as "1e999"
// looks like a number but exceeds the range of a double, and the form refuses it.
CamposParo tecleado(const QString& motivo, const QString& detalle, const QString& sobrante, const QString& ubicacion) {
    CamposParo c;
    c.motivo = motivo;
    c.detalle = detalle;
    c.sobrante = sobrante;
    c.ubicacion = ubicacion;
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    ParoYCompletar, Tabla,
    ::testing::Values(
        Caso{"StopForDamagedMouldNotesEveryMouldOfTheCodeAndReturnsTheLeftover",
             [](Mundo& w) {
                 // A second mould with the same code, in maintenance at another machine. The
                 // damage note goes to both, and neither changes its state because of the stop.
                 auto otro = kit::molde("AB0001", "Cap", "Maintenance", "M-09");
                 otro->notas = "worn";
                 w.otrosMoldes << otro;
             },
             "M-01", "ana", paro(false),
             [](Guion& g) { g.paroTecleado = tecleado("Mold damaged", " cracked cavity ", "20", " B-4 "); }, true,
             {kParo},
             {"material PC0001 = 120 lb", "+movimiento IN 20", "guardar stock PC0001 +20 con su movimiento",
              "guardar material PC0001", "molde AB0001 = On machine en M-01",
              "guardar molde AB0001", "molde AB0001 = Maintenance en M-09", "guardar molde AB0001",
              "maquina M-01 molde=AB0001", "guardar maquina M-01"},
             {},
             [](Interrupciones& s) {
                 auto& x = static_cast<Tabla&>(s);
                 const auto m = x.docDe("maquinas", "M-01");
                 EXPECT_TRUE(m.value("pausada").toBool());
                 EXPECT_EQ(x.t(m, "pausaMotivo"), "Mold damaged");
                 EXPECT_EQ(x.t(m, "pausaDetalle"), "cracked cavity");
                 EXPECT_TRUE(m.value("enUso").toBool());
                 EXPECT_EQ(x.t(m, "operadorActual"), "luis");
                 const auto mat = x.docDe("materiales", "PC0001");
                 // The typed 20 lb counts here, not the 47.5 lb the records would give: 100 in
                 // stock plus 20 makes 120. The location " B-4 " is stored trimmed and becomes the
                 // material's place.
                 EXPECT_EQ(mat.value("cantidad").toDouble(), 120);
                 EXPECT_EQ(x.t(mat, "ubicacion"), "B-4");
                 // The filter keeps the lines containing "IN" and so drops the starting issue,
                 // whose type is OUT.
                 EXPECT_EQ(x.lineasDe("movimientos", {"tipo", "cantidad", "orden", "nota"}).filter("IN"),
                           QStringList({"tipo=IN cantidad=20.0 orden=100 nota=Leftover returned - machine stopped (Mold "
                                        "damaged). Location: B-4"}));
                 // The date stands between the two checked ends and is left out of the comparison.
                 // The other mould's note must be the same text after its old "worn" and a blank,
                 // so earlier notes are kept.
                 const QString nota = x.t(x.docDe("moldes", "AB0001M-01"), "notas");
                 EXPECT_TRUE(nota.startsWith("Mold reported damaged on ")) << qPrintable(nota);
                 EXPECT_TRUE(nota.endsWith(" on machine M-01: cracked cavity")) << qPrintable(nota);
                 EXPECT_EQ(x.t(x.docDe("moldes", "AB0001M-09"), "notas"), "worn " + nota);
                 EXPECT_EQ(x.t(x.docDe("moldes", "AB0001M-09"), "estado"), "Maintenance");
             }},
        Caso{"StopWithoutRequiredDetailIsRefused", nada, "M-01", "ana", paro(false),
             [](Guion& g) { g.paroTecleado = tecleado("Breakdown", "  ", "", ""); }, false,
             {kParo, "error: Describe what happened / what broke"}, {}, {}},
        Caso{"StopWithALeftoverThatIsNoNumberIsRefused", nada, "M-01", "ana", paro(false),
             [](Guion& g) { g.paroTecleado = tecleado("Other", "", "1e999", "B-4"); }, false,
             {kParo, "error: Leftover must be a number of pounds"}, {}, {}},
        Caso{"StopNoOperatorWithoutDetailOrLeftoverOnAShortPausedMachine", [](Mundo& w) { w.m1->pausaCorta = true; }, "M-01",
             "ana", paro(false), [](Guion& g) { g.paroTecleado = tecleado("No operator", "", "", ""); }, true,
             {"Stop machine - M-01 | PAUSED \u00B7 Order #100 \u00B7 Mold AB0001"},
             {"maquina M-01 molde=AB0001", "guardar maquina M-01"}, {},
             [](Interrupciones& s) {
                 auto& x = static_cast<Tabla&>(s);
                 const auto m = x.docDe("maquinas", "M-01");
                 // The stop does not end a short pause; both stay on until each is ended.
                 EXPECT_TRUE(m.value("pausada").toBool() && m.value("pausaCorta").toBool());
                 EXPECT_EQ(x.t(m, "pausaMotivo"), "No operator");
             }},
        Caso{"StopLeftoverWhoseMaterialIsNotListedIsToldNotReturned",
             [](Mundo& w) {
                 // The machine names a code that the catalogue lacks, and the issued material is
                 // left out as well. The stop still goes through, and the leftover produces a
                 // notice instead of a movement.
                 w.conMaterial = false;
                 w.m1->usoMaterialCodigo = "ZZ9";
             },
             "M-01", "ana", paro(false), [](Guion& g) { g.paroTecleado = tecleado("Other", "", "5", "B-4"); }, true, {kParo},
             {"maquina M-01 molde=AB0001", "guardar maquina M-01"}, {"That material is not in the catalog"}},
        Caso{"StopOfAnAutomaticMachineByAnotherEditorIsLocked", nada, "AUTO-3", "ana", paro(false),
             [](Guion& g) { g.paroTecleado = tecleado("Other", "", "", ""); }, false, {kCandado}, {}, {}},
        Caso{"CompletionWithMissingPiecesAsksWhyAndFreesTheMachine", nada, "M-01", "ana", paro(true),
             [](Guion& g) {
                 // Two answers in the order of the questions: first why the order ends early, then
                 // the form with the leftover. With just the first, as in the last case of this
                 // table, nothing is changed and no notice is given.
                 g.manual = "Customer cancelled";
                 g.paroTecleado = tecleado({}, {}, "10", "C-1");
             },
             true, {kManual, kCompletar},
             {"material PC0001 = 110 lb", "+movimiento IN 10", "guardar stock PC0001 +10 con su movimiento",
              "guardar material PC0001", "orden ORD-1 = Completed", "guardar orden ORD-1",
              "guardar evento completacion_manual de M-01", "+evento fin M-01", "guardar evento fin de luis en M-01",
              "molde AB0001 = In rack en ", "guardar molde AB0001", "maquina M-01 molde=", "guardar maquina M-01"},
             {},
             [](Interrupciones& s) {
                 // Completion frees the machine, whereas the stop keeps it in use with its
                 // operator. No destination is asked, so the mould goes back to the rack it
                 // already had, R1.
                 auto& x = static_cast<Tabla&>(s);
                 const auto m = x.docDe("maquinas", "M-01");
                 EXPECT_FALSE(m.value("enUso").toBool());
                 EXPECT_TRUE(x.t(m, "usoOrden").isEmpty() && x.t(m, "operadorActual").isEmpty());
                 const auto o = x.docDe("ordenes", "ORD-1");
                 EXPECT_EQ(x.t(o, "estado"), "Completed");
                 EXPECT_EQ(x.t(o, "completadaPor"), "ana");
                 EXPECT_EQ(x.t(o, "completadaMotivo"), "Customer cancelled");
                 const auto k = x.docDe("moldes", "AB0001M-01");
                 EXPECT_EQ(x.t(k, "estado"), "In rack");
                 EXPECT_EQ(x.t(k, "rack"), "R1");
                 // This event belongs to ending an order with pieces missing. The next case, with
                 // none missing, expects the collection to be empty.
                 EXPECT_EQ(x.lineasDe("eventosMaquina", {"evento", "motivo", "orden", "usuario"}),
                           QStringList({"evento=completacion_manual motivo=Customer cancelled orden=100 usuario=ana"}));
                 EXPECT_EQ(x.lineasDe("movimientos", {"tipo", "nota"}).filter("IN"),
                           QStringList({"tipo=IN nota=Leftover returned - order completed. Location: C-1"}));
             }},
        Caso{"CompletionWithoutMissingPiecesKeepsTheOldReasonAndLeavesAMouldInMaintenance",
             [](Mundo& w) {
                 // Each change here switches one step off. 200 ordered and 200 made leave nothing
                 // missing, so no reason is asked and the earlier one stays. A mould in
                 // maintenance is not sent to its rack, and without an operator there is no end
                 // event. The typed leftover of "0" adds no movement.
                 w.orden->cantidadPiezas = 200;
                 w.orden->completadaMotivo = "earlier";
                 w.molde->estado = "Maintenance";
                 w.m1->operadorActual.clear();
             },
             "M-01", "ana", paro(true), [](Guion& g) { g.paroTecleado = tecleado({}, {}, "0", ""); }, true,
             {kCompletar},
             {"orden ORD-1 = Completed", "guardar orden ORD-1", "maquina M-01 molde=", "guardar maquina M-01"}, {},
             [](Interrupciones& s) {
                 auto& x = static_cast<Tabla&>(s);
                 EXPECT_EQ(x.t(x.docDe("ordenes", "ORD-1"), "completadaMotivo"), "earlier");
                 EXPECT_EQ(x.t(x.docDe("moldes", "AB0001M-01"), "estado"), "Maintenance");
                 EXPECT_TRUE(x.leer("eventosMaquina").isEmpty());
             }},
        Caso{"CompletionReasonCancelledChangesNothing", nada, "M-01", "ana", paro(true), sinGuion, false, {kManual}, {},
             {"The order was not completed \u2014 no changes were made"}},
        Caso{"CompletionDialogCancelledAfterTheReasonChangesNothingSilently", nada, "M-01", "ana", paro(true),
             [](Guion& g) { g.manual = "why"; }, false, {kManual, kCompletar}, {}, {}}),
    nombreDe);

// --- Release.

const QString kActiva =
    "Active order | Order 100 is still active on this machine: 800 of 1000 pieces are still missing. Releasing the "
    "machine takes the order off it.";
// Asked when the machine's mould is found among the moulds; with no mould on the machine, or with
// a code that matches none, the release goes on without it.
const QString kDestino = "Mold destination | Mold AB0001 is mounted on M-01. Where does it go when the machine is released?";
const QString kSobrante =
    "Leftover material | There are 47.5 lb of PC 2405 left at this machine. Where will the leftover be stored?";
// One notice for a release given up at any of the questions tried here, be it the reason or the
// leftover. The plans wait for the last answer, so the message holds even when the earlier ones
// were given.
const QString kCancelada = "Release cancelled \u2014 the machine was not modified";

// Stands for the answer "back to the rack". An empty DestinoElegido, used in other cases, means
// that the mould stays mounted.
DestinoElegido aRack(const QString& rack, const QString& posicion) { return {DestinoMolde::rack, rack, posicion}; }

// The questions come as reason, mould, leftover, and each depends on the plant: pieces missing, a
// mould to place, and pounds left over. The cases switch them off one at a time and together.
INSTANTIATE_TEST_SUITE_P(
    Liberar, Tabla,
    ::testing::Values(
        Caso{"ReleaseToTheRackWithTheLeftoverReturned", nada, "M-01", "ana", flujoLiberar,
             [](Guion& g) {
                 // The leftover is returned first. The order is saved twice: once still Running
                 // with the reason for the release, and then as Pending when it leaves the
                 // machine. A case in which no reason is asked has just the second of these.
                 g.motivo = CamposMotivoLiberacion{MotivoLiberacion::averia, " pump "};
                 g.destino = aRack("R7", "2");
                 g.ubicacion = "B-4";
             },
             true, {kActiva, kDestino, kSobrante},
             {"material PC0001 = 147.5 lb", "+movimiento IN 47.5", "guardar stock PC0001 +47.5 con su movimiento",
              "guardar material PC0001", "orden ORD-1 = Running", "guardar orden ORD-1",
              "guardar evento liberacion de M-01", "molde AB0001 = In rack en ", "guardar molde AB0001",
              "orden ORD-1 = Pending", "guardar orden ORD-1", "+evento fin M-01", "guardar evento fin de luis en M-01",
              "maquina M-01 molde=", "guardar maquina M-01"},
             {},
             [](Interrupciones& s) {
                 auto& x = static_cast<Tabla&>(s);
                 const auto o = x.docDe("ordenes", "ORD-1");
                 // With no other machine running it, the order goes back to Pending and loses who
                 // loaded it, but goes on naming M-01.
                 EXPECT_EQ(x.t(o, "estado"), "Pending");
                 EXPECT_EQ(x.t(o, "maquina"), "M-01");
                 EXPECT_EQ(x.t(o, "liberadaMotivo"), "Machine breakdown: pump");
                 EXPECT_EQ(x.t(o, "liberadaPor"), "ana");
                 EXPECT_TRUE(x.t(o, "cargadaPor").isEmpty());
                 const auto k = x.docDe("moldes", "AB0001M-01");
                 EXPECT_EQ(x.t(k, "estado"), "In rack");
                 // The answer replaces the mould's former place, R1 position 3.
                 EXPECT_EQ(x.t(k, "rack") + "/" + x.t(k, "posicion"), "R7/2");
                 EXPECT_EQ(x.lineasDe("eventosMaquina", {"evento", "motivo", "orden", "moldeDestino", "sobranteLb",
                                                         "sobranteUbicacion", "usuario"}),
                           QStringList({"evento=liberacion motivo=Machine breakdown: pump orden=100 moldeDestino=Back to "
                                        "rack sobranteLb=47.5 sobranteUbicacion=B-4 usuario=ana"}));
                 const auto mat = x.docDe("materiales", "PC0001");
                 // 100 lb in stock plus the calculated 47.5 lb.
                 EXPECT_EQ(mat.value("cantidad").toDouble(), 147.5);
                 EXPECT_EQ(x.t(mat, "ubicacion"), "B-4");
                 const auto m = x.docDe("maquinas", "M-01");
                 EXPECT_FALSE(m.value("enUso").toBool());
                 EXPECT_TRUE(x.t(m, "operadorActual").isEmpty() && x.t(m, "usoMoldeCodigo").isEmpty());
             }},
        Caso{"ReleaseMouldStaysMountedAndTheOrderMovesToTheOtherMachine",
             [](Mundo& w) {
                 // M-03 runs the same order 100. When M-01 is released the order therefore stays
                 // Running and is moved to M-03 instead of becoming Pending.
                 auto m3 = kit::maquina("M-03", "100");
                 w.otrasMaquinas << m3;
                 // With nothing issued there is no leftover, so the third question is skipped and
                 // the event records 0.0 lb without a location.
                 w.entregado = 0;
             },
             "M-01", "ana", flujoLiberar,
             [](Guion& g) {
                 g.motivo = CamposMotivoLiberacion{MotivoLiberacion::ordenAOtra, ""};
                 g.destino = DestinoElegido{};
             },
             true, {kActiva, kDestino},
             {"orden ORD-1 = Running", "guardar orden ORD-1", "guardar evento liberacion de M-01", "orden ORD-1 = Running",
              "guardar orden ORD-1", "+evento fin M-01", "guardar evento fin de luis en M-01", "maquina M-01 molde=",
              "guardar maquina M-01"},
             {},
             [](Interrupciones& s) {
                 auto& x = static_cast<Tabla&>(s);
                 const auto o = x.docDe("ordenes", "ORD-1");
                 EXPECT_EQ(x.t(o, "estado"), "Running");
                 EXPECT_EQ(x.t(o, "maquina"), "M-03");
                 EXPECT_EQ(x.t(x.docDe("moldes", "AB0001M-01"), "estado"), "On machine");
                 EXPECT_EQ(x.lineasDe("eventosMaquina", {"moldeDestino", "sobranteLb", "sobranteUbicacion"}),
                           QStringList({"moldeDestino=Stays mounted sobranteLb=0.0 sobranteUbicacion="}));
             }},
        Caso{"ReleaseOfAnOrderNamingAnotherMachineKeepsIt",
             [](Mundo& w) {
                 // The order already names M-03, so releasing M-01 must not take it away from
                 // there. The other changes silence the questions: 200 ordered and 200 made, a
                 // mould code that the machine does not have, and no material issued. The script
                 // can thus stay empty.
                 w.otrasMaquinas << kit::maquina("M-03", "100");
                 w.orden->maquina = "M-03";
                 w.orden->cantidadPiezas = 200;
                 w.molde->codigo = "XX";
                 w.entregado = 0;
             },
             "M-01", "ana", flujoLiberar, sinGuion, true, {},
             {"guardar evento liberacion de M-01", "orden ORD-1 = Running", "guardar orden ORD-1", "+evento fin M-01",
              "guardar evento fin de luis en M-01", "maquina M-01 molde=", "guardar maquina M-01"},
             {},
             [](Interrupciones& s) {
                 auto& x = static_cast<Tabla&>(s);
                 const auto o = x.docDe("ordenes", "ORD-1");
                 EXPECT_EQ(x.t(o, "maquina"), "M-03");
                 // No reason was asked for, so none may be written to the order.
                 EXPECT_TRUE(x.t(o, "liberadaMotivo").isEmpty());
             }},
        Caso{"ReleaseWithoutOrderMouldOrMaterialAsksNothing", [](Mundo& w) { w.entregado = 0; }, "AUTO-3", "ana",
             flujoLiberar, sinGuion, true, {},
             {"guardar evento liberacion de AUTO-3", "+evento fin AUTO-3", "guardar evento fin de  Vic  en AUTO-3",
              "maquina AUTO-3 molde=", "guardar maquina AUTO-3"},
             {},
             [](Interrupciones& s) {
                 auto& x = static_cast<Tabla&>(s);
                 // The order number comes from the machine itself, as no order record 300 exists
                 // in this plant. The case also shows that the watcher's lock does not cover the
                 // release: ana, who is refused a pause on this machine, may release it.
                 EXPECT_EQ(x.lineasDe("eventosMaquina", {"motivo", "orden", "moldeDestino", "sobranteLb"}),
                           QStringList({"motivo= orden=300 moldeDestino= sobranteLb=0.0"}));
                 EXPECT_FALSE(x.docDe("maquinas", "AUTO-3").value("enUso").toBool());
             }},
        Caso{"ReleaseOtherNeedsANote", nada, "M-01", "ana", flujoLiberar,
             [](Guion& g) { g.motivo = CamposMotivoLiberacion{MotivoLiberacion::otro, "  "}; }, false, {kActiva}, {},
             {kCancelada}},
        Caso{"ReleaseLeftoverCancelledAfterTheOtherAnswersChangesNothing", nada, "M-01", "ana", flujoLiberar,
             [](Guion& g) {
                 // The default reason passes without a note, so the flow goes on to the mould and
                 // the leftover. There the script has no location, which cancels the whole
                 // release.
                 g.motivo = CamposMotivoLiberacion{};
                 g.destino = aRack("R7", "2");
             },
             false, {kActiva, kDestino, kSobrante}, {}, {kCancelada},
             [](Interrupciones& s) {
                 auto& x = static_cast<Tabla&>(s);
                 EXPECT_TRUE(x.docDe("maquinas", "M-01").value("enUso").toBool());
                 EXPECT_EQ(x.t(x.docDe("ordenes", "ORD-1"), "estado"), "Running");
                 EXPECT_TRUE(x.leer("eventosMaquina").isEmpty());
             }}),
    nombreDe);

// The material taken before the leftover dialog is taken afresh when applying: another computer's
// stock change while the dialog was open is kept, the leftover is added on top of it.
TEST_F(Interrupciones, TheReleaseAddsTheLeftoverToTheStockAsItIsAfterTheDialog) {
    // The flow computes the leftover before its dialog opens, and the stock changes while that
    // dialog waits. The test tells a plan built on the old record from one built on the current
    // one.
    Mundo w;
    cargar(w);
    auto g = std::make_shared<Guion>();
    g->motivo = CamposMotivoLiberacion{};
    g->destino = DestinoElegido{};
    g->ubicacion = "B-4";
    // Not the shared pointer itself: the script would hold itself and never go.
    g->alPreguntar = [this, guion = g.get()] {
        // The hook also runs for the reason and the mould, where it must do nothing. Reading the
        // last entry works because the question is added to the list before the hook is called.
        if (!guion->preguntas.last().startsWith("Leftover material")) return;
        auto m = kit::material("PC0001", "PC", "2405", 70);
        poner("materiales", "PC0001", kit::doc(*m));
        // Waits until the app's own list shows the 70, so that the answer is given after the other
        // computer's change has arrived and not before.
        ASSERT_TRUE(kit::esperarQue([] { return !materiales.isEmpty() && materiales.first()->cantidad == 70; }));
    };
    ASSERT_TRUE(correr("M-01", "ana", flujoLiberar, g));
    // 70 + 47.5 = 117.5. Adding to the stock as it was before the dialog would give 147.5 and wipe
    // out the other change.
    EXPECT_EQ(docDe("materiales", "PC0001").value("cantidad").toDouble(), 117.5);
}

// --- Operators and watchers.

const QString kOcupada =
    "Machine occupied | M-01 is already registered to luis in this same shift. Only a supervisor or administrator can "
    "authorize changing the operator in the same shift.";

// Registering on a free or authorised machine, taking over, changing, removing, authorising and
// continuing all go through one flow. In these cases the user's own record is saved when he
// registers himself or continues the work, but not when somebody else assigns him.
INSTANTIATE_TEST_SUITE_P(
    Operadores, Tabla,
    ::testing::Values(
        Caso{"TakeoverInTheSameShiftAsksAnAdministrator", nada, "M-01", "vic", operador(AccionOperador::Registrar),
             [](Guion& g) { g.autorizante = "jefe"; }, true, {kOcupada},
             {"maquina M-01 molde=AB0001", "guardar maquina M-01", "+evento cambio M-01", "guardar evento cambio de vic en M-01",
              "usuario vic rol=Operator idioma=en", "guardar usuario vic"},
             {},
             [](Interrupciones& s) {
                 auto& x = static_cast<Tabla&>(s);
                 EXPECT_EQ(x.t(x.docDe("maquinas", "M-01"), "operadorActual"), "vic");
                 // The event names vic as the operator and jefe, who authorised the change, as the
                 // one who did it.
                 EXPECT_EQ(x.lineasDe("eventosOperador", {"evento", "operador", "hechoPor"}),
                           QStringList({"evento=cambio operador=vic hechoPor=jefe"}));
             }},
        Caso{"TakeoverRefusedChangesNothing", nada, "M-01", "vic", operador(AccionOperador::Registrar), sinGuion, false,
             {kOcupada}, {}, {}},
        Caso{"TakeoverOfAnotherShiftsOperatorIsFree", [](Mundo& w) { w.m1->operadorDesde = "2026-12-08T10:00:00"; }, "M-01",
             "vic", operador(AccionOperador::Registrar), sinGuion, true, {},
             {"maquina M-01 molde=AB0001", "guardar maquina M-01", "+evento cambio M-01", "guardar evento cambio de vic en M-01",
              "usuario vic rol=Operator idioma=en", "guardar usuario vic"},
             {}},
        Caso{"IdleMachineRefusesAnyoneButItsAuthorisedOperator", nada, "M-02", "jefe", operador(AccionOperador::Registrar),
             sinGuion, false,
             {"No order loaded | M-02 has no order loaded, so you cannot register on it yet. Ask your supervisor or an "
              "administrator to load an order on this machine first."},
             {}, {}},
        Caso{"TheAuthorisedOperatorRegistersAndMarksInUse",
             [](Mundo& w) {
                 // M-02 has no order, and that refuses even an administrator who tries to
                 // register. The authorisation is what lets vic through, and the flow then asks
                 // him to mark the machine in use.
                 w.m2->operadorAutorizado = "vic";
                 w.m2->operadorAutorizadoPor = "jefe";
             },
             "M-02", "vic", operador(AccionOperador::Registrar), sinGuion, true, {"mark in use: M-02"},
             {"maquina M-02 molde=", "guardar maquina M-02", "+evento registro M-02", "guardar evento registro de vic en M-02",
              "maquina M-02 molde=", "guardar maquina M-02", "usuario vic rol=Operator idioma=en", "guardar usuario vic"},
             {},
             [](Interrupciones& s) {
                 auto& x = static_cast<Tabla&>(s);
                 const auto m = x.docDe("maquinas", "M-02");
                 EXPECT_EQ(x.t(m, "operadorActual"), "vic");
                 // The authorisation is used up once the machine is in use; a later registration
                 // would need a new one.
                 EXPECT_TRUE(x.t(m, "operadorAutorizado").isEmpty());
             }},
        Caso{"TheAuthorisedOperatorWhoMarksNothingIsRegisteredNoMore",
             [](Mundo& w) { w.m2->operadorAutorizado = "vic"; }, "M-02", "vic", operador(AccionOperador::Registrar),
             [](Guion& g) { g.marcaEnUso = false; }, true, {"mark in use: M-02"},
             {"maquina M-02 molde=", "guardar maquina M-02", "+evento registro M-02", "guardar evento registro de vic en M-02",
              "maquina M-02 molde=", "guardar maquina M-02"},
             {},
             [](Interrupciones& s) {
                 auto& x = static_cast<Tabla&>(s);
                 const auto m = x.docDe("maquinas", "M-02");
                 // Nothing was marked, so the second save undoes the registration: the operator is
                 // cleared and vic's authorisation is put back, which lets him try again. The flow
                 // still returns true, since it has saved changes.
                 EXPECT_TRUE(x.t(m, "operadorActual").isEmpty());
                 EXPECT_EQ(x.t(m, "operadorAutorizado"), "vic");
             }},
        Caso{"ChangeOperator", nada, "M-01", "ana", operador(AccionOperador::Cambiar), [](Guion& g) { g.elegido = "vic"; },
             true, {"Change operator - M-01 | "},
             {"maquina M-01 molde=AB0001", "guardar maquina M-01", "+evento cambio M-01", "guardar evento cambio de vic en M-01"},
             {}},
        Caso{"RemoveOperator", nada, "M-01", "ana", operador(AccionOperador::Quitar), [](Guion& g) { g.confirma = true; },
             true,
             {"Remove operator | Remove luis as the operator of M-01? The machine keeps running its order, with no operator "
              "registered."},
             {"maquina M-01 molde=AB0001", "guardar maquina M-01", "+evento retiro M-01", "guardar evento retiro de luis en M-01"},
             {}},
        Caso{"AuthoriseAndWithdraw", nada, "M-02", "jefe", operador(AccionOperador::Autorizar),
             [](Guion& g) { g.elegido = "vic"; }, true,
             {"Authorize operator - M-02 | The authorized operator will be able to register on this machine and load the "
              "run data himself."},
             {"maquina M-02 molde=", "guardar maquina M-02", "+evento autorizacion M-02",
              "guardar evento autorizacion de vic en M-02"},
             {},
             [](Interrupciones& s) {
                 auto& x = static_cast<Tabla&>(s);
                 EXPECT_EQ(x.t(x.docDe("maquinas", "M-02"), "operadorAutorizadoPor"), "jefe");
             }},
        Caso{"WithdrawAuthorisation", [](Mundo& w) { w.m2->operadorAutorizado = "vic"; }, "M-02", "jefe",
             operador(AccionOperador::QuitarAutorizacion), sinGuion, true, {},
             {"maquina M-02 molde=", "guardar maquina M-02", "+evento retiro M-02", "guardar evento retiro de vic en M-02"},
             {}},
        Caso{"ContinueWorkTakesOverAndClearsEveryInterruption",
             [](Mundo& w) {
                 // Three interruptions at once: stop, short pause and waiting status. Continuing
                 // ends them together, unlike resuming, which leaves the short pause. The question
                 // about the occupied shift still applies, because vic takes the machine over from
                 // luis.
                 w.m1->pausada = true;
                 w.m1->pausaMotivo = "Breakdown";
                 w.m1->pausaCorta = true;
                 w.m1->esperaMotivo = "Waiting for material";
             },
             "M-01", "vic", operador(AccionOperador::Continuar), [](Guion& g) { g.autorizante = "jefe"; }, true, {kOcupada},
             {"+evento cambio M-01", "guardar evento cambio de vic en M-01", "maquina M-01 molde=AB0001",
              "guardar maquina M-01", "+evento continuacion M-01", "guardar evento continuacion de vic en M-01",
              "usuario vic rol=Operator idioma=en", "guardar usuario vic"},
             {},
             [](Interrupciones& s) {
                 auto& x = static_cast<Tabla&>(s);
                 const auto m = x.docDe("maquinas", "M-01");
                 EXPECT_FALSE(m.value("pausada").toBool() || m.value("pausaCorta").toBool());
                 EXPECT_TRUE(x.t(m, "esperaMotivo").isEmpty());
                 EXPECT_EQ(x.t(m, "operadorActual"), "vic");
             }},
        Caso{"ContinueWorkOnAnIdleMachineWithNobodyRegistersTheActingUser",
             [](Mundo& w) { w.m2->pausaCorta = true; }, "M-02", "ana", operador(AccionOperador::Continuar), sinGuion, true,
             {},
             {"maquina M-02 molde=", "guardar maquina M-02", "+evento continuacion M-02",
              "guardar evento continuacion de ana en M-02", "usuario ana rol=Editor idioma=en", "guardar usuario ana"},
             {},
             [](Interrupciones& s) {
                 // Continuing puts an idle machine in use by hand, with a start time and no order.
                 // Nobody was registered, so the acting user becomes the operator without any
                 // question, even as an Editor.
                 auto& x = static_cast<Tabla&>(s);
                 const auto m = x.docDe("maquinas", "M-02");
                 EXPECT_TRUE(m.value("enUso").toBool() && m.value("usoManual").toBool());
                 EXPECT_FALSE(x.t(m, "usoDesde").isEmpty());
                 EXPECT_EQ(x.t(m, "operadorActual"), "ana");
                 EXPECT_EQ(x.lineasDe("eventosOperador", {"evento", "operador", "hechoPor"}),
                           QStringList({"evento=continuacion operador=ana hechoPor=ana"}));
             }}),
    nombreDe);

}  // namespace

namespace {

// The detail screen runs a flow, rebuilds, and keeps its machine after the listener's snapshot
// has replaced the record and the replaced one was let go (a machine reference lost on the way
// would leave the screen on freed memory).
TEST_F(Interrupciones, TheScreenKeepsItsMachineThroughAFlowAndTheSnapshotAfterIt) {
    Mundo w;
    // Gives the resume something to change, so that a save follows and with it the snapshot that
    // replaces the record.
    w.m1->pausada = true;
    cargar(w);
    std::shared_ptr<Usuario> ana;
    for (const auto& u : listaUsuarios)
        if (u->nombre == "ana") ana = u;
    // The screen has no parent, so the test owns it and destroys it at the end.
    std::unique_ptr<QWidget> w1(nuevaPantallaDetalleMaquina(maquinaPorNombre("M-01"), ana));
    auto* pantalla = qobject_cast<PantallaDetalleMaquina*>(w1.get());
    ASSERT_NE(pantalla, nullptr);
    // A bare address, used for comparison and not followed. Holding a shared pointer here would
    // keep the old record alive and hide the very loss this test looks for.
    const Maquina* antes = maquinaPorNombre("M-01").get();
    auto t = pantalla->_reanudar();
    ASSERT_TRUE(kit::terminar(t));
    // A different address means that the snapshot has put a new record in the list. Rebuilding
    // before this point would still run on the old one and prove nothing.
    ASSERT_TRUE(kit::esperarQue([&] { return maquinaPorNombre("M-01").get() != antes; }));
    kit::girar();
    kit::girar();
    // The rebuild reads the machine through the screen's own reference, now that the list has let
    // go of the old record. The checks below then compare the screen, the list and the document.
    pantalla->reconstruir();
    EXPECT_EQ(pantalla->property("maquina").toString(), "M-01");
    EXPECT_FALSE(maquinaPorNombre("M-01")->pausada);
    EXPECT_FALSE(docDe("maquinas", "M-01").value("pausada").toBool());
}

}  // namespace
