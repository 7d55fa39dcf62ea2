// The import from the main screen: the file chosen, the materials added and saved, the
// message after the rebuild.
#include "../inventario_solo.h"

#include "inventory/documentos/archivo_importacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

using kit::esperarQue;

namespace {

// A picker that ignores its argument and answers at once. The coroutine never suspends before
// co_return, so r is read while the lambda that holds it is still being called.
ElegirArchivo devolver(files::PickResult r) {
    return [r](QStringList) -> QCoro::Task<files::PickResult> { co_return r; };
}

// A successful choice: the file is set and the error stays as it was by default.
files::PickResult archivo(const QString& nombre, const QByteArray& bytes) {
    files::PickResult r;
    r.file = files::PickedFile{nombre, bytes};
    return r;
}

class Importar : public kit::InventarioSolo {
protected:
    void TearDown() override {
        // The picker is set through a free function and would outlive the fixture, so it is put
        // back before the next test.
        usarElegirArchivo(nullptr);
        kit::InventarioSolo::TearDown();
    }
    // Runs the import and gives the message of its dialog.
    QString importar(files::PickResult r) {
        usarElegirArchivo(devolver(std::move(r)));
        pantalla->_importarMateriales();
        DialogoBase* d = nullptr;
        // The file may be read on a worker thread, so this waits in real time. The condition also
        // stores the dialog it finds.
        esperarHilo([&] { return (d = dialogo("dialogoAviso")) != nullptr; });
        // Without a dialog the empty text makes the caller's comparison fail instead of
        // dereferencing null here.
        if (!d) return {};
        EXPECT_EQ(d->windowTitle(), "Import materials");
        // The text is copied before the dialog is dismissed; dismissing it keeps the next import
        // of the same test from finding this message again.
        const QString texto = d->findChild<QLabel*>("textoAviso")->text();
        d->descartar();
        return texto;
    }
};

}  // namespace

TEST_F(Importar, ACsvFileAddsItsMaterialsAndSavesEachOne) {
    MaterialAlmacen abs("AB0001", "ABS", 10, "2026-01-01");
    abs.grado = "750";
    poner("materiales", "AB0001", Nube::_matMap(abs));
    abrirInventario();
    // The first row repeats the stored ABS 750 in lower case and is skipped. The second asks for a
    // code in use and gets NY0001, its quoted "1,200" read as 1200. The third has no code and gets
    // PO0001. The byte order mark, the CRLF ends and the upper-case extension must not matter.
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
    // The saves can reach the server after the message is shown. A wait that runs out is reported
    // by the comparison of ids below.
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
    // The path starts from this source file, so the test needs the source tree when it runs.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    abrirInventario();
    EXPECT_EQ(importar(archivo("materiales.xlsx", f.readAll())),
              "Imported 3 materials.\nSkipped 1 rows (duplicates or empty).");
    ASSERT_EQ(materiales.size(), 3);
    EXPECT_EQ(materiales[0]->codigo, "AB0001");
    EXPECT_EQ(materiales[0]->cantidad, 1100);
    EXPECT_EQ(materiales[0]->tempSecado, 180.0);
    // A line break inside a cell is kept, as are the quotes in the name below.
    EXPECT_EQ(materiales[0]->nota, "line one\nline two");
    EXPECT_EQ(materiales[1]->codigo, "NY0001");
    EXPECT_EQ(materiales[1]->nombre, "Nylon \"66\"");
    EXPECT_EQ(materiales[2]->stockMinimo, 55.5);
}

TEST_F(Importar, UnreadableFilesAndContentsSayWhy) {
    abrirInventario();
    const qsizetype antes = materiales.size();
    files::PickResult fallo;
    fallo.error = "unreadable";
    EXPECT_EQ(importar(fallo), "Could not read the selected file.");
    // The bytes ff and fe cannot occur in UTF-8, so the contents are refused although the header
    // is good.
    EXPECT_EQ(importar(archivo("a.csv", "Name\n\xff\xfe\n")),
              "Could not read the file. Use an Excel (.xlsx) or CSV file with a header row.");
    // These contents would do as a CSV; the extension decides which reader gets them.
    EXPECT_EQ(importar(archivo("a.xlsx", "Name\nABS\n")),
              "Could not read the file. Use an Excel (.xlsx) or CSV file with a header row.");
    // "Material X" does not count as the Material column: starting with a known header is not
    // enough.
    EXPECT_EQ(importar(archivo("a.csv", "Material X\nABS\n")),
              "The file needs a column with the material name (Name / Material / Unique Name).");
    EXPECT_EQ(materiales.size(), antes);

    // Cancelled: nothing at all.
    usarElegirArchivo(devolver({}));
    // Called directly, since importar() would wait its full time for a dialog that must not come.
    // The turns of the event loop below give a wrong one the chance to appear.
    pantalla->_importarMateriales();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(dialogo("dialogoAviso"), nullptr);
}
