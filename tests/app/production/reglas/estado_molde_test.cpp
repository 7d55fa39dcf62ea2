// A mould's state changed by hand: the state menu's options, then, from a mould, a new state and
// the answers given → the questions asked with their texts, and the plan (or nothing).
#include "plan_texto.h"
#include "listas_limpias.h"
#include "production/reglas/estado_molde.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<Molde> molde(const QString& estado, const QString& maquina) {
    auto k = std::make_shared<Molde>("AB0001", "Cap", "17", estado, "ana");
    // Rack and position are filled in even for a mould on a machine, so that a test can tell
    // whether a change of state has touched them.
    k->maquina = maquina;
    k->rack = "R1";
    k->posicion = "3";
    return k;
}

// The machines keep the order given. The tests pass M-02 before M-01 to show that the question
// does not sort them.
ListaMaquinas maquinas(std::initializer_list<const char*> nombres) {
    ListaMaquinas l;
    for (const char* n : nombres) l << std::make_shared<Maquina>(n, "", "", 0, 0, "", "");
    return l;
}

// The questions the step asks while the answers are given in turn, then the plan's lines.
struct Recorrido {
    // A way that ends early adds a last entry: "nothing", "stop" or the notice. One that reaches
    // the plan adds none, so an empty list means that no question was needed.
    QStringList preguntas;
    QStringList plan;
};
// Plays the user: it asks for the step, answers its question from the arguments and asks again
// until the step is no longer a question. An argument without a value means that the user closed
// the dialog, which is passed on as detenida.
Recorrido recorrer(const std::shared_ptr<Molde>& k, const QString& nuevo, const ListaMaquinas& lista,
                   std::optional<bool> moverARack, std::optional<QString> maquina) {
    Recorrido out;
    RespuestasEstadoMolde r;
    // The limit keeps a step that repeats its question from hanging the test. The repeated texts
    // would then show up in the comparison.
    for (int vuelta = 0; vuelta < 5; ++vuelta) {
        const PasoEstadoMolde p = pasoEstadoMolde(*k, nuevo, lista, r);
        if (p.tipo == PasoEstadoMolde::Tipo::SinCambio) {
            out.preguntas << "nothing";
            break;
        }
        if (p.tipo == PasoEstadoMolde::Tipo::Detenida) {
            out.preguntas << "stop";
            break;
        }
        if (p.tipo == PasoEstadoMolde::Tipo::Aviso) {
            out.preguntas << "notice: " + p.textos.texto;
            break;
        }
        if (p.tipo == PasoEstadoMolde::Tipo::Lista) break;
        if (p.pregunta == PreguntaEstadoMolde::MoverARack) {
            out.preguntas << p.textos.titulo + " | " + p.textos.texto + " | " + p.textos.cancelar + " / " + p.textos.confirmar;
            // False is handed over as a real answer, not as a closed dialog. It is left to the
            // step to treat it as a refusal, and the table checks that both end in "stop".
            if (moverARack) r.moverARack = moverARack;
            else r.detenida = true;
        } else {
            out.preguntas << p.textos.titulo + " | " + QStringList(p.maquinas).join(", ");
            if (maquina) r.maquina = maquina;
            else r.detenida = true;
        }
    }
    // The plan is asked for even after a stop, a notice or no change, because in those cases it
    // must come out empty.
    out.plan = kit::lineas(aplicarEstadoMolde(k, nuevo, lista, r));
    return out;
}

class EstadoMoldeReglas : public kit::ListasLimpias {};

TEST_F(EstadoMoldeReglas, TheMenusOptions) {
    const auto k = molde("On machine", "M-01");
    EXPECT_EQ(tituloMenuEstadoMolde(*k), "Status of AB0001");
    QStringList l;
    // The suffix is added to the state's own text, so the menu can mark the current state while
    // the option still carries the plain value.
    for (const auto& o : opcionesEstadoMolde(*k)) l << o.estado + o.sufijo;
    EXPECT_EQ(l, QStringList({"In rack", "On machine  (current)", "Maintenance"}));
}

