// detalle_bench: a plant of 100,000 movements, 50,000 production records and 300 machines;
// prints the median time of the replenishment check, of the figures of a material with
// 5,000 movements, and of its dryer label.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "../mediana.h"
#include "core/listas.h"
#include "inventory/materiales/pantalla_detalle.h"
#include "ui/dialogo.h"
#include "ui/imagenes.h"
#include "inventory/documentos/etiqueta_pdf.h"
#include "inventory/reglas/figuras.h"
#include "inventory/reglas/reposicion.h"
#include "inventory/reglas/uso.h"

namespace {

using banco::mediana;

// 2,000 materials; 300 machines, 240 of them running an order with a material; movements
// spread over them, 5,000 of them of the material M00007; production records of the runs.
void llenar() {
    materiales.clear();
    for (int i = 0; i < 2000; ++i) {
        // Every tenth material has 0 as its third argument, the others 101 to 799; M00007 has 107.
        // The code follows the index, which lets main take M00007 as materiales[7].
        auto m = std::make_shared<MaterialAlmacen>(QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0')),
                                                   QStringLiteral("RESIN %1").arg(i), i % 10 == 0 ? 0 : 100 + i % 700,
                                                   QStringLiteral("2026-01-01"));
        m->grado = QStringLiteral("G%1").arg(i % 40);
        materiales.push_back(m);
    }
    listaMaquinas.clear();
    for (int i = 0; i < 300; ++i) {
        auto m = std::make_shared<Maquina>(QStringLiteral("M-%1").arg(i + 1, 3, 10, QLatin1Char('0')), "Norpress", "X",
                                           150, 2020, "ana", QString());
        if (i < 240) {
            m->enUso = true;
            m->usoOrden = QStringLiteral("ORD-%1").arg(i);
            // Only machine 0 runs M00007: i * 13 % 2000 gives 7 for no i below 240. Machine 200
            // gets 2600 % 2000, so M00600.
            const auto& mat = materiales[i == 0 ? 7 : (i * 13) % 2000];
            m->usoMaterialCodigo = mat->codigo;
            m->usoMaterial = mat->nombreCompleto();
            m->usoRequerido = 1000 + i;
            m->usoPiezas = i % 3 == 0 ? 0 : 20000;
        }
        listaMaquinas.push_back(m);
    }
    // Movements come every 300 s and production records every 600 s; 100,000 of the one and 50,000
    // of the other both cover 30,000,000 s, about 347 days from here.
    const QDateTime t0(QDate(2025, 1, 1), QTime(6, 0));
    ListaMovimientos movs;
    movs.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        auto mv = std::make_shared<Movimiento>();
        mv->fechaHora = FechaHora(t0.addSecs(i * 300));
        const bool propio = i % 20 == 0;  // 5,000 of M00007, of every type, to 15 machines
        // A count of its own for the material's movements. i is a multiple of 20 there, so i % 5
        // below would be 0 each time and all 5,000 would be IN.
        const int k = propio ? i / 20 : i;
        // Names count from 1 and orders from 0: index 20 is machine M-021 with order ORD-20.
        const int maq = propio ? (k % 15) * 20 % 300 : i % 300;
        // 7 is turned into 8 so that the other movements never add to M00007's 5,000; it comes up
        // at i = 1 and each 2,000 after.
        const int otro = (i * 7) % 2000 == 7 ? 8 : (i * 7) % 2000;
        mv->codigo = propio ? QStringLiteral("M00007") : materiales[otro]->codigo;
        mv->material = QStringLiteral("RESIN");
        // The test for 5 comes first: k = 10 is IN, 11 TRANSFER, 12 OUT, and 55, a multiple of
        // both, IN.
        mv->tipo = k % 5 == 0 ? QStringLiteral("IN") : (k % 11 == 0 ? QStringLiteral("TRANSFER") : QStringLiteral("OUT"));
        mv->cantidad = 25 + i % 50;
        if (mv->tipo == QLatin1String("OUT")) {
            mv->maquina = listaMaquinas[maq]->nombre;
            mv->orden = QStringLiteral("ORD-%1").arg(maq);
            mv->moldeCodigo = QStringLiteral("MO%1").arg(k % 60);
            if (i % 4 == 0) mv->ordenRequiere = 2000;
        }
        mv->usuario = QStringLiteral("ana");
        movs.push_back(mv);
    }
    ordenarMovimientos(movs);
    movimientos = movs;
    ListaProduccion prod;
    prod.reserve(50000);
    for (int i = 0; i < 50000; ++i) {
        auto r = std::make_shared<RegistroProduccion>();
        // Only the first 240 machines run an order to take values from. Each gets 208 or 209
        // records; the 209 of machine 0 are the ones of M00007.
        const int maq = i % 240;
        r->fechaHora = FechaHora(t0.addSecs(i * 600));
        r->maquina = listaMaquinas[maq]->nombre;
        r->orden = listaMaquinas[maq]->usoOrden;
        r->materialCodigo = listaMaquinas[maq]->usoMaterialCodigo;
        r->consumidoLb = 4;
        r->piezas = 90;
        prod.push_back(r);
    }
    ordenarProduccion(prod);
    produccion = prod;
}

}  // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is built, which loads the platform plugin. A platform chosen
    // by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's note about dialog sizes is no figure.
    qInstallMessageHandler([](QtMsgType t, const QMessageLogContext&, const QString& m) {
        if (t != QtDebugMsg && !m.contains(QLatin1String("propagateSizeHints"))) std::fprintf(stderr, "%s\n", qPrintable(m));
    });
    QApplication app(argc, argv);
    llenar();
    const auto mat = materiales[7];

    QList<PendienteReposicion> pendientes;
    // A nonzero SOLO_DETALLE cuts this figure to one round and raises the detail screen's from 15
    // to 300.
    const double reposicion = mediana(qEnvironmentVariableIntValue("SOLO_DETALLE") ? 1 : 21, [&] { pendientes = materialesPorReponer(); });
    std::printf("replenishment check (100,000 movements, 50,000 records, 300 machines): %.2f ms, %lld short\n",
                reposicion, static_cast<long long>(pendientes.size()));

    int lineas = 0;
    const double figuras = mediana(21, [&] {
        // The material's movements are filtered once, and index, usage and counts then work on
        // those 5,000 instead of 100,000; the filter is part of the time.
        const auto propios = movimientosDe(movimientos, mat->codigo);
        const FigurasMaquinas f(propios, produccion, mat->codigo);
        const auto con = f.maquinasCon(listaMaquinas, mat->codigo);
        double total = 0;
        for (const auto& m : con) total += f.restante(*m, mat->codigo);
        const auto uso = entradasDeUso(propios, mat->codigo);
        const auto enUso = maquinasUsandoMaterial(listaMaquinas, mat->codigo);
        const auto conteo = contarMovimientos(propios, mat->codigo);
        // The terms times 0 use conteo and total without changing the number of lines.
        lineas = int(con.size() + uso.size() + enUso.size()) + conteo.entradas * 0 + int(total * 0);
    });
    std::printf("figures of a material with 5,000 movements: %.2f ms (%d lines)\n", figuras, lineas);

    // Index, usage and counts run here over all 100,000 movements, not the filtered 5,000 used
    // above, so the parts need not add up to that figure. C++ leaves open in which order the four
    // are measured.
    std::printf("  of which: index %.2f, usage entries %.2f, machines running it %.2f, counts %.2f ms\n",
                mediana(11, [&] { FigurasMaquinas f(movimientos, produccion, mat->codigo); f.maquinasCon(listaMaquinas, mat->codigo); }),
                mediana(11, [&] { entradasDeUso(movimientos, mat->codigo); }),
                mediana(11, [&] { maquinasUsandoMaterial(listaMaquinas, mat->codigo); }),
                mediana(11, [&] { contarMovimientos(movimientos, mat->codigo); }));

    // The detail screen, rebuilt and drawn; then the stock-out history with 5,000 cards (every
    // movement of the material made a stock out for it).
    {
        auto usuario = std::make_shared<Usuario>(QStringLiteral("ana"), QStringLiteral("x"), QStringLiteral("Admin"));
        PantallaDetalle detalle(mat, usuario);
        detalle.resize(1100, 900);
        detalle.show();
        QCoreApplication::processEvents();
        const double reconstruir = mediana(qEnvironmentVariableIntValue("SOLO_DETALLE") ? 300 : 15, [&] {
            detalle.reconstruir();
            // Delivers the posted layout work now, and repaint() draws at once; update() would
            // leave the drawing to the event loop, outside the time.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            detalle.repaint();
        });
        std::printf("detail rebuilt and drawn (5,000 movements of the material): %.2f ms\n", reconstruir);

        // Changes the shared movements in place, so it has to come after the figures above, which
        // use the mix of types.
        for (auto& mv : movimientos)
            if (mv->codigo == mat->codigo) mv->tipo = QStringLiteral("OUT");
        int tarjetas = 0;
        const double historial = mediana(9, [&] {
            detalle._mostrarHistorial(QStringLiteral("OUT"));
            // Null when no dialog is open, hence the tests of d. Dismissing the dialog belongs to
            // the round and is timed with it.
            DialogoBase* d = DialogoBase::abiertos().value(0);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            if (d) d->repaint();
            if (d) {
                tarjetas = d->findChild<QListView*>()->model()->rowCount();
                d->descartar();
            }
            QCoreApplication::processEvents();
        });
        std::printf("stock-out history shown (%d cards): %.2f ms\n", tarjetas, historial);
    }

    pdfEtiqueta(*mat, logoBytes());  // fonts warmed once
    // Each round replaces the content; in the end it holds the label of the long texts, and that
    // is what gets written to the file.
    QByteArray pdf;
    const double etiqueta = mediana(21, [&] { pdf = pdfEtiqueta(*mat, logoBytes()); });
    std::printf("dryer label PDF: %.2f ms, %lld bytes\n", etiqueta, static_cast<long long>(pdf.size()));

    // Name, grade, batch and location of 10 MB each: only what the label's lines can show is laid out.
    QString diez;
    // size() counts UTF-16 units; the loop stops with the first word that reaches 10,000,000.
    for (int i = 0; diez.size() < 10'000'000; ++i) diez += QStringLiteral("PART%1 ").arg(i);
    MaterialAlmacen largo(QStringLiteral("M99999"), diez, 5, QStringLiteral("2026-01-01"));
    largo.grado = largo.lote = largo.ubicacion = diez;
    largo.tempSecado = 180;
    const double etiquetaLarga = mediana(21, [&] { pdf = pdfEtiqueta(largo, logoBytes()); });
    std::printf("dryer label PDF of four 10 MB texts: %.2f ms, %lld bytes   (target < 100 ms)\n", etiquetaLarga,
                static_cast<long long>(pdf.size()));
    if (const QString destino = qEnvironmentVariable("QUARNEL_BENCH_LABEL_OUT"); !destino.isEmpty()) {
        QFile f(destino);
        if (f.open(QIODevice::WriteOnly)) f.write(pdf);
    }
    return 0;
}
