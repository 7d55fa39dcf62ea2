// The order detail's three actions end to end on the in-memory database: starting records and the
// answers of a script → the questions asked (with their texts), the plans applied in order, how the
// action ended, and the documents the server then holds. One table per action; no window.
#include <QRegularExpression>

#include "empresa.h"
#include "plan_texto.h"
#include "production/ordenes/pantalla_detalle_orden.h"
#include "registros.h"

#include <gtest/gtest.h>

namespace {

// Declared ahead because the two types need each other: a Caso holds functions that take a Flujo
// by reference, and Flujo derives from a gtest interface built on Caso. A reference needs no more
// than the name.
class Flujo;

// Answers each question from its script and notes it with its texts; notes every plan applied.
struct Guion : PreguntasOrden {
    // Empty means the dialog was dismissed, while SobranteOrden{0, ""} is a real answer: complete
    // the order with nothing left over. The flow treats them differently, Nada for the first and
    // Hecha for the second.
    std::optional<SobranteOrden> sobranteDado;
    // Like the empty optionals around it, the default stands for a user who backs out. A case
    // without a script therefore plays someone who dismisses whatever is asked.
    bool cancelarDado = false;
    std::optional<QString> maquinaDada, autorizante, vigilanteDado;
    // Runs at the first question, while it is open: another computer's change.
    std::function<void()> mientras;
    // Both lists grow in the order things happen and are compared whole, so an extra, missing or
    // swapped entry fails the case. Notices go into preguntas beside the real questions.
    QStringList preguntas, guardados;

    // Joins the title, the text and the extra part with " | " and leaves out the empty ones. The
    // watcher question carries neither title nor text, so it is noted as just "watcher: luis,
    // vic".
    void anotar(const QString& que, const PasoOrden& p, const QString& mas = {}) {
        QStringList l;
        for (const QString& t : {p.textos.titulo, p.textos.texto, mas})
            if (!t.isEmpty()) l << t;
        preguntas << que + ": " + l.join(" | ");
        // The hook is taken out before it is called, so it runs for the first question and not for
        // later ones. It finishes before the answer is returned, which puts the other computer's
        // change between the question and the flow's next step.
        if (auto f = std::exchange(mientras, nullptr)) f();
    }
    // Notes the plan's lines, then hands it to the base version, which does the real work. Without
    // that call the lists would still match but the checks on the server's documents would find
    // nothing changed.
    void aplicar(const Plan& plan) override {
        guardados << kit::lineas(plan);
        PreguntasOrden::aplicar(plan);
    }
    void avisar(const QString& texto) override { preguntas << "notice: " + texto; }
    // The step is taken by value, so the coroutine owns its copy. None of these answers awaits
    // anything: the only waiting inside a question is what the mientras hook does.
    QCoro::Task<std::optional<SobranteOrden>> sobrante(PasoOrden p) override {
        anotar("complete", p, p.linea + " | " + p.textos.cancelar + " / " + p.textos.confirmar);
        co_return sobranteDado;
    }
    QCoro::Task<bool> cancelar(PasoOrden p) override {
        anotar("cancel", p, p.textos.cancelar + " / " + p.textos.confirmar);
        co_return cancelarDado;
    }
    // Notes every machine offered with its status line, in the order given, so the picker's
    // sorting and wording are tested too. The answer is a machine's name, or empty when the picker
    // is dismissed.
    QCoro::Task<std::optional<QString>> maquina(PasoOrden p) override {
        QStringList opciones;
        for (const auto& m : p.maquinas) opciones << m.nombre + " (" + m.linea + ")";
        anotar("pick", p, opciones.join(", "));
        co_return maquinaDada;
    }
    // A notice with a title, inside the flow's questions; avisar takes a bare sentence. Both are
    // noted as "notice", so what tells them apart in a table is the title before the bar.
    QCoro::Task<> aviso(PasoOrden p) override {
        anotar("notice", p);
        co_return;
    }
    // Adds the order number and the machine already running it, as in "900 on M-02". The name it
    // returns is the one later expected in usoOrdenAutorizadaPor.
    QCoro::Task<std::optional<QString>> autorizacion(PasoOrden p) override {
        anotar("authorise", p, p.numero + " on " + p.maquinaQueLaCorre);
        co_return autorizante;
    }
    // The list noted here shows who may watch: luis and vic, the two operators, and neither ana
    // nor jefe. It comes in name order although vic is stored before luis.
    QCoro::Task<std::optional<QString>> vigilante(PasoOrden p) override {
        anotar("watcher", p, QStringList(p.vigilantes).join(", "));
        co_return vigilanteDado;
    }
};

enum class Accion { Completar, Cancelar, Enviar };

// Cases are filled by position, so a field added in the middle shifts every table below. preparar,
// guion and comprobar may be null, and correr tests each before calling it. comprobar stands last
// with a default so that a case can leave it out.
struct Caso {
    const char* que;
    Accion accion;
    QString orden;  // the identifier of the order the detail shows
    std::function<void(Flujo&)> preparar;
    std::function<void(Guion&, Flujo&)> guion;
    // An empty guardados says more than "no plan was applied": it also makes correr compare the
    // server's collections before and after the action.
    QStringList preguntas, guardados;
    FinAccionOrden fin;
    std::function<void(Flujo&)> comprobar = nullptr;
};
// gtest finds this by argument lookup, so it has to stay in the same namespace as Caso. With it a
// failure shows the case's sentence instead of the raw bytes of the struct.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.que; }

// Serves as the fixture for the parameterised tables and also for the plain TEST_F at the end.
// That test has no parameter, so GetParam may be called from correr but not from SetUp or
// TearDown.
class Flujo : public kit::Empresa, public ::testing::WithParamInterface<Caso> {
public:
    // Owner of the listeners and the object the flows watch through a QPointer, in the place of
    // the window. As a member it outlives the test body and is still there when TearDown stops the
    // listening.
    QObject duenio;
    using kit::Empresa::leer;
    using kit::Empresa::poner;

