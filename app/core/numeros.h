#pragma once
// The number reader of forms (what a user types) and the number writer of the app, independent of
// any locale. Documents written by other clients are read by core/numeros_documento.h.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// A decimal number with a point ("12.5", "-3", "+0.25", ".5", "1e3"); white space around it is
// ignored. A decimal comma, thousands separators, other digits and non-finite results
// ("inf", "nan", "1e999") give nullopt.
std::optional<double> decimalDeFormulario(QStringView texto);

// A whole number with an optional sign, within 64 bits; anything else gives nullopt.
std::optional<std::int64_t> enteroDeFormulario(QStringView texto);

// The shortest text that reads back as the same double: plain notation for
// 1e-6 <= |v| < 1e21 ("12.5", "0.000001"), else exponent notation ("1e-7", "1.5e+21");
// "NaN", "Infinity", "-Infinity".
QString textoDecimal(double v);

// An integral double written with all its digits ("12", "-3", "1000000000000000000000").
// -0 gives "0". Meant for integral finite values; others are rounded to the nearest integer.
QString textoEntero(double v);
