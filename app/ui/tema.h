#pragma once
// The app's dark theme: the colour scheme generated from the seed 0xFF0A1F3C (dark brightness),
// the app's own surfaces and accents, and the one style sheet every screen is drawn with.
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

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
inline constexpr QRgb tarjetaHover = 0xFF1C3350;  // a card under the pointer
inline constexpr QRgb barra = 0xFF0A1F3C;        // app bars (white text and icons)
inline constexpr QRgb coral = 0xFFF0564C;        // accent: action buttons, errors, sign-in
inline constexpr QRgb coralHover = 0xFFF26B62;
inline constexpr QRgb coralPulsado = 0xFFD9473E;
inline constexpr QRgb ambar = 0xFFFFB300;        // the current-user chip
inline constexpr QRgb casiNegro = 0xFF1A1A1A;    // text on the chip and on light areas
inline constexpr QRgb blanco = 0xFFFFFFFF;
inline constexpr QRgb botonHover = 0xFF2F5790;   // a primaryContainer button under the pointer
inline constexpr QRgb botonApagado = 0xFF2A3442; // a disabled button on a card
inline constexpr QRgb verde = 0xFF4CAF50;        // what may be done, an available machine
inline constexpr QRgb rojo = 0xFFEF5350;         // what may not be done
inline constexpr QRgb naranja = 0xFFE67E22;      // the offline notice
inline constexpr QRgb verdeClaro = 0xFF69F0AE;   // enough left, in use now
inline constexpr QRgb negro = 0xFF000000;        // text and shadows on white paper
inline constexpr QRgb fotoVaciaDesde = 0xFF1D3A5F; // the gradient of a photo placeholder
inline constexpr QRgb fotoVaciaHasta = 0xFF33507E;

// The light sign-in screen.
inline constexpr QRgb claroArriba = 0xFFF7F9FC;   // background gradient, top
inline constexpr QRgb claroAbajo = 0xFFDFE6EF;    // background gradient, bottom
inline constexpr QRgb claroBorde = 0xFFE1E6ED;    // the card's border
inline constexpr QRgb claroCampo = 0xFFF4F6F9;    // text fields
inline constexpr QRgb claroBordeCampo = 0xFFC9D1DB;
inline constexpr QRgb claroEtiqueta = 0xFF44505E;  // field labels and their icons
inline constexpr QRgb claroSeparador = 0xFF9AA3AE;
inline constexpr QRgb claroPista = 0xFFE3E8EF;    // a progress bar's track
inline constexpr QRgb claroDetalle = 0xFF8A8F98;  // small print
inline constexpr QRgb grisNombre = 0xFF757575;    // the company's name on the sign-in card
inline constexpr QRgb grisClaro = 0xFF79747E;     // borders of fields on light areas

// A colour of the theme, optionally with an alpha of 0 to 1.
QColor color(QRgb c, double alfa = 1.0);

// A colour of the theme as a style sheet writes it: "#rrggbb", or rgba with the alpha in 0..255.
QString css(QRgb c, double alfa = 1.0);
// Any colour (one of the theme's, at some alpha) as rgba with the alpha in 0..255.
QString css(const QColor& c);

// A style sheet with the theme's tokens filled in: "@coral" is the colour, "@blanco/0.65" the
// colour at that alpha. Every style sheet of the app goes through here, so colours are written
// only in this file. An unknown token is left as it stands (and the tests look for "@").
QString hoja(const QString& plantilla);

// The app's typeface, as a list of families of which the first one present is used: on Windows,
// Windows 10 and 11's own, then the faces a Linux desktop has (which Wine shows its programs too);
// elsewhere those first. Each has a bold face of its own. Tahoma, Wine's stand-in for the Windows
// one, comes last: its bold draws no heavier there.
QStringList familias();
// A fixed-pitch font of px logical pixels for text laid out in columns (the CSV backup): the
// same kind of list, never falling back to a proportional face.
QFont fuenteFija(int px);

// The style sheet of the whole app (also usable on a lone widget in tests).
QString hojaDeEstilo();
// Fusion style, the dark palette and the style sheet, on the whole application.
void aplicarTema(QApplication& app);

}  // namespace tema
