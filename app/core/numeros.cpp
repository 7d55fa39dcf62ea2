/*
 * Turns form text into numbers and doubles into text through from_chars and to_chars, so the
 * locale plays no part. Both readers first pass the text through ascii, then deal with the sign
 * and accept a value only when the parse ends exactly at the end of the text. Of the two writers,
 * textoEntero hands infinities and NaN on to textoDecimal, so both spell them alike.
 */
#include "core/numeros.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace {

// The trimmed text as ASCII bytes, or nothing when it holds any other character.
std::optional<std::string> ascii(QStringView texto) {
    const QStringView t = texto.trimmed();
    std::string s;
    s.reserve(t.size());
    for (QChar c : t) {
        // Must come before the cast, which keeps only the low byte: U+0131 would otherwise turn
        // into 0x31, the digit 1.
        if (c.unicode() > 0x7e || c.unicode() < 0x20) return std::nullopt;
        s.push_back(static_cast<char>(c.unicode()));
    }
    return s;
}

}  // namespace

std::optional<double> decimalDeFormulario(QStringView texto) {
    auto s = ascii(texto);
    if (!s || s->empty()) return std::nullopt;
    const char* p = s->data();
    const char* fin = p + s->size();
    bool negativo = false;
    if (*p == '+' || *p == '-') {
        negativo = *p == '-';
        ++p;
    }
    // Only digits or a point may start the number: from_chars alone would take "inf" and "nan".
    if (p == fin || !((*p >= '0' && *p <= '9') || *p == '.')) return std::nullopt;
    double v = 0;
    auto [ptr, ec] = std::from_chars(p, fin, v, std::chars_format::general);
    // A partial parse counts as a failure: "12,5" stops at the comma, which leaves ptr short of
    // fin.
    if (ec != std::errc() || ptr != fin || !std::isfinite(v)) return std::nullopt;
    return negativo ? -v : v;
}

std::optional<std::int64_t> enteroDeFormulario(QStringView texto) {
    auto s = ascii(texto);
    if (!s || s->empty()) return std::nullopt;
    const char* p = s->data();
    const char* fin = p + s->size();
    if (*p == '+') {  // from_chars takes a minus sign but not a plus
        ++p;
        // Without this check "+-5" would read as -5, because from_chars accepts the minus left
        // after the skipped plus.
        if (p == fin || *p < '0' || *p > '9') return std::nullopt;
    }
    std::int64_t v = 0;
    auto [ptr, ec] = std::from_chars(p, fin, v, 10);
    if (ec != std::errc() || ptr != fin) return std::nullopt;
    return v;
}

QString textoDecimal(double v) {
    if (std::isnan(v)) return QStringLiteral("NaN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Catches -0 as well, since it compares equal to 0, so no sign is written for it.
    if (v == 0) return QStringLiteral("0");

    // Shortest round-trip digits and exponent, then laid out by magnitude.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string sci(buf, r.ptr);
    std::string res;
    std::size_t i = 0;
    if (sci[0] == '-') {
        res.push_back('-');
        i = 1;
    }
    // Worked example: 12.5 arrives as "1.25e+01", so cifras is "125", exp is 1, k is 3 and n is 2;
    // the second layout below then writes "12.5".
    const std::size_t e = sci.find('e');
    std::string cifras;
    for (std::size_t j = i; j < e; ++j)
        if (sci[j] != '.') cifras.push_back(sci[j]);
    const int exp = std::stoi(sci.substr(e + 1));
    const int k = static_cast<int>(cifras.size());
    const int n = exp + 1;  // digits before the point

    // No digit falls after the point: 1000 has cifras "1" and n 4, so three zeros are appended.
    if (k <= n && n <= 21) {
        res += cifras;
        res.append(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        res += cifras.substr(0, n);
        res.push_back('.');
        res += cifras.substr(n);
    } else if (-6 < n && n <= 0) {
        // For 0.000001 n is -5, which puts five zeros between the point and the 1.
        res += "0.";
        res.append(static_cast<std::size_t>(-n), '0');
        res += cifras;
    } else {
        // One digit stays before the point and the exponent is n - 1: 1e-7 has n -6 and gives
        // "1e-7".
        res.push_back(cifras[0]);
        if (k > 1) {
            res.push_back('.');
            res += cifras.substr(1);
        }
        res.push_back('e');
        res.push_back(n - 1 < 0 ? '-' : '+');
        res += std::to_string(std::abs(n - 1));
    }
    return QString::fromLatin1(res.data(), static_cast<qsizetype>(res.size()));
}

QString textoEntero(double v) {
    if (!std::isfinite(v)) return textoDecimal(v);
    if (v == 0) return QStringLiteral("0");
    char buf[400];  // the largest double has 309 digits
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 0);
    QString s = QString::fromLatin1(buf, static_cast<qsizetype>(r.ptr - buf));
    // A small negative such as -0.4 rounds to "-0", which is why the text is compared and not the
    // value.
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}
