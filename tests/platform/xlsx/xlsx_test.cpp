/*
 * Checks the workbook reader from outside, on archives built in memory by paquete.h and on one
 * fixture file. Tests write sheet XML as literals, pack it through libroSimple and zip, and
 * compare the cell texts or the error that comes back. A refusal is usually checked twice over: no
 * sheet is returned, and the error is the expected one. Where limits matter, a test lowers them in
 * an xlsx::Limits so that small input reaches them.
 */
#include "paquete.h"

#include "xlsx/xlsx.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace prueba;

namespace {

// Keeps only the text of each cell, one list per row and empty rows as empty lists, so comparing
// the result also checks row positions and how far each row is filled.
QList<QStringList> textos(const xlsx::Sheet& s) {
    QList<QStringList> out;
    for (const auto& fila : s.rows) {
        QStringList t;
        for (const auto& c : fila) t << c.text;
        out << t;
    }
    return out;
}

std::optional<xlsx::Sheet> primera(const Partes& p, xlsx::Error* e = nullptr, xlsx::Limits l = {}) {
    return xlsx::readFirstSheet(zip(p), e, l);
}

}  // namespace

TEST(Xlsx, SharedInlineAndRichStringsWithEscapes) {
    // String 1 is in two runs, joined to ABS natural, while the phonetic text of rPh is left out.
    // In string 2, _x000D_ becomes a carriage return and _x005F_ an underscore; the x0041_ after
    // it must stay as it is, so text already unescaped is not scanned again.
    const QString compartidas = QStringLiteral(
        "<si><t>Name</t></si>"
        "<si><r><rPr><b/></rPr><t>ABS </t></r><r><t xml:space=\"preserve\">natural</t></r>"
        "<rPh sb=\"0\" eb=\"1\"><t>ヨミ</t></rPh><phoneticPr fontId=\"1\"/></si>"
        "<si><t>line_x000D_break_x005F_x0041_</t></si>");
    const QString filas = QStringLiteral(
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>Grade</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\" t=\"inlineStr\"><is><r><t>GP</t></r><r><t>-22</t></r></is></c>"
        "<c r=\"C2\" t=\"s\"><v>2</v></c></row>");
    const auto s = primera(libroSimple(filas, compartidas));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->name, QStringLiteral("Hoja1"));
    const QList<QStringList> esperado{{"Name", "Grade"}, {"ABS natural", "GP-22", "line\rbreak_x0041_"}};
    EXPECT_EQ(textos(*s), esperado);
    EXPECT_EQ(s->rows[1][0].type, xlsx::CellType::Text);
}

