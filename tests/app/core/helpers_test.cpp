/*
 * Checks the exact results of the helpers that turn numbers, dates, roles, languages and typed
 * form text into what the app shows or stores. Most tests walk a table of inputs and expected
 * outputs and compare strings exactly, so a change of one character in a format fails here. The
 * form parsers are tested for what they refuse as much as for what they accept, and the decimal
 * writer is tied to its parser by a round trip. Two tests replace state outside themselves, the
 * current language and the clock that esHoy reads; the rest depend only on their arguments.
 */
#include "clock/clock.h"
#include "core/formato.h"
#include "core/numeros.h"
#include "core/roles.h"
#include "core/textos.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// One row of the number tables: the input and its exact text, which also labels the row when a
// check fails.
struct Caso {
    double v;
    const char* texto;
};
}  // namespace

// Integral values are written with all their digits, even past the 64-bit integer range, so a cast
// to an integer would break the 1e19 and 1e300 rows. Fractions take the shortest digits that read
// back to the same double, and the exponent form starts below 0.000001. Negative zero loses its
// sign; NaN and the infinities become a dash.
TEST(FmtNum, IntegralShortestAndSpecialValues) {
    const Caso casos[] = {
        {12.0, "12"}, {-3.0, "-3"}, {-0.0, "0"}, {0.0, "0"}, {12.5, "12.5"}, {0.25, "0.25"},
        {-2.5, "-2.5"}, {0.1 + 0.2, "0.30000000000000004"}, {123456.789, "123456.789"},
        {1e-6 * 1.5, "0.0000015"}, {0.000001, "0.000001"}, {1e-7, "1e-7"}, {1.5e-7, "1.5e-7"},
        {5e-324, "5e-324"}, {1e21, "1000000000000000000000"},
        {9223372036854775808.0, "9223372036854775808"}, {-1e19, "-10000000000000000000"},
        {1e300,
         "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371"
         "3750804478640437044438328838781769425232353604305756447921847867069828483872009265758037"
         "3783023379478809005936895323497079994508111903896764088007465274278014249457925878882005"
         "6842838115669472196386865459400540160"},
        {kNaN, "-"}, {kInf, "-"}, {-kInf, "-"},
    };
    for (const auto& c : casos) EXPECT_EQ(fmtNum(c.v).toStdString(), c.texto) << c.texto;
}

// Rounding looks at the double as stored, not at the decimal typed: 0.15 is held slightly below
// 0.15 and gives 0.1, whereas multiplying by 10 first would reach 1.5 and give 0.2. True ties such
// as 2.25 move away from zero, and -0.04 rounds to 0.0 without a minus sign.
TEST(FmtLb, OneDecimalNearestOnTheExactValueTiesAwayFromZero) {
    const Caso casos[] = {
        {12, "12.0"}, {3.5, "3.5"}, {-2.5, "-2.5"}, {0.05, "0.1"}, {2.25, "2.3"},
        {-2.25, "-2.3"}, {0.75, "0.8"}, {-0.25, "-0.3"},
        // just below the half on the exact binary value: down
        {0.15, "0.1"}, {0.35, "0.3"}, {1.005, "1.0"}, {0.95, "0.9"},
        // just above: up
        {0.45, "0.5"}, {99.96, "100.0"}, {-0.0, "0.0"}, {-0.04, "0.0"},
        {1234567.89, "1234567.9"}, {1e21, "1000000000000000000000.0"},
        {kNaN, "-"}, {-kInf, "-"},
    };
    for (const auto& c : casos) EXPECT_EQ(fmtLb(c.v).toStdString(), c.texto) << c.texto;
    // A non-finite amount counts as zero in a sum, since a single NaN would turn the whole total
    // into NaN.
    EXPECT_EQ(enSuma(kNaN), 0);
    EXPECT_EQ(enSuma(-kInf), 0);
    EXPECT_EQ(enSuma(-2.5), -2.5);
}

