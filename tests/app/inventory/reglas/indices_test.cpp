// The figures the tabs show, kept as indexes by the store, against the full recomputation over the
// lists: after each change of a table, and after every step of a random sequence (fixed seed) of
// changes by another computer, bursts, and changes made on this one.
#include "inventory/reglas/figuras.h"
#include "inventory/reglas/resumen.h"

#include "empresa.h"

#include <QRandomGenerator>
#include <functional>

using docstore::Map;

namespace {

// Drives the store's tables through writes, removals, batches and changes in place, and after each
// one checks that the indexed answers equal those worked out from the lists. Both tests make a
// change, call llegar so that it reaches the lists, then call comparar, which reads lists and
// indexes as they stand. The fixture also carries a mirror of the section versions from one
// comparison to the next, refreshed where possible from the changed keys alone. The first test is
// a fixed chain in which steps build on the documents left by earlier ones; the second draws its
// steps from a seeded generator.
const QStringList kMaquinas = {"M-1", "M-2", "M-10", "m-1", ""};
// OUT is listed twice so that half of the draws are stock outs, the type the machine sections are
// made of.
const QStringList kTipos = {"OUT", "OUT", "IN", "TRANSFER"};
const QStringList kCodigos = {"P1", "P2", "P3"};
const QStringList kOrdenes = {"A", "B"};

class Indices : public kit::Empresa {
protected:
    QObject pantalla;
    // What a screen that takes only the changed sections holds (key -> version).
    std::map<QString, std::uint64_t> espejo;
    // Index version at the last comparison; 0 means nothing has been taken yet, so the first
    // comparison copies every section.
    std::uint64_t visto = 0;

    void SetUp() override {
        kit::Empresa::SetUp();
        for (const char* m : {"M-1", "M-2"}) {
            Maquina q(m, "", "", 0, 0, "", "");
            q.enUso = true;
            q.usoOrden = "A";
            poner("maquinas", m, Nube::_maqMap(q));
        }
        // The tables must have arrived once before a test starts, or the first comparison could
        // run on lists still being filled.
        Nube::escuchar(&pantalla, [] {});
        ASSERT_TRUE(kit::esperarQue([] { return Nube::_primerasRecibidas(); }, 0, 0));
    }

    // A few instants, so that equal keys are frequent; the day before, today and the day after.
    FechaHora instante(int i) const {
        // The remainder of i by 3 picks the day and the quotient adds minutes, counted from one
        // hour after the test clock. So 0 is yesterday, 1 is today, 4 is today one minute later
        // and 7 two minutes later; 0 to 8 give nine distinct instants.
        const std::int64_t dia = 86'400'000'000LL;
        const std::int64_t hoy = reloj.nowMs() * 1000 + 3'600'000'000LL;
        return FechaHora::desdeUs(hoy + (i % 3 - 1) * dia + (i / 3) * 60'000'000LL);
    }
    Map movimiento(const QString& tipo, double lb, const QString& maquina, int cuando, const QString& codigo = "P1",
                   const QString& orden = "A", std::optional<double> requiere = std::nullopt) const {
        Movimiento m;
        m.fechaHora = instante(cuando);
        m.tipo = tipo;
        m.cantidad = lb;
        m.maquina = maquina;
        m.codigo = codigo;
        m.orden = orden;
        m.ordenRequiere = requiere;
        return Nube::_movMap(m);
    }
    Map material(const QString& codigo, double cantidad, double minimo) const {
        MaterialAlmacen m(codigo, "PP", cantidad, "2026-12-09");
        m.stockMinimo = minimo;
        return Nube::_matMap(m);
    }
    Map registro(const QString& maquina, const QString& orden, double piezas, double lb, const QString& codigo) const {
        RegistroProduccion r;
        r.fechaHora = instante(4);
        r.maquina = maquina;
        r.orden = orden;
        r.piezas = piezas;
        r.consumidoLb = lb;
        r.materialCodigo = codigo;
        return Nube::_prodMap(r);
    }
    // Goes through the other computer's connection and waits for the answer, so a refused removal
    // fails here and not as a puzzling difference later.
    void borrar(const QString& coleccion, const QString& id) {
        auto w = otro->document(ruta(coleccion + "/" + id)).remove().wait();
        ASSERT_TRUE(resultadoDe(w).ok());
    }
    void llegar() { kit::girar(); }