TEST(Xlsx, EveryCellTypeAndItsText) {
    // Style 1 is a built-in date, 2 a custom date-time, 3 a plain number format.
    const QString estilos = QStringLiteral(
        "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\\ hh:mm\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"#,##0.00&quot;lb&quot;;[Red]-#,##0.00\"/></numFmts>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
        "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/></cellXfs>");
    // How a number is written decides its text: 1.1E3 gives 1100.0, while 110 stays 110. Serial
    // 45356 is 2024-03-05, and the fraction 0.5625 × 24 h is 13:30. K1 lies below 1, so it has no
    // day and shows a time alone: 0.75 × 24 h = 18:00:00.
    const QString filas = QStringLiteral(
        "<row r=\"1\">"
        "<c r=\"A1\"><v>110</v></c>"
        "<c r=\"B1\"><v>1100.0</v></c>"
        "<c r=\"C1\"><v>12.5</v></c>"
        "<c r=\"D1\"><v>1.1E3</v></c>"
        "<c r=\"E1\" t=\"b\"><v>1</v></c>"
        "<c r=\"F1\" t=\"e\"><v>#DIV/0!</v></c>"
        "<c r=\"G1\" t=\"str\"><f>CONCAT(\"a\",\"b\")</f><v>ab</v></c>"
        "<c r=\"H1\"><f>A1*2</f><v>220</v></c>"
        "<c r=\"I1\" s=\"1\"><v>45356</v></c>"
        "<c r=\"J1\" s=\"2\"><v>45356.5625</v></c>"
        "<c r=\"K1\" s=\"1\"><v>0.75</v></c>"
        "<c r=\"L1\" s=\"3\"><v>55</v></c>"
        "<c r=\"M1\" t=\"d\"><v>2024-03-05T10:00:00</v></c>"
        "<c r=\"N1\"><f>1/0</f></c>"
        "</row>");
    const auto s = primera(libroSimple(filas, {}, estilos));
    ASSERT_TRUE(s);
    const QStringList esperado{"110",   "1100.0",     "12.5",  "1100.0", "TRUE",
                               "#DIV/0!", "ab",       "220",   "2024-03-05", "2024-03-05T13:30:00",
                               "18:00:00", "55",      "2024-03-05T10:00:00"};
    // The row ends at M1: thirteen texts for fourteen cells, as the empty N1 adds nothing at the
    // end.
    EXPECT_EQ(textos(*s).value(0), esperado);  // the formula without a cached value is empty
    const auto& f = s->rows[0];
    EXPECT_EQ(f[0].type, xlsx::CellType::Number);
    EXPECT_TRUE(f[0].integer);
    EXPECT_FALSE(f[1].integer);
    EXPECT_EQ(f[4].type, xlsx::CellType::Boolean);
    EXPECT_EQ(f[5].type, xlsx::CellType::Error);
    EXPECT_EQ(f[6].formula, QStringLiteral("CONCAT(\"a\",\"b\")"));
    EXPECT_EQ(f[7].formula, QStringLiteral("A1*2"));
    EXPECT_EQ(f[7].number, 220);
    EXPECT_EQ(f[8].type, xlsx::CellType::Date);
    EXPECT_EQ(f[8].number, 45356);
    EXPECT_EQ(f[11].type, xlsx::CellType::Number);
}

TEST(Xlsx, RowsAndCellsWithoutReferencesAndAbsentRows) {
    // A row or cell without r takes the place after the one before it: the cell after C4 is D4,
    // and the row after 4 is 5. A4 follows D4 in the file and still belongs to column 1. Rows 2
    // and 3, absent, come back as empty rows.
    const QString filas = QStringLiteral(
        "<row><c t=\"inlineStr\"><is><t>a</t></is></c><c t=\"inlineStr\"><is><t>b</t></is></c></row>"
        "<row r=\"4\"><c r=\"C4\"><v>3</v></c><c><v>4</v></c><c r=\"A4\" s=\"0\"/></row>"
        "<row><c r=\"B5\"><v>5</v></c></row>"
        "<row r=\"9\" spans=\"1:3\"><c r=\"A9\" s=\"2\"/></row>");  // styled but empty: no row of its own
    const auto s = primera(libroSimple(filas));
    ASSERT_TRUE(s);
    const QList<QStringList> esperado{{"a", "b"}, {}, {}, {"", "", "3", "4"}, {"", "5"}};
    EXPECT_EQ(textos(*s), esperado);
}

