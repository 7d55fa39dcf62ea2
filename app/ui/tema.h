#pragma once
// The app's dark theme: the colour scheme generated from the seed 0xFF0A1F3C (dark brightness),
// the app's own surfaces and accents, and the one style sheet every screen is drawn with.
#include <QColor>
#include <QString>

class QApplication;

namespace tema {

// Scheme colours of the seed, computed once and kept as they came out.
inline constexpr QRgb semilla = 0xFF0A1F3C;
inline constexpr QRgb primary = 0xFFA9C7FF;
inline constexpr QRgb onPrimary = 0xFF08305F;
inline constexpr QRgb primaryContainer = 0xFF264777;
inline constexpr QRgb onPrimaryContainer = 0xFFD6E3FF;
inline constexpr QRgb secondary = 0xFFBDC7DC;
inline constexpr QRgb onSecondary = 0xFF283141;
inline constexpr QRgb secondaryContainer = 0xFF3E4758;
inline constexpr QRgb onSecondaryContainer = 0xFFD9E3F9;
inline constexpr QRgb tertiary = 0xFFDCBCE1;
inline constexpr QRgb onTertiary = 0xFF3E2845;
inline constexpr QRgb tertiaryContainer = 0xFF563E5C;
inline constexpr QRgb onTertiaryContainer = 0xFFF9D8FD;
inline constexpr QRgb error = 0xFFFFB4AB;
inline constexpr QRgb onError = 0xFF690005;
inline constexpr QRgb errorContainer = 0xFF93000A;
inline constexpr QRgb onErrorContainer = 0xFFFFDAD6;
inline constexpr QRgb surface = 0xFF111318;
inline constexpr QRgb onSurface = 0xFFE2E2E9;
inline constexpr QRgb surfaceVariant = 0xFF44474E;
inline constexpr QRgb onSurfaceVariant = 0xFFC4C6CF;
inline constexpr QRgb surfaceDim = 0xFF111318;
inline constexpr QRgb surfaceBright = 0xFF37393E;
inline constexpr QRgb surfaceContainerLowest = 0xFF0C0E13;
inline constexpr QRgb surfaceContainerLow = 0xFF191C20;
inline constexpr QRgb surfaceContainer = 0xFF1D2024;
inline constexpr QRgb surfaceContainerHigh = 0xFF282A2F;
inline constexpr QRgb surfaceContainerHighest = 0xFF33353A;
inline constexpr QRgb outline = 0xFF8E9099;
inline constexpr QRgb outlineVariant = 0xFF44474E;
inline constexpr QRgb inverseSurface = 0xFFE2E2E9;
inline constexpr QRgb inverseOnSurface = 0xFF2E3036;
inline constexpr QRgb inversePrimary = 0xFF405F90;

// The app's own colours over the scheme.
inline constexpr QRgb fondo = 0xFF0A141F;        // screen background
inline constexpr QRgb tarjeta = 0xFF16283D;      // cards
inline constexpr QRgb barra = 0xFF0A1F3C;        // app bars (white text and icons)
inline constexpr QRgb coral = 0xFFF0564C;        // accent: action buttons, errors, sign-in
inline constexpr QRgb ambar = 0xFFFFB300;        // the current-user chip
inline constexpr QRgb casiNegro = 0xFF1A1A1A;    // text on the chip
inline constexpr QRgb blanco = 0xFFFFFFFF;

// The style sheet of the whole app (also usable on a lone widget in tests).
QString hojaDeEstilo();
// Fusion style, the dark palette and the style sheet, on the whole application.
void aplicarTema(QApplication& app);

}  // namespace tema
