/*
 * Turns figures and dates into screen text and reads stored ISO texts for showing. The number
 * functions give kSinCifra for a value that is not finite, and the date formatters give an empty
 * text for an invalid date. fmtFechaIso joins the reader and fmtFechaHora, falling back to the
 * stored text when the reader refuses it.
 */
#include "core/formato.h"

#include "clock/clock.h"
#include "core/numeros.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <cstdint>

QString fmtNum(double v) {
    if (!std::isfinite(v)) return kSinCifra;
    if (std::fmod(v, 1.0) == 0) return textoEntero(v);
    return textoDecimal(v);
}

QString fmtLb(double v) {
    if (!std::isfinite(v)) return kSinCifra;
    const double a = std::fabs(v);
    const double cuartos = a * 4;  // exact
    // A double lies exactly halfway between two one-decimal numbers only when it is an odd
    // number of quarters (x.25, x.75); printf-style rounding would go to even there.
    if (cuartos < 9007199254740992.0 && std::fmod(cuartos, 2.0) == 1.0) {
        // Under the limit just tested the cast is exact and 5 * j fits in 64 bits.
        const auto j = static_cast<std::int64_t>(cuartos);
        // 2.25 has 9 quarters: (45 + 1) / 2 = 23 tenths, "2.3". 2.75 has 11: 56 / 2 = 28, "2.8".
        const std::int64_t decimas = (5 * j + 1) / 2;  // away from zero
        QString s = QString::number(decimas / 10) + QLatin1Char('.') + QString::number(decimas % 10);
        return v < 0 ? QLatin1Char('-') + s : s;
    }
    // The longest double has 309 digits before the point, so the buffer suffices and r.ec needs no
    // check.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
    QString s = QString::fromLatin1(buf, static_cast<qsizetype>(r.ptr - buf));
    // Small negatives also land here: -0.04 rounds to "-0.0".
    if (s == QLatin1String("-0.0")) s = QStringLiteral("0.0");  // the number zero has no sign
    return s;
}

namespace {
QString dos(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
}  // namespace

QString fmtFechaHora(const QDateTime& dt) {
    if (!dt.isValid()) return {};
    const QDate d = dt.date();
    const QTime t = dt.time();
    const int h = t.hour();
    // Hour 0 gives 12 AM, 12 gives 12 PM and 13 gives 01 PM.
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    return QString::number(d.year()) + QLatin1Char('-') + dos(d.month()) + QLatin1Char('-') +
           dos(d.day()) + QLatin1Char(' ') + dos(h12) + QLatin1Char(':') + dos(t.minute()) +
           (h < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

QString fmtFechaDia(const QDateTime& dt) {
    if (!dt.isValid()) return {};
    const QDate d = dt.date();
    return QString::number(d.month()) + QLatin1Char('/') + QString::number(d.day()) +
           QLatin1Char('/') + QString::number(d.year());
}

QDateTime fechaIsoParaMostrar(const QString& texto) {
    // Groups: 1 to 3 the date, 4 to 7 hour, minute, second and fraction, 8 the whole zone, 9 to 11
    // the offset's sign, hours and minutes.
    static const QRegularExpression re(QStringLiteral(
        "^([+-]?\\d{4,6})-?(\\d\\d)-?(\\d\\d)"
        "(?:[ T](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?"
        "( ?[zZ]| ?([-+])(\\d\\d)(?::?(\\d\\d))?)?)?$"));
    const auto m = re.match(texto);
    if (!m.hasMatch()) return {};
    // A group that is absent counts as 0, so a date alone becomes midnight.
    auto num = [&](int i) { return m.capturedView(i).isEmpty() ? 0 : int(*enteroDeFormulario(m.capturedView(i))); };
    const QDate fecha(num(1), num(2), num(3));
    if (!fecha.isValid()) return {};
    int h = num(4), mi = num(5), s = num(6), ms = 0;
    if (!m.capturedView(7).isEmpty()) {
        // Padded, then cut without rounding: "5" gives 500 ms, "123987" gives 123.
        const QString frac = (m.captured(7) + QStringLiteral("00")).left(3);
        ms = int(*enteroDeFormulario(frac));
    }
    QDate dia = fecha;
    // 2026-03-05T24:00 becomes March 6 at 00:00; 24:30 keeps its hour and fails the validity test
    // below.
    if (h == 24 && mi == 0 && s == 0 && ms == 0) {  // 24:00 is the end of the day
        h = 0;
        dia = fecha.addDays(1);
    }
    const QTime hora(h, mi, s, ms);
    if (!hora.isValid()) return {};
    if (m.capturedView(8).isEmpty()) return QDateTime(dia, hora);  // local time
    int desfase = 0;
    if (!m.capturedView(9).isEmpty()) {
        const int oh = num(10), om = num(11);
        if (oh > 23 || om > 59) return {};
        // For 10:00-05:30 this is 19800 seconds, then negated; subtracting it below gives 15:30
        // UTC.
        desfase = (oh * 60 + om) * 60;
        if (m.capturedView(9) == QLatin1String("-")) desfase = -desfase;
    }
    // The instant, kept in UTC: its clock time is what is shown.
    return QDateTime(dia, hora, Qt::UTC).addSecs(-desfase);
}

QString fmtFechaIso(const QString& texto) {
    if (texto.isEmpty()) return {};
    const QDateTime dt = fechaIsoParaMostrar(texto);
    return dt.isValid() ? fmtFechaHora(dt) : texto;
}

bool esHoy(const QDateTime& dt) { return dt.isValid() && dt.date() == qclock::now().date(); }
