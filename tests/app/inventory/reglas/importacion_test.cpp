/*
 * Follows an imported file from raw bytes to a plan of new materials. The extension and a strict
 * UTF-8 check decide whether there is a table at all, the parser splits it into rows, the first
 * row is matched against known header names, and each further row becomes a material or is counted
 * as skipped. Codes that are missing, taken or unusable are replaced from an index of the codes in
 * use, which grows as rows are accepted, so the order of rows matters. The date and the user are
 * passed in, which keeps the results repeatable.
 */
#include "inventory/reglas/codigos.h"
#include "inventory/reglas/importacion.h"
#include "inventory/reglas/material.h"

#include "espera.h"

#include <gtest/gtest.h>

namespace {

// Only code, name and grade vary, as these decide whether a row is a duplicate and which codes are
// taken.
std::shared_ptr<MaterialAlmacen> mat(const QString& codigo, const QString& nombre, const QString& grado = {}) {
    auto m = std::make_shared<MaterialAlmacen>(codigo, nombre, 0, QStringLiteral("2026-01-01"));
    m->grado = grado;
    return m;
}

// Runs the parser and the plan on text that is already decoded, so the extension and UTF-8 rules
// are left to their own test. The constant date and user are what the row test later finds in
// fecha and creadoPor.
ResultadoImportacion importar(const QString& csv, const ListaMateriales& existentes = {}) {
    return planImportacion(_parseCsv(csv), existentes, QStringLiteral("2026-03-07"), QStringLiteral("ana"));
}

// Keeps the order of the accepted rows, which matters because each code handed out changes what
// the following rows can get.
QStringList codigos(const ResultadoImportacion& r) {
    QStringList c;
    for (const auto& m : r.nuevos) c << m->codigo;
    return c;
}

}  // namespace

TEST(ImportarCsv, ParsesByTheRules) {
    struct Caso {
        QString texto;
        TablaImport tabla;
    };
    // Empty text has no rows, but a lone line end makes one row with one empty field. A quote that
    // is never closed is no error: the field runs to the end of the text, line breaks included.
    const QList<Caso> casos{
        {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},   // CR LF, and a line end after the last line adds no row
        {"a\rb\r\rc", {{"a"}, {"b"}, {""}, {"c"}}},       // a lone CR is a line end; a blank line is a row of ""
        {"\"x, y\",\"say \"\"hi\"\"\"\n", {{"x, y", "say \"hi\""}}},
        {"\"two\nlines\",z", {{"two\nlines", "z"}}},
        {"ab\"c,d\"e,f", {{"abc,de", "f"}}},              // a quote inside an unquoted field opens a stretch, not kept
        {"a,\n,b", {{"a", ""}, {"", "b"}}},
        {" a , b ", {{" a ", " b "}}},                    // nothing trimmed here
        {"a,b,", {{"a", "b", ""}}},
        {"\"unclosed,\nrest", {{"unclosed,\nrest"}}},
        {"", {}},
        {"\n", {{""}}},
    };
    for (const auto& c : casos) EXPECT_EQ(_parseCsv(c.texto), c.tabla) << c.texto.toStdString();
}