    // The plant another computer wrote: ana (who acts), jefe (an administrator), two operators;
    // the idle M-01, M-02 running order 900 with mould CD0001 and PC 2405 with luis on it, the idle
    // automatic AUTO-3; moulds AB0001 (rack R1, position 3), CD0001 (on M-02), MT0001 (in
    // maintenance); the materials PC 2405 and Nylon 66.
    void SetUp() override {
        kit::Empresa::SetUp();
        for (auto [n, c, r] : {std::tuple{"ana", "1", "Editor"}, {"jefe", "0042", "Admin"}, {"vic", "1", "Operator"},
                               {"luis", "1", "Operator"}})
            poner("usuarios", n, kit::usuarioDoc(n, c, r));
        poner("maquinas", "M-01", kit::doc(*kit::maquina("M-01")));
        // The busy machine. Besides the order and mould given here it gets a material, a start, an
        // operator and a waiting reason, so that completing order 900 has something to clear in
        // each of those fields.
        auto m2 = kit::maquina("M-02", "900", "CD0001");
        m2->usoMaterial = "PC 2405";
        m2->usoMaterialCodigo = "PC0001";
        m2->usoDesde = "12/08/2026 07:00 AM";
        m2->operadorActual = "luis";
        m2->operadorDesde = "2026-12-08T07:00:00.000";
        m2->esperaMotivo = "Waiting for material";
        poner("maquinas", "M-02", kit::doc(*m2));
        // Stored last but first in the picker's expected list. Being automatic, it is the machine
        // that makes the send action ask for a watcher.
        auto auto3 = kit::maquina("AUTO-3");
        auto3->modoTrabajo = "automatica";
        poner("maquinas", "AUTO-3", kit::doc(*auto3));
        auto k = kit::molde("AB0001", "Cap");
        k->rack = "R1";
        k->posicion = "3";
        poner("moldes", "AB0001", kit::doc(*k));
        // On the machine yet still carrying rack R2. Completing must change the state and clear
        // the machine while this rack stays, which is how the mould finds its way back.
        auto cd = kit::molde("CD0001", "Lid", "On machine", "M-02");
        cd->rack = "R2";
        poner("moldes", "CD0001", kit::doc(*cd));
        poner("moldes", "MT0001", kit::doc(*kit::molde("MT0001", "Box", "Maintenance")));
        // This stock starts at 100 lb and the nylon at 50 lb. The totals in the tables build on
        // that: 100 + 12.5 = 112.5, 50 + 3 = 53 and 50 + 2 = 52.
        poner("materiales", "PC0001", kit::doc(*kit::material("PC0001", "PC", "2405")));
        poner("materiales", "NY0001", kit::doc(*kit::material("NY0001", "Nylon", "66", 50)));
    }
    void TearDown() override {
        // The listeners go first, so none of them is left to react while the base takes the rest
        // down.
        Nube::dejarDeEscuchar(&duenio);
        kit::Empresa::TearDown();
    }

    // An order of Acme for 1000 pieces of AB0001 in PC 2405, as another computer stored it.
    void ponerOrden(const QString& id, const QString& numero, const QString& estado, const QString& maquina = {},
                    const std::function<void(OrdenProduccion&)>& mas = nullptr) {
        // The state and machine come from the arguments and the remaining fields get fixed values.
        // mas runs after all of them, just before storing, so a case can override or clear any
        // field, such as the mould code.
        auto o = kit::orden(id, numero, estado, maquina);
        o->cliente = "Acme";
        o->parteNumero = "P-7";
        o->parteNombre = "Cap 38";
        o->po = "PO-1";
        o->lote = "L-3";
        o->cantidadPiezas = 1000;
        o->moldeCodigo = "AB0001";
        o->materialNombre = "PC 2405";
        o->materialCodigo = "PC0001";
        o->ciclo = "14 s";
        o->cavidades = 4;
        o->disparoGramos = 12.5;
        o->requeridoLb = 27.6;
        if (mas) mas(*o);
        poner("ordenes", id, kit::doc(*o));
    }
    // Another computer changes a document, and this one has heard of it.
    void cambiarFuera(const QString& coleccion, const QString& id, const docstore::Map& d,
                      const std::function<bool()>& oido) {
        // Writes to the store and then waits until oido sees the change in this program's own
        // lists. Without the wait the flow could go on with the old data and the case would not
        // test the second check. An ASSERT in a helper leaves only the helper, not the test.
        poner(coleccion, id, d);
        ASSERT_TRUE(kit::esperarQue(oido));
    }

    void borrarFuera(const QString& coleccion, const QString& id, const std::function<bool()>& oido) {
        // Waits for the removal itself, then for this program to have noticed it, for the same
        // reason as with a changed document.
        auto b = col(coleccion).document(id).remove().wait();
        ASSERT_TRUE(resultadoDe(b).ok());
        ASSERT_TRUE(kit::esperarQue(oido));
    }

