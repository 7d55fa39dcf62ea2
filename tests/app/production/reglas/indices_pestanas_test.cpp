// The floor tabs' figures over whole lists, kept as indexes by the store, against the full
// recomputation over the lists: the machines tab's chip counts and each card's review count, the
// moulds by rack, the orders tab's chip counts. After each change of a table, and after every
// step of a random sequence (fixed seed) of changes by another computer and made on this one.
#include "production/reglas/figuras.h"
#include "production/reglas/lista_maquinas.h"
#include "production/reglas/lista_moldes.h"
#include "production/reglas/lista_ordenes.h"

#include "empresa.h"

#include <QRandomGenerator>
#include <functional>

using docstore::Map;

namespace {

// "M-1" and "m-1" differ by case alone and "M-10" begins with "M-1", so an index that folded case
// or matched by prefix would mix the figures of two machines.
const QStringList kMaquinas = {"M-1", "M-2", "M-10", "m-1"};
const QStringList kOrdenes = {"A", "B", ""};
// "A1" and "a1" are two racks, and the empty name stands for a mould with no rack.
const QStringList kRacks = {"", "A1", "a1", "B2", "10"};
// "Lost" is not among the tab's filters, so a mould in that state shows under "All" alone.
const QStringList kEstadosMolde = {"In rack", "On machine", "Maintenance", "Lost"};
// The lower-case "running" is a state of its own: it counts in the whole list and under no state's
// chip.
const QStringList kEstadosOrden = {"Pending", "Running", "Completed", "Canceled", "running"};
const QStringList kEsperas = {"", "Waiting for order", "Machine under repair"};
const QStringList kNotas = {"", "en reparación", "FUERA DE SERVICIO"};

// The helpers build documents as maps, a step writes or removes some of them, and comparar sets
// each index against a walk of the shared lists. The walk is the reference, since it starts again
// from the lists at each call.
class IndicesPestanas : public kit::Empresa {
protected:
    QObject pantalla;
    // A member and not a local of comparar, so that what it remembers after one step is still
    // there at the next and a stale count shows as a difference.
    AlertasRecordadas recordadas;

    void SetUp() override {
        kit::Empresa::SetUp();
        Nube::escuchar(&pantalla, [] {});
        // The tests compare lists filled by the store, so none may start before the first answers
        // are in.
        ASSERT_TRUE(kit::esperarQue([] { return Nube::_primerasRecibidas(); }, 0, 0));
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the listener goes before the base class takes down
        // what it set up.
        Nube::dejarDeEscuchar(&pantalla);
        kit::Empresa::TearDown();
    }

    Map maquina(const QString& nombre, bool enUso, bool pausada, const QString& espera, const QString& notas,
                const QString& orden) const {
        Maquina m(nombre, "", "", 0, 0, "", notas);
        m.enUso = enUso;
        m.pausada = pausada;
        m.esperaMotivo = espera;
        m.usoOrden = orden;
        return Nube::_maqMap(m);
    }
    // 2 cavities by 10 shots make 20 pieces, so piezas alone decides whether the record squares:
    // 20 does, 19 does not.
    Map registro(const QString& maquina, const QString& orden, double piezas, int minuto) const {
        RegistroProduccion r;
        // Milliseconds to microseconds, plus 60,000,000 for each minute. Two records with the same
        // minuto get the same time while the clock stands still, which is how ties are made.
        r.fechaHora = FechaHora::desdeUs(reloj.nowMs() * 1000 + minuto * 60'000'000LL);
        r.maquina = maquina;
        r.orden = orden;
        r.cavidades = 2;
        r.shots = 10;
        r.piezas = piezas;  // 20 squares
        return Nube::_prodMap(r);
    }
    Map molde(const QString& codigo, const QString& rack, const QString& estado) const {
        Molde k(codigo, "Cap", "1", estado, "ana");
        k.rack = rack;
        return Nube::_moldeMap(k);
    }
    Map orden(const QString& numero, const QString& estado, int hora) const {
        OrdenProduccion o;
        o.numeroOrden = numero;
        o.estado = estado;
        // Despite its name, hora moves the day: 0 gives 2026-12-01 and 8 gives 2026-12-09. The
        // remainder keeps the day to one digit, as the fixed "0" before it needs.
        o.fechaCreacion = QStringLiteral("2026-12-0%1T10:00:00.000").arg(hora % 9 + 1);
        return Nube::_ordenMap(o);
    }
    // A failed ASSERT here leaves this helper and not the test that called it; the failure is
    // still recorded.
    void borrar(const QString& coleccion, const QString& id) {
        auto w = otro->document(ruta(coleccion + "/" + id)).remove().wait();
        ASSERT_TRUE(resultadoDe(w).ok());
    }

