// The production sheet and the work order on screen above the main screen, and printed to a
// PDF file through the print dialog.
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>

#include "planta.h"
#include "poppler.h"
#include "printing/printing.h"
#include "production/impresos/pantalla_hoja_produccion.h"
#include "production/impresos/pantalla_orden_maquina.h"
#include "production/produccion.h"
#include "ui/barra_app.h"
#include "ui/texto_acotado.h"

namespace {

using kit::esperarQue;

// Each test signs in on the seeded plant, opens a screen over the main one and compares what it
// shows with the PDF it prints. The sheet is then read back with poppler, so the checks cover the
// bytes in the file and not just the call to print.
class PantallasImpresos : public planta::Planta {
protected:
    void TearDown() override {
        // Cleared before the base takes the application down, so that the hook of one test does
        // not answer a dialog of the next.
        printing::setDialogHook({});
        planta::Planta::TearDown();
    }

    // Presses the print button; the dialog, offering A4, is answered with a file. The job's name
    // and the file's bytes.
    std::pair<QString, QByteArray> imprimir(const char* boton) {
        // Named after the button, in a folder that belongs to the test. Each test prints a button
        // once, so a file with bytes in it can only come from this press; a second print of the
        // same button would need another name.
        const QString ruta = dir.filePath(QString::fromLatin1(boton) + QStringLiteral(".pdf"));
        QString trabajo;
        printing::setDialogHook([&](QPrintDialog& d) {
            trabajo = d.printer()->docName();
            // The tests expect pages of 792 x 612 and 612 x 792 all the same, which shows that the
            // printout keeps its own size whatever the dialog offers.
            d.printer()->setPageSize(QPageSize(QPageSize::A4));
            printing::answerPrintToFile(d, ruta);
        });
        pulsar(boton);
        EXPECT_TRUE(esperarQue([&] { return QFile(ruta).size() > 0; }, 20000));
        QFile f(ruta);
        f.open(QIODevice::ReadOnly);
        return {trabajo, f.readAll()};
    }

    // The values on the screen shown, by their label. A label that is missing reads as an empty
    // text in the caller, so a comparison with a real value fails.
    QMap<QString, QString> campos() const {
        QMap<QString, QString> out;
        for (auto* v : arriba()->findChildren<ui::EtiquetaLinea*>("valorCampo"))
            if (!v->property("campo").toString().isEmpty()) out.insert(v->property("campo").toString(), v->texto());
        return out;
    }

    QTemporaryDir dir;
};

// The run is for 500 pieces: the first record takes 200 and leaves 300, the second takes 180 and
// leaves 120.
TEST_F(PantallasImpresos, TheProductionSheetShowsTheRunAndPrintsItsLatestRecords) {
    entrarEnLaPlanta();
    auto m = maquinaPorNombre("M-01");
    ASSERT_TRUE(m);
    mostrar(nuevaPantallaHojaProduccion(m));
    auto* p = qobject_cast<PantallaHojaProduccion*>(arriba());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->barra()->titulo()->texto(), "Production sheet - M-01");
    EXPECT_EQ(p->findChild<QToolButton*>("botonImprimirHoja")->toolTip(), "Print sheet");
    const auto c = campos();
    EXPECT_EQ(c.value("MACHINE"), "M-01");
    EXPECT_EQ(c.value("ORDER #"), "100");
    EXPECT_EQ(c.value("QUANTITY"), "500");
    EXPECT_EQ(c.value("LBS REQUIRED"), "250.0");
    EXPECT_EQ(c.value("WORK CENTER"), "WC-7");
    // The run's two records, oldest first; the second does not square.
    ASSERT_EQ(p->modelo()->rowCount(), 2);
    // The accessible text holds a whole row as "HEADING: value" pairs, so one string covers the
    // columns and the note.
    const QString primera = p->modelo()->index(0, 0).data(Qt::AccessibleTextRole).toString();
    const QString segunda = p->modelo()->index(1, 0).data(Qt::AccessibleTextRole).toString();
    EXPECT_TRUE(primera.startsWith("DATE: 2025-03-03, SHIFT: 1st, START: 06:00")) << primera.toStdString();
    EXPECT_TRUE(primera.contains("BALANCE: 300"));
    EXPECT_FALSE(primera.contains("SQUARE"));
    EXPECT_TRUE(segunda.contains("BALANCE: 120"));
    EXPECT_TRUE(segunda.contains(QString::fromUtf8("⚠ DOES NOT SQUARE"))) << segunda.toStdString();
    EXPECT_TRUE(p->findChild<QLabel*>("lineaGenerada")->text().startsWith(QString::fromUtf8("Generated from the warehouse system · ")));
    EXPECT_EQ(p->findChild<QLabel*>("materialUsado")->text(), "Total material used: 25.0 lb");
    // As tall as its lines: the sheet, not the list, scrolls.
    auto* vista = p->findChild<QListView*>("lineasHoja");
    EXPECT_FALSE(vista->verticalScrollBar()->isVisible());
    // The bottom of the last row has to lie within the list's height, or part of it would be cut
    // off with no bar to reach it.
    EXPECT_LE(vista->visualRect(p->modelo()->index(1, 0)).bottom(), vista->height());