// Hour 0 is shown as 12 AM and hour 12 as 12 PM. Seconds are dropped, not rounded, so 23:59:59
// stays on its day. The UTC row keeps its own clock reading instead of moving to local time.
TEST(FmtFecha, TwelveHourClockAndUnpaddedDay) {
    struct F {
        QDateTime dt;
        const char* hora;
        const char* dia;
    };
    const F casos[] = {
        {QDateTime(QDate(2026, 3, 5), QTime(0, 7)), "2026-03-05 12:07 AM", "3/5/2026"},
        {QDateTime(QDate(2026, 3, 5), QTime(12, 0)), "2026-03-05 12:00 PM", "3/5/2026"},
        {QDateTime(QDate(2026, 3, 5), QTime(13, 30)), "2026-03-05 01:30 PM", "3/5/2026"},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), "2026-12-31 11:59 PM", "12/31/2026"},
        {QDateTime(QDate(2026, 11, 9), QTime(11, 5)), "2026-11-09 11:05 AM", "11/9/2026"},
        {QDateTime(QDate(987, 1, 2), QTime(9, 0)), "987-01-02 09:00 AM", "1/2/987"},
        {QDateTime(QDate(2026, 3, 5), QTime(0, 7), Qt::UTC), "2026-03-05 12:07 AM", "3/5/2026"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(fmtFechaHora(c.dt).toStdString(), c.hora);
        EXPECT_EQ(fmtFechaDia(c.dt).toStdString(), c.dia);
    }
}

TEST(FmtFechaIso, ParsesDatesKeepsTheStatedZoneAndPassesOtherTextThrough) {
    const std::pair<const char*, const char*> casos[] = {
        {"", ""},
        {"2026-12-09", "2026-12-09 12:00 AM"},
        {"2026-12-09T14:05:00.000", "2026-12-09 02:05 PM"},
        {"2026-12-09T14:05:07.123456", "2026-12-09 02:05 PM"},
        {"2026-12-09 08:30", "2026-12-09 08:30 AM"},
        {"20261209T0830", "2026-12-09 08:30 AM"},
        // a stated zone shows the UTC clock, never the local one
        {"2026-12-09T14:05:00Z", "2026-12-09 02:05 PM"},
        {"2026-12-09T14:05:00.5z", "2026-12-09 02:05 PM"},
        {"2026-12-09T01:30:00+02:00", "2026-12-08 11:30 PM"},
        {"2026-12-09T23:30:00-0130", "2026-12-10 01:00 AM"},
        {"2026-12-09T24:00:00", "2026-12-10 12:00 AM"},
        // not dates: unchanged
        {"no date", "no date"},
        {"2026-13-01", "2026-13-01"},
        {"2026-02-30", "2026-02-30"},
        {"2026-12-09T25:00", "2026-12-09T25:00"},
        {"12/09/2026", "12/09/2026"},
        {"2026-12-09T10:00:00 trailing", "2026-12-09T10:00:00 trailing"},
    };
    // An offset is subtracted to reach UTC, which can change the day: 01:30 at +02:00 is 23:30 the
    // day before, and 23:30 at -0130 is 01:00 the day after.
    for (const auto& [en, sale] : casos)
        EXPECT_EQ(fmtFechaIso(QString::fromUtf8(en)).toStdString(), sale) << en;
    // Both inputs format to the same text, so only the time spec shows whether the zone was kept.
    EXPECT_EQ(fechaIsoParaMostrar("2026-12-09T14:05:00Z").timeSpec(), Qt::UTC);
    EXPECT_EQ(fechaIsoParaMostrar("2026-12-09T14:05:00").timeSpec(), Qt::LocalTime);
}

TEST(EsHoy, ComparesWithTheAppClocksLocalDate) {
    const QDateTime mediodia(QDate(2026, 6, 15), QTime(12, 0));
    qclock::ManualClock reloj(mediodia.toMSecsSinceEpoch());
    // Declared after reloj, so it is destroyed first, while the clock it points to still exists.
    qclock::ScopedClock enUso(&reloj);
    EXPECT_TRUE(esHoy(QDateTime(QDate(2026, 6, 15), QTime(0, 0))));
    EXPECT_TRUE(esHoy(QDateTime(QDate(2026, 6, 15), QTime(23, 59, 59))));
    EXPECT_FALSE(esHoy(QDateTime(QDate(2026, 6, 14), QTime(23, 59, 59))));
    EXPECT_FALSE(esHoy(QDateTime(QDate(2025, 6, 15), QTime(12, 0))));
    EXPECT_FALSE(esHoy(QDateTime()));
    // Noon on the 15th becomes noon on the 16th, so the day that was today stops matching.
    reloj.advance(24LL * 3600 * 1000);
    EXPECT_FALSE(esHoy(QDateTime(QDate(2026, 6, 15), QTime(12, 0))));
    EXPECT_TRUE(esHoy(QDateTime(QDate(2026, 6, 16), QTime(8, 0))));
}

