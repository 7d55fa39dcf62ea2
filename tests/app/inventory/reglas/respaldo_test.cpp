/*
 * Pins down the backup text that textoRespaldo makes from the lists of materials, movements and
 * machines. Small hand-made records are compared with one literal string, so a change in quoting,
 * number format, column order or blank lines fails the test. The dates are checked against
 * fmtFechaHora, the formatter used as reference. The last case goes through datosRespaldo first,
 * then measures the memory the text takes and cancels a run through AvanceRespaldo.
 */
#include "inventory/reglas/respaldo.h"

#include "core/formato.h"

#include "espera.h"
#include "pico_memoria.h"

#include <gtest/gtest.h>
#include <cmath>


namespace {

FechaHora local(int y, int mo, int d, int h, int mi) { return FechaHora(QDateTime(QDate(y, mo, d), QTime(h, mi))); }

// The text has three blocks parted by an empty line: materials, movements and machines. The
// machine block alone has a title line above its columns. With empty lists nothing else is
// written, so this is also the smallest backup there is.
const char kEncabezados[] =
    "CODE,NAME,GRADE,BATCH,CATEGORY,SUPPLIER,PRESENTATION,COLOR,LOCATION,STOCK (lb),MIN STOCK (lb),DRYING TEMP (F),"
    "ENTRY DATE,NOTES\n"
    "\n"
    "DATE/TIME,CODE,MATERIAL,TYPE,QTY (lb),USER,MACHINE,TRANSFERRED TO,ORDER,ORDER REQUIRES (lb),MOLD,MACHINE MODEL,"
    "MACHINE CAPACITY (t),NOTES\n"
    "\n"
    "MACHINES\n"
    "NAME,BRAND,MODEL,CAPACITY (t),YEAR,SERIAL,STATUS,ORDER,MOLD,RUNNING,NOTES\n";

}  // namespace

TEST(Respaldo, EmptyListsGiveTheHeadersOnly) {
    EXPECT_EQ(textoRespaldo({}, {}, {}), QString::fromLatin1(kEncabezados));
}

// The records are picked for their awkward values: commas, quotes and line breaks inside texts,
// texts a spreadsheet would run as formulas, figures that are not finite, and optional numbers set
// to 0 against left unset.
TEST(Respaldo, GoldenText) {
    auto abs = std::make_shared<MaterialAlmacen>("AB0001", "ABS", 55.0, "2026-03-01");
    abs->grado = "GP-22";
    abs->lote = "L1";
    abs->categoria = "ABS";
    abs->proveedor = "Acme, Inc.";
    abs->presentacion = "BAG 55Lb.";
    abs->color = "NATURAL";
    abs->ubicacion = "A1";
    abs->stockMinimo = 12.5;
    abs->tempSecado = 180;
    abs->nota = "say \"dry\", then\nmould";
    // A text starting with =, +, -, @, a tab or a carriage return gets an apostrophe in front, so
    // a spreadsheet reads it as text. The stock of -3.25 is a number and stays bare, without
    // quotes or apostrophe.
    auto pc = std::make_shared<MaterialAlmacen>("PC0001", "=HYPERLINK(\"x\")", -3.25, "2026-03-02");
    pc->nota = "-2 bags short";
    pc->tempSecado = 0;
    // NaN and infinity leave their fields empty. The drying temperature is not set here and is
    // empty too, while the 0 given to pc is written as 0.
    auto raro = std::make_shared<MaterialAlmacen>("NA0001", "@SUM", std::nan(""), "");
    raro->stockMinimo = INFINITY;
    raro->grado = "\tx";

    auto out = std::make_shared<Movimiento>();
    out->fechaHora = local(2026, 3, 5, 13, 30);
    out->codigo = "AB0001";
    out->material = "ABS GP-22";
    out->tipo = "OUT";
    out->cantidad = 25;
    out->usuario = "ana";
    out->maquina = "M-1";
    out->orden = "4411";
    out->ordenRequiere = 0;
    out->moldeCodigo = "MO01";
    out->maquinaModelo = "INY-100";
    out->maquinaCapacidad = 100;
    auto in = std::make_shared<Movimiento>();
    // Five past midnight must read 12:05 AM, and 13:30 above must read 01:30 PM: the two ends of
    // the 12-hour clock.
    in->fechaHora = local(2026, 3, 4, 0, 5);
    in->codigo = "PC0001";
    in->material = "PC";
    in->tipo = "IN";
    in->cantidad = 1100.5;
    in->usuario = "+luis";
    in->nota = "\rreturned";

    auto m1 = std::make_shared<Maquina>("M-1", "Acme", "INY-100", 100, 2020, "ana", "line \"A\"");
    m1->numeroSerie = "S-9";
    m1->enUso = true;
    m1->usoOrden = "4411";
    m1->usoMoldeCodigo = "MO01";
    m1->usoMaterial = "ABS GP-22";
    // Capacity 0 and year 0 are written as empty fields, and a machine not in use gets the status
    // Available.
    auto m2 = std::make_shared<Maquina>("M-2", "", "", 0, 0, "ana", "");

    // The line break in the first note stays inside its quotes, so that record covers two lines of
    // the text. Quotes within a text are doubled, and rows keep the order of the lists passed in.
    const QString esperado = QStringLiteral(
        "CODE,NAME,GRADE,BATCH,CATEGORY,SUPPLIER,PRESENTATION,COLOR,LOCATION,STOCK (lb),MIN STOCK (lb),DRYING TEMP (F),"
        "ENTRY DATE,NOTES\n"
        "\"AB0001\",\"ABS\",\"GP-22\",\"L1\",\"ABS\",\"Acme, Inc.\",\"BAG 55Lb.\",\"NATURAL\",\"A1\",55,12.5,180,"
        "\"2026-03-01\",\"say \"\"dry\"\", then\nmould\"\n"
        "\"PC0001\",\"'=HYPERLINK(\"\"x\"\")\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",-3.25,0,0,\"2026-03-02\",\"'-2 bags short\"\n"
        "\"NA0001\",\"'@SUM\",\"'\tx\",\"\",\"\",\"\",\"\",\"\",\"\",,,,\"\",\"\"\n"
        "\n"
        "DATE/TIME,CODE,MATERIAL,TYPE,QTY (lb),USER,MACHINE,TRANSFERRED TO,ORDER,ORDER REQUIRES (lb),MOLD,MACHINE MODEL,"
        "MACHINE CAPACITY (t),NOTES\n"
        "\"2026-03-05 01:30 PM\",\"AB0001\",\"ABS GP-22\",\"OUT\",25,\"ana\",\"M-1\",\"\",\"4411\",0,\"MO01\",\"INY-100\",100,\"\"\n"
        "\"2026-03-04 12:05 AM\",\"PC0001\",\"PC\",\"IN\",1100.5,\"'+luis\",\"\",\"\",\"\",,\"\",\"\",,\"'\rreturned\"\n"
        "\n"
        "MACHINES\n"
        "NAME,BRAND,MODEL,CAPACITY (t),YEAR,SERIAL,STATUS,ORDER,MOLD,RUNNING,NOTES\n"
        "\"M-1\",\"Acme\",\"INY-100\",100,2020,\"S-9\",In use,\"4411\",\"MO01\",\"ABS GP-22\",\"line \"\"A\"\"\"\n"
        "\"M-2\",\"\",\"\",,,\"\",Available,\"\",\"\",\"\",\"\"\n");
    EXPECT_EQ(textoRespaldo({abs, pc, raro}, {out, in}, {m1, m2}), esperado);
}