    // A record registered meanwhile is not shown (the screen has no refresh of its own), but the
    // printout, worked out when printed, has it.
    poner("produccion", "r5", Nube::_prodMap(planta::registro("r5", "M-01", "100", "AB0001",
                                                               QDateTime(QDate(2025, 3, 7), QTime(15, 0)), 20, 10, 2)));
    // The record arrives through the live listener; printing before the list has it would give the
    // old totals.
    ASSERT_TRUE(esperarQue([] { return produccion.size() == 5; }));
    EXPECT_EQ(p->modelo()->rowCount(), 2);
    const auto [trabajo, pdf] = imprimir("botonImprimirHoja");
    EXPECT_EQ(trabajo, "production-sheet-M-01");
    EXPECT_EQ(pdftest::pageSizes(pdf), std::vector<QSizeF>{QSizeF(792, 612)});
    const QString texto = pdftest::text(pdf, 0, true).simplified();
    EXPECT_TRUE(texto.contains("2025-03-07 1st 15:00 - 10 0 20 100 luis")) << texto.toStdString();
    // The new record adds 10 shots and 20 pieces: 210 shots, 400 pieces, and a balance of 500 -
    // 400 = 100.
    EXPECT_TRUE(texto.contains("TOTALS 210 0 400 100"));
}

TEST_F(PantallasImpresos, AnIdleMachinesSheetInSpanish) {
    entrarEnLaPlanta();
    idiomaActual = "es";
    // A machine made here and not taken from the plant, with no order, so that no record can
    // belong to its run.
    auto m = std::make_shared<Maquina>("M-09", "", "", 0, 0, "", "");
    mostrar(nuevaPantallaHojaProduccion(m));
    auto* p = qobject_cast<PantallaHojaProduccion*>(arriba());
    // Without records the screen builds no model and shows a label in place of the list.
    EXPECT_EQ(p->modelo(), nullptr);
    EXPECT_EQ(p->findChild<QLabel*>("sinTurnos")->text(), QString::fromUtf8("Aún no hay turnos registrados para esta orden."));
    EXPECT_EQ(p->findChild<QToolButton*>("botonImprimirHoja")->toolTip(), "Imprimir hoja");
    // The printout has the English alone.
    const QString texto = pdftest::text(imprimir("botonImprimirHoja").second).simplified();
    EXPECT_TRUE(texto.contains("No shifts registered yet for this order.")) << texto.toStdString();
}

TEST_F(PantallasImpresos, TheWorkOrderShowsTheRunAndPrintsOnePage) {
    entrarEnLaPlanta();
    auto m = maquinaPorNombre("M-01");
    // The mould is found by the code in the machine and handed over with it; the order takes the
    // number 17 from the mould.
    mostrar(nuevaPantallaOrdenMaquina(m, moldePorCodigo(m->usoMoldeCodigo)));
    auto* p = qobject_cast<PantallaOrdenMaquina*>(arriba());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->barra()->titulo()->texto(), "Work order - M-01");
    EXPECT_EQ(p->findChild<QToolButton*>("botonImprimirOrden")->toolTip(), "Print order");
    EXPECT_EQ(p->findChild<ui::EtiquetaLinea*>("fechaOrden")->texto(), "DATE: 2025-03-03 06:00 AM");
    EXPECT_EQ(p->findChild<ui::EtiquetaLinea*>("maquinaOrden")->texto(), "MACHINE: M-01");
    const auto c = campos();
    EXPECT_EQ(c.value("MOLD #"), "17");
    // Without a decimal here, while the production sheet shows the same figure as 250.0.
    EXPECT_EQ(c.value("LBS REQUIRED"), "250");
    EXPECT_EQ(c.value("SHOT WT"), "12.5 g");

    const auto [trabajo, pdf] = imprimir("botonImprimirOrden");
    // The job's name is built from the kind of document and the machine's name.
    EXPECT_EQ(trabajo, "work-order-M-01");
    EXPECT_EQ(pdftest::pageSizes(pdf), std::vector<QSizeF>{QSizeF(612, 792)});
    const QString texto = pdftest::text(pdf, 0, true).simplified();
    EXPECT_TRUE(texto.contains("MOLD # 17")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Check the gate"));
}

}  // namespace