    // A missing document reads as an empty map, so its numbers come out as 0 and its flags as
    // false instead of stopping the test.
    docstore::Map docDe(const QString& coleccion, const QString& id) { return leer(coleccion, id).value_or(docstore::Map{}); }
    static QString t(const docstore::Map& d, const char* k) { return Nube::_texto(d.value(QString::fromLatin1(k))); }
    static double n(const docstore::Map& d, const char* k) { return d.value(QString::fromLatin1(k)).toDouble(); }
    // Gives the fields of each document without its identifier. That is enough to compare a
    // collection with an earlier reading of itself.
    QList<docstore::Map> todos(const QString& coleccion) {
        QList<docstore::Map> r;
        for (const auto& d : leer(coleccion)) r << d.data();
        return r;
    }

    void correr() {
        const Caso& c = GetParam();
        // The case's records go in before the load, so the program meets them as existing data.
        // The order is then load, listen, and wait for the first answers, so that a change made
        // during a question arrives separately from the starting records.
        if (c.preparar) c.preparar(*this);
        auto t = Nube::cargarTodo();
        ASSERT_TRUE(kit::terminar(t));
        Nube::escuchar(&duenio, [] {});
        ASSERT_TRUE(kit::esperarQue([] { return Nube::_primerasRecibidas(); }));

        // Looks the order up in the loaded list by its identifier and passes on that same shared
        // object, as the detail would, rather than a copy built by the test.
        std::shared_ptr<OrdenProduccion> orden;
        for (const auto& o : listaOrdenes)
            if (o->id == c.orden) orden = o;
        // Being an ASSERT, it ends correr here, since the flows below would otherwise be handed a
        // null order.
        ASSERT_TRUE(orden) << "no order " << c.orden.toStdString();
        // What the server holds before, to tell that nothing was written.
        QMap<QString, QList<docstore::Map>> antes;
        // The collections these actions could touch. They are read after loading and before the
        // action starts, so whatever differs later comes from the action. Inside this loop the
        // variable hides the fixture's col().
        for (const char* col : {"maquinas", "moldes", "ordenes", "materiales", "movimientos", "eventosOperador"})
            antes[col] = todos(col);

        // Shared, because the flow takes its own hold on the script and uses it across its waits.
        auto g = std::make_shared<Guion>();
        if (c.guion) c.guion(*g, *this);
        // Has to be read before the action runs: the first question empties the hook, and
        // afterwards it would look as if no other computer had been involved.
        const bool otroEscribe = bool(g->mientras);
        // Picks the flow by the case's action. Completing and sending also take the name of who
        // acts, "ana", which is then expected in completadaPor, cargadaPor and hechoPor;
        // cancelling takes no name.
        QCoro::Task<FinAccionOrden> tarea = c.accion == Accion::Completar
                                                ? completarOrdenFlujo(QPointer<QObject>(&duenio), orden, "ana", g)
                                            : c.accion == Accion::Cancelar ? cancelarOrdenFlujo(QPointer<QObject>(&duenio), orden, g)
                                                                           : enviarOrdenFlujo(QPointer<QObject>(&duenio), orden, "ana", g);
        const FinAccionOrden fin = kit::resultado(tarea);
        kit::girar();
        // EXPECT rather than ASSERT, so one run reports differences in questions, plans and ending
        // together, and the case's own checks still follow.
        EXPECT_EQ(g->preguntas, c.preguntas);
        EXPECT_EQ(g->guardados, c.guardados);
        // Compared as numbers because a scoped enum has no printed form of its own for the failure
        // message.
        EXPECT_EQ(int(fin), int(c.fin));
        // Nothing written: the server holds what it held (unless the other computer wrote).
        if (c.guardados.isEmpty() && !otroEscribe) {
            // Compares each collection in full, so even one altered field shows. Cases where the
            // other computer wrote are left out because their collections differ rightly; they
            // check the important documents by hand.
            for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
                EXPECT_EQ(todos(it.key()), it.value()) << it.key().toStdString();
            }
        }
        if (c.comprobar) c.comprobar(*this);
    }
};

// Added to the 100 lb of PC0001 this gives the 112.5 lb expected below, and B-4 becomes the
// material's location.
const SobranteOrden kDoce{12.5, "B-4"};
// Now on the scripted clock (it moves on while the store answers).
const QString kHoy = "2026-12-09T00:00:00.";
// The picker, in list order, with each machine's status line.
const QString kPicker =
    "pick: Send to machine | AUTO-3 (Available), M-01 (Available), M-02 (In use · Order #900 · Mold CD0001 · PC 2405)";

// --- Complete order.

class Completar : public Flujo {};
// Each action has its own empty class because gtest ties a table to a suite by name. One shared
// class would put the cases of all three actions into the same suite.
TEST_P(Completar, Table) { correr(); }

// The title shows the machine's registered name. The first case stores "m-02" in the order and
// still expects "M-02" here, so the lookup ignores case.
const QString kCompletarM02 = "complete: Complete order - M-02 | Order #900 - Acme | Cancel / Complete order";