TEST(Xlsx, FirstListedSheetResolvedThroughItsRelationship) {
    // The first sheet listed is stored as sheet3.xml, named through an absolute target in
    // other letter case; a sheet1.xml exists for the second one.
    Partes p;
    p.push_back({"_rels/.rels", relsRaiz("/xl/workbook.xml")});
    // Both kinds of target occur: rId1 is relative to the workbook's folder, xl, and rId7 starts
    // at the root of the archive.
    p.push_back({"xl/_rels/workbook.xml.rels",
                 QStringLiteral("<Relationships xmlns=\"%1\">"
                                "<Relationship Id=\"rId1\" Type=\"%2/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                                "<Relationship Id=\"rId7\" Type=\"%2/worksheet\" Target=\"/xl/worksheets/SHEET3.xml\"/>"
                                "</Relationships>")
                     .arg(kNsPkg, kNsRel)
                     .toUtf8()});
    // The elements and the id attribute use other prefixes than in libroSimple, so they can be
    // recognised only by namespace, not by the spelling of the prefix.
    p.push_back({"xl/workbook.xml",
                 QStringLiteral("<x:workbook xmlns:x=\"%1\" xmlns:rel=\"%2\"><x:sheets>"
                                "<x:sheet name=\"Inventario\" sheetId=\"3\" rel:id=\"rId7\"/>"
                                "<x:sheet name=\"Otra\" sheetId=\"1\" rel:id=\"rId1\"/></x:sheets></x:workbook>")
                     .arg(kNsMain, kNsRel)
                     .toUtf8()});
    const auto hoja = [](const char* t) {
        return QStringLiteral("<worksheet xmlns=\"%1\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>%2</t>"
                              "</is></c></row></sheetData></worksheet>")
            .arg(kNsMain, t)
            .toUtf8();
    };
    p.push_back({"xl/worksheets/sheet1.xml", hoja("second")});
    p.push_back({"xl/worksheets/Sheet3.xml", hoja("first")});

    xlsx::Workbook wb = xlsx::Workbook::open(zip(p));
    ASSERT_TRUE(wb.ok());
    // Names follow the order of the sheets element, not the sheetId, and sheet(n) counts from 0 in
    // that order.
    EXPECT_EQ(wb.sheetNames(), QStringList({"Inventario", "Otra"}));
    const auto s = wb.sheet(0);
    ASSERT_TRUE(s);
    EXPECT_EQ(textos(*s), QList<QStringList>{{"first"}});
    EXPECT_EQ(textos(*wb.sheet(1)), QList<QStringList>{{"second"}});
}

TEST(Xlsx, StrictNamespacesAndThe1904DateSystem) {
    const QString main = QStringLiteral("http://purl.oclc.org/ooxml/spreadsheetml/main");
    const QString rel = QStringLiteral("http://purl.oclc.org/ooxml/officeDocument/relationships");
    Partes p;
    p.push_back({"_rels/.rels", relsRaiz("xl/workbook.xml", rel)});
    p.push_back({"xl/_rels/workbook.xml.rels",
                 QStringLiteral("<Relationships xmlns=\"%1\">"
                                "<Relationship Id=\"r1\" Type=\"%2/worksheet\" Target=\"worksheets/s.xml\"/>"
                                "<Relationship Id=\"r2\" Type=\"%2/styles\" Target=\"estilos.xml\"/></Relationships>")
                     .arg(kNsPkg, rel)
                     .toUtf8()});
    p.push_back({"xl/workbook.xml", QStringLiteral("<workbook xmlns=\"%1\" xmlns:r=\"%2\"><workbookPr date1904=\"true\"/>"
                                                   "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"r1\"/></sheets></workbook>")
                                        .arg(main, rel)
                                        .toUtf8()});
    p.push_back({"xl/estilos.xml", QStringLiteral("<styleSheet xmlns=\"%1\"><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>"
                                                  "</cellXfs></styleSheet>")
                                       .arg(main)
                                       .toUtf8()});
    // The 1904 system starts 1462 days after the 1900 one, so this serial names the same day as
    // 45356 does there: 45356 - 1462 = 43894. B1 has no style and stays the number 7.
    p.push_back({"xl/worksheets/s.xml", QStringLiteral("<worksheet xmlns=\"%1\"><sheetData><row r=\"1\">"
                                                       "<c r=\"A1\" s=\"1\"><v>43894</v></c><c r=\"B1\"><v>7</v></c>"
                                                       "</row></sheetData></worksheet>")
                                            .arg(main)
                                            .toUtf8()});
    const auto s = xlsx::readFirstSheet(zip(p));
    ASSERT_TRUE(s);
    // 43894 days after 1904-01-01.
    const QList<QStringList> esperado{{"2024-03-05", "7"}};
    EXPECT_EQ(textos(*s), esperado);
}

