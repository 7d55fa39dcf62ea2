#pragma once
// The tolerant number readers of documents: numbers held as text by other clients. What a user
// types is read by core/numeros.h.
#include <QString>
#include <cstdint>
#include <optional>

// Trimmed; an optional sign and decimal digits, or hexadecimal digits after "0x"; failing that
// a decimal number (fraction, exponent) truncated toward zero. None when neither reads or the
// value has no 64-bit integer.
std::optional<std::int64_t> enteroDeDocumento(const QString& texto);
// Trimmed decimal number with optional sign, fraction and exponent; also NaN and Infinity.
std::optional<double> realDeDocumento(const QString& texto);
// A real truncated toward zero; none when it is not finite or out of range.
std::optional<std::int64_t> truncarReal(double v);