TEST_F(EstadoMoldeReglas, EachChangeAsksWhatItMustAndPlansTheRest) {
    // Title, text and both buttons are joined into one line, in the way recorrer writes them, so
    // that a single comparison covers the whole dialog.
    const QString aRack = "Move mold to rack | Mold AB0001 is mounted on M-01. Moving it to \"In rack\" will unmount it "
                          "from that machine. Continue? | Cancel / Move to rack";
    const QString cual = "Mount on which machine? | M-02, M-01";
    const auto dos = maquinas({"M-02", "M-01"});
    const struct {
        const char* que;
        QString estado, maquina, nuevo;
        ListaMaquinas lista;
        // Left empty, these mean that no answer was given, which differs from false. The rows show
        // that the named machine decides whether the rack question comes: a mould in maintenance
        // that names M-01 is asked about, and one that names none goes straight to the plan.
        std::optional<bool> moverARack;
        std::optional<QString> elegida;
        QStringList preguntas, plan;
    } tabla[] = {
        {"the state it has", "On machine", "M-01", "On machine", dos, {}, {}, {"nothing"}, {}},
        {"to its rack, confirmed", "On machine", "M-01", "In rack", dos, true, {}, {aRack},
         {"molde AB0001 = In rack en ", "guardar molde AB0001"}},
        {"to its rack, cancelled", "On machine", "M-01", "In rack", dos, std::nullopt, {}, {aRack, "stop"}, {}},
        {"to its rack, another answer", "On machine", "M-01", "In rack", dos, false, {}, {aRack, "stop"}, {}},
        {"from maintenance with a machine named: the question too", "Maintenance", "M-01", "In rack", dos, true, {}, {aRack},
         {"molde AB0001 = In rack en ", "guardar molde AB0001"}},
        {"to its rack with no machine named", "Maintenance", "", "In rack", dos, {}, {}, {},
         {"molde AB0001 = In rack en ", "guardar molde AB0001"}},
        {"mounted: on the chosen machine, though another holds it", "In rack", "", "On machine", dos, {}, QString("M-01"), {cual},
         {"molde AB0001 = On machine en M-01", "guardar molde AB0001"}},
        {"mounted: no machine chosen", "In rack", "", "On machine", dos, {}, std::nullopt, {cual, "stop"}, {}},
        {"mounted with no machines", "In rack", "", "On machine", {}, {}, {},
         {"notice: There are no machines registered yet"}, {}},
        {"into maintenance: it keeps its machine", "On machine", "M-01", "Maintenance", dos, {}, {}, {},
         {"molde AB0001 = Maintenance en M-01", "guardar molde AB0001"}},
        {"from an unknown state", "Lost", "", "Maintenance", dos, {}, {}, {},
         {"molde AB0001 = Maintenance en ", "guardar molde AB0001"}},
    };
    for (const auto& t : tabla) {
        // A new mould for each row keeps the rows independent of each other.
        const auto k = molde(t.estado, t.maquina);
        const Recorrido r = recorrer(k, t.nuevo, t.lista, t.moverARack, t.elegida);
        EXPECT_EQ(r.preguntas, t.preguntas) << t.que;
        EXPECT_EQ(r.plan, t.plan) << t.que;
    }
}

TEST_F(EstadoMoldeReglas, AppliedOnlyTheStateAndTheMachineChange) {
    const auto k = molde("On machine", "M-01");
    auto m = maquinas({"M-01"});
    // The machine names the mould as well, so the test can see whether unmounting reaches across
    // to the machine's own record.
    m[0]->usoMoldeCodigo = "AB0001";
    RespuestasEstadoMolde r;
    r.moverARack = true;
    // Here the plan is carried out and not just read as text, so the checks that follow look at
    // the mould object itself.
    aplicarPlan(aplicarEstadoMolde(k, "In rack", m, r));
    EXPECT_EQ(k->estado, "In rack");
    EXPECT_TRUE(k->maquina.isEmpty());
    EXPECT_EQ(k->rack, "R1");
    EXPECT_EQ(k->posicion, "3");
    EXPECT_EQ(m[0]->usoMoldeCodigo, "AB0001");  // the machine keeps naming it
    EXPECT_EQ(avisoEstadoMolde(*k, "In rack"), "Status of AB0001 is now In rack");
    idiomaActual = "es";
    // An empty machine list gives the notice at once, with no answers needed, and its text must
    // follow the current language.
    EXPECT_EQ(pasoEstadoMolde(*molde("In rack", ""), "On machine", {}, {}).textos.texto, QString::fromUtf8("Aún no hay máquinas registradas"));
}

}  // namespace