    // Every index's answer equals the walk of the lists as they stand.
    void comparar(const std::string& paso) {
        SCOPED_TRACE(paso);
        // One reading of the clock serves both sides, so they cannot disagree about which day is
        // today.
        const QDateTime ahora = qclock::now();
        const ResumenInventario a = resumenActual(ahora), b = resumenInventario(materiales, movimientos, ahora);
        EXPECT_EQ(a.materiales, b.materiales);
        // Compared exactly, not within a tolerance: quantities such as 5.1 and 0.2 have no exact
        // binary form, so a total that drifts by one rounding from the full sum fails.
        EXPECT_EQ(a.stockTotal, b.stockTotal);
        EXPECT_EQ(a.bajos, b.bajos);
        EXPECT_EQ(a.movimientosHoy, b.movimientosHoy);
        EXPECT_EQ(a.entradasHoy, b.entradasHoy);
        EXPECT_EQ(a.salidasHoy, b.salidasHoy);

        const QList<SeccionMaquina> completas = seccionesPorMaquina(movimientos);
        const auto& grupos = salidasPorMaquina().grupos();
        // Fatal on purpose: the loop below indexes completas by position and would run past its
        // end if the index held more sections.
        ASSERT_EQ(qsizetype(grupos.size()), completas.size());
        qsizetype i = 0;
        // Walking both by position also checks the order of the sections, not just their contents.
        for (const auto& [clave, g] : grupos) {
            const SeccionMaquina s = seccionDe(clave, g);
            EXPECT_EQ(s.clave, completas[i].clave);
            EXPECT_EQ(s.salidas, completas[i].salidas) << s.clave.toStdString();
            EXPECT_EQ(s.total, completas[i].total);
            ++i;
        }

        // Taken by the changed keys alone, the sections are those of the index.
        auto& porMaquina = salidasPorMaquina();
        std::vector<QString> claves;
        // When the index cannot list the changes since visto, the mirror is rebuilt from all the
        // groups instead.
        if (visto && porMaquina.cambiadosDesde(visto, claves)) {
            for (const QString& k : claves) {
                // A changed key may have no group any more, as when a section loses its last stock
                // out; it has to leave the mirror too.
                if (const auto* g = porMaquina.grupo(k)) espejo[k] = g->version;
                else espejo.erase(k);
            }
        } else {
            espejo.clear();
            for (const auto& [k, g] : porMaquina.grupos()) espejo[k] = g.version;
        }
        visto = porMaquina.version();
        std::map<QString, std::uint64_t> actual;
        for (const auto& [k, g] : porMaquina.grupos()) actual[k] = g.version;
        // A key that changed but was not reported would keep its old version in the mirror and
        // show up here.
        EXPECT_EQ(espejo, actual);

        // Built without arguments it answers from the indexes; given the two lists it works the
        // same figures out from them.
        const FigurasMaquinas indice, completa(movimientos, produccion);
        for (const auto& m : listaMaquinas)
            for (const QString& c : kCodigos) {
                EXPECT_EQ(indice.entregado(*m, c), completa.entregado(*m, c));
                EXPECT_EQ(indice.consumido(*m, c), completa.consumido(*m, c));
                for (const QString& o : kOrdenes) EXPECT_EQ(indice.requeridoDeSalida(c, o), completa.requeridoDeSalida(c, o));
            }
    }
};

}  // namespace

