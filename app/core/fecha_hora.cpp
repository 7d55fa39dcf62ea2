/*
 * Converts between instants in microseconds and their calendar forms: Qt date-times, the local
 * text written to documents and the text read from them. The reader moves a small cursor over the
 * text and ends in one of two ways: without a zone, the wall time is turned into an instant
 * through cached local offsets; with one, the instant is computed by arithmetic alone and marked
 * as UTC. That mark affects how the value is shown, not how it compares.
 */
#include "core/fecha_hora.h"

#include "clock/clock.h"

#include <QHash>
#include <limits>
#include <cstdio>



namespace {
// Rounds down where C++ division rounds towards zero, which matters before 1970: -1500 us gives -2
// ms, not -1, and micro() then finds 500 instead of a negative remainder.
std::int64_t pisoDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b) != 0 && ((a < 0) != (b < 0))) --q;
    return q;
}
}  // namespace

FechaHora::FechaHora(const QDateTime& dt, int microExtra) {
    // An invalid date-time leaves the field at kInvalida, which is what isValid() tests.
    if (!dt.isValid()) return;
    us = dt.toMSecsSinceEpoch() * 1000 + microExtra;
    // Only plain UTC sets the mark; a date-time with another offset or a named zone keeps its
    // instant but is shown in local time.
    utc = dt.timeSpec() == Qt::UTC;
}

std::int64_t FechaHora::msDesdeEpoch() const { return pisoDiv(us, 1000); }
int FechaHora::micro() const { return isValid() ? static_cast<int>(us - msDesdeEpoch() * 1000) : 0; }

QDateTime FechaHora::t() const {
    if (!isValid()) return {};
    return QDateTime::fromMSecsSinceEpoch(msDesdeEpoch(), utc ? Qt::UTC : Qt::LocalTime);
}

FechaHora FechaHora::desdeUs(std::int64_t us) {
    FechaHora f;
    f.us = us;
    return f;
}

FechaHora FechaHora::ahora() { return desdeUs(qclock::clock().nowUs()); }

QString textoIsoLocal(const FechaHora& f) {
    if (!f.isValid()) return {};
    // Local time whatever the utc mark says: a value read with a zone is written back as local
    // wall time.
    const QDateTime l = QDateTime::fromMSecsSinceEpoch(f.msDesdeEpoch());
    const QDate d = l.date();
    const QTime h = l.time();
    char buf[40];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", d.year(), d.month(), d.day(), h.hour(),
                          h.minute(), h.second(), h.msec());
    if (f.micro() != 0) n += std::snprintf(buf + n, sizeof buf - n, "%03d", f.micro());
    return QString::fromLatin1(buf, n);
}