INSTANTIATE_TEST_SUITE_P(
    Ordenes, Completar,
    ::testing::Values(
        Caso{"the machine runs it: 12.5 lb back to B-4, the mould to its rack, the machine freed, the order last",
             Accion::Completar, "ORD-9", [](Flujo& f) { f.ponerOrden("ORD-9", "900", "Running", "m-02", [](auto& o) {
                 o.materialCodigo = "NY0001";  // the machine's material wins
                 // Differs from CD0001, which is mounted on M-02. Only CD0001 may go back to its
                 // rack and appear in the movement, which shows that the mould is taken from the
                 // machine and not from the order.
                 o.moldeCodigo = "AB0001";
             }); },
             [](Guion& g, Flujo&) { g.sobranteDado = kDoce; },
             {kCompletarM02},
             {"material PC0001 = 112.5 lb", "+movimiento IN 12.5", "guardar stock PC0001 +12.5 con su movimiento", "guardar material PC0001",
              "molde CD0001 = In rack en ", "guardar molde CD0001", "+evento fin M-02", "guardar evento fin de luis en M-02",
              "maquina M-02 molde=", "guardar maquina M-02", "orden ORD-9 = Completed", "guardar orden ORD-9"},
             FinAccionOrden::Hecha,
             [](Flujo& f) {
                 const auto mat = f.docDe("materiales", "PC0001");
                 EXPECT_EQ(Flujo::n(mat, "cantidad"), 112.5);
                 EXPECT_EQ(Flujo::t(mat, "ubicacion"), "B-4");
                 const auto movs = f.todos("movimientos");
                 ASSERT_EQ(movs.size(), 1);
                 EXPECT_EQ(Flujo::t(movs[0], "tipo"), "IN");
                 EXPECT_EQ(Flujo::n(movs[0], "cantidad"), 12.5);
                 EXPECT_EQ(Flujo::t(movs[0], "nota"), "Leftover returned - order completed. Location: B-4");
                 EXPECT_EQ(Flujo::t(movs[0], "maquina"), "M-02");
                 EXPECT_EQ(Flujo::t(movs[0], "orden"), "900");
                 EXPECT_EQ(Flujo::t(movs[0], "moldeCodigo"), "CD0001");  // the machine's mould
                 EXPECT_EQ(Flujo::t(movs[0], "usuario"), "ana");
                 // The program's own list must hold the movement too, at the front, not just the
                 // server.
                 EXPECT_EQ(movimientos.first()->codigo, "PC0001");
                 const auto k = f.docDe("moldes", "CD0001");
                 EXPECT_EQ(Flujo::t(k, "estado"), "In rack");
                 EXPECT_TRUE(Flujo::t(k, "maquina").isEmpty());
                 EXPECT_EQ(Flujo::t(k, "rack"), "R2");
                 const auto m = f.docDe("maquinas", "M-02");
                 EXPECT_FALSE(m.value("enUso").toBool());
                 // All the text fields of the finished run must be empty, including the operator
                 // and the waiting reason; one left behind would show up on the next run.
                 for (const char* campo : {"usoOrden", "usoMoldeCodigo", "usoMaterial", "usoDesde", "operadorActual",
                                           "esperaMotivo"})
                     EXPECT_TRUE(Flujo::t(m, campo).isEmpty()) << campo;
                 const auto o = f.docDe("ordenes", "ORD-9");
                 EXPECT_EQ(Flujo::t(o, "estado"), "Completed");
                 EXPECT_EQ(Flujo::t(o, "completadaPor"), "ana");
                 EXPECT_TRUE(Flujo::t(o, "completadaEn").startsWith(kHoy));
                 EXPECT_TRUE(Flujo::t(o, "completadaMotivo").isEmpty());
                 const auto ev = f.todos("eventosOperador");
                 ASSERT_EQ(ev.size(), 1);
                 // The event belongs to luis, who was on the machine, while ana, who completed the
                 // order, is noted as the one who did it.
                 EXPECT_EQ(Flujo::t(ev[0], "operador"), "luis");
                 EXPECT_EQ(Flujo::t(ev[0], "hechoPor"), "ana");
             }},
        Caso{"no leftover needs no location and records no movement", Accion::Completar, "ORD-9",
             [](Flujo& f) { f.ponerOrden("ORD-9", "900", "Running", "M-02"); },
             [](Guion& g, Flujo&) { g.sobranteDado = SobranteOrden{0, ""}; },
             {kCompletarM02},
             {"molde CD0001 = In rack en ", "guardar molde CD0001", "+evento fin M-02", "guardar evento fin de luis en M-02",
              "maquina M-02 molde=", "guardar maquina M-02", "orden ORD-9 = Completed", "guardar orden ORD-9"},
             FinAccionOrden::Hecha, [](Flujo& f) { EXPECT_TRUE(f.todos("movimientos").isEmpty()); }},
        Caso{"the machine runs another order: untouched, the leftover by the order's material code", Accion::Completar,
             "ORD-8", [](Flujo& f) { f.ponerOrden("ORD-8", "901", "Running", "M-02", [](auto& o) { o.materialCodigo = "NY0001"; }); },
             [](Guion& g, Flujo&) { g.sobranteDado = SobranteOrden{3, "C-1"}; },
             {"complete: Complete order - M-02 | Order #901 - Acme | Cancel / Complete order"},
             {"material NY0001 = 53 lb", "+movimiento IN 3", "guardar stock NY0001 +3 con su movimiento", "guardar material NY0001",
              "orden ORD-8 = Completed", "guardar orden ORD-8"},
             FinAccionOrden::Hecha,
             [](Flujo& f) {
                 // M-02 runs order 900 and this one is 901, though it names the same machine. The
                 // machine, its operator and its mould must therefore stay as they are; only the
                 // stock and the order change.
                 const auto m = f.docDe("maquinas", "M-02");
                 EXPECT_TRUE(m.value("enUso").toBool());
                 EXPECT_EQ(Flujo::t(m, "operadorActual"), "luis");
                 EXPECT_EQ(Flujo::t(f.docDe("moldes", "CD0001"), "estado"), "On machine");
                 // value(0) gives an empty map when there is no movement, so the checks below fail
                 // plainly instead of reading past the end.
                 const auto mov = f.todos("movimientos").value(0);
                 EXPECT_EQ(Flujo::t(mov, "moldeCodigo"), "AB0001");  // the order's mould
                 // The machine is left alone but still registered, so the movement carries its
                 // model.
                 EXPECT_EQ(Flujo::t(mov, "maquinaModelo"), "X200");
             }},
        Caso{"a machine not registered: the leftover by the order's material name, the movement names the order's machine",
             Accion::Completar, "ORD-7", [](Flujo& f) { f.ponerOrden("ORD-7", "777", "Running", "M-77", [](auto& o) {
                 // With no code to go by, the material has to be found by its name. The catalogue
                 // stores "Nylon" and "66" as separate fields, and "Nylon 66" must match the two
                 // joined.
                 o.materialCodigo.clear();
                 o.materialNombre = "Nylon 66";
             }); },
             [](Guion& g, Flujo&) { g.sobranteDado = SobranteOrden{2, "C-2"}; },
             {"complete: Complete order | Order #777 - Acme | Cancel / Complete order"},
             {"material NY0001 = 52 lb", "+movimiento IN 2", "guardar stock NY0001 +2 con su movimiento", "guardar material NY0001",
              "orden ORD-7 = Completed", "guardar orden ORD-7"},
             FinAccionOrden::Hecha,
             [](Flujo& f) {
                 const auto mov = f.todos("movimientos").value(0);
                 EXPECT_EQ(Flujo::t(mov, "maquina"), "M-77");
                 // With no registered machine to read from, name and identifier both fall back to
                 // the text in the order, and the model and capacity stay empty and 0.
                 EXPECT_EQ(Flujo::t(mov, "maquinaId"), "M-77");
                 EXPECT_TRUE(Flujo::t(mov, "maquinaModelo").isEmpty());
                 EXPECT_EQ(Flujo::n(mov, "maquinaCapacidad"), 0);
             }},
        Caso{"a leftover whose material is not in the catalogue is dropped", Accion::Completar, "ORD-7",
             [](Flujo& f) { f.ponerOrden("ORD-7", "777", "Running", "", [](auto& o) {
                 // Neither the code nor the name matches a stored material, so there is no stock
                 // to add to. The order is completed all the same and no movement is written.
                 o.materialCodigo = "ZZ0001";
                 o.materialNombre = "Mystery";
             }); },
             [](Guion& g, Flujo&) { g.sobranteDado = kDoce; },
             {"complete: Complete order | Order #777 - Acme | Cancel / Complete order"},
             {"orden ORD-7 = Completed", "guardar orden ORD-7"}, FinAccionOrden::Hecha,
             [](Flujo& f) { EXPECT_TRUE(f.todos("movimientos").isEmpty()); }},
        Caso{"cancelled: nothing changes", Accion::Completar, "ORD-9",
             [](Flujo& f) { f.ponerOrden("ORD-9", "900", "Running", "M-02"); }, nullptr, {kCompletarM02}, {},
             FinAccionOrden::Nada},
        Caso{"completed on another computer while the dialog was open: nothing written, never reopened",
             Accion::Completar, "ORD-9", [](Flujo& f) { f.ponerOrden("ORD-9", "900", "Running", "M-02"); },
             [](Guion& g, Flujo& f) {
                 // The user does confirm, with a leftover, so the refusal can only come from
                 // looking at the order's state again after the dialog closes.
                 g.sobranteDado = kDoce;
                 g.mientras = [&f] {
                     auto o = kit::orden("ORD-9", "900", "Completed", "M-02");
                     // A different name from "ana", so the final check can tell whose completion
                     // the server kept.
                     o->completadaPor = "luis";
                     f.cambiarFuera("ordenes", "ORD-9", kit::doc(*o),
                                    [] { return listaOrdenes.first()->estado == "Completed"; });
                 };
             },
             {kCompletarM02}, {}, FinAccionOrden::NoPermitida,
             [](Flujo& f) {
                 EXPECT_EQ(Flujo::t(f.docDe("ordenes", "ORD-9"), "completadaPor"), "luis");
                 // The starting stock, with the 12.5 lb not added. It is checked here because the
                 // general before-and-after comparison is skipped when another computer writes.
                 EXPECT_EQ(Flujo::n(f.docDe("materiales", "PC0001"), "cantidad"), 100);
                 EXPECT_TRUE(f.docDe("maquinas", "M-02").value("enUso").toBool());
             }},
        Caso{"an order no longer running is not offered the dialog", Accion::Completar, "ORD-9",
             [](Flujo& f) { f.ponerOrden("ORD-9", "900", "Canceled", "M-02"); }, nullptr, {}, {},
             FinAccionOrden::NoPermitida}));