TEST_F(Indices, EachChangeOfTheTableAgreesWithTheFullWalk) {
    // The order is part of the test: "a" is created, changed, moved to m-1 and then removed, and
    // the counts at the end depend on the whole chain.
    const std::vector<std::pair<const char*, std::function<void()>>> pasos = {
        {"a stock out to a new machine", [&] { poner("movimientos", "a", movimiento("OUT", 25, "M-1", 1)); }},
        {"another, same instant (ties by document)", [&] { poner("movimientos", "b", movimiento("OUT", 5.1, "M-1", 1)); }},
        {"a third, same instant, before both", [&] { poner("movimientos", "0", movimiento("OUT", 0.2, "M-1", 1)); }},
        {"its quantity changed", [&] { poner("movimientos", "a", movimiento("OUT", 30.7, "M-1", 1)); }},
        {"moved to another machine", [&] { poner("movimientos", "a", movimiento("OUT", 30.7, "m-1", 1)); }},
        {"turned into a transfer", [&] { poner("movimientos", "b", movimiento("TRANSFER", 5.1, "M-1", 1)); }},
        {"a section's last stock out removed", [&] { borrar("movimientos", "a"); }},
        {"moved to yesterday", [&] { poner("movimientos", "0", movimiento("OUT", 0.2, "M-1", 0)); }},
        {"a stock in today", [&] { poner("movimientos", "c", movimiento("IN", 40, "", 1)); }},
        {"a stock out with the order's requirement",
         [&] { poner("movimientos", "d", movimiento("OUT", 12, "M-2", 4, "P2", "A", 300)); }},
        {"a newer one without", [&] { poner("movimientos", "e", movimiento("OUT", 3, "M-2", 7, "P2", "A")); }},
        {"a run's records", [&] {
             poner("produccion", "r1", registro("M-2", "A", 100, 4.5, "P2"));
             // A record without a material code; once r1 is removed it is the only one left for
             // M-2.
             poner("produccion", "r2", registro("M-2", "A", 50, 1.5, ""));
         }},
        {"a record removed", [&] { borrar("produccion", "r1"); }},
        {"materials, one low", [&] {
             // P1 starts under its minimum of 20, then goes to 25 and to exactly 20, so the low
             // count is tried on both sides of the limit and on it.
             poner("materiales", "P1", material("P1", 10, 20));
             poner("materiales", "P2", material("P2", 0.1, 0));
             poner("materiales", "P3", material("P3", 0.2, 0));
         }},
        {"a stock that rises over the minimum", [&] { poner("materiales", "P1", material("P1", 25, 20)); }},
        {"and back to it", [&] { poner("materiales", "P1", material("P1", 20, 20)); }},
        {"a material removed", [&] { borrar("materiales", "P3"); }},
        {"a movement that reads as now", [&] {
             Map m = movimiento("IN", 1, "", 1);
             // Replaces the valid instant with text that is no date, so reading the document has
             // to supply an instant by itself.
             m.insert("fechaHora", "not a date");
             poner("movimientos", "f", m);
         }},
        {"a burst in one batch", [&] {
             auto lote = otro->batch();
             // Types repeat every 4 and machines every 5, so 40 documents cover each of the 20
             // pairs twice; with nine instants among them, many tie. The padded names g00 to g39
             // sort as text in the order of i.
             for (int i = 0; i < 40; ++i)
                 lote.set(otro->document(ruta(QStringLiteral("movimientos/g%1").arg(i, 2, 10, QLatin1Char('0')))),
                          movimiento(kTipos[i % 4], i * 0.3, kMaquinas[i % 5], i % 9));
             auto w = lote.commit().wait();
             ASSERT_TRUE(resultadoDe(w).ok());
         }},
        {"a stock out made here, before the store hears of it", [&] {
             auto m = std::make_shared<Movimiento>(Nube::_movDe(movimiento("OUT", 9, "M-2", 1)));
             // No document is written: the list gets the record directly, and marcarCambiado is
             // what tells the indexes about it.
             movimientos.prepend(m);
             marcarCambiado(*m);
         }},
        {"a material changed here in place", [&] {
             materiales.first()->cantidad = 1;
             marcarCambiado(*materiales.first());
         }},
        {"the next day", [&] { reloj.advance(86'400'000); }},
    };
    comparar("the start");
    for (const auto& [nombre, paso] : pasos) {
        paso();
        llegar();
        comparar(nombre);
    }
    // The changes reached the lists (the burst, the one made here, and what came before).
    EXPECT_EQ(movimientos.size(), 47);
    EXPECT_EQ(materiales.size(), 2);
    EXPECT_EQ(salidasPorMaquina().grupos().size(), 4u);
}

