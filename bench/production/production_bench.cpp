// production_bench: a plant of 300 machines, 5,000 moulds, 20,000 orders, 50,000 production
// records and 100,000 movements. Prints the median time of each figure of one machine, and of
// materialDeMaquina, next to its floor: one plain pass over the same records.
#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cstdio>

#include "../mediana.h"
#include "planta_grande.h"
#include "core/listas.h"
#include "production/reglas/arranque.h"
#include "production/reglas/configuracion.h"
#include "production/reglas/figuras.h"
#include "production/reglas/liberacion.h"
#include "production/reglas/operadores.h"
#include "production/reglas/paro.h"
#include "production/reglas/pausas.h"

namespace {

using banco::codigo;
using banco::llenar;
using banco::mediana;

// The floor is only printed beside the measured time, never compared with it, so reading one
// against the other is left to whoever runs the bench. The text in brackets says which passes were
// added up to make that floor.
void fila(const char* que, double ms, double piso, const char* deQue) {
    std::printf("  %-44s %8.3f ms   floor %7.3f ms (%s)\n", que, ms, piso, deQue);
}

}  // namespace

// The order of the sections matters: llenar must come first because every figure reads the shared
// lists, and the floors come before the rows that print them. A missed target is only printed, so
// the exit code is 0 either way.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    llenar();
    std::printf("cores (nproc): %d\n", QThread::idealThreadCount());
    std::printf("plant: %lld machines, %lld moulds, %lld orders, %lld production records, %lld movements, %lld materials\n",
                qint64(listaMaquinas.size()), qint64(listaMoldes.size()), qint64(listaOrdenes.size()),
                qint64(produccion.size()), qint64(movimientos.size()), qint64(materiales.size()));

    // The floors: one plain pass over each list, reading one field of every record.
    volatile double sumidero = 0;
    // Each pass ends by storing its sum in the volatile sumidero. Without that store the optimizer
    // could drop a loop whose result nobody reads, and the floor would come out near zero.
    const double pisoProd = mediana(31, [&] {
        double s = 0;
        for (const auto& p : produccion) s += p->piezas;
        sumidero = s;
    });
    const double pisoMovs = mediana(31, [&] {
        double s = 0;
        for (const auto& mv : movimientos) s += mv->cantidad;
        sumidero = s;
    });
    // Only the length of each number is read, which a QString holds beside its pointer, so the
    // characters are not touched. A look-up that compares the text itself does more work per order
    // than this floor.
    const double pisoOrdenes = mediana(31, [&] {
        qsizetype s = 0;
        for (const auto& o : listaOrdenes) s += o->numeroOrden.size();
        sumidero = double(s);
    });
    const double pisoMateriales = mediana(31, [&] {
        qsizetype s = 0;
        for (const auto& m : materiales) s += m->codigo.size();
        sumidero = double(s);
    });
    // These labels are fixed text. They agree with the counts llenar creates, so a change of size
    // there needs the same change here and in the literals further down.
    const char* p50 = "50,000 records";
    const char* m100 = "100,000 movements";
    const char* o20 = "20,000 orders";

    // The machine whose order is furthest down listaOrdenes: the slowest look-up of its order.
    const auto [m, peor] = banco::maquinaMasHonda();
    // The order is dereferenced later without a null test. That holds because maquinaMasHonda
    // picks a machine only when its order is in the list. With i = 239, the last running machine,
    // the place is 239 * 83 = 19837, so the choice is INY-240 with order OR-00163.
    const auto o = ordenPorNumero(m->usoOrden);
    // INY-240 gets 208 production records in llenar, and one in four goes to an older order, which
    // leaves 156 with its current one. The list must not be empty, since its last record is used
    // below.
    const auto r = produccionDe(*m);
    std::printf("one machine (%s): its run has %lld records; its order is number %lld of the list\n", qPrintable(m->nombre),
                qint64(r.size()), qint64(peor + 1));

    std::printf("figures of one machine:\n");
    const int n = 51;
    fila("produccionDe", mediana(n, [&] { sumidero = double(produccionDe(*m).size()); }), pisoProd, p50);
    fila("piezasProducidas", mediana(n, [&] { sumidero = piezasProducidas(*m); }), pisoProd, p50);
    fila("shotsAcumulados", mediana(n, [&] { sumidero = double(shotsAcumulados(*m)); }), pisoProd, p50);
    fila("materialConsumido", mediana(n, [&] { sumidero = materialConsumido(*m); }), pisoProd, p50);
    fila("alertasProduccion", mediana(n, [&] { sumidero = alertasProduccion(*m); }), pisoProd, p50);
    // The record comes from r, fetched once above, so finding it is not part of the time.
    fila("balanceTras (the oldest record)", mediana(n, [&] { sumidero = balanceTras(*m, *r.last()); }), pisoProd, p50);
    fila("entregadoAMaquina", mediana(n, [&] { sumidero = entregadoAMaquina(*m); }), pisoMovs, m100);
    fila("totalOrdenDeMaquina", mediana(n, [&] { sumidero = totalOrdenDeMaquina(*m); }), pisoOrdenes, o20);
    // Where a figure needs two lists, its floor is the sum of one pass over each.
    fila("hechasOrdenDeMaquina", mediana(n, [&] { sumidero = hechasOrdenDeMaquina(*m); }), pisoOrdenes + pisoProd,
         "20,000 orders + 50,000 records");
    fila("restantesOrdenDeMaquina", mediana(n, [&] { sumidero = restantesOrdenDeMaquina(*m); }), pisoOrdenes + pisoProd,
         "20,000 orders + 50,000 records");
    fila("ordenRunningDe", mediana(n, [&] { sumidero = double(ordenRunningDe(*m) != nullptr); }), pisoOrdenes, o20);
    // The result may hold no value. It then counts as 0, which is enough here because only the
    // time matters.
    fila("sobranteEnMaquina", mediana(n, [&] { sumidero = sobranteEnMaquina(*m).value_or(0); }), pisoProd + pisoMovs,
         "50,000 records + 100,000 movements");
    fila("figurasDeCorrida (every run figure, tiles)", mediana(n, [&] {
             const auto f = figurasDeCorrida(*m);
             sumidero = double(tilesDeCorrida(*m, f).size());
         }),
         pisoProd + pisoMovs, "50,000 records + 100,000 movements");
    // The run's figures are worked out once and handed to the tiles, while the order and material
    // questions are separate calls. The result is kept in a variable because the 5 ms target below
    // tests this sum and not the single rows.
    const double detalle = mediana(n, [&] {
        const auto f = figurasDeCorrida(*m);
        sumidero = double(tilesDeCorrida(*m, f).size()) + restantesOrdenDeMaquina(*m) + totalOrdenDeMaquina(*m) +
                   double(ordenRunningDe(*m) != nullptr) + double(materialDeMaquina(*m) != nullptr);
    });
    fila("all of them, as the machine detail needs them", detalle, pisoProd * 2 + pisoMovs + pisoOrdenes * 3,
         "the passes they make");
    std::printf("  target: the figures of one machine under 5 ms: %s\n", detalle < 5 ? "met" : "NOT met");

    // Not a target here: what the machines tab would pay for its "to review" line on every card.
    std::printf("figures of every machine:\n");
    // The floor stays at one pass over the records although 300 machines are asked, so a walk of
    // the whole list for each machine would show up as roughly 300 floors. Fewer rounds are run
    // because each one covers all the machines.
    fila("alertasProduccion of all 300 machines", mediana(11, [&] {
             int total = 0;
             for (const auto& x : listaMaquinas) total += alertasProduccion(*x);
             sumidero = total;
         }),
         pisoProd, p50);

    std::printf("figures of one order:\n");
    fila("figurasDeOrden", mediana(n, [&] { sumidero = figurasDeOrden(*o).piezas; }), pisoProd + pisoMovs,
         "50,000 records + 100,000 movements");

    // materialDeMaquina: by code (the usual case), and the longest road: a material found only
    // by its name written loosely, after every stock out was walked; and a machine that runs none.
    std::printf("materialDeMaquina:\n");
    // INY-240 carries the code of material (239 * 13) % 2000 = 1107, which is M01107, so the match
    // lies a little past the middle of the list.
    fila("by code (step 1)", mediana(n, [&] { sumidero = double(materialDeMaquina(*m) != nullptr); }), pisoMateriales,
         "2,000 materials");
    // This is a copy, so the changes below do not reach the machine in the shared list, which is
    // measured again further down.
    Maquina suelta = *m;
    suelta.usoMaterialCodigo.clear();
    // The last material is Resin 1999 with grade G39, since 1999 % 40 = 39. The lower case and the
    // extra spaces keep the text from being equal to its name as written.
    suelta.usoMaterial = QStringLiteral("  resin 1999 g39 ");
    // Every order number llenar gives a stock out begins with OR-, so no movement can match this
    // one.
    suelta.usoOrden = QStringLiteral("NO-ORDER");
    // The answer is checked once outside the timing. If another material or none comes back, the
    // row's label says NOT FOUND, so a fast wrong answer cannot pass for a good time.
    const bool hallada = materialDeMaquina(suelta) == materiales.last();
    double largo = mediana(n, [&] { sumidero = double(materialDeMaquina(suelta) != nullptr); });
    fila(hallada ? "by loose name, every step walked (step 4)" : "by loose name: NOT FOUND", largo,
         pisoMateriales * 4 + pisoMovs, "4 x 2,000 materials + 100,000 movements");
    Maquina ninguna = suelta;
    ninguna.usoMaterial = QStringLiteral("Nothing of the catalogue");
    const double nada = mediana(n, [&] { sumidero = double(materialDeMaquina(ninguna) != nullptr); });
    fila("none found, every step walked", nada, pisoMateriales * 4 + pisoMovs, "4 x 2,000 materials + 100,000 movements");
    // An idle machine that was never delivered to: every movement is walked for a stock out
    // without an order.
    const Maquina libre(QStringLiteral("INY-999"), QString(), QString(), 0, 0, QString(), QString());
    // The plant's machines run from INY-001 to INY-300, so no movement names INY-999.
    const double ociosa = mediana(n, [&] { sumidero = double(materialDeMaquina(libre) != nullptr); });
    fila("an idle machine never delivered to", ociosa, pisoMovs, m100);
    // The slowest of the three long searches decides. The usual case by code is left out of the
    // test.
    std::printf("  target: materialDeMaquina under 1 ms: %s\n", std::max({largo, nada, ociosa}) < 1 ? "met" : "NOT met");

    // Not a target: what the set-up after a stock out decides at each step, and its plan, for an
    // order far down the list and a mould text that names no mould (a new code over every mould).
    std::printf("the set-up after a stock out:\n");
    SalidaAMaquina s;
    s.maquina = std::make_shared<Maquina>(libre);
    // From here the list holds 301 machines. This has to stay after the figure of all 300
    // machines, which walks the same list.
    listaMaquinas << s.maquina;
    s.material = materiales.last();
    s.moldeTexto = QStringLiteral("Tapa nueva");
    // The last order is OR-00001, at place 19999. The running orders end at place 19837, so this
    // one is still marked completed.
    s.orden = listaOrdenes.last()->numeroOrden;
    s.usuario = QStringLiteral("ana");
    RespuestasConfiguracion r0;
    // The answers are the form's own starting values, as if the user had accepted it unchanged.
    r0.valores = valoresDe(formularioInicial(s), s);
    // One moment is taken for all the plans below, so reading the clock is not part of their
    // times.
    const FechaHora ahora = FechaHora::ahora();
    const double pisoMoldes = mediana(31, [&] {
        qsizetype t = 0;
        for (const auto& k : listaMoldes) t += k->codigo.size();
        sumidero = double(t);
    });
    fila("pasoConfiguracion (every check)", mediana(n, [&] { sumidero = double(pasoConfiguracion(s, r0).tipo); }),
         pisoOrdenes + pisoOrdenes, "20,000 orders, twice");
    fila("planConfiguracion (a new mould, a new order)", mediana(n, [&] {
             sumidero = double(planConfiguracion(s, r0, ahora).plan.size());
         }),
         pisoOrdenes * 3 + pisoMoldes, "20,000 orders x 3 + 5,000 moulds");

    // The machine's interruptions, ends of a run and operators: each flow's step with every
    // answer given (the longest road to done) and its plan, for the machine above. Not applied.
    std::printf("the machine's interruptions and ends of a run (step + plan):\n");
    const Usuario editor(QStringLiteral("ana"), QStringLiteral("1"), QStringLiteral("Editor"));
    const auto yo = std::make_shared<Usuario>(editor);
    double peorFlujo = 0;
    // Each flow goes through here and not straight to fila, because this also keeps the slowest
    // time for the last target. A flow printed with fila alone would escape that target.
    auto flujo = [&](const char* que, double ms, double piso, const char* deQue) {
        fila(que, ms, piso, deQue);
        peorFlujo = std::max(peorFlujo, ms);
    };
    RespuestasPausa rp;
    rp.motivo = QStringLiteral("Short break");
    flujo("short pause", mediana(n, [&] {
              sumidero = double(pasoPausaRapida(*m, editor, rp).tipo) + double(planPausaRapida(m, rp, ahora).size());
          }),
          0, "no list walked");
    // The same answer is used twice: inside rre for the step, and directly for the plan.
    const RespuestaEspera re{false, QString(MotivoEspera::material), QStringLiteral("note")};
    RespuestasEspera rre;
    rre.respuesta = re;
    flujo("waiting status", mediana(n, [&] {
              sumidero = double(pasoEspera(*m, rre).tipo) + double(planEspera(m, re, ahora).size());
          }),
          0, "no list walked");
    RespuestasParo rs;
    rs.valores = ValoresParo{QString(MotivoParo::moldeDanado), QStringLiteral("cracked"), 20, QStringLiteral("B-4")};
    flujo("stop for a damaged mould, with a leftover", mediana(n, [&] {
              sumidero = double(pasoParo(*m, editor, false, rs).tipo) + double(planParo(m, editor.nombre, false, rs, ahora).plan.size());
          }),
          pisoProd + pisoMovs + pisoOrdenes * 2 + pisoMoldes, "the passes it makes");
    // The copy keeps the leftover and the place given for the stop and replaces only the reason:
    // the chosen one is emptied and a typed one is set. It needs rs.valores to be filled already,
    // since it is dereferenced on the next line.
    RespuestasParo rc = rs;
    rc.valores->motivo.clear();
    rc.motivoManual = QStringLiteral("Customer cancelled");
    // The flag true, in both the step and the plan, is what separates this completion from the
    // stop above, which passes false. The two must agree within a row.
    flujo("completion with pieces missing, with a leftover", mediana(n, [&] {
              sumidero = double(pasoParo(*m, editor, true, rc).tipo) + double(planParo(m, editor.nombre, true, rc, ahora).plan.size());
          }),
          pisoProd + pisoMovs + pisoOrdenes * 2 + pisoMoldes, "the passes it makes");
    RespuestasLiberacion rl;
    rl.motivo = QStringLiteral("Order change");
    rl.destino = DestinoElegido{QString(DestinoMolde::rack), QStringLiteral("R1"), QStringLiteral("2")};
    rl.ubicacion = QStringLiteral("B-4");
    rl.sobranteLb = 20;
    // The last material, M01999, makes a search by code from the front walk the whole list.
    rl.materialCodigo = materiales.last()->codigo;
    flujo("release to the rack, with a leftover", mediana(n, [&] {
              sumidero = double(pasoLiberacion(*m, rl).tipo) + double(planLiberacion(m, editor.nombre, rl, ahora).plan.size());
          }),
          pisoProd + pisoMovs + pisoOrdenes * 3 + pisoMoldes, "the passes it makes");
    RespuestasOperador ro;
    ro.autorizante = QStringLiteral("jefe");
    flujo("continue work, taken over", mediana(n, [&] {
              sumidero = double(pasoOperador(AccionOperador::Continuar, *m, yo->nombre, ro, ahora).tipo) +
                         double(planOperador(AccionOperador::Continuar, m, yo, ro, ahora).plan.size());
          }),
          pisoMoldes, "5,000 moulds (the mould-repair check)");
    // The slowest of the six flows decides, so one slow flow is enough to miss the target.
    std::printf("  target: each flow's step and plan under 1 ms: %s\n", peorFlujo < 1 ? "met" : "NOT met");
    return 0;
}