TEST(ImportarCsv, ExtensionsAndStrictUtf8) {
    // The extension is what follows the last dot, in lower case. A dot at the very start does not
    // count, so ".csv" has none, while in "..csv" the last dot has a character before it.
    EXPECT_EQ(extensionImportacion("stock.CSV"), "csv");
    EXPECT_EQ(extensionImportacion("a.b.xlsx"), "xlsx");
    EXPECT_EQ(extensionImportacion(".csv"), "");
    EXPECT_EQ(extensionImportacion("stock"), "");
    EXPECT_EQ(extensionImportacion("stock."), "");
    EXPECT_EQ(extensionImportacion("..csv"), "csv");

    EXPECT_EQ(textoUtf8Estricto("Nylon \xc3\xb1"), QStringLiteral("Nylon ñ"));
    // In UTF-8 the byte F1 opens a sequence of four, and the space after it cannot continue one.
    // The whole text is refused, with no replacement character put in, and so is a sequence cut
    // off at the end.
    EXPECT_FALSE(textoUtf8Estricto("Nylon \xf1 latin-1"));
    EXPECT_FALSE(textoUtf8Estricto("\xc0\xaf"));  // overlong
    EXPECT_FALSE(textoUtf8Estricto("cut \xe2\x82"));

    // Read as CSV only by the extension; unreadable content gives an empty table.
    EXPECT_EQ(tablaDeArchivo("a.Csv", "Name\nABS\n").size(), 2);
    // One bad byte empties the whole table, good rows included, and the plan reports an empty
    // table as SinFilas.
    EXPECT_TRUE(tablaDeArchivo("a.csv", "Name\n\xff\n").isEmpty());
    EXPECT_TRUE(tablaDeArchivo("a.xls", "Name\nABS\n").isEmpty());
    EXPECT_TRUE(tablaDeArchivo("sin-extension", "Name\nABS\n").isEmpty());
}

TEST(ImportarCsv, HeadersByAliasOrder) {
    // The byte order mark goes first and then the outer blanks; the space inside the name stays,
    // since it is part of what is matched.
    EXPECT_EQ(normalizarEncabezado(QStringLiteral("\uFEFF  Unique NAME \t")), "unique name");
    struct Caso {
        QStringList encabezado;
        CampoImport campo;
        qsizetype columna;
    };
    // Each field tries its names in a set order, and that order outranks the position of the
    // columns: " UNIQUE NAME " in column 1 wins over "Name" in column 0. Position only decides
    // between headers that are equal once normalized.
    const QList<Caso> casos{
        {{"location", "ubicacion"}, CampoImport::Ubicacion, 1},      // "ubicacion" is tried first
        {{"Name", " UNIQUE NAME "}, CampoImport::Nombre, 1},
        {{"name", "Name"}, CampoImport::Nombre, 0},                  // the leftmost equal header
        {{"\uFEFFCode", "x"}, CampoImport::Codigo, 0},
        {{"STOCK (lb)", "stock"}, CampoImport::Cantidad, 1},        // a header with a measure matches nothing
        {{"STOCK (lb)"}, CampoImport::Cantidad, -1},
        {{"id", "Unique ID"}, CampoImport::Codigo, 1},
        {{"Min Stock", "minimum stock"}, CampoImport::StockMinimo, 1},
        {{"drying temperature"}, CampoImport::TempSecado, 0},
        {{"Model", "grade"}, CampoImport::Grado, 0},
        {{"colour"}, CampoImport::Color, -1},
    };
    for (const auto& c : casos)
        EXPECT_EQ(mapaColumnas(c.encabezado)[int(c.campo)], c.columna) << c.encabezado.join('|').toStdString();
}

TEST(ImportarCsv, CellRules) {
    // Commas and spaces, the non-breaking one included, are taken as group separators and removed
    // before reading. Text that is no number gives 0, so the row is still imported.
    EXPECT_EQ(leerCantidadImport("1,200.5"), 1200.5);
    EXPECT_EQ(leerCantidadImport("1 200"), 1200);
    EXPECT_EQ(leerCantidadImport("1\u00a0200"), 1200);
    EXPECT_EQ(leerCantidadImport("lots"), 0);
    EXPECT_EQ(leerCantidadImport(""), 0);
    // Unlike the quantity, the minimum keeps its commas, so "1,200" is unreadable and gives 0.
    // Only the outer blanks are dropped; signs and exponents are read.
    EXPECT_EQ(leerMinimoImport("1,200"), 0);
    EXPECT_EQ(leerMinimoImport(" 55.5 "), 55.5);
    EXPECT_EQ(leerMinimoImport("-3e2"), -300);
    EXPECT_EQ(leerTemperaturaImport("180"), 180.0);
    // An unreadable temperature stays empty instead of turning into 0, so unknown and zero remain
    // distinct. 1e999 overflows a double and is treated as unreadable too.
    EXPECT_EQ(leerTemperaturaImport("180F"), std::nullopt);
    EXPECT_EQ(leerTemperaturaImport(""), std::nullopt);
    EXPECT_EQ(leerTemperaturaImport("1e999"), std::nullopt);
}