// --- Cancel order.

class Cancelar : public Flujo {};
TEST_P(Cancelar, Table) { correr(); }

// The same words whether or not the order names a machine: the first case has M-01 in it and the
// others have none.
const QString kCancelar =
    "cancel: Cancel order | Cancel order #500 (Acme)? It stays in the history as Canceled. | Keep order / Cancel order";

INSTANTIATE_TEST_SUITE_P(
    Ordenes, Cancelar,
    ::testing::Values(
        Caso{"a pending order: only its state", Accion::Cancelar, "ORD-5",
             [](Flujo& f) { f.ponerOrden("ORD-5", "500", "Pending", "M-01"); },
             [](Guion& g, Flujo&) { g.cancelarDado = true; }, {kCancelar},
             {"orden ORD-5 = Canceled", "guardar orden ORD-5"}, FinAccionOrden::Hecha,
             [](Flujo& f) {
                 const auto o = f.docDe("ordenes", "ORD-5");
                 EXPECT_EQ(Flujo::t(o, "estado"), "Canceled");
                 // Cancelling keeps the machine the order was planned for and fills no completion
                 // field. M-01 was idle and stays so, since a pending order has not started
                 // anything.
                 EXPECT_EQ(Flujo::t(o, "maquina"), "M-01");
                 EXPECT_TRUE(Flujo::t(o, "completadaPor").isEmpty());
                 EXPECT_FALSE(f.docDe("maquinas", "M-01").value("enUso").toBool());
             }},
        Caso{"\"Keep order\" changes nothing", Accion::Cancelar, "ORD-5",
             [](Flujo& f) { f.ponerOrden("ORD-5", "500", "Pending"); }, nullptr, {kCancelar}, {}, FinAccionOrden::Nada},
        Caso{"sent to a machine elsewhere while asking: not cancelled", Accion::Cancelar, "ORD-5",
             [](Flujo& f) { f.ponerOrden("ORD-5", "500", "Pending"); },
             [](Guion& g, Flujo& f) {
                 // Confirmed by the user, but by then the order is Running. Cancelling it would
                 // leave M-01 with a run whose order is closed, so the flow ends with NoPermitida.
                 g.cancelarDado = true;
                 g.mientras = [&f] {
                     f.cambiarFuera("ordenes", "ORD-5", kit::doc(*kit::orden("ORD-5", "500", "Running", "M-01")),
                                    [] { return listaOrdenes.first()->estado == "Running"; });
                 };
             },
             {kCancelar}, {}, FinAccionOrden::NoPermitida,
             [](Flujo& f) { EXPECT_EQ(Flujo::t(f.docDe("ordenes", "ORD-5"), "estado"), "Running"); }},
        Caso{"deleted elsewhere while asking: the user is told", Accion::Cancelar, "ORD-5",
             [](Flujo& f) { f.ponerOrden("ORD-5", "500", "Pending"); },
             [](Guion& g, Flujo& f) {
                 g.cancelarDado = true;
                 g.mientras = [&f] {
                     // Once the order has left the list there is nothing to cancel. The ending is
                     // Nada with a notice, not NoPermitida, which is for an order that exists in
                     // the wrong state.
                     f.borrarFuera("ordenes", "ORD-5", [] { return listaOrdenes.isEmpty(); });
                 };
             },
             {kCancelar, "notice: That order is no longer in the list: nothing was changed."}, {}, FinAccionOrden::Nada,
             [](Flujo& f) { EXPECT_TRUE(f.todos("ordenes").isEmpty()); }}));

