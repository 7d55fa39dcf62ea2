// The import from the main screen: the file chosen, the materials added and saved, the
// message after the rebuild.
#include "../inventario_solo.h"

#include "inventory/documentos/archivo_importacion.h"
#include "inventory/reglas/importacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

using kit::esperarQue;

namespace {

// The list passed to the chooser is ignored. The body has nothing to await, so r is read while the
// lambda that owns it is still alive.
ElegirArchivo devolver(files::PickResult r) {
    return [r](QStringList) -> QCoro::Task<files::PickResult> { co_return r; };
}

files::PickResult archivo(const QString& nombre, const QByteArray& bytes) {
    files::PickResult r;
    r.file = files::PickedFile{nombre, bytes};
    return r;
}

// The tests expect a message chosen by the code; the fixed error text appears in none of them.
files::PickResult fallo(const char* codigo) {
    files::PickResult r;
    r.error = QStringLiteral("log text");
    r.errorCode = QString::fromLatin1(codigo);
    return r;
}

// A CSV of n materials named M1, M2 ...
QByteArray filas(int n) {
    QByteArray csv = "Name,Stock\n";
    for (int i = 1; i <= n; ++i) csv += "M" + QByteArray::number(i) + ",5\n";
    return csv;
}

// importar() sets the chooser, starts the import and hands over to mensaje(), which turns the
// event loop until the closing dialog shows, then reads and dismisses it. A call that succeeds
// therefore leaves no closing dialog for the next one to pick up.
class Importar : public kit::InventarioSolo {
protected:
    void TearDown() override {
        // The chooser is set outside the fixture, so it would otherwise still answer in the next
        // test.
        usarElegirArchivo(nullptr);
        kit::InventarioSolo::TearDown();
    }
    // The message of the import's closing dialog, once it shows.
    QString mensaje() {
        DialogoBase* d = nullptr;
        // The file is read on a worker thread, so the wait is in real time. On timeout the text is
        // empty and the caller's comparison fails.
        esperarHilo([&] { return (d = dialogo("dialogoAviso")) != nullptr; });
        if (!d) return {};
        EXPECT_EQ(d->windowTitle(), ::tr("Import materials", "Importar materiales"));
        // Read before the dialog is dismissed, since the label belongs to it.
        const QString texto = d->findChild<QLabel*>("textoAviso")->text();
        d->descartar();
        return texto;
    }
    // Runs the import and gives the message of its dialog.
    QString importar(files::PickResult r) {
        usarElegirArchivo(devolver(std::move(r)));
        pantalla->_importarMateriales();
        return mensaje();
    }
};

}  // namespace

TEST_F(Importar, ACsvFileAddsItsMaterialsAndSavesEachOne) {
    MaterialAlmacen abs("AB0001", "ABS", 10, "2026-01-01");
    abs.grado = "750";
    poner("materiales", "AB0001", Nube::_matMap(abs));
    abrirInventario();
    // The extension is in capitals, and the text has a byte order mark and CRLF line ends. The row
    // abs,750 matches the stored ABS 750 whatever the case and is skipped; ab0001 is in use, so
    // Nylon gets a code from its own first letters; the quoted 1,200 is one cell, read as 1200.
    const QString msg = importar(archivo("Stock.CSV", "\xEF\xBB\xBFName,Grade,Code,Stock\r\n"
                                                       "abs,750,,5\r\n"
                                                       "Nylon,PA66,ab0001,\"1,200\"\r\n"
                                                       "Poly,PC,,3\r\n"));
    EXPECT_EQ(msg, "Imported 2 materials.\nSkipped 1 rows (duplicates or empty).");
    ASSERT_EQ(materiales.size(), 3);
    EXPECT_EQ(materiales[1]->codigo, "NY0001");  // AB0001 is taken
    EXPECT_EQ(materiales[1]->cantidad, 1200);
    EXPECT_EQ(materiales[1]->creadoPor, "ana");
    EXPECT_EQ(materiales[2]->codigo, "PO0001");

    QStringList ids;
    // The list in memory can be complete before the writes have reached the database.
    esperarQue([&] { return leer("materiales").size() == 3; });
    const auto docs = leer("materiales");
    for (const auto& d : docs) ids << d.id();
    EXPECT_EQ(ids, QStringList({"AB0001", "NY0001", "PO0001"}));
    EXPECT_EQ(docs[0].get("nombre").toString(), "ABS");  // not overwritten
    EXPECT_EQ(docs[1].get("nombre").toString(), "Nylon");
    EXPECT_EQ(docs[1].get("grado").toString(), "PA66");
    EXPECT_EQ(docs[1].get("creadoPor").toString(), "ana");
}