namespace {

// A cursor whose readers advance only on success, so after a failed attempt the next alternative
// starts at the same character.
struct Lector {
    const QString& s;
    qsizetype i = 0;
    bool fin() const { return i >= s.size(); }
    QChar c() const { return fin() ? QChar() : s[i]; }
    // Exactly n decimal digits.
    bool digitos(int n, int& out) {
        if (i + n > s.size()) return false;
        int v = 0;
        for (int k = 0; k < n; ++k) {
            const QChar ch = s[i + k];
            if (ch < u'0' || ch > u'9') return false;
            v = v * 10 + (ch.unicode() - u'0');
        }
        i += n;
        out = v;
        return true;
    }
    bool es(char16_t ch) {
        if (!fin() && s[i] == ch) {
            ++i;
            return true;
        }
        return false;
    }
};

std::int64_t diasDesdeEpoch(const QDate& f) { return f.toJulianDay() - 2440588; }  // 1970-01-01

// Local wall time to the instant. The time-zone conversion costs far more than the rest of a
// read, so the offset from UTC is looked up once per local day: a day that starts and ends at
// one offset has it all day; the day of a change of offset is looked up once per hour.
FechaHora desdeLocal(const QDate& fecha, int h, int mi, int se, int us) {
    const std::int64_t dia = diasDesdeEpoch(fecha);
    const std::int64_t horaLocal = dia * 24 + h;
    // Wall time taken as if it were UTC, minus the true instant. Five hours behind UTC this is
    // -18,000,000 ms, and subtracting it below moves the instant five hours later.
    auto desfase = [&](int hora) { return (dia * 24 + hora) * 3'600'000 - QDateTime(fecha, QTime(hora, 0)).toMSecsSinceEpoch(); };
    // A mark no real offset can equal: the day has more than one offset and must be looked up by
    // hour.
    constexpr std::int64_t kPorHoras = std::numeric_limits<std::int64_t>::min();
    // One cache per thread, so records can be read in parallel without a lock. Emptying a cache
    // that grows too large costs only new lookups.
    thread_local QHash<std::int64_t, std::int64_t> porDia, porHora;
    if (porDia.size() > 100'000) porDia.clear();
    if (porHora.size() > 100'000) porHora.clear();
    auto d = porDia.constFind(dia);
    if (d == porDia.constEnd()) {
        const std::int64_t inicio = desfase(0);
        d = porDia.insert(dia, inicio == desfase(23) ? inicio : kPorHoras);
    }
    std::int64_t ms = *d;
    if (ms == kPorHoras) {
        auto it = porHora.constFind(horaLocal);
        if (it == porHora.constEnd()) it = porHora.insert(horaLocal, desfase(h));
        ms = *it;
    }
    FechaHora f;
    const std::int64_t ingenuoMs = horaLocal * 3'600'000 + mi * 60'000 + se * 1000;
    f.us = (ingenuoMs - ms) * 1000 + us;
    return f;
}

}  // namespace

std::optional<FechaHora> fechaHoraDeDocumento(const QString& texto) {
    const QString s = texto.trimmed();
    Lector r{s};
    int y, mo, d;
    if (!r.digitos(4, y) || !r.es(u'-') || !r.digitos(2, mo) || !r.es(u'-') || !r.digitos(2, d)) return std::nullopt;
    const QDate fecha(y, mo, d);
    if (!fecha.isValid() || fecha.month() != mo || fecha.day() != d) return std::nullopt;
    if (r.fin()) return desdeLocal(fecha, 0, 0, 0, 0);
    if (!r.es(u'T') && !r.es(u't') && !r.es(u' ')) return std::nullopt;
    int h, mi, se = 0, us = 0;
    if (!r.digitos(2, h) || !r.es(u':') || !r.digitos(2, mi)) return std::nullopt;
    if (r.es(u':')) {
        if (!r.digitos(2, se)) return std::nullopt;
        if (r.es(u'.') || r.es(u',')) {
            int n = 0;
            while (!r.fin() && r.c() >= u'0' && r.c() <= u'9') {
                // Digits after the sixth are consumed but dropped, without rounding: .1234567
                // gives 123456 us.
                if (n < 6) us = us * 10 + (r.c().unicode() - u'0');
                ++n;
                ++r.i;
            }
            if (n == 0) return std::nullopt;
            // Pads a short fraction to microseconds: .5 is read as 5 and multiplied five times,
            // giving 500000.
            for (int k = n; k < 6; ++k) us *= 10;
        }
    }
    // Hour 24 and second 60 are rejected here, although fechaIsoParaMostrar accepts 24:00.
    if (h > 23 || mi > 59 || se > 59) return std::nullopt;
    if (r.fin()) return desdeLocal(fecha, h, mi, se, us);
    // Zone designator: Z, or +HH, +HH:MM, +HHMM; the value becomes UTC.
    r.es(u' ');
    int offsetMin = 0;
    // Z needs no work: the offset stays at zero.
    if (r.es(u'Z') || r.es(u'z')) {
    } else {
        int signo = 0;
        if (r.es(u'+')) signo = 1;
        else if (r.es(u'-')) signo = -1;
        else return std::nullopt;
        int oh, om = 0;
        if (!r.digitos(2, oh)) return std::nullopt;
        if (!r.fin()) {
            r.es(u':');
            if (!r.digitos(2, om)) return std::nullopt;
        }
        if (oh > 23 || om > 59) return std::nullopt;
        offsetMin = signo * (oh * 60 + om);
    }
    if (!r.fin()) return std::nullopt;
    FechaHora f;
    // The offset is taken off to reach UTC: 23:30-05:00 becomes 04:30 of the next day.
    const std::int64_t seg = diasDesdeEpoch(fecha) * 86400 + h * 3600 + mi * 60 + se - static_cast<std::int64_t>(offsetMin) * 60;
    f.us = seg * 1'000'000 + us;
    f.utc = true;
    return f;
}
