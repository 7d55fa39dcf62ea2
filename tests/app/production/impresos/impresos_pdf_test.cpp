// The production sheet and the work order read back from their PDFs with poppler-utils: page
// size, lines in order, the columns' shares, and a long sheet that breaks between records.
#include "production/impresos/hoja_produccion_pdf.h"
#include "production/impresos/orden_maquina_pdf.h"
#include "poppler.h"

#include <gtest/gtest.h>

namespace {

// A fixed moment, so that the line at the foot of the sheet can be compared word for word: 13:30
// reads "01:30 PM".
const QDateTime kGenerado(QDate(2026, 3, 5), QTime(13, 30));

// The text of the PDF as lines without the empty ones. Runs of blanks become one space, so a row
// of columns compares as "TOTALS 250 20 469 31" however far apart its cells stand.
QStringList lineas(const QByteArray& pdf, int pagina = 0) {
    QStringList r;
    for (const QString& l : pdftest::text(pdf, pagina, true).split('\n')) {
        const QString t = l.simplified();
        if (!t.isEmpty()) r << t;
    }
    return r;
}

// Each expected line is found, in order, among the document's lines.
void enOrden(const QStringList& texto, const QStringList& esperado) {
    // The search goes on from the line after the last match, so other lines may stand between, and
    // a line expected twice has to be there twice. A missing line leaves the start where it was,
    // so it costs one failure and does not drag down the lines after it.
    qsizetype desde = 0;
    for (const QString& e : esperado) {
        qsizetype i = desde;
        while (i < texto.size() && texto[i] != e) ++i;
        EXPECT_LT(i, texto.size()) << "missing or out of order: " << e.toStdString();
        if (i < texto.size()) desde = i + 1;
    }
}

// Checks every word's box against the four margins, with half a point allowed for rounding: on a
// 792 pt wide page with a margin of 28, x may run from 27.5 to 764.5.
void dentroDeMargenes(const QByteArray& pdf, double ancho, double alto, double margen) {
    for (const auto& w : pdftest::words(pdf)) {
        EXPECT_GE(w.xMin, margen - 0.5) << w.text.toStdString();
        EXPECT_LE(w.xMax, ancho - margen + 0.5) << w.text.toStdString();
        EXPECT_GE(w.yMin, margen - 0.5) << w.text.toStdString();
        EXPECT_LE(w.yMax, alto - margen + 0.5) << w.text.toStdString();
    }
}

// The first word equal to the text, or null. The pointer goes into the vector given, which has to
// outlive it.
const pdftest::Word* palabra(const std::vector<pdftest::Word>& ws, const QString& t) {
    for (const auto& w : ws)
        if (w.text == t) return &w;
    return nullptr;
}

// A shift of order 100 on M-01, i days after 2025-03-03 06:05, with two cavities. It squares when
// the pieces equal twice the shots less the scrap: 180 pieces from 100 shots with 20 scrap do, 90
// from 50 do not.
std::shared_ptr<RegistroProduccion> registro(int i, double piezas, std::int64_t shots, double scrap = 0) {
    auto r = std::make_shared<RegistroProduccion>();
    r->fechaHora = QDateTime(QDate(2025, 3, 3), QTime(6, 5)).addDays(i);
    r->maquina = "M-01";
    r->orden = "100";
    r->piezas = piezas;
    r->shots = shots;
    r->cavidades = 2;
    r->scrap = scrap;
    r->consumidoLb = 10.25;
    r->turno = "1st";
    r->operador = "luis";
    return r;
}

// The run the sheets are about: 500 pieces of order 100. The fields left unset are the ones whose
// label stands alone in the expected lines.
Maquina maquina() {
    Maquina m("M-01", "", "", 0, 0, "", "");
    m.usoOrden = "100";
    m.usoPiezas = 500;
    m.usoCliente = "Acme";
    m.usoMoldeCodigo = "AB0001";
    m.usoDisparo = "12.5 g";
    m.usoRequerido = 250;
    m.usoWorkCenter = "WC-7";
    return m;
}

TEST(HojaProduccionPdf, OnePageOfTheRunInOrder) {
    auto cuadra = registro(2, 180, 100, 20);
    cuadra->horaInicio = "14:00";
    cuadra->horaFin = "22:00";
    auto razon = registro(1, 90, 50);
    razon->razonScrap = "Flash on the gate";
    // Given newest first, while the sheet has to list the oldest first.
    const ListaProduccion regs = {cuadra, razon, registro(0, 199, 100)};
    const QByteArray pdf = documentoHojaProduccion(hojaProduccion(maquina(), nullptr, regs), kGenerado).save();

    EXPECT_EQ(pdftest::pageCount(pdf), 1);
    EXPECT_EQ(pdftest::pageSizes(pdf), std::vector<QSizeF>{QSizeF(792, 612)});
    const QStringList texto = lineas(pdf);
    // The balance runs down from 500: less 199 is 301, less 90 is 211, less 180 is 31. Three times
    // 10.25 lb is 30.75, printed as 30.8. The first two records have no start time of their own,
    // and the sheet shows the time of the record.
    enOrden(texto, {"TEMBRIL", "PRODUCTION SHEET - F0005", "MACHINE M-01", "CUSTOMER Acme", "PART #", "PART NAME",
                    "ORDER # 100", "PO #", "LOT #", "MOLD # AB0001", "MATERIAL", "QUANTITY 500", "CYCLE", "CAVITIES",
                    "SHOT WEIGHT 12.5 g", "LBS REQUIRED 250.0",
                    "DATE SHIFT START STOP SHOTS SCRAP ACCEPTED BALANCE OPERATOR",
                    "2025-03-03 1st 06:05 - 100 0 199 301 luis", "Reason: DOES NOT SQUARE",
                    "2025-03-04 1st 06:05 - 50 0 90 211 luis", "Reason: Flash on the gate DOES NOT SQUARE",
                    "2025-03-05 1st 14:00 22:00 100 20 180 31 luis", "TOTALS 250 20 469 31",
                    "Total material used: 30.8 lb", "Generated from the warehouse system - 2026-03-05 01:30 PM"});
    const QString todo = texto.join('\n');
    // The machine has a work centre, but the printed sheet leaves it out. The warning sign and the
    // middle dot, which the screen uses, must not reach the paper either.
    EXPECT_FALSE(todo.contains("WORK CENTER"));
    EXPECT_FALSE(todo.contains(QChar(0x26A0)));
    EXPECT_FALSE(todo.contains(QChar(0x00B7)));
    dentroDeMargenes(pdf, 792, 612, 28);

    // The columns take their shares of the 736 pt between the margins.
    const auto ws = pdftest::words(pdf);
    // Each of these headings has to occur as a word of its own, since palabra takes the first
    // match.
    const auto* fecha = palabra(ws, "DATE");
    const auto* operador = palabra(ws, "OPERATOR");
    const auto* balance = palabra(ws, "BALANCE");
    ASSERT_TRUE(fecha && operador && balance);
    EXPECT_NEAR(fecha->xMin, 28 + 2, 1);
    // The operator's column begins after 103 of 120 shares: 28 + 631.7 = 659.7 pt. With 2 pt of
    // padding on each side, OPERATOR starts near 661.7 and BALANCE, set to the right, ends near
    // 657.7.
    EXPECT_NEAR(operador->xMin, 28 + 736.0 * 103 / 120 + 2, 1);
    EXPECT_NEAR(balance->xMax, 28 + 736.0 * 103 / 120 - 2, 1);
}

TEST(HojaProduccionPdf, WithoutRecordsTheEmptySheet) {
    Maquina m = maquina();
    // With no quantity to make, the balance in the totals is 0 as well.
    m.usoPiezas = 0;
    const QByteArray pdf = documentoHojaProduccion(hojaProduccion(m, nullptr, {}), kGenerado).save();
    const QStringList texto = lineas(pdf);
    enOrden(texto, {"DATE SHIFT START STOP SHOTS SCRAP ACCEPTED BALANCE OPERATOR",
                    "No shifts registered yet for this order.", "TOTALS 0 0 0 0", "Total material used: 0.0 lb"});
    EXPECT_TRUE(texto.contains("QUANTITY"));  // the label alone: no quantity
}

// A long sheet continues on further pages, breaking only between records: each record's line
// and note share a page, the banner, fields and headings stand on the first page only, and the
// totals close the last page.
TEST(HojaProduccionPdf, ALongSheetBreaksBetweenRecords) {
    // Ninety records with a mix of heights: every third has a reason, and every odd one does not
    // square, as 49 shots of 2 cavities give 98 and not 100. Numbered operators and reasons make
    // each record and its note findable by a single word.
    ListaProduccion regs;
    for (int i = 0; i < 90; ++i) {
        auto r = registro(i, 100, 50);
        r->operador = QStringLiteral("op%1").arg(i, 3, 10, QLatin1Char('0'));
        if (i % 3 == 0) r->razonScrap = QStringLiteral("why%1").arg(i, 3, 10, QLatin1Char('0'));
        if (i % 2) r->shots = 49;  // does not square
        regs << r;
    }
    const QByteArray pdf = documentoHojaProduccion(hojaProduccion(maquina(), nullptr, regs), kGenerado).save();
    const int paginas = pdftest::pageCount(pdf);
    // Three pages at least, so that there is one in the middle which is neither first nor last.
    ASSERT_GE(paginas, 3);
    for (const QSizeF& s : pdftest::pageSizes(pdf)) EXPECT_EQ(s, QSizeF(792, 612));
    dentroDeMargenes(pdf, 792, 612, 28);

    const auto ws = pdftest::words(pdf);
    // The place of a word as page and height. Pairs compare by page first and by height within the
    // page, so a later place is a greater pair even at the top of a new page. A word not found
    // gives page -1.
    auto donde = [&](const QString& t) { const auto* w = palabra(ws, t); return w ? std::pair{w->page, w->yMin} : std::pair{-1, 0.0}; };
    int notas = 0;
    std::pair<int, double> ultima{0, 0};
    for (int i = 0; i < 90; ++i) {
        const auto linea = donde(QStringLiteral("op%1").arg(i, 3, 10, QLatin1Char('0')));
        ASSERT_GT(linea.first, 0) << i;
        EXPECT_GE(linea, ultima) << "record " << i << " out of order";
        ultima = linea;
        if (i % 3 == 0) {
            const auto nota = donde(QStringLiteral("why%1").arg(i, 3, 10, QLatin1Char('0')));
            EXPECT_EQ(nota.first, linea.first) << "record " << i << " split from its note";
            EXPECT_GT(nota.second, linea.second);
            // The next record has to come after the note, not just after this record's line.
            ultima = nota;
            ++notas;
        }
    }
    // Numbers 0, 3, up to 87 have a reason, which makes 30.
    EXPECT_EQ(notas, 30);
    const auto totales = donde("TOTALS");
    EXPECT_EQ(totales.first, paginas);
    EXPECT_GT(totales, ultima);
    EXPECT_EQ(donde("Generated").first, paginas);
    for (int p = 1; p <= paginas; ++p) {
        const QString t = pdftest::text(pdf, p);
        EXPECT_EQ(t.contains("TEMBRIL"), p == 1) << p;
        EXPECT_EQ(t.contains("OPERATOR"), p == 1) << p;
        EXPECT_EQ(t.contains("MACHINE"), p == 1) << p;
    }
}

// Texts from other computers may have any length: a record's line and note keep to two lines
// each, cut with "…", so the sheet stays one page.
TEST(HojaProduccionPdf, TextsOfAnyLengthAreCut) {
    auto r = registro(0, 200, 100);
    // A million characters each for the operator and the customer, and 1.2 million for the reason.
    r->operador = QString("Luis ").repeated(200000);
    r->razonScrap = QString("flash ").repeated(200000);
    Maquina m = maquina();
    m.usoCliente = QString("Acme ").repeated(200000);
    const QByteArray pdf = documentoHojaProduccion(hojaProduccion(m, nullptr, {r, registro(1, 200, 100)}), kGenerado).save();
    EXPECT_EQ(pdftest::pageCount(pdf), 1);
    dentroDeMargenes(pdf, 792, 612, 28);
    const QStringList texto = lineas(pdf);
    // The long record squares and counts in full although its texts are cut: 500 - 200 - 200
    // leaves 100.
    enOrden(texto, {"2025-03-04 1st 06:05 - 100 0 200 100 luis", "TOTALS 200 0 400 100"});
    int cortes = 0;
    for (const QString& l : texto) cortes += l.endsWith(QChar(0x2026));
    // The message keeps to 2000 characters, as the text could be long if the cut did not work.
    EXPECT_GE(cortes, 3) << texto.join('\n').left(2000).toStdString();  // the customer, the operator, the reason
}

// The order shows the mould's number, 17, and not its code AB0001, and the pounds as 250 where the
// sheet has 250.0.
TEST(OrdenMaquinaPdf, OnePageUprightInOrder) {
    Maquina m = maquina();
    m.usoDesde = "2025-03-03 06:05 AM";
    m.usoLote = "L-3";
    m.usoCavidades = 4;
    m.usoMaterial = "PC 2405 clear";
    m.usoNota = "Check the gate";
    const Molde molde("AB0001", "Cap", "17", "On machine", "ana");
    const QByteArray pdf = documentoOrdenMaquina(ordenMaquina(m, &molde)).save();
    EXPECT_EQ(pdftest::pageCount(pdf), 1);
    EXPECT_EQ(pdftest::pageSizes(pdf), std::vector<QSizeF>{QSizeF(612, 792)});
    enOrden(lineas(pdf), {"TEMBRIL", "INJECTION WORK ORDER", "DATE: 2025-03-03 06:05 AM MACHINE: M-01", "FG LOT NUMBER L-3",
                          "WORK CENTER WC-7", "CUSTOMER Acme", "PART NUMBER", "PART DESCRIPTION", "QUANTITY 500",
                          "MOLD # 17", "CYCLE TIME", "CAVITIES 4", "PO #", "ORDER # 100", "SHOT WT 12.5 g",
                          "MATERIAL INFORMATION", "MATL GRADE & DESC PC 2405 clear", "LBS REQUIRED 250", "COMMENTS",
                          "Check the gate"});
    dentroDeMargenes(pdf, 612, 792, 36);
    // The machine at the right margin, the date at the left.
    const auto ws = pdftest::words(pdf);
    // The name is set against the right margin, so its right edge is the one checked; for the date
    // it is the left edge.
    const auto* nombre = palabra(ws, "M-01");
    const auto* fecha = palabra(ws, "DATE:");
    ASSERT_TRUE(nombre && fecha);
    EXPECT_NEAR(nombre->xMax, 612 - 36, 1);
    EXPECT_NEAR(fecha->xMin, 36, 1);

    // A machine without a run: the labels alone; a comment too long for the page stays on it.
    Maquina libre("M-09", "", "", 0, 0, "", "");
    // With 1.3 million characters, the comment has to be cut to fit.
    libre.usoNota = QString("long comment ").repeated(100000);
    const QByteArray vacia = documentoOrdenMaquina(ordenMaquina(libre, nullptr)).save();
    EXPECT_EQ(pdftest::pageCount(vacia), 1);
    enOrden(lineas(vacia), {"DATE: MACHINE: M-09", "FG LOT NUMBER", "MOLD #", "SHOT WT", "LBS REQUIRED", "COMMENTS"});
    // The cut comment is the last thing on the page.
    EXPECT_TRUE(lineas(vacia).last().endsWith(QChar(0x2026)));
}

}  // namespace