// --- Send to machine.

class Enviar : public Flujo {};
TEST_P(Enviar, Table) { correr(); }

// In every successful case the order's lines come last, after the mould and the machine have been
// saved. The order is therefore not marked Running before the run it describes has been stored.
INSTANTIATE_TEST_SUITE_P(
    Ordenes, Enviar,
    ::testing::Values(
        Caso{"to the machine it names: the run from the order, the mould mounted, the order running", Accion::Enviar,
             "ORD-5", [](Flujo& f) { f.ponerOrden("ORD-5", "500", "Pending", " m-01 ", [](auto& o) {
                 // Traces of an earlier release from a machine. Sending the order again must keep
                 // them, as the last checks of this case confirm.
                 o.liberadaMotivo = "Order change";
                 o.liberadaPor = "jefe";
             }); },
             nullptr, {},
             {"maquina M-01 molde=AB0001", "molde AB0001 = On machine en M-01", "guardar molde AB0001",
              "guardar maquina M-01", "orden ORD-5 = Running", "guardar orden ORD-5"},
             FinAccionOrden::Hecha,
             [](Flujo& f) {
                 // The order named " m-01 ", with spaces and in lower case. The machine is found
                 // anyway, and the order is stored with the registered spelling, "M-01".
                 const auto m = f.docDe("maquinas", "M-01");
                 EXPECT_TRUE(m.value("enUso").toBool());
                 EXPECT_FALSE(m.value("usoManual").toBool());
                 EXPECT_FALSE(m.value("usoOrdenCompartida").toBool());
                 // The run's fields as the order fills them: the shot weight 12.5 becomes the text
                 // "12.5 g", and the start is midnight on the scripted clock. The last three stay
                 // empty; there is no operator because only the automatic machine asked for a
                 // watcher.
                 const QList<std::pair<const char*, QString>> campos = {
                     {"usoOrden", "500"},        {"usoMoldeCodigo", "AB0001"},      {"usoMaterial", "PC 2405"},
                     {"usoMaterialCodigo", "PC0001"}, {"usoParteNumero", "P-7"}, {"usoParteNombre", "Cap 38"},
                     {"usoCliente", "Acme"},     {"usoPO", "PO-1"},                 {"usoLote", "L-3"},
                     {"usoCiclo", "14 s"},       {"usoDisparo", "12.5 g"},          {"usoDesde", "2026-12-09 12:00 AM"},
                     {"usoNota", ""},            {"usoWorkCenter", ""},             {"operadorActual", ""}};
                 for (const auto& [campo, valor] : campos) EXPECT_EQ(Flujo::t(m, campo), valor) << campo;
                 EXPECT_EQ(Flujo::n(m, "usoPiezas"), 1000);
                 EXPECT_EQ(Flujo::n(m, "usoCavidades"), 4);
                 EXPECT_EQ(Flujo::n(m, "usoRequerido"), 27.6);
                 const auto k = f.docDe("moldes", "AB0001");
                 EXPECT_EQ(Flujo::t(k, "estado"), "On machine");
                 EXPECT_EQ(Flujo::t(k, "maquina"), "M-01");
                 // The mould came from rack R1, position 3. Mounting clears both, since it no
                 // longer occupies that place.
                 EXPECT_TRUE(Flujo::t(k, "rack").isEmpty() && Flujo::t(k, "posicion").isEmpty());
                 const auto o = f.docDe("ordenes", "ORD-5");
                 EXPECT_EQ(Flujo::t(o, "estado"), "Running");
                 EXPECT_EQ(Flujo::t(o, "maquina"), "M-01");
                 EXPECT_EQ(Flujo::t(o, "cargadaPor"), "ana");
                 EXPECT_TRUE(Flujo::t(o, "cargadaEn").startsWith(kHoy));
                 EXPECT_EQ(Flujo::t(o, "liberadaMotivo"), "Order change");
                 EXPECT_EQ(Flujo::t(o, "liberadaPor"), "jefe");
             }},
        Caso{"naming no machine: the picker with every machine's line; a mould in maintenance mounted without a question",
             Accion::Enviar, "ORD-5", [](Flujo& f) { f.ponerOrden("ORD-5", "500", "Pending", "", [](auto& o) {
                 // Lower case on purpose. The run keeps the code as the order wrote it, "mt0001",
                 // while the mould saved is the registered MT0001.
                 o.moldeCodigo = "mt0001";
                 o.disparoGramos = 0;
             }); },
             [](Guion& g, Flujo&) { g.maquinaDada = "M-01"; },
             {kPicker},
             {"maquina M-01 molde=mt0001", "molde MT0001 = On machine en M-01", "guardar molde MT0001",
              "guardar maquina M-01", "orden ORD-5 = Running", "guardar orden ORD-5"},
             FinAccionOrden::Hecha,
             [](Flujo& f) {
                 // A shot weight of 0 counts as unknown and leaves the field empty, rather than
                 // writing "0 g".
                 EXPECT_TRUE(Flujo::t(f.docDe("maquinas", "M-01"), "usoDisparo").isEmpty());
                 EXPECT_EQ(Flujo::t(f.docDe("ordenes", "ORD-5"), "maquina"), "M-01");
             }},
        Caso{"the picker cancelled", Accion::Enviar, "ORD-5", [](Flujo& f) { f.ponerOrden("ORD-5", "500", "Pending"); },
             nullptr,
             {kPicker},
             {}, FinAccionOrden::Nada},
        Caso{"a machine not in the register", Accion::Enviar, "ORD-5",
             [](Flujo& f) { f.ponerOrden("ORD-5", "500", "Pending", "M-07"); }, nullptr,
             {"notice: Machine not found | Machine M-07 is not in the Machines register."}, {}, FinAccionOrden::Nada},
        Caso{"a machine in use", Accion::Enviar, "ORD-5", [](Flujo& f) { f.ponerOrden("ORD-5", "500", "Pending", "M-02"); },
             nullptr,
             {"notice: Machine in use | M-02 is already in use (In use · Order #900 · Mold CD0001 · PC 2405). Release it or complete its order first."},
             {}, FinAccionOrden::Nada},
        Caso{"the mould on another machine", Accion::Enviar, "ORD-5", [](Flujo& f) { f.ponerOrden("ORD-5", "500", "Pending", "M-01", [](auto& o) {
                 // This mould is on M-02 while the chosen M-01 is idle, so the mould alone is what
                 // stops the sending.
                 o.moldeCodigo = "CD0001";
             }); },
             nullptr,
             {"notice: Mold on another machine | Mold CD0001 is On machine on M-02. It has to be released there first."},
             {}, FinAccionOrden::Nada},
        Caso{"the number runs on another machine: authorised, the run shared, the order names that machine", Accion::Enviar,
             "ORD-9", [](Flujo& f) { f.ponerOrden("ORD-9", "900", "Pending", "", [](auto& o) { o.moldeCodigo.clear(); }); },
             [](Guion& g, Flujo&) {
                 // Two questions, two answers: first the idle machine, then the person who
                 // authorises. The order has no mould, which keeps the mould check from stopping
                 // the case earlier.
                 g.maquinaDada = "M-01";
                 g.autorizante = "jefe";
             },
             {kPicker,
              "authorise: Order already running | Order #900 is already running on M-02. Only a supervisor or "
              "administrator can authorize running it on two machines at the same time. | 900 on M-02"},
             {"maquina M-01 molde=", "guardar maquina M-01", "orden ORD-9 = Running", "guardar orden ORD-9"},
             FinAccionOrden::Hecha,
             [](Flujo& f) {
                 const auto m = f.docDe("maquinas", "M-01");
                 EXPECT_TRUE(m.value("usoOrdenCompartida").toBool());
                 EXPECT_EQ(Flujo::t(m, "usoOrdenAutorizadaPor"), "jefe");
                 EXPECT_TRUE(Flujo::t(m, "usoOrdenAutorizadaEn").startsWith(kHoy));
                 // The new run is on M-01, but the order names M-02, where its number was already
                 // running. The shared run is recorded on M-01 alone.
                 EXPECT_EQ(Flujo::t(f.docDe("ordenes", "ORD-9"), "maquina"), "M-02");
                 EXPECT_TRUE(f.docDe("maquinas", "M-02").value("enUso").toBool());
             }},
        Caso{"the shared run not authorised", Accion::Enviar, "ORD-9",
             [](Flujo& f) { f.ponerOrden("ORD-9", "900", "Pending", "M-01"); }, nullptr,
             {"authorise: Order already running | Order #900 is already running on M-02. Only a supervisor or "
              "administrator can authorize running it on two machines at the same time. | 900 on M-02"},
             {}, FinAccionOrden::Nada},
        Caso{"an automatic machine: the watcher its operator, with their registration", Accion::Enviar, "ORD-5",
             [](Flujo& f) { f.ponerOrden("ORD-5", "500", "Pending", "AUTO-3"); },
             [](Guion& g, Flujo&) { g.vigilanteDado = "vic"; },
             {"watcher: luis, vic"},
             {"maquina AUTO-3 molde=AB0001", "molde AB0001 = On machine en AUTO-3", "guardar molde AB0001",
              "guardar maquina AUTO-3", "+evento registro AUTO-3", "guardar evento registro de vic en AUTO-3",
              "orden ORD-5 = Running", "guardar orden ORD-5"},
             FinAccionOrden::Hecha,
             [](Flujo& f) {
                 const auto m = f.docDe("maquinas", "AUTO-3");
                 // The chosen watcher becomes the machine's operator from the moment of sending,
                 // and the event below records the registration with ana as the one who did it.
                 EXPECT_EQ(Flujo::t(m, "operadorActual"), "vic");
                 EXPECT_TRUE(Flujo::t(m, "operadorDesde").startsWith(kHoy));
                 const auto ev = f.todos("eventosOperador");
                 ASSERT_EQ(ev.size(), 1);
                 EXPECT_EQ(Flujo::t(ev[0], "evento"), "registro");
                 EXPECT_EQ(Flujo::t(ev[0], "hechoPor"), "ana");
             }},
        Caso{"the watcher choice cancelled", Accion::Enviar, "ORD-5",
             [](Flujo& f) { f.ponerOrden("ORD-5", "500", "Pending", "AUTO-3"); }, nullptr,
             {"watcher: luis, vic"}, {},
             FinAccionOrden::Nada},
        Caso{"the mould mounted on the machine elsewhere while picking: checked again after the wait", Accion::Enviar,
             "ORD-5", [](Flujo& f) { f.ponerOrden("ORD-5", "500", "Pending"); },
             [](Guion& g, Flujo& f) {
                 // When the picker opens, the mould is free; it is mounted on AUTO-3 before the
                 // answer M-01 returns. Only a check made after the wait can give the notice
                 // expected here.
                 g.maquinaDada = "M-01";
                 g.mientras = [&f] {
                     // Waits for the mould as the program itself sees it, because that is what the
                     // flow consults next.
                     f.cambiarFuera("moldes", "AB0001", kit::doc(*kit::molde("AB0001", "Cap", "On machine", "AUTO-3")),
                                    [] { return moldePorCodigo("AB0001")->maquina == "AUTO-3"; });
                 };
             },
             {kPicker,
              "notice: Mold on another machine | Mold AB0001 is On machine on AUTO-3. It has to be released there first."},
             {}, FinAccionOrden::Nada,
             [](Flujo& f) { EXPECT_FALSE(f.docDe("maquinas", "M-01").value("enUso").toBool()); }}));