// A super admin passes both checks, an admin only the first; spaces are not trimmed.
TEST(Roles, ExactComparisonCaseIncluded) {
    EXPECT_TRUE(esAdminRol("Admin"));
    EXPECT_TRUE(esAdminRol("Super Admin"));
    EXPECT_FALSE(esAdminRol("admin"));
    EXPECT_FALSE(esAdminRol("Admin "));
    EXPECT_FALSE(esAdminRol("Editor"));
    EXPECT_FALSE(esAdminRol(""));
    EXPECT_TRUE(esSuperAdminRol("Super Admin"));
    EXPECT_FALSE(esSuperAdminRol("Admin"));
    EXPECT_FALSE(esSuperAdminRol("super admin"));
}

TEST(Textos, SpanishOnlyForExactlyEs) {
    const QString antes = idiomaActual;
    const std::pair<const char*, const char*> casos[] = {
        {"es", "Hola"}, {"en", "Hello"}, {"ES", "Hello"}, {"", "Hello"}, {"es-MX", "Hello"}};
    for (const auto& [idioma, sale] : casos) {
        idiomaActual = idioma;
        EXPECT_EQ(tr("Hello", "Hola").toStdString(), sale) << idioma;
        EXPECT_EQ(textoIdioma("Hello", "Hola").toStdString(), sale) << idioma;
    }
    // The language is global, so it must be put back for later tests. The loop uses EXPECT, which
    // does not leave the test early and skip this line.
    idiomaActual = antes;
}

TEST(Numeros, DecimalParserTakesAPointOnlyAndRefusesNonFinite) {
    const std::pair<const char*, double> buenos[] = {
        {"12.5", 12.5}, {"  12.5\t", 12.5}, {"-3", -3}, {"+0.25", 0.25}, {".5", 0.5},
        {"5.", 5}, {"1e3", 1000}, {"2.5E-2", 0.025}, {"0", 0}, {"0.1", 0.1},
        {"1.7976931348623157e308", 1.7976931348623157e308}, {"-0.000000000001", -1e-12},
    };
    for (const auto& [t, v] : buenos) {
        auto r = decimalDeFormulario(QString::fromUtf8(t));
        // ASSERT stops the test here, because reading an empty optional on the next line would be
        // undefined.
        ASSERT_TRUE(r.has_value()) << t;
        EXPECT_EQ(*r, v) << t;
    }
    // A comma is refused, not read as a decimal or thousands mark, and 1e999 is refused because it
    // overflows to infinity.
    const char* malos[] = {"", "  ", "12,5", "1,000.5", "abc", "12.5kg", "inf", "-inf", "nan",
                           "Infinity", "NaN", "1e999", "-1e999", "0x10", "--1", "+-1", "+", "-",
                           ".", "1 2", "١٢", "1e", "e5"};
    for (const char* t : malos) EXPECT_FALSE(decimalDeFormulario(QString::fromUtf8(t)).has_value()) << t;
}

// Both ends of the range are accepted and one past the maximum is refused, not wrapped. Decimal
// and exponent forms such as 1.0 and 1e3 are refused even when their value is whole.
TEST(Numeros, IntegerParserWithin64Bits) {
    EXPECT_EQ(enteroDeFormulario(u" 42 "), 42);
    EXPECT_EQ(enteroDeFormulario(u"-7"), -7);
    EXPECT_EQ(enteroDeFormulario(u"+7"), 7);
    EXPECT_EQ(enteroDeFormulario(u"9223372036854775807"), INT64_MAX);
    EXPECT_EQ(enteroDeFormulario(u"-9223372036854775808"), INT64_MIN);
    for (const char16_t* t : {u"", u"9223372036854775808", u"1.0", u"1e3", u"12a", u"++1", u"+-1", u"0x1f"})
        EXPECT_FALSE(enteroDeFormulario(t).has_value()) << QString::fromUtf16(t).toStdString();
}

TEST(Numeros, WriterRoundTripsThroughTheParser) {
    for (double v : {0.1, 1.0 / 3, 12.5, -2.75e-9, 6.02214076e23, 123456789.125, 5e-324}) {
        const QString t = textoDecimal(v);
        auto r = decimalDeFormulario(t);
        ASSERT_TRUE(r.has_value()) << t.toStdString();
        // Exact equality is intended: the text must carry enough digits to rebuild the same
        // double, down to the smallest subnormal, 5e-324.
        EXPECT_EQ(*r, v) << t.toStdString();
    }
    EXPECT_EQ(textoDecimal(6.02214076e23).toStdString(), "6.02214076e+23");
    EXPECT_EQ(textoEntero(-0.0).toStdString(), "0");
}