TEST(ImportarCsv, ARowBecomesAMaterial) {
    // The byte order mark sits right before "Unique ID"; if it were left there, the code column
    // would go unmatched and the row would get an automatic code. The quotes keep 1,100 in one
    // cell, which the quantity rule then reads as 1100.
    const auto r = importar(QStringLiteral(
        "\uFEFFUnique ID,Unique Name,Model,Barcode,Categories,Manufacturer,Packaging,Color,Location,"
        "Balance On Hand,Description,Min Stock,Drying Temp\n"
        " ab0031 , Polycarb ,PC-110,L-7,PC,Acme,Bag 55,Clear,A2,\"1,100\",\"note, with comma\",55,250\n"));
    ASSERT_EQ(r.fallo, ResultadoImportacion::Fallo::Ninguno);
    ASSERT_EQ(r.nuevos.size(), 1);
    const MaterialAlmacen& m = *r.nuevos[0];
    EXPECT_EQ(m.codigo, "AB0031");
    EXPECT_EQ(m.nombre, "Polycarb");  // the file's letter case is kept
    EXPECT_EQ(m.grado, "PC-110");
    EXPECT_EQ(m.lote, "L-7");
    EXPECT_EQ(m.categoria, "PC");
    EXPECT_EQ(m.proveedor, "Acme");
    EXPECT_EQ(m.presentacion, "Bag 55");
    EXPECT_EQ(m.color, "Clear");
    EXPECT_EQ(m.ubicacion, "A2");
    EXPECT_EQ(m.cantidad, 1100);
    EXPECT_EQ(m.nota, "note, with comma");
    EXPECT_EQ(m.stockMinimo, 55);
    EXPECT_EQ(m.tempSecado, 250.0);
    EXPECT_EQ(m.fecha, "2026-03-07");
    EXPECT_EQ(m.creadoPor, "ana");
    EXPECT_TRUE(m.fotos.isEmpty());
    EXPECT_EQ(mensajeImportacion(r), "Imported 1 materials.\nSkipped 0 rows (duplicates or empty).");
}

TEST(ImportarCsv, RefusesFilesWithoutRowsOrNameColumn) {
    // A header alone is not enough: the table needs at least two rows.
    EXPECT_EQ(importar("Name,Grade\n").fallo, ResultadoImportacion::Fallo::SinFilas);
    EXPECT_EQ(importar("").fallo, ResultadoImportacion::Fallo::SinFilas);
    EXPECT_EQ(mensajeImportacion(importar("Name\n")),
              "Could not read the file. Use an Excel (.xlsx) or CSV file with a header row.");
    // The first row is taken as the header even when it is blank. Here it is a single empty field,
    // so no name column is found and the real header below is not searched for.
    const auto r = importar("\n\nName\nABS\n");  // the header stands below row 1
    EXPECT_EQ(r.fallo, ResultadoImportacion::Fallo::SinColumnaNombre);
    EXPECT_EQ(mensajeImportacion(r), "The file needs a column with the material name (Name / Material / Unique Name).");
    EXPECT_EQ(importar("Name\nABS").importados, 1);  // a header and one row are enough
}

TEST(ImportarCsv, DuplicatesAndEmptyRowsAreSkipped) {
    const ListaMateriales existentes{mat("AB0001", "ABS", "750")};
    const auto r = importar(QStringLiteral("name,grade\n"
                                           " abs ,750 \n"      // the listed ABS 750
                                           "Nylon,PA66\n"
                                           "\n"                // a blank line
                                           "  ,x\n"            // no name
                                           "NYLON , pa66\n"    // an earlier row of this file
                                           "Nylon,PA6\n"),
                            existentes);
    // Two rows are the same material when name and grade match after trimming and ignoring case.
    // Nylon therefore enters twice, with PA66 and PA6, and the blank line counts as a skipped row
    // like the other three.
    EXPECT_EQ(r.importados, 2);
    EXPECT_EQ(r.omitidos, 4);
    EXPECT_EQ(r.nuevos[0]->nombre, "Nylon");
    EXPECT_EQ(r.nuevos[1]->grado, "PA6");
    EXPECT_EQ(mensajeImportacion(r), "Imported 2 materials.\nSkipped 4 rows (duplicates or empty).");
}