TEST(Xlsx, TextForms) {
    EXPECT_EQ(xlsx::numberText(110, true), "110");
    EXPECT_EQ(xlsx::numberText(1100, false), "1100.0");
    EXPECT_EQ(xlsx::numberText(12.5, false), "12.5");
    EXPECT_EQ(xlsx::numberText(1e-7, false), "1e-07");
    EXPECT_EQ(xlsx::serialDateText(1, false), "1900-01-01");
    EXPECT_EQ(xlsx::serialDateText(59, false), "1900-02-28");
    // The 1900 system counts a 29 February 1900 that never was. Serial 60 gives that text, with 59
    // as 28 February and 61 as 1 March on either side.
    EXPECT_EQ(xlsx::serialDateText(60, false), "1900-02-29");
    EXPECT_EQ(xlsx::serialDateText(61, false), "1900-03-01");
    // The fraction falls 0.00000001 × 86,400 s = 0.000864 s short of midnight, and rounding
    // carries it into the next day, shown without a time.
    EXPECT_EQ(xlsx::serialDateText(45356.99999999, false), "2024-03-06");
    // The second argument picks the 1904 system. Serial 0 shows as a time with no date, 1 as the
    // day after 1904-01-01, and a negative serial as nothing.
    EXPECT_EQ(xlsx::serialDateText(0, true), "00:00:00");
    EXPECT_EQ(xlsx::serialDateText(1, true), "1904-01-02");
    EXPECT_EQ(xlsx::serialDateText(-1, false), "");
    EXPECT_EQ(xlsx::unescapeText("a_x0041_b_x00zz_"), "aAb_x00zz_");
}

TEST(Xlsx, RefusesWhatIsNoWorkbookOrHasNoSheet) {
    xlsx::Error e = xlsx::Error::None;
    EXPECT_FALSE(xlsx::readFirstSheet("name,grade\nABS,1\n", &e));
    EXPECT_EQ(e, xlsx::Error::NotAWorkbook);
    EXPECT_FALSE(xlsx::readFirstSheet(zip({{"hello.txt", "hi"}}), &e));
    EXPECT_EQ(e, xlsx::Error::NotAWorkbook);

    Partes sinHojas = libroSimple({});
    sinHojas[2].second = QStringLiteral("<workbook xmlns=\"%1\"><sheets/></workbook>").arg(kNsMain).toUtf8();
    EXPECT_FALSE(primera(sinHojas, &e));
    EXPECT_EQ(e, xlsx::Error::NoSheet);

    Partes hojaPerdida = libroSimple({});
    // Index 3 is the sheet. The workbook still lists it and its relationship still names it, so a
    // missing part counts as NoSheet and not as Malformed.
    hojaPerdida.removeAt(3);
    EXPECT_FALSE(primera(hojaPerdida, &e));
    EXPECT_EQ(e, xlsx::Error::NoSheet);

    Partes rota = libroSimple(QStringLiteral("<row><c><v>1</v></row>"));
    EXPECT_FALSE(primera(rota, &e));
    EXPECT_EQ(e, xlsx::Error::Malformed);
}

TEST(Xlsx, RefusesDocumentTypeDeclarations) {
    Partes p = libroSimple(QStringLiteral("<row><c t=\"inlineStr\"><is><t>&lol;</t></is></c></row>"));
    // The declaration goes in front of the sheet's root element, where XML allows it. The error is
    // the declaration's own, DocumentType, whatever the entity would expand to.
    p[3].second = "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY lol \"lol\">]>" + p[3].second;
    xlsx::Error e = xlsx::Error::None;
    EXPECT_FALSE(primera(p, &e));
    EXPECT_EQ(e, xlsx::Error::DocumentType);
}

