// Text forms of cell values: numbers, serial dates, escaped characters; and which number
// formats show a date or a time.
#include "values.h"

#include <QDate>
#include <charconv>
#include <cmath>
#include <system_error>

namespace xlsx {

QString numberText(double value, bool integer) {
    char buf[64];
    if (integer && std::abs(value) < 9.2e18) {
        const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
        return QString::fromLatin1(buf, r.ptr - buf);
    }
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    QString s = QString::fromLatin1(buf, r.ptr - buf);
    if (std::isfinite(value) && !s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
        s += QLatin1String(".0");
    return s;
}

QString serialDateText(double serial, bool date1904) {
    // The last day both systems can show is 9999-12-31.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2'958'466) return {};
    std::int64_t days = static_cast<std::int64_t>(std::floor(serial));
    std::int64_t seconds = std::llround((serial - double(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    const QString clock = QStringLiteral("%1:%2:%3")
                              .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                              .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                              .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    // A time of day without a date.
    if (days == 0) return clock;
    QString date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(days).toString(Qt::ISODate);
    } else if (days == 60) {
        // The 1900 system counts a 29 February that the calendar never had.
        date = QStringLiteral("1900-02-29");
    } else {
        date = QDate(1899, 12, days < 60 ? 31 : 30).addDays(days).toString(Qt::ISODate);
    }
    if (seconds == 0) return date;
    return date + QLatin1Char('T') + clock;
}

QString unescapeText(const QString& text) {
    if (!text.contains(QLatin1String("_x"))) return text;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] == QLatin1Char('_') && i + 6 < n && text[i + 1] == QLatin1Char('x') && text[i + 6] == QLatin1Char('_')) {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

namespace detail {

bool isBuiltinDateFormat(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool isDateFormatCode(const QString& code) {
    // Only the first section (positive numbers) decides.
    bool inQuote = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (inQuote) {
            if (c == QLatin1Char('"')) inQuote = false;
            continue;
        }
        switch (c.unicode()) {
        case '"': inQuote = true; break;
        case '\\':
        case '_':
        case '*': ++i; break;  // the next character is literal, padding or fill
        case ';': return false;
        case '[': {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i);
            if (end < 0) return false;
            // [h], [mm], [ss]: elapsed time. Colours, conditions and locales are not dates.
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            if (!inner.isEmpty() && (inner.count(QLatin1Char('h')) == inner.size() ||
                                     inner.count(QLatin1Char('m')) == inner.size() ||
                                     inner.count(QLatin1Char('s')) == inner.size()))
                return true;
            i = end;
            break;
        }
        default: {
            const char16_t l = c.toLower().unicode();
            if (l == 'y' || l == 'm' || l == 'd' || l == 'h' || l == 's') return true;
            break;
        }
        }
    }
    return false;
}

}  // namespace detail
}  // namespace xlsx
