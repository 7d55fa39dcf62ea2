// impresos_bench: the run histories and the production sheet over a plant of 50,000 shift
// records. Prints the median time of each next to its floor: one plain pass over the same
// records (for the PDF, the same 500 lines laid out and saved as plain text lines).
#include <QGuiApplication>
#include <QThread>

#include <cstdio>

#include "../mediana.h"
#include "core/listas.h"
#include "production/impresos/hoja_produccion_pdf.h"
#include "production/reglas/historial.h"

namespace {

using banco::mediana;

// Pads the number with zeros to ancho digits: codigo("OR-", 12, 5) gives OR-00012. A number with
// more digits is kept whole, so codes stay distinct.
QString codigo(const char* prefijo, int i, int ancho) { return prefijo + QStringLiteral("%1").arg(i, ancho, 10, QLatin1Char('0')); }

// A fixed start makes the plant the same in each execution; record i falls i quarters of an hour
// later.
const QDateTime t0(QDate(2024, 1, 1), QTime(6, 0));

// Builds record i from its number alone. Pieces and scrap vary on separate cycles: record 9 has
// 990 pieces and no scrap, record 5 has 1000 pieces and 10 of scrap, and record 45 has both. The
// scrap reason is filled only when there is scrap.
std::shared_ptr<RegistroProduccion> registro(int i, const QString& maquina, const QString& orden, const QString& molde) {
    auto r = std::make_shared<RegistroProduccion>();
    r->fechaHora = FechaHora(t0.addSecs(qint64(i) * 900));
    r->docId = codigo("r", i, 6);
    r->maquina = maquina;
    r->orden = orden;
    r->moldeCodigo = molde;
    r->materialCodigo = QStringLiteral("PC0001");
    r->shots = 500;
    r->cavidades = 2;
    r->piezas = i % 9 == 0 ? 990 : 1000;
    r->scrap = i % 5 == 0 ? 10 : 0;
    r->razonScrap = r->scrap > 0 ? QStringLiteral("Short shots at start-up") : QString();
    r->consumidoLb = 12.5;
    r->turno = QStringLiteral("1st");
    r->operador = QStringLiteral("Luis Ortega");
    r->horaInicio = QStringLiteral("06:00");
    return r;
}

// 300 machines and 5,000 moulds: each record on machine i % 300, an order that changes every
// 40 records of a machine, and a mould of its order.
ListaProduccion planta() {
    ListaProduccion l;
    for (int i = 0; i < 50000; ++i) {
        // Machine INY-150 is m = 149: its 167 records spread over orders OR-01490 to OR-01494, 40
        // in each of the first four and 7 in the last. As corrida stays below 10, m * 10 + corrida
        // never gives two machines the same order.
        const int m = i % 300, corrida = i / 12000;
        l << registro(i, codigo("INY-", m + 1, 3), codigo("OR-", m * 10 + corrida, 5), codigo("MO", (m * 17 + corrida) % 5000, 4));
    }
    // Records are appended by rising date, so the list is put in the order of ordenarProduccion
    // before a history reads it.
    ordenarProduccion(l);
    return l;
}

// The worst plant for one history: every record on one machine (or with one mould), in thousands of runs.
ListaProduccion todoEnUna(bool porMolde) {
    ListaProduccion l;
    for (int i = 0; i < 50000; ++i) {
        // The cycles set the number of runs. On one machine, 500 orders against 7 moulds share no
        // factor and give 3,500 different pairs; with one mould, 300 machines against 500 orders
        // repeat after 1,500 records and give 1,500 pairs. Changing a modulus changes the counts
        // in the labels printed by main.
        const QString orden = codigo("OR-", i % 500, 5), molde = codigo("MO", i % 7, 4);
        l << (porMolde ? registro(i, codigo("INY-", i % 300 + 1, 3), orden, QStringLiteral("MO0001"))
                       : registro(i, QStringLiteral("INY-001"), orden, molde));
    }
    ordenarProduccion(l);
    return l;
}

void fila(const char* que, double ms, double piso, const char* deQue) {
    std::printf("  %-52s %8.3f ms   floor %7.3f ms (%s)\n", que, ms, piso, deQue);
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the application object, which picks its platform plugin when constructed.
    // A value already set is kept; unset or empty becomes offscreen, so no display is needed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    std::printf("cores (nproc): %d\n", QThread::idealThreadCount());
    // Results go into a volatile so that the optimizer can't drop the work being timed.
    volatile double sumidero = 0;
    // An odd count gives a true middle value: of 31 sorted times, the one at index 15.
    const int n = 31;

    // The floors: one plain pass over the 50,000 records, comparing the field the history keys on.
    auto piso = [&](const ListaProduccion& l, QString RegistroProduccion::*campo, const QString& valor) {
        return mediana(n, [&] {
            int k = 0;
            // campo is a pointer to member, so one loop serves both the machine and the mould; the
            // comparison adds 1 or 0.
            for (const auto& r : l) k += (*r).*campo == valor;
            sumidero = k;
        });
    };
    const char* p50 = "a pass over 50,000 records";

    const ListaProduccion comun = planta();
    const ListaProduccion unaMaquina = todoEnUna(false), unMolde = todoEnUna(true);
    std::printf("history over 50,000 records:\n");
    // Each target is judged on the slower of the two plants, so a fast common case can't hide a
    // slow worst one.
    double peorMaquina = 0, peorMolde = 0;
    {
        const double t = mediana(n, [&] { sumidero = historialDeMaquina(QStringLiteral("INY-150"), comun).size(); });
        fila("historialDeMaquina, one machine of 300", t, piso(comun, &RegistroProduccion::maquina, "INY-150"), p50);
        peorMaquina = std::max(peorMaquina, t);
        const double u = mediana(n, [&] { sumidero = historialDeMaquina(QStringLiteral("INY-001"), unaMaquina).size(); });
        fila("historialDeMaquina, all on one machine, 3,500 runs", u,
             piso(unaMaquina, &RegistroProduccion::maquina, "INY-001"), p50);
        peorMaquina = std::max(peorMaquina, u);
    }
    {
        // MO2567 comes from m = 151 and corrida 0 (151 * 17 = 2567) and from no other pair, so
        // this history has 40 records to find.
        const double t = mediana(n, [&] { sumidero = historialDeMolde(QStringLiteral("MO2567"), comun).size(); });
        fila("historialDeMolde, one mould of 5,000", t, piso(comun, &RegistroProduccion::moldeCodigo, "MO2567"), p50);
        peorMolde = std::max(peorMolde, t);
        const double u = mediana(n, [&] { sumidero = historialDeMolde(QStringLiteral("MO0001"), unMolde).size(); });
        fila("historialDeMolde, all with one mould, 1,500 runs", u,
             piso(unMolde, &RegistroProduccion::moldeCodigo, "MO0001"), p50);
        peorMolde = std::max(peorMolde, u);
    }
    // The histories are made once more, outside the clock, to print how many runs they hold.
    std::printf("  historialDeMaquina: %d runs on one machine; historialDeMolde: %d runs of one mould\n",
                int(historialDeMaquina(QStringLiteral("INY-001"), unaMaquina).size()),
                int(historialDeMolde(QStringLiteral("MO0001"), unMolde).size()));
    std::printf("  target: historialDeMaquina under 50 ms: %s; historialDeMolde under 100 ms: %s\n",
                peorMaquina < 50 ? "met" : "NOT met", peorMolde < 100 ? "met" : "NOT met");

    // The sheet of a run of 500 records picked from the plant's 50,000.
    ListaProduccion conHoja = comun;
    // The plant stops at INY-300 and its orders at OR-02994, so this machine and order match only
    // the 500 records added below.
    Maquina m(QStringLiteral("INY-900"), {}, {}, 0, 0, {}, {});
    m.usoOrden = QStringLiteral("OR-99999");
    m.usoPiezas = 600000;
    // Numbers from 60000 on keep the ids clear of the plant's, r000000 to r049999, and date these
    // records after all of it.
    for (int i = 0; i < 500; ++i) conHoja << registro(60000 + i, m.nombre, m.usoOrden, QStringLiteral("MO0001"));
    ordenarProduccion(conHoja);
    const QDateTime ahora(QDate(2026, 3, 5), QTime(13, 30));
    const HojaProduccion hoja = hojaProduccion(m, nullptr, conHoja);
    int paginas = 0;
    {
        const QByteArray pdf = documentoHojaProduccion(hoja, ahora).save();
        // Counts page objects in the saved bytes, with or without a space after /Type. The line
        // break in the pattern keeps the /Pages tree node out of the count.
        paginas = int(pdf.count("/Type /Page\n") + pdf.count("/Type/Page\n"));
    }
    std::printf("production sheet of 500 records (%lld lines):\n", qint64(hoja.lineas.size()));
    fila("hojaProduccion (records chosen, every line)", mediana(n, [&] { sumidero = hojaProduccion(m, nullptr, conHoja).lineas.size(); }),
         piso(conHoja, &RegistroProduccion::maquina, m.nombre), "a pass over 50,500 records");
    // The sheet is already made here, so this times layout and saving alone; the next figure adds
    // choosing the records and making the lines.
    const double doc = mediana(11, [&] { sumidero = documentoHojaProduccion(hoja, ahora).save().size(); });
    const double todo = mediana(11, [&] {
        sumidero = documentoHojaProduccion(hojaProduccion(m, nullptr, conHoja), ahora).save().size();
    });
    // The blocks are moved into the document, so each run builds them again, and that cost is part
    // of the floor. Each line joins the same nine texts of the sheet's line with spaces.
    const double pisoPdf = mediana(11, [&] {
        std::vector<pdf::BlockPtr> lineas;
        for (const LineaHoja& l : hoja.lineas)
            lineas.push_back(pdf::text(l.fecha + QLatin1Char(' ') + l.turno + QLatin1Char(' ') + l.inicio + QLatin1Char(' ') +
                                           l.fin + QLatin1Char(' ') + l.shots + QLatin1Char(' ') + l.scrap + QLatin1Char(' ') +
                                           l.aceptadas + QLatin1Char(' ') + l.balance + QLatin1Char(' ') + l.operador,
                                       pdf::style(9.5)));
        pdf::Document d;
        d.addFlow(pdf::PageFormat::letterLandscape(28), std::move(lineas));
        sumidero = d.save().size();
    });
    fila("the document laid out and saved", doc, pisoPdf, "500 plain text lines saved");
    fila("all of it: records, lines, document, bytes", todo, pisoPdf, "500 plain text lines saved");
    std::printf("  the PDF has %d pages\n", paginas);
    // Judged on the whole path from records to bytes, not on the layout alone.
    std::printf("  target: the production sheet PDF of 500 records under 300 ms: %s\n", todo < 300 ? "met" : "NOT met");
    return 0;
}
