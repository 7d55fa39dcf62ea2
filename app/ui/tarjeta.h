#pragma once
// The surfaces screens are built from: cards, light areas, the screen itself.
#include <QFrame>

// A card: the theme's card colour, rounded corners.
class Tarjeta : public QFrame {
    Q_OBJECT
public:
    explicit Tarjeta(QWidget* parent = nullptr);
};

// Marks any frame as a card (same look as Tarjeta).
void estiloTarjeta(QFrame* marco);

// Marks a frame as a light area (white, rounded; dark text and white fields inside).
void estiloClaro(QFrame* marco);

// Marks a widget as a screen: drawn on the screen background.
void estiloPantalla(QWidget* pantalla);
