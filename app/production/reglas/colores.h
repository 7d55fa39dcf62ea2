#pragma once
// The colours that carry meaning on the floor, as values (0xAARRGGBB) that the rules can hand
// on; the screens draw them with the theme's colour of the same value.
#include <cstdint>

inline constexpr std::uint32_t kColorCoral = 0xFFF0564C;       // in use, too little left
inline constexpr std::uint32_t kColorAmbar700 = 0xFFFFA000;    // waiting, paused on a card
inline constexpr std::uint32_t kColorAmbar = 0xFFFFB300;       // little left
inline constexpr std::uint32_t kColorNaranja = 0xFFFF9800;     // stopped
inline constexpr std::uint32_t kColorVerde = 0xFF4CAF50;       // available
inline constexpr std::uint32_t kColorVerdeClaro = 0xFF69F0AE;  // enough left
inline constexpr std::uint32_t kColorTenue = 0x61FFFFFF;       // nothing to tell: white at 38%
inline constexpr std::uint32_t kColorTeal700 = 0xFF00796B;    // an automatic machine
inline constexpr std::uint32_t kColorMarino = 0xFF0A1F3C;     // a mould in no known state