TEST(Respaldo, DatesOfManyMovementsReadAsTheScreenShowsThem) {
    // Across a change of clock in a zone with summer time, and on the UTC clock.
    const QByteArray antes = qgetenv("TZ");
    // The C library reads TZ again when tzset is called, so each change of the variable, here and
    // at the end, is followed by it.
    qputenv("TZ", "Europe/Madrid");
    tzset();
    // One object formats all the dates, with local and UTC readings taking turns, so anything it
    // kept wrongly from one call to the next would show up as a mismatch.
    FechasRespaldo fecha;
    const std::int64_t desde = QDateTime(QDate(2026, 3, 28), QTime(20, 0)).toMSecsSinceEpoch();
    // Steps of 7 min 13 s over two days give 400 instants, on varied minutes and seconds, running
    // past the night the clocks go forward.
    for (std::int64_t ms = desde; ms < desde + 2 * 86'400'000LL; ms += 7 * 60'000 + 13'000) {
        for (bool utc : {false, true}) {
            FechaHora f = FechaHora::desdeUs(ms * 1000);
            f.utc = utc;
            ASSERT_EQ(fecha(f), fmtFechaHora(f.t())) << ms;
        }
    }
    EXPECT_EQ(fecha(FechaHora()), "");
    if (antes.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", antes);
    tzset();
}

// A company holding 200 MB of text: the copies the text is made from share the lists' texts, the
// text is made in room reserved once, and a cancel stops it.
TEST(Respaldo, LargeTextsCostAboutTheirTextAndStopWhenCancelled) {
    // Twenty records hold this one string of about 10 million characters, some 200 million in the
    // finished text. At two bytes each that is about 381 MB, hence the lower bound of 380 below.
    QString diez;
    for (int i = 0; diez.size() < 10'000'000; ++i) diez += QStringLiteral("note %1, ").arg(i);
    ListaMateriales mats;
    ListaMovimientos movs;
    for (int i = 0; i < 10; ++i) {
        auto m = std::make_shared<MaterialAlmacen>(QStringLiteral("AB%1").arg(i), QStringLiteral("ABS"), 1, "2026-01-01");
        m->nota = diez;
        mats << m;
        auto mv = std::make_shared<Movimiento>();
        mv->nota = diez;
        movs << mv;
    }
    const DatosRespaldo datos = datosRespaldo(mats, movs, {});
    EXPECT_EQ(datos.registros(), 20);
    EXPECT_TRUE(datos.materiales[0].nota.isSharedWith(diez));
    // The measured function returns the length of the text, not the text, so the result stays
    // small and does not weigh on the peak.
    const prueba::Medida m = prueba::enHijo([&] {
        const QString t = textoRespaldo(datos);
        return QString::number(t.size());
    });
    ASSERT_TRUE(m.ok);
    const double mb = m.texto.toDouble() * 2 / (1024.0 * 1024.0);  // the text's UTF-16 bytes
    EXPECT_GT(mb, 380);
    if (prueba::memoriaMedible()) {
        // The allowance is a quarter of the text plus 16 MB, about 493 MB here. Growing the string
        // by doubling, or copying the notes first, would go over it.
        EXPECT_LT(m.picoMb, mb * 1.25 + 16) << "text " << mb << " MB";
    }
    std::printf("  backup of 200 MB of notes: %.0f MB of text, %.0f MB peak\n", mb, m.picoMb);

    AvanceRespaldo avance;
    // The flag is up before the work starts, and the result must be an empty text, not a part of a
    // backup.
    avance.cancelar = true;
    EXPECT_TRUE(textoRespaldo(datosRespaldo(mats, ListaMovimientos(300, movs[0]), {}), &avance).isEmpty());
}
