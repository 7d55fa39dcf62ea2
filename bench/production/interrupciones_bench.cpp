// interrupciones_bench: in the large plant, a stop, a completion and a release of the machine
// whose order lies deepest, each decided (step and plan), applied to the lists and shown on the
// machine detail (rebuilt whole), with no database to send to. The plant is put back between
// runs, outside the time. Each median beside its floor: the detail's rebuild alone.
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "../mediana.h"
#include "planta_grande.h"
#include "production/maquinas/pantalla_detalle_maquina.h"
#include "production/reglas/liberacion.h"
#include "production/reglas/paro.h"

namespace {

void fila(const char* que, double ms, double piso, const char* deQue) {
    std::printf("  %-52s %8.3f ms   floor %7.3f ms (%s)\n", que, ms, piso, deQue);
}

// The median of veces runs of fn, each after poner (not timed).
double medianaTras(int veces, const std::function<void()>& poner, const std::function<void()>& fn) {
    // Works as banco::mediana does, with one untimed step more in each turn.
    std::vector<double> t;
    for (int i = 0; i < veces; ++i) {
        // Runs before the clock starts, so restoring the lists costs the figure nothing and each
        // run of fn meets the same plant.
        poner();
        QElapsedTimer r;
        r.start();
        fn();
        t.push_back(double(r.nsecsElapsed()) / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    banco::llenar();
    std::printf("cores (nproc): %d\n", QThread::idealThreadCount());
    std::printf("plant: %lld machines, %lld moulds, %lld orders, %lld production records, %lld movements\n",
                qint64(listaMaquinas.size()), qint64(listaMoldes.size()), qint64(listaOrdenes.size()), qint64(produccion.size()),
                qint64(movimientos.size()));

    const auto m = banco::maquinaMasHonda().first;
    // Set before the copies below are taken, so each restored machine has an operator at work.
    m->operadorActual = QStringLiteral("luis");
    auto u = std::make_shared<Usuario>(QStringLiteral("ana"), QStringLiteral("1"), QStringLiteral("Admin"));
    listaUsuarios << u;
    const auto orden = ordenRunningDe(*m);
    const auto molde = moldePorCodigo(m->usoMoldeCodigo);
    const auto material = materialDeMaquina(*m);
    // The copies below dereference all three pointers, so a plant without one of them ends here
    // with exit code 1.
    if (!orden || !molde || !material) {
        std::printf("the machine's order, mould or material is missing\n");
        return 1;
    }
    // What the runs change, kept to be put back.
    const Maquina m0 = *m;
    const OrdenProduccion o0 = *orden;
    const Molde k0 = *molde;
    const MaterialAlmacen mat0 = *material;
    // The lists are copied as well as the objects, since a plan may add movements or operator
    // events; without this the lists could grow from run to run and the later runs would measure a
    // larger plant.
    const auto movs0 = movimientos;
    const auto eventos0 = listaEventosOperador;
    // Values are assigned into the existing objects and the pointers stay the same, so the screen
    // and the lists go on seeing the machine, order, mould and material being restored.
    const auto poner = [&] {
        *m = m0;
        *orden = o0;
        *molde = k0;
        *material = mat0;
        movimientos = movs0;
        listaEventosOperador = eventos0;
    };

    PantallaDetalleMaquina pantalla(m, u);
    pantalla.resize(1100, 800);
    // Deferred deletes are sent by hand because no event loop runs here; what a rebuild leaves to
    // deleteLater is destroyed within the same timed run.
    const auto mostrar = [&] {
        pantalla.reconstruir();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // The floor goes through the same restore as the other figures, so the difference between them
    // is deciding and applying.
    const double piso = medianaTras(31, poner, mostrar);
    // One moment serves all the plans, so the runs of an action differ in nothing but their time.
    const FechaHora ahora = FechaHora::ahora();
    std::printf("machine %s, order %s (%lld records in its run):\n", qPrintable(m->nombre), qPrintable(m->usoOrden),
                qint64(produccionDe(*m).size()));

    // The answers are given in advance, so the step function has to report Lista at its first
    // call.
    RespuestasParo paro;
    paro.valores = ValoresParo{QString(MotivoParo::moldeDanado), QStringLiteral("cracked"), 20, QStringLiteral("B-4")};
    const double tParo = medianaTras(31, poner, [&] {
        // The check is part of the timed work. It only prints: the plan is still made and applied,
        // so this message in the output means the figure is not to be relied on.
        if (pasoParo(*m, *u, false, paro).tipo != PasoParo::Tipo::Lista) std::printf("the stop is not done\n");
        aplicarPlan(planParo(m, u->nombre, false, paro, ahora).plan);
        mostrar();
    });
    // Starts from the stop's answers, empties the chosen reason and gives one in free text
    // instead; the true passed to pasoParo and planParo asks for a completion.
    RespuestasParo completar = paro;
    completar.valores->motivo.clear();
    completar.motivoManual = QStringLiteral("Customer cancelled");
    const double tCompletar = medianaTras(31, poner, [&] {
        if (pasoParo(*m, *u, true, completar).tipo != PasoParo::Tipo::Lista) std::printf("the completion is not done\n");
        aplicarPlan(planParo(m, u->nombre, true, completar, ahora).plan);
        mostrar();
    });
    RespuestasLiberacion liberar;
    liberar.motivo = QStringLiteral("Order change");
    liberar.destino = DestinoElegido{QString(DestinoMolde::rack), QStringLiteral("R1"), QStringLiteral("2")};
    liberar.ubicacion = QStringLiteral("B-4");
    liberar.sobranteLb = 20;
    // Taken from the machine's own material, so the leftover names a code that exists in the
    // plant.
    liberar.materialCodigo = material->codigo;
    const double tLiberar = medianaTras(31, poner, [&] {
        if (pasoLiberacion(*m, liberar).tipo != PasoLiberacion::Tipo::Lista) std::printf("the release is not done\n");
        aplicarPlan(planLiberacion(m, u->nombre, liberar, ahora).plan);
        mostrar();
    });
    const char* deQue = "the detail rebuilt alone";
    fila("stop for a damaged mould, applied and shown", tParo, piso, deQue);
    fila("completion with pieces missing, applied and shown", tCompletar, piso, deQue);
    fila("release to the rack with a leftover, applied and shown", tLiberar, piso, deQue);
    // The slowest of the three decides: 12, 15 and 21 ms would print NOT met.
    std::printf("  target under 20 ms: %s\n", std::max({tParo, tCompletar, tLiberar}) < 20 ? "met" : "NOT met");
    return 0;
}