TEST(Xlsx, RefusesPartsPastTheLimitsCountedAsRead) {
    // A sheet of 3 MB of blanks against a 1 MB cap for a part.
    xlsx::Limits l;
    // The blanks take 3,145,728 bytes: over the part cap of 1,048,576 but under the total of
    // 4,194,304, so it is the part cap that refuses them.
    l.maxPartBytes = 1 << 20;
    l.maxTotalBytes = 4 << 20;
    Partes grande = libroSimple(QString(3 << 20, QLatin1Char(' ')));
    xlsx::Error e = xlsx::Error::None;
    EXPECT_FALSE(primera(grande, &e, l));
    EXPECT_EQ(e, xlsx::Error::TooLarge);

    // The same sheet whose header claims 200 bytes: the count as read decides, and the
    // cut-off entry does not pass as a small one either.
    Partes resto = libroSimple({});
    // The true sheet is taken out so that the entry with the false size is the only one under that
    // name.
    const QByteArray hoja = resto.takeAt(3).second;
    QByteArray real = hoja;
    real.insert(real.indexOf("<sheetData>"), QByteArray(3 << 20, ' '));
    // Under these caps just some error is required, since the entry breaks both the part cap and
    // its own claimed size. With the default limits below, holding more than the claimed 200 bytes
    // is what refuses it, as Malformed.
    EXPECT_FALSE(xlsx::readFirstSheet(zipQueMiente(resto, "xl/worksheets/sheet1.xml", real, 200), &e, l));
    EXPECT_NE(e, xlsx::Error::None);
    EXPECT_FALSE(xlsx::readFirstSheet(zipQueMiente(resto, "xl/worksheets/sheet1.xml", real, 200), &e));
    EXPECT_EQ(e, xlsx::Error::Malformed);

    // The whole counts too: two parts under the part cap but over the total.
    l.maxPartBytes = 2 << 20;
    l.maxTotalBytes = 3 << 20;
    // Each part has 1,572,864 filler characters, under the part cap of 2,097,152. Together the
    // fillers come to 3,145,728, exactly the total cap, so the markup around them takes the sum
    // past it.
    Partes dos = libroSimple(QString((3 << 20) / 2, QLatin1Char(' ')),
                             QStringLiteral("<si><t>%1</t></si>").arg(QString((3 << 20) / 2, QLatin1Char('a'))));
    EXPECT_FALSE(primera(dos, &e, l));
    EXPECT_EQ(e, xlsx::Error::TooLarge);
}