    // Every index's answer equals the walk of the lists as they stand.
    void comparar(const std::string& paso) {
        SCOPED_TRACE(paso);
        EXPECT_EQ(conteosMaquinasActuales(), conteosMaquinas(listaMaquinas));
        for (const auto& m : listaMaquinas) {
            EXPECT_EQ(alertasDeCorrida(*m), alertasProduccion(*m)) << m->nombre.toStdString();
            // Kept from one step to the next, as the tab keeps them.
            EXPECT_EQ(recordadas.de(*m), alertasProduccion(*m)) << m->nombre.toStdString();
        }
        // A machine that is not listed: a run nobody has.
        EXPECT_EQ(alertasDeCorrida(Maquina("none", "", "", 0, 0, "", "")), 0);
        // "cap" is in the name molde() gives each mould, so it drops none; "a1" finds racks by
        // text, in either case; the empty search leaves the filter alone at work.
        for (const QString& f : FiltroMolde::todos())
            for (const QString b : {"", "a1", "cap"})
                EXPECT_EQ(moldesPorRackActual(f, b), moldesPorRack(moldesFiltrados(listaMoldes, f, b)))
                    << f.toStdString() << " / " << b.toStdString();
        EXPECT_EQ(conteosOrdenesActuales(), conteosOrdenes(listaOrdenes));
    }
};

}  // namespace

TEST_F(IndicesPestanas, EachChangeOfTheTableAgreesWithTheFullWalk) {
    // The steps build on each other, so their order matters. Record r0, for instance, moves to
    // order B while M-1 still runs A, then M-1 itself goes over to B, and only then is r0 removed:
    // the count has to follow both the record and the machine.
    const std::vector<std::pair<const char*, std::function<void()>>> pasos = {
        {"a machine in use", [&] { poner("maquinas", "M-1", maquina("M-1", true, false, "", "", "A")); }},
        {"one waiting under repair", [&] { poner("maquinas", "M-2", maquina("M-2", false, false, "Machine under repair", "", "")); }},
        {"stopped", [&] { poner("maquinas", "M-1", maquina("M-1", true, true, "", "", "A")); }},
        {"a record of its run that does not square", [&] { poner("produccion", "r1", registro("M-1", "A", 19, 1)); }},
        {"another at the same time", [&] { poner("produccion", "r0", registro("M-1", "A", 18, 1)); }},
        {"one that squares", [&] { poner("produccion", "r2", registro("M-1", "A", 20, 2)); }},
        {"squared after an edit", [&] { poner("produccion", "r1", registro("M-1", "A", 20, 1)); }},
        {"moved to another run", [&] { poner("produccion", "r0", registro("M-1", "B", 18, 1)); }},
        {"the machine's order changes", [&] { poner("maquinas", "M-1", maquina("M-1", true, false, "", "", "B")); }},
        {"a record removed", [&] { borrar("produccion", "r0"); }},
        {"notes that say under repair", [&] { poner("maquinas", "M-10", maquina("M-10", false, false, "", "en reparación", "")); }},
        {"a machine removed", [&] { borrar("maquinas", "M-2"); }},
        {"moulds in racks", [&] {
             // K3 is alone in "a1", so removing it later empties that rack while "A1", which
             // differs by case, keeps its moulds.
             poner("moldes", "K1", molde("K1", "B2", "In rack"));
             poner("moldes", "K2", molde("K2", "", "On machine"));
             poner("moldes", "K3", molde("K3", "a1", "Maintenance"));
             poner("moldes", "K4", molde("K4", "A1", "Lost"));
         }},
        {"a mould to another rack", [&] { poner("moldes", "K1", molde("K1", "A1", "Maintenance")); }},
        {"a rack's last mould removed", [&] { borrar("moldes", "K3"); }},
        {"orders in every state", [&] {
             // Five documents, one for each entry of kEstadosOrden, from O0 "Pending" to O4
             // "running".
             for (int i = 0; i < 5; ++i) poner("ordenes", QStringLiteral("O%1").arg(i), orden(QString::number(i), kEstadosOrden[i], i));
         }},
        {"an order completed", [&] { poner("ordenes", "O1", orden("1", "Completed", 1)); }},
        {"an order removed", [&] { borrar("ordenes", "O0"); }},
        {"an order made here before the store hears of it", [&] {
             // The order goes straight into the shared list and nothing is written to the store,
             // so the index has to notice a change that no answer from the store brought.
             auto o = std::make_shared<OrdenProduccion>(Nube::_ordenDe("ORD-9", orden("9", "Pending", 8)));
             listaOrdenes.prepend(o);
         }},
        {"a machine and a mould changed here in place", [&] {
             // Writing a field in place leaves the list with the same size and the same pointers;
             // marcarCambiado, after the write, is what announces the change.
             listaMaquinas.first()->esperaMotivo = "Waiting for order";
             marcarCambiado(*listaMaquinas.first());
             listaMoldes.first()->rack = "10";
             marcarCambiado(*listaMoldes.first());
         }},
    };
    comparar("the start");
    for (const auto& [nombre, paso] : pasos) {
        paso();
        kit::girar();
        comparar(nombre);
    }
    EXPECT_EQ(listaMaquinas.size(), 2);
    // K1, K2 and K4: four were put and K3 was removed.
    EXPECT_EQ(listaMoldes.size(), 3);
    // O1 to O4 from the store, plus ORD-9 made here.
    EXPECT_EQ(listaOrdenes.size(), 5);
    // In the order all, in use, paused, under repair, available. M-1 is in use, M-10 has the
    // repair notes, and the wait set on the list's first machine gives the one paused.
    EXPECT_EQ(conteosMaquinasActuales(), (ConteosMaquinas{2, 1, 1, 1, 0}));
}

