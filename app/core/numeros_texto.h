#pragma once
// Tolerant readers of numbers held as text in documents written by other clients.
#include <QString>
#include <cstdint>
#include <optional>

// Trimmed; an optional sign and decimal digits, or hexadecimal digits after "0x"; failing that
// a decimal number (fraction, exponent) truncated toward zero. None when neither reads or the
// value has no 64-bit integer.
std::optional<std::int64_t> enteroDeTexto(const QString& texto);
// Trimmed decimal number with optional sign, fraction and exponent; also NaN and Infinity.
std::optional<double> realDeTexto(const QString& texto);
// A real truncated toward zero; none when it is not finite or out of range.
std::optional<std::int64_t> truncarReal(double v);
