/*
 * Reads numbers out of document text, accepting more spellings than a form does. The integer
 * reader first tries a whole decimal or hexadecimal number in 64-bit arithmetic, which keeps
 * digits a double would lose, and falls back to the real reader plus truncarReal when that parse
 * fails. Failure at either stage comes back as an empty optional.
 */
#include "core/numeros_documento.h"

#include <charconv>
#include <cmath>

namespace {
bool esDigito(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<std::int64_t> truncarReal(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    const double t = std::trunc(v);
    // Both limits are powers of two that a double holds exactly. The upper one is excluded because
    // 2^63 is one more than INT64_MAX; the cast would be undefined outside this range.
    if (t < -9223372036854775808.0 || t >= 9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(t);
}

std::optional<double> realDeDocumento(const QString& texto) {
    const QByteArray b = texto.trimmed().toLatin1();
    // Characters outside Latin-1 can come out of the conversion as '?', so that mark rejects the
    // whole text.
    if (b.isEmpty() || b.contains('?')) return std::nullopt;
    const char* p = b.constData();
    const char* fin = p + b.size();
    bool negativo = false;
    if (*p == '+' || *p == '-') {
        negativo = *p == '-';
        ++p;
    }
    const std::string_view resto(p, fin - p);
    if (resto == "NaN") return std::nan("");
    if (resto == "Infinity") return negativo ? -INFINITY : INFINITY;
    // Only decimal forms: digits, point, exponent. from_chars would also take "inf"/"nan" spellings.
    if (resto.empty() || !(esDigito(resto[0]) || resto[0] == '.')) return std::nullopt;
    double v = 0;
    auto r = std::from_chars(p, fin, v, std::chars_format::general);
    // from_chars leaves v untouched here, so the sign of the exponent decides: "1e999" gives
    // infinity and "1e-999" gives zero.
    if (r.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: infinity or zero, as it reads.
        bool grande = false;
        for (const char* q = p; q < fin; ++q)
            if (*q == 'e' || *q == 'E') {
                grande = q + 1 < fin && q[1] != '-';
                break;
            }
        // The end is still checked in this case, so "1e999x" is refused.
        if (r.ptr != fin) return std::nullopt;
        v = grande ? INFINITY : 0.0;
    } else if (r.ec != std::errc() || r.ptr != fin) {
        return std::nullopt;
    }
    return negativo ? -v : v;
}

std::optional<std::int64_t> enteroDeDocumento(const QString& texto) {
    const QByteArray b = texto.trimmed().toLatin1();
    if (!b.isEmpty() && !b.contains('?')) {
        const char* p = b.constData();
        const char* fin = p + b.size();
        bool negativo = false;
        if (*p == '+' || *p == '-') {
            negativo = *p == '-';
            ++p;
        }
        int base = 10;
        if (fin - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
            base = 16;
            p += 2;
        }
        if (p < fin && *p != '+' && *p != '-') {
            // The magnitude is read unsigned, with the sign already removed, so that 2^63 fits and
            // the lowest 64-bit integer can be read.
            std::uint64_t u = 0;
            auto r = std::from_chars(p, fin, u, base);
            if (r.ec == std::errc() && r.ptr == fin) {
                if (!negativo && u <= static_cast<std::uint64_t>(INT64_MAX)) return static_cast<std::int64_t>(u);
                // Unsigned subtraction wraps to the two's complement pattern: u = 5 becomes 2^64 -
                // 5, which converts to -5.
                if (negativo && u <= static_cast<std::uint64_t>(INT64_MAX) + 1) return static_cast<std::int64_t>(0 - u);
                return std::nullopt;
            }
        }
    }
    // Reached by text such as "12.9", where the integer parse stops at the point; the result is
    // 12.
    const auto d = realDeDocumento(texto);
    if (!d) return std::nullopt;
    return truncarReal(*d);
}