TEST_F(Importar, AWorkbookIsReadOffTheUiThreadLikeACsv) {
    // The workbook a spreadsheet program wrote, kept with the reader's tests.
    QFile f(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../../platform/xlsx/fixtures/calc_materiales.xlsx"));
    // The path starts from __FILE__, so the source tree must be present where the test runs.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    abrirInventario();
    EXPECT_EQ(importar(archivo("materiales.xlsx", f.readAll())),
              "Imported 3 materials.\nSkipped 1 rows (duplicates or empty).");
    ASSERT_EQ(materiales.size(), 3);
    EXPECT_EQ(materiales[0]->codigo, "AB0001");
    EXPECT_EQ(materiales[0]->cantidad, 1100);
    EXPECT_EQ(materiales[0]->tempSecado, 180.0);
    EXPECT_EQ(materiales[0]->nota, "line one\nline two");
    EXPECT_EQ(materiales[1]->codigo, "NY0001");
    EXPECT_EQ(materiales[1]->nombre, "Nylon \"66\"");
    EXPECT_EQ(materiales[2]->stockMinimo, 55.5);
}

TEST_F(Importar, UnreadableFilesAndContentsSayWhy) {
    abrirInventario();
    const qsizetype antes = materiales.size();
    EXPECT_EQ(importar(fallo(files::kUnreadable)), "Could not read the selected file.");
    EXPECT_EQ(importar(fallo(files::kTooLarge)), "The file is too large to import (limit 20 MB).");
    EXPECT_EQ(importar(fallo(files::kNotRegular)),
              "That is not a file that can be imported: only regular files are read (not devices, pipes or sockets).");
    // One byte over the limit: here the chooser succeeded and the import itself refuses the size.
    EXPECT_EQ(importar(archivo("a.csv", QByteArray(kMaxBytesImportacion + 1, 'a'))),
              "The file is too large to import (limit 20 MB).");
    idiomaActual = "es";
    // The quote is never closed, so the 40,000 characters stay in one cell. The header is row 1
    // and Notes the second column, hence row 2, column B.
    EXPECT_EQ(importar(archivo("a.csv", "Name,Notes\nABS,\"" + QByteArray(40'000, 'x'))),
              "La celda de la fila 2, columna B tiene más de 32.767 caracteres, lo máximo que cabe en una celda. "
              "No se importó nada.");
    idiomaActual = "en";
    EXPECT_EQ(importar(archivo("a.csv", "Name\n\xff\xfe\n")),
              "Could not read the file. Use an Excel (.xlsx) or CSV file with a header row.");
    // Plain CSV text under an .xlsx name: it is not read as a CSV.
    EXPECT_EQ(importar(archivo("a.xlsx", "Name\nABS\n")),
              "Could not read the file. Use an Excel (.xlsx) or CSV file with a header row.");
    EXPECT_EQ(importar(archivo("a.csv", "Material X\nABS\n")),
              "The file needs a column with the material name (Name / Material / Unique Name).");
    EXPECT_EQ(materiales.size(), antes);

    // Cancelled: nothing at all.
    usarElegirArchivo(devolver({}));
    pantalla->_importarMateriales();
    // There is no dialog to wait for, so a fixed number of turns gives a stray one the chance to
    // show.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(dialogo("dialogoAviso"), nullptr);
}

TEST_F(Importar, ProgressShowsWhileTheFileIsReadAndACancelThereImportsNothing) {
    abrirInventario();
    const qsizetype antes = materiales.size();
    usarElegirArchivo(devolver(archivo("grande.csv", filas(20'000))));
    pantalla->_importarMateriales();
    // The file is on the worker: the dialog is up, and its Cancel ends the import.
    DialogoBase* d = dialogo("dialogoProgreso");
    // No wait comes before this lookup, so the dialog has to be up when _importarMateriales()
    // returns.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(buscar<QLabel>("textoProgreso")->text(), "Reading the file…");
    pulsar("botonCancelarProgreso");
    EXPECT_EQ(mensaje(), "Import cancelled. Nothing was imported.");
    EXPECT_EQ(materiales.size(), antes);
    EXPECT_TRUE(leer("materiales").isEmpty());
}

TEST_F(Importar, WritesGoInBatchesAndACancelKeepsWhatWasWritten) {
    abrirInventario();
    // The database answers after five seconds: the first batch is on its way when Cancel is
    // pressed. It stays; the rest is not written.
    docstore::Faults lento;
    lento.delayMs = 5'000;
    server->setFaults(*db, lento);
    usarElegirArchivo(devolver(archivo("grande.csv", filas(1'200))));
    pantalla->_importarMateriales();
    // Cancel is pressed only once the text has gone from reading to importing; a cancel while
    // reading would import nothing.
    ASSERT_TRUE(esperarHilo([&] {
        auto* d = dialogo("dialogoProgreso");
        auto* t = d ? d->findChild<QLabel*>("textoProgreso") : nullptr;
        return t && t->text() == "Importing materials…";
    }));
    pulsar("botonCancelarProgreso");
    // Moves the scripted clock past the 5,000 ms delay so that the first batch is answered. Of the
    // 1,200 rows, 500 are kept and 700 are not written.
    kit::avanzar(6'000);
    EXPECT_EQ(mensaje(), "Import cancelled. Imported 500 materials; the rest of the file was not imported.");
    // With the delay still set, the later writes would wait for the clock too.
    server->clearFaults(*db);
    esperarQue([&] { return leer("materiales").size() == 500; });
    EXPECT_EQ(leer("materiales").size(), 500);
    EXPECT_EQ(materiales.size(), 500);

    // Without a cancel every batch goes, and a code another computer took meanwhile is not overwritten.
    usarElegirArchivo(devolver(archivo("otro.csv", "Name,Code\nPoly,PO0007\nNylon,NY0001\n")));
    MaterialAlmacen ajeno("PO0007", "OTHER", 1, "2026-01-01");
    poner("materiales", "PO0007", Nube::_matMap(ajeno));
    // The import must start only once this code is seen as taken.
    esperarQue([&] { return Nube::documentoMaterialExiste("PO0007"); });
    pantalla->_importarMateriales();
    EXPECT_EQ(mensaje(), "Imported 2 materials.\nSkipped 0 rows (duplicates or empty).");
    // 500 from the cancelled import, one from the other computer and two new.
    esperarQue([&] { return leer("materiales").size() == 503; });
    QStringList nombres;
    for (const auto& doc : leer("materiales"))
        if (doc.id().startsWith("PO")) nombres << doc.id() + "=" + doc.get("nombre").toString();
    EXPECT_EQ(nombres, QStringList({"PO0007=OTHER", "PO0008=Poly"}));
}
