// inventory_data_bench [backup|xlsx|import|tabs]: the warehouse's data figures on a large
// plant (2,000 materials, 100,000 movements, 300 machines), each the median of several runs;
// with a part named, only that part.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTreeView>

#include "paquete.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "../mediana.h"
#include "core/listas.h"
#include "core/nube.h"
#include "inventory/documentos/dialogo_respaldo.h"
#include "inventory/reglas/importacion.h"
#include "inventory/reglas/respaldo.h"
#include "inventory/resumen/pestana_maquinas.h"
#include "inventory/resumen/pestana_resumen.h"
#include "ui/segundo_plano.h"

namespace {

using banco::mediana;

// The target is only printed beside the figure. A slower result changes neither the flow nor the
// exit code.
void informar(const char* que, double ms, double objetivo) {
    std::printf("%-58s %9.2f ms   (target < %.0f ms)\n", que, ms, objetivo);
}

// Refills the three global lists. Materials and machines come first because the movements take
// their codes, names and orders from them by index.
void llenarPlanta() {
    materiales.clear();
    for (int i = 0; i < 2000; ++i) {
        auto m = std::make_shared<MaterialAlmacen>(QStringLiteral("MA%1").arg(i, 4, 10, QLatin1Char('0')),
                                                   QStringLiteral("MATERIAL %1").arg(i), 100.5 + i, "2026-03-01");
        m->grado = QStringLiteral("G-%1").arg(i % 37);
        m->lote = QStringLiteral("L%1").arg(i);
        m->categoria = "ABS";
        m->proveedor = "Acme, Inc.";
        m->presentacion = "BAG 55Lb.";
        m->color = "NATURAL";
        m->ubicacion = QStringLiteral("A%1").arg(i % 50);
        // Stocks run from 100.5 to 2099.5, so a minimum of 5000 puts every third material below
        // its minimum, while 55 leaves the others above it.
        m->stockMinimo = i % 3 ? 55 : 5000;
        if (i % 4) m->tempSecado = 180;
        // One note in ten has quotes and a comma, characters that a text export has to handle.
        m->nota = i % 10 ? QString() : QStringLiteral("keep \"dry\", sealed");
        materiales << m;
    }
    listaMaquinas.clear();
    for (int i = 0; i < 300; ++i) {
        auto m = std::make_shared<Maquina>(QStringLiteral("M-%1").arg(i), "Acme", "INY-300", 300, 2020, "ana", "");
        m->enUso = i % 2;
        m->usoOrden = QStringLiteral("44%1").arg(i);
        listaMaquinas << m;
    }
    movimientos.clear();
    const FechaHora ahora = FechaHora::ahora();
    for (int i = 0; i < 100'000; ++i) {
        auto m = std::make_shared<Movimiento>();
        // One movement per minute going back, newest first, about 69 days in all. The product
        // reaches 6e12 microseconds, too much for an int, hence the conversion before multiplying.
        m->fechaHora = FechaHora::desdeUs(ahora.us - std::int64_t(i) * 60'000'000);
        m->codigo = materiales[i % 2000]->codigo;
        m->material = materiales[i % 2000]->nombreCompleto();
        // The test for 3 comes first: 0 and 21 are IN, 7 is TRANSFER, 1 is OUT.
        m->tipo = i % 3 == 0 ? "IN" : (i % 7 == 0 ? "TRANSFER" : "OUT");
        m->cantidad = 25 + i % 40;
        m->usuario = "ana";
        if (m->tipo == "OUT") {
            // An OUT never has an i divisible by 3, and 300 is, so M-0, M-3 and every third
            // machine after them get no stock out.
            m->maquina = listaMaquinas[i % 300]->nombre;
            m->orden = listaMaquinas[i % 300]->usoOrden;
            m->ordenRequiere = 500;
            m->maquinaModelo = "INY-300";
            m->maquinaCapacidad = 300;
            m->moldeCodigo = QStringLiteral("MO%1").arg(i % 90);
        }
        movimientos << m;
    }
}

// A workbook of filas x 14 columns: texts through shared strings, numbers as values.
QByteArray libro(int filas) {
    QString sst;
    QStringList compartidas;
    QString hoja;
    hoja.reserve(filas * 600);
    const char* const encabezados[] = {"Code", "Name", "Grade", "Lot", "Category", "Supplier", "Presentation",
                                       "Color", "Location", "Stock", "Notes", "Min Stock", "Drying Temp", "Extra"};
    // Adds the text and returns its position, which the cell stores in place of the text. Nothing
    // is looked up first, so equal texts would get separate entries.
    auto texto = [&](const QString& t) {
        compartidas << t;
        return QString::number(compartidas.size() - 1);
    };
    // One letter only, enough for the 14 columns A to N.
    auto col = [](int c) { return QString(QChar('A' + c)); };
    // Row 0 is the header, so the sheet has filas + 1 rows, and the sheet's own numbers start at
    // 1. For r = 1 and c = 9 the cell is J2 with the value 10.5.
    for (int r = 0; r <= filas; ++r) {
        hoja += QStringLiteral("<row r=\"%1\">").arg(r + 1);
        for (int c = 0; c < 14; ++c) {
            const QString ref = col(c) + QString::number(r + 1);
            if (r == 0) {
                hoja += QStringLiteral("<c r=\"%1\" t=\"s\"><v>%2</v></c>").arg(ref, texto(encabezados[c]));
            } else if (c == 9 || c == 11 || c == 12) {
                hoja += QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(ref).arg(r * 1.5 + c);
            } else {
                hoja += QStringLiteral("<c r=\"%1\" t=\"s\"><v>%2</v></c>").arg(ref, texto(QStringLiteral("%1-%2").arg(encabezados[c]).arg(r)));
            }
        }
        hoja += QStringLiteral("</row>");
    }
    // Written in the order the texts were added, since a cell's index is the position in this
    // list. The texts go in unescaped, which works because none has a markup character.
    for (const QString& s : compartidas) sst += QStringLiteral("<si><t>") + s + QStringLiteral("</t></si>");
    const char* ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const char* nr = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const char* np = "http://schemas.openxmlformats.org/package/2006/relationships";
    // The parts find each other by id: the workbook's sheet names rId1, which its relationships
    // resolve to sheet1.xml. An id changed in one place must change in the other.
    const QList<std::pair<QString, QByteArray>> partes{
        {"_rels/.rels", QStringLiteral("<Relationships xmlns=\"%1\"><Relationship Id=\"rId1\" Type=\"%2/officeDocument\" "
                                       "Target=\"xl/workbook.xml\"/></Relationships>").arg(np, nr).toUtf8()},
        {"xl/_rels/workbook.xml.rels",
         QStringLiteral("<Relationships xmlns=\"%1\"><Relationship Id=\"rId1\" Type=\"%2/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                        "<Relationship Id=\"rId2\" Type=\"%2/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>")
             .arg(np, nr).toUtf8()},
        {"xl/workbook.xml", QStringLiteral("<workbook xmlns=\"%1\" xmlns:r=\"%2\"><sheets><sheet name=\"S\" sheetId=\"1\" "
                                           "r:id=\"rId1\"/></sheets></workbook>").arg(ns, nr).toUtf8()},
        {"xl/sharedStrings.xml", (QStringLiteral("<sst xmlns=\"%1\">").arg(ns) + sst + QStringLiteral("</sst>")).toUtf8()},
        {"xl/worksheets/sheet1.xml",
         (QStringLiteral("<worksheet xmlns=\"%1\"><sheetData>").arg(ns) + hoja + QStringLiteral("</sheetData></worksheet>")).toUtf8()},
    };
    return prueba::zip(partes);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString parte = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // True for the part named, or for each part when none is. An unknown name still fills the
    // plant and builds and reads the workbook, but measures nothing.
    auto correr = [&](const char* p) { return parte.isEmpty() || parte == QLatin1String(p); };
    llenarPlanta();
    std::printf("plant: %lld materials, %lld movements, %lld machines\n", (long long)materiales.size(),
                (long long)movimientos.size(), (long long)listaMaquinas.size());

    QString texto;
    if (correr("backup")) {
    informar("backup text", mediana(7, [&] { texto = textoRespaldo(materiales, movimientos, listaMaquinas); }), 400);
    // QString holds two bytes per UTF-16 unit, so 5,000,000 units print as 10.0 MB.
    std::printf("  (%.1f MB of text)\n", texto.size() * 2 / 1e6);
    // As the main screen does it: the lists copied on the UI thread, the text made on a worker,
    // then shown; the UI thread's share and the whole, from the press to the text painted.
    double enHilo = 0;
    const double todo = mediana(7, [&] {
        QElapsedTimer ui;
        ui.start();
        auto* d = new DialogoRespaldo();
        d->show();
        auto avance = std::make_shared<AvanceRespaldo>();
        // The capture of datos is evaluated here, before the worker starts, so its cost falls in
        // the UI thread's share. avance is captured as a shared pointer and lives as long as the
        // worker's lambda.
        auto futuro = ui::enSegundoPlano([datos = datosRespaldo(materiales, movimientos, listaMaquinas), avance] {
            return ui::conLineas(textoRespaldo(datos, avance.get()));
        });
        // First half of the UI thread's share. The wait that follows is left out: the clock
        // restarts once the text is ready, so 20 ms here and 35 ms for showing it make 55.
        double parte = ui.nsecsElapsed() / 1e6;
        while (!futuro.listo()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ui.restart();
        d->mostrar(*futuro.valor());
        // Makes the dialog paint at once, so the painting falls inside the measured time.
        d->grab();
        parte += ui.nsecsElapsed() / 1e6;
        enHilo = std::max(enHilo, parte);
        d->deleteLater();
        // main never enters an event loop that would carry out deleteLater, so the deletion is
        // forced here; otherwise the dialogs of earlier runs would pile up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    informar("backup of the plant, from the press to the text painted", todo, 150);
    informar("  of which on the UI thread (copy, dialog, text shown; the worst run)", enHilo, 100);
    }

    const QByteArray xlsx = libro(10'000);
    if (!qEnvironmentVariableIsEmpty("XLSX_OUT")) {
        QFile f(qEnvironmentVariable("XLSX_OUT"));
        if (f.open(QIODevice::WriteOnly)) f.write(xlsx);
    }
    std::printf("workbook: 10,000 rows x 14 columns, %.1f MB\n", xlsx.size() / 1e6);
    // Read once outside the timing, because the import part needs the table even when the xlsx
    // part is not asked for.
    TablaImport tabla = _leerExcel(xlsx);
    if (correr("xlsx")) informar("xlsx read to a table", mediana(5, [&] { tabla = _leerExcel(xlsx); }), 1000);

    const ListaMateriales base = materiales;
    if (correr("import"))
    informar("import row loop, 10,000 rows against 2,000 materials", mediana(7, [&] {
                 // Each run starts from the 2,000 materials again. Without this the second run
                 // would meet the rows the first one added and measure other work.
                 materiales = base;
                 const ResultadoImportacion r = planImportacion(tabla, materiales, "2026-03-07", "ana");
                 for (const auto& m : r.nuevos) {
                     materiales << m;
                     Nube::guardarMaterial(*m);
                 }
             }),
             300);
    // The last import run leaves its new rows in the list; the tabs are to be measured on the
    // plant alone.
    materiales = base;

    if (!correr("tabs")) return 0;
    PestanaResumen resumen;
    resumen.resize(1100, 640);
    resumen.show();
    informar("summary tab refreshed and painted", mediana(9, [&] {
                 resumen.refrescar();
                 resumen.grab();
             }),
             30);
    PestanaMaquinas porMaquina;
    porMaquina.resize(1100, 640);
    porMaquina.show();
    // Opens the fourth section before the timing, so the expanding itself is not part of the
    // figure.
    porMaquina.vista()->expand(porMaquina.vista()->model()->index(3, 0));
    informar("by-machine tab refreshed and painted (one section open)", mediana(9, [&] {
                 porMaquina.refrescar();
                 porMaquina.grab();
             }),
             30);
    return 0;
}
