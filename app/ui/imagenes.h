#pragma once
// The images built into the app module: the file bytes, read at first use.
#include <QByteArray>

const QByteArray& logoBytes();       // PNG, 867 x 169: the built-in company logo
const QByteArray& logoLoginBytes();  // JPEG, 867 x 169: the sign-in card's logo
const QByteArray& plantaBytes();     // JPEG, 1200 x 1217: the plant beside the sign-in form

// Makes the built-in images reachable under ":/imagenes/" (the style sheet uses two glyphs).
void iniciarImagenes();
