#include "core/fecha_hora.h"

#include "clock/clock.h"



FechaHora FechaHora::desdeUs(std::int64_t us) {
    std::int64_t ms = us / 1000;
    int resto = static_cast<int>(us % 1000);
    if (resto < 0) {
        resto += 1000;
        --ms;
    }
    return FechaHora(QDateTime::fromMSecsSinceEpoch(ms), resto);
}

FechaHora FechaHora::ahora() { return desdeUs(qclock::clock().nowUs()); }

QString textoIsoLocal(const FechaHora& f) {
    if (!f.isValid()) return {};
    const QDateTime l = f.t.toLocalTime();
    QString s = l.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (f.micro != 0) s += QStringLiteral("%1").arg(f.micro, 3, 10, QLatin1Char('0'));
    return s;
}

namespace {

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

}  // namespace

std::optional<FechaHora> leerIso(const QString& texto) {
    const QString s = texto.trimmed();
    Lector r{s};
    int y, mo, d;
    if (!r.digitos(4, y) || !r.es(u'-') || !r.digitos(2, mo) || !r.es(u'-') || !r.digitos(2, d)) return std::nullopt;
    const QDate fecha(y, mo, d);
    if (!fecha.isValid() || fecha.month() != mo || fecha.day() != d) return std::nullopt;
    if (r.fin()) return FechaHora(QDateTime(fecha, QTime(0, 0)));
    if (!r.es(u'T') && !r.es(u't') && !r.es(u' ')) return std::nullopt;
    int h, mi, se = 0, us = 0;
    if (!r.digitos(2, h) || !r.es(u':') || !r.digitos(2, mi)) return std::nullopt;
    if (r.es(u':')) {
        if (!r.digitos(2, se)) return std::nullopt;
        if (r.es(u'.') || r.es(u',')) {
            int n = 0;
            while (!r.fin() && r.c() >= u'0' && r.c() <= u'9') {
                if (n < 6) us = us * 10 + (r.c().unicode() - u'0');
                ++n;
                ++r.i;
            }
            if (n == 0) return std::nullopt;
            for (int k = n; k < 6; ++k) us *= 10;
        }
    }
    if (h > 23 || mi > 59 || se > 59) return std::nullopt;
    const QTime hora(h, mi, se, us / 1000);
    const int micro = us % 1000;
    if (r.fin()) return FechaHora(QDateTime(fecha, hora), micro);
    // Zone designator: Z, or +HH, +HH:MM, +HHMM; the value becomes UTC.
    r.es(u' ');
    int offsetMin = 0;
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
    QDateTime utc(fecha, hora, Qt::UTC);
    utc = utc.addSecs(-static_cast<qint64>(offsetMin) * 60);
    return FechaHora(utc, micro);
}