// Out of 100 draws, about 20 put a machine, 20 a record, 15 a mould and 13 an order; 22 remove one
// of these, 5 write a batch and 5 change a machine in place.
TEST_F(IndicesPestanas, ARandomSequenceAgreesAtEveryStep) {
    // The same seed gives the same draws, so a failing step can be met again at its number. Adding
    // or dropping one draw shifts those that follow.
    QRandomGenerator azar(117);
    auto id = [&](const char* p, int n) { return QStringLiteral("%1%2").arg(QLatin1String(p)).arg(azar.bounded(n)); };
    auto de = [&](const QStringList& l) { return l[azar.bounded(int(l.size()))]; };
    for (int paso = 0; paso < 300; ++paso) {
        const int que = azar.bounded(100);
        if (que < 20) {
            // Drawn once, because the document's id and the machine's name have to agree.
            const QString n = de(kMaquinas);
            // Paused is drawn apart from in use, so a machine paused while idle also comes up.
            poner("maquinas", n, maquina(n, azar.bounded(2), azar.bounded(3) == 0, de(kEsperas), de(kNotas), de(kOrdenes)));
        } else if (que < 25) {
            // The name drawn may not be in the table; borrar expects the removal to succeed all
            // the same.
            borrar("maquinas", de(kMaquinas));
        } else if (que < 45) {
            // With 30 ids, later writes often land on an existing record and move it to another
            // run. Pieces go from 17 to 21, of which only 20 squares, and six possible minutes
            // make equal times frequent.
            poner("produccion", id("r", 30), registro(de(kMaquinas), de(kOrdenes), 17 + azar.bounded(5), azar.bounded(6)));
        } else if (que < 52) {
            borrar("produccion", id("r", 30));
        } else if (que < 67) {
            const QString c = id("K", 12);
            poner("moldes", c, molde(c, de(kRacks), de(kEstadosMolde)));
        } else if (que < 72) {
            borrar("moldes", id("K", 12));
        } else if (que < 85) {
            // The id and the order number are drawn apart, so two documents may carry the same
            // number.
            poner("ordenes", id("O", 15), orden(id("", 20), de(kEstadosOrden), azar.bounded(9)));
        } else if (que < 90) {
            borrar("ordenes", id("O", 15));
        } else if (que < 95) {
            // A burst of records in one batch.
            auto lote = otro->batch();
            for (int k = 0; k < 6; ++k)
                lote.set(otro->document(ruta("produccion/" + id("r", 30))),
                         registro(de(kMaquinas), de(kOrdenes), 17 + azar.bounded(5), azar.bounded(6)));
            auto w = lote.commit().wait();
            ASSERT_TRUE(resultadoDe(w).ok());
        } else if (!listaMaquinas.isEmpty()) {
            auto& m = *listaMaquinas[azar.bounded(int(listaMaquinas.size()))];
            m.enUso = !m.enUso;
            marcarCambiado(m);
        }
        kit::girar();
        comparar("step " + std::to_string(paso));
        // One wrong index would go on failing at the later steps, so the first bad step is the
        // last one reported.
        if (HasFailure()) break;
    }
    // Guards the test itself: agreement over nearly empty lists would prove little.
    EXPECT_GT(produccion.size(), 10);
    EXPECT_GT(listaMoldes.size(), 4);
}