TEST(ImportarCsv, CodesTakenOrUnusableGetTheNextAutomaticCode) {
    // Each row of the file has a name and grade pair not seen before, so none is dropped as a
    // duplicate and all seven codes can be checked.
    const ListaMateriales existentes{mat("AB0007", "ABS", "1"), mat("NY-0001", "NYLON", "1"), mat("PC0002", "PC", "1")};
    const auto r = importar(QStringLiteral("code,name,grade\n"
                                           "ab0007,abs,2\n"      // listed exactly → next AB
                                           "zz9,Zeta,1\n"        // new: kept, upper-cased
                                           "ZZ9,Zinc,1\n"        // an earlier row's code → next ZI
                                           "NY/0001,Nylon,2\n"   // names the document NY-0001 → next NY
                                           ".,Poly,1\n"          // can name no document → next PO
                                           ",PCX,1\n"            // empty → next PC after PC0002
                                           "pc0003,pc,3\n"),     // the code just handed out → next PC
                            existentes);
    // NY gets 0001 and not 0002 because the hyphen keeps NY-0001 out of the numbering of that
    // prefix. PCX takes PC0003 before the last row is read, so that row's own pc0003 is already in
    // use and becomes PC0004.
    EXPECT_EQ(codigos(r), QStringList({"AB0008", "ZZ9", "ZI0001", "NY0001", "PO0001", "PC0003", "PC0004"}));
}

TEST(CodigoAutomatico, FromTheNameAndTheHighestNumberOfItsPrefix) {
    const ListaMateriales lista{mat("AB0007", "x"), mat("ab0012", "x"), mat("AB12", "x"), mat("ABXYZ1", "x"),
                                mat("AB-003", "x"), mat("AB 0011 ", "x")};
    // ab0012 counts despite its lower case and sets the highest number, so the next is 13. The
    // codes with letters, a hyphen or a space after AB do not disturb it.
    const IndiceCodigos indice(lista);
    EXPECT_EQ(indice.siguiente(" abs"), "AB0013");
    // The prefix is the first two characters of the trimmed name in upper case, filled up with X
    // when there are fewer; digits are accepted, as in 3D.
    EXPECT_EQ(indice.siguiente("a"), "AX0001");
    EXPECT_EQ(indice.siguiente(""), "XX0001");
    EXPECT_EQ(indice.siguiente("3D print"), "3D0001");
    // Four digits are a minimum width, not a limit: the number grows to five, and a five-digit
    // code is still counted.
    EXPECT_EQ(IndiceCodigos({mat("AB9999", "x")}).siguiente("ab"), "AB10000");
    EXPECT_EQ(IndiceCodigos({mat("AB10000", "x")}).siguiente("ab"), "AB10001");

    // A candidate whose document is someone else's is stepped over.
    // " AB0003" does not count for AB but holds the document AB0003.
    const IndiceCodigos choque({mat("AB0001", "x"), mat("AB0002 ", "x"), mat(" AB0003", "x"), mat("AB/0009", "x")});
    EXPECT_EQ(choque.siguiente("abs"), "AB0004");
    // A slash becomes a hyphen in the document name, so AB/0009 occupies AB-0009 although no
    // material is listed under that code. Both questions must be asked before a code is accepted.
    EXPECT_TRUE(choque.documentoOcupado("AB-0009"));
    EXPECT_FALSE(choque.existe("AB-0009"));
    // A code of only dots or one that is too long cannot name a document, whereas a slash is no
    // obstacle because it is replaced.
    EXPECT_FALSE(codigoEsDocumento(".."));
    EXPECT_FALSE(codigoEsDocumento(QString(1501, 'A')));
    EXPECT_TRUE(codigoEsDocumento("A/B"));
}