TEST_F(Indices, ARandomSequenceAgreesAtEveryStep) {
    QRandomGenerator azar(22);
    qsizetype vistos = 0;
    // Names come from small pools (60 movements, 4 materials, 10 records), so draws often
    // overwrite or remove a document that exists, and sometimes remove one that does not.
    auto id = [&](const char* p, int n) { return QStringLiteral("%1%2").arg(QLatin1String(p)).arg(azar.bounded(n)); };
    for (int paso = 0; paso < 300; ++paso) {
        const int que = azar.bounded(100);
        // The limits share out the draws: 45 in 100 write a movement, 15 remove one, 12 write a
        // material, 5 remove one, 8 write a production record, 7 send a burst, and the last 8
        // split evenly between the two kinds of local change.
        if (que < 45) {
            poner("movimientos", id("m", 60),
                  movimiento(kTipos[azar.bounded(4)], azar.bounded(1000) / 10.0, kMaquinas[azar.bounded(5)], azar.bounded(9),
                             kCodigos[azar.bounded(3)], kOrdenes[azar.bounded(2)],
                             azar.bounded(3) == 0 ? std::optional<double>(azar.bounded(500)) : std::nullopt));
        } else if (que < 60) {
            borrar("movimientos", id("m", 60));
        } else if (que < 72) {
            // The document name and the material code are drawn apart, so they may differ, and two
            // documents may carry the same code.
            poner("materiales", id("P", 4), material(kCodigos[azar.bounded(3)], azar.bounded(100) / 4.0, azar.bounded(3) * 10));
        } else if (que < 77) {
            borrar("materiales", id("P", 4));
        } else if (que < 85) {
            poner("produccion", id("r", 10),
                  registro(kMaquinas[azar.bounded(2)], kOrdenes[azar.bounded(2)], azar.bounded(500), azar.bounded(50) / 8.0,
                           azar.bounded(2) ? kCodigos[azar.bounded(3)] : QString()));
        } else if (que < 92) {
            // A burst: several batches before this computer turns its event loop.
            for (int l = 0; l < 3; ++l) {
                auto lote = otro->batch();
                for (int k = 0; k < 8; ++k) {
                    const QString doc = ruta("movimientos/" + id("m", 60));
                    if (azar.bounded(4) == 0) lote.remove(otro->document(doc));
                    else lote.set(otro->document(doc), movimiento(kTipos[azar.bounded(4)], azar.bounded(300) / 7.0,
                                                                  kMaquinas[azar.bounded(5)], azar.bounded(9)));
                }
                // Not waited for, so that all three batches are under way before any is answered;
                // a document may be written and removed within them.
                auto w = lote.commit();
                Q_UNUSED(w);
            }
            kit::girar();  // the batches answered together
        } else if (que < 96) {
            // Made here: a stock out listed before its snapshot, or a record changed in place.
            auto m = std::make_shared<Movimiento>(Nube::_movDe(movimiento("OUT", 2, kMaquinas[azar.bounded(5)], 1)));
            movimientos.prepend(m);
            marcarCambiado(*m);
        } else if (!materiales.isEmpty()) {
            auto& m = *materiales[azar.bounded(int(materiales.size()))];
            m.cantidad = azar.bounded(40);
            marcarCambiado(m);
        }
        // Half a day at a time, so two jumps are sure to cross a midnight.
        if (azar.bounded(20) == 0) reloj.advance(12 * 3'600'000);
        llegar();
        comparar("step " + std::to_string(paso));
        // Later steps would mostly repeat the same difference; the trace already names the first
        // step that failed.
        if (HasFailure()) break;
        vistos = std::max(vistos, movimientos.size());
    }
    // Guards against a run that agrees only because the lists stayed nearly empty.
    EXPECT_GT(vistos, 30);
}