TEST(Xlsx, RefusesRowsAndColumnsPastTheSheetLimits) {
    xlsx::Error e = xlsx::Error::None;
    EXPECT_FALSE(primera(libroSimple(QStringLiteral("<row r=\"1048577\"><c><v>1</v></c></row>")), &e));
    EXPECT_EQ(e, xlsx::Error::SheetBounds);
    EXPECT_FALSE(primera(libroSimple(QStringLiteral("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>")), &e));
    EXPECT_EQ(e, xlsx::Error::SheetBounds);
    // The last row and column a sheet can have, without padding every row out to them.
    const auto s = primera(libroSimple(QStringLiteral("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                                                      "<row r=\"1048576\"><c r=\"XFD1048576\"><v>2</v></c></row>")));
    ASSERT_TRUE(s);
    // Rows skipped in the file are filled in, but cells only up to the last one given. Padding
    // each row to the widest would make 1,048,576 × 16,384 cells, about 17 thousand million.
    ASSERT_EQ(s->rows.size(), 1'048'576);
    EXPECT_EQ(s->rows[0].size(), 1);
    EXPECT_EQ(s->rows.last().size(), 16'384);
}

TEST(Xlsx, ReadsAWorkbookWrittenByASpreadsheetProgram) {
    QFile f(QStringLiteral(XLSX_FIXTURES "/calc_materiales.xlsx"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    xlsx::Workbook wb = xlsx::Workbook::open(f.readAll());
    ASSERT_TRUE(wb.ok());
    EXPECT_EQ(wb.sheetNames(), QStringList({"Materiales", "Notas"}));
    const auto s = wb.sheet(0);
    ASSERT_TRUE(s);
    const QList<QStringList> esperado{
        {"Code", "Name", "Grade", "Stock", "Min Stock", "Drying Temp", "Entry", "Notes"},
        {"AB0001", "ABS", "GP-22", "1100", "55", "180", "2024-03-05", "line one\nline two"},
        {"", "Nylon \"66\"", "PA66", "12.5"},
        {},
        {"PC0001", "POLICARBONATO", "PC-110", "220", "55.5", "250", "", "has, comma"},
    };
    EXPECT_EQ(textos(*s), esperado);
}

TEST(Xlsx, DamagedCopiesOfARealWorkbookNeverCrash) {
    QFile f(QStringLiteral(XLSX_FIXTURES "/calc_materiales.xlsx"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bueno = f.readAll();
    // Bytes changed and tails cut at places spread over the file, the same each run.
    quint32 semilla = 12345;
    // A linear congruential generator that wraps at 32 bits. With its fixed seed, a copy that
    // fails can be made again by running the same sequence.
    auto azar = [&semilla] { return semilla = semilla * 1664525u + 1013904223u; };
    int leidos = 0;
    for (int i = 0; i < 400; ++i) {
        QByteArray b = bueno;
        // Every fourth copy is cut, by at least one byte as the remainder is below the size. The
        // others get 1 + i % 5 byte changes, for example three at i = 7; a change may write the
        // value already there.
        if (i % 4 == 0) {
            b.truncate(int(azar() % b.size()));
        } else {
            for (int k = 0; k < 1 + i % 5; ++k) b[int(azar() % b.size())] = char(azar());
        }
        xlsx::Error e = xlsx::Error::None;
        if (xlsx::readFirstSheet(b, &e)) ++leidos;
    }
    // Some changes fall where nothing is checked (names, dates); most are refused.
    EXPECT_LT(leidos, 400);
}

TEST(Xlsx, StoredAndZip64EntriesReadAsDeflatedOnes) {
    const Partes partes = libroSimple(QStringLiteral("<row r=\"1\"><c t=\"s\"><v>0</v></c><c><v>12.5</v></c></row>"),
                                      QStringLiteral("<si><t>PP</t></si>"));
    QList<Entrada> e;
    for (qsizetype i = 0; i < partes.size(); ++i) {
        // With five parts all four combinations occur: 0 is deflated with zip64, 1 stored, 2 and 4
        // deflated, 3 stored with zip64.
        e << entrada(partes[i].first, partes[i].second, i % 2 ? 0 : 8);
        e.last().zip64 = i % 3 == 0;
    }
    const auto s = xlsx::readFirstSheet(archivo(e));
    ASSERT_TRUE(s);
    EXPECT_EQ(textos(*s), QList<QStringList>({{"PP", "12.5"}}));
}

TEST(Xlsx, RefusesDamagedOrForgedArchives) {
    const Partes partes = libroSimple(QStringLiteral("<row r=\"1\"><c><v>1</v></c></row>"));
    // Builds fresh entries on each call and hands the sheet, index 3, to cambiar before the
    // archive is written, so a case differs from the good archive in that entry alone.
    auto conHoja = [&](const std::function<void(Entrada&)>& cambiar) {
        QList<Entrada> e;
        for (const auto& [n, d] : partes) e << entrada(n, d);
        cambiar(e[3]);
        return archivo(e);
    };
    struct Caso {
        const char* que;
        QByteArray bytes;
        xlsx::Error error;
    };
    const QByteArray bueno = zip(partes);
    xlsx::Limits pocas;
    // libroSimple without its optional parts makes four entries, one more than this allows.
    pocas.maxEntries = 3;
    // The last 22 bytes are the whole end record. A size of 1ull << 40 does not fit a 32-bit
    // field, hence zip64 in that case, and the claim alone is enough for TooLarge. With the data
    // cut short, archivo writes the shortened packed size, so the archive still adds up but the
    // deflate stream ends too soon.
    const Caso casos[] = {
        {"no end record", bueno.left(bueno.size() - 22), xlsx::Error::NotAWorkbook},
        {"another checksum", conHoja([](Entrada& h) { h.crc ^= 1; }), xlsx::Error::Malformed},
        {"unknown method", conHoja([](Entrada& h) { h.metodo = 12; }), xlsx::Error::Malformed},
        {"less than it claims", conHoja([](Entrada& h) { h.tamano += 1; }), xlsx::Error::Malformed},
        {"claims past the part limit", conHoja([](Entrada& h) { h.tamano = 1ull << 40; h.zip64 = true; }),
         xlsx::Error::TooLarge},
        {"data cut short", conHoja([](Entrada& h) { h.datos.chop(h.datos.size() / 2); }), xlsx::Error::Malformed},
    };
    for (const Caso& c : casos) {
        xlsx::Error e = xlsx::Error::None;
        EXPECT_FALSE(xlsx::readFirstSheet(c.bytes, &e)) << c.que;
        EXPECT_EQ(e, c.error) << c.que;
    }
    xlsx::Error e = xlsx::Error::None;
    EXPECT_FALSE(xlsx::readFirstSheet(bueno, &e, pocas));
    EXPECT_EQ(e, xlsx::Error::TooLarge);
}

TEST(Xlsx, CellsPastTheCellLimitAreRefusedWithTheirCell) {
    const int max = xlsx::Limits{}.maxCellChars;
    const QString justo(max, QLatin1Char('a'));
    const QString largo(max + 1, QLatin1Char('a'));
    // 32,767 escapes of seven characters each: long as written, within the limit as read.
    QString escapes;
    // As written this comes to 32,767 × 7 = 229,369 characters, so the limit has to be applied
    // after unescaping.
    for (int i = 0; i < max; ++i) escapes += QLatin1String("_x0041_");
    auto enLinea = [](const QString& t) {
        return QStringLiteral("<row r=\"5\"><c r=\"A5\"><v>1</v></c><c r=\"C5\" t=\"inlineStr\"><is><t>%1</t></is></c></row>").arg(t);
    };
    // The long string is always number 1, and usada decides whether B2 points at it or at the
    // short one. An overlong shared string is an error of the cell that uses it, and no error if
    // no cell does.
    auto compartida = [](const QString& t, bool usada) {
        return libroSimple(usada ? QStringLiteral("<row r=\"2\"><c r=\"B2\" t=\"s\"><v>1</v></c></row>")
                                 : QStringLiteral("<row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c></row>"),
                           QStringLiteral("<si><t>x</t></si><si><t>%1</t></si>").arg(t));
    };
    struct Caso {
        const char* que;
        Partes partes;
        qint64 fila;  // 0: read
        int columna;
    };
    const Caso casos[] = {
        {"inline, just at the limit", libroSimple(enLinea(justo)), 0, 0},
        {"inline, one past", libroSimple(enLinea(largo)), 5, 3},
        {"escapes within the limit once read", libroSimple(enLinea(escapes)), 0, 0},
        {"shared, one past, used", compartida(largo, true), 2, 2},
        {"shared, one past, never used", compartida(largo, false), 0, 0},
        {"a value of a formula's text", libroSimple(QStringLiteral("<row r=\"7\"><c r=\"D7\" t=\"str\"><f>A1</f><v>%1</v></c></row>").arg(largo)), 7, 4},
    };
    for (const Caso& c : casos) {
        xlsx::Workbook wb = xlsx::Workbook::open(zip(c.partes));
        const auto s = wb.sheet(0);
        if (c.fila == 0) {
            EXPECT_TRUE(s) << c.que;
            continue;
        }
        EXPECT_FALSE(s) << c.que;
        // Error, row and column stay in the workbook after the failed read. Row and column count
        // from 1, so C5 gives 5 and 3.
        EXPECT_EQ(wb.error(), xlsx::Error::CellTooLong) << c.que;
        EXPECT_EQ(wb.errorRow(), c.fila) << c.que;
        EXPECT_EQ(wb.errorColumn(), c.columna) << c.que;
    }
}

TEST(Xlsx, SharedStringsAndNestingAreCapped) {
    xlsx::Limits l;
    l.maxSharedStrings = 3;
    l.maxSharedChars = 10;
    l.maxDepth = 8;
    auto leer = [&l](const Partes& p) {
        xlsx::Error e = xlsx::Error::None;
        xlsx::readFirstSheet(zip(p), &e, l);
        return e;
    };
    const QString fila = QStringLiteral("<row r=\"1\"><c><v>1</v></c></row>");
    EXPECT_EQ(leer(libroSimple(fila, QStringLiteral("<si><t>a</t></si><si><t>b</t></si><si><t>c</t></si>"))),
              xlsx::Error::None);
    // An empty si counts as a string too: it is the fourth against a cap of three.
    EXPECT_EQ(leer(libroSimple(fila, QStringLiteral("<si><t>a</t></si><si><t>b</t></si><si><t>c</t></si><si/>"))),
              xlsx::Error::TooLarge);
    EXPECT_EQ(leer(libroSimple(fila, QStringLiteral("<si><t>0123456789</t></si>"))), xlsx::Error::None);
    EXPECT_EQ(leer(libroSimple(fila, QStringLiteral("<si><t>0123456789a</t></si>"))), xlsx::Error::TooLarge);
    // worksheet, sheetData, row, c, is, r, t: seven levels; an eighth and a ninth inside.
    auto anidada = [](int extra) {
        return QStringLiteral("<row><c t=\"inlineStr\"><is><r><t>x</t>%1%2</r></is></c></row>")
            .arg(QString(QStringLiteral("<e>")).repeated(extra), QString(QStringLiteral("</e>")).repeated(extra));
    };
    // The e elements hang from r, the sixth level, beside t: two of them reach 6 + 2 = 8, the cap,
    // and three reach 9.
    EXPECT_EQ(leer(libroSimple(anidada(2))), xlsx::Error::None);
    EXPECT_EQ(leer(libroSimple(anidada(3))), xlsx::Error::TooDeep);
}

TEST(Xlsx, RowsAreHandedOnInFileOrderUntilTheReaderStops) {
    const Partes p = libroSimple(QStringLiteral("<row r=\"2\"><c r=\"B2\"><v>1</v></c></row><row r=\"3\"/>"
                                                "<row r=\"4\"><c r=\"A4\"><v>2</v></c></row><row r=\"6\"><c><v>3</v></c></row>"));
    xlsx::Workbook wb = xlsx::Workbook::open(zip(p));
    QList<qint64> numeros;
    std::int64_t leido = 0, total = 0;
    // The 0 is the sheet's index. The callback's result says whether to go on: true after row 2,
    // false after row 4, so row 6 is not handed over. Row 3 has no cells and is passed over.
    // Stopping this way is no failure: readRows still returns true, with error None.
    EXPECT_TRUE(wb.readRows(
        0,
        [&](qint64 n, xlsx::Row&& fila) {
            numeros << n;
            EXPECT_FALSE(fila.isEmpty());
            return numeros.size() < 2;
        },
        [&](std::int64_t r, std::int64_t t) {
            leido = r;
            total = t;
        }));
    EXPECT_EQ(numeros, QList<qint64>({2, 4}));
    EXPECT_GT(leido, 0);
    // total is the size of the sheet part unpacked, not its size in the archive.
    EXPECT_EQ(total, p[3].second.size());
    EXPECT_EQ(wb.error(), xlsx::Error::None);
}

TEST(Xlsx, ColumnNames) {
    // Columns count from 1 and there is no zero digit: 26 is Z, 27 is AA, and after ZZ at 26 × 26
    // + 26 = 702 comes AAA at 703.
    const std::pair<int, const char*> casos[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {703, "AAA"}, {16384, "XFD"}};
    for (const auto& [n, nombre] : casos) EXPECT_EQ(xlsx::columnName(n), QString::fromLatin1(nombre));
}