// Not connected: no action writes, and the order stays as it was.
TEST_F(Flujo, NotConnectedNothingIsWritten) {
    ponerOrden("ORD-5", "500", "Pending", "M-01");
    auto t = Nube::cargarTodo();
    ASSERT_TRUE(kit::terminar(t));
    // Switched off after loading, so the order and the machine are known and only the connection
    // is missing.
    Nube::enLinea = false;
    auto g = std::make_shared<Guion>();
    // The script would say yes to cancelling, so Nada cannot be put down to the user's answer.
    g->cancelarDado = true;
    auto tarea = cancelarOrdenFlujo(QPointer<QObject>(&duenio), listaOrdenes.first(), g);
    EXPECT_EQ(kit::resultado(tarea), FinAccionOrden::Nada);
    auto envio = enviarOrdenFlujo(QPointer<QObject>(&duenio), listaOrdenes.first(), "ana", g);
    EXPECT_EQ(kit::resultado(envio), FinAccionOrden::Nada);
    EXPECT_TRUE(g->guardados.isEmpty());
    // Looks at the program's own objects rather than the server: without a connection the actions
    // must not change even the copies in memory.
    EXPECT_EQ(listaOrdenes.first()->estado, "Pending");
    EXPECT_FALSE(maquinaPorNombre("M-01")->enUso);
}

}  // namespace
