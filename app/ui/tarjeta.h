#pragma once
// Card and app bar: the two surfaces every screen is built from.
#include <QFrame>

class QHBoxLayout;
class QLabel;
class QToolButton;

// A card: background 0xFF16283D, rounded corners.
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

// An app bar: back button (optional), title, then actions on the right. White on 0xFF0A1F3C.
class BarraApp : public QFrame {
    Q_OBJECT
public:
    explicit BarraApp(const QString& titulo, bool conVolver = true, QWidget* parent = nullptr);
    void setTitulo(const QString& titulo);
    QLabel* titulo() const { return titulo_; }
    QToolButton* volver() const { return volver_; }
    // Adds a widget to the right end (a chip, an action button).
    void agregarAccion(QWidget* w);

signals:
    // The back button; by default it pops the screen the bar is on.
    void volverPulsado();

private:
    QLabel* titulo_;
    QToolButton* volver_ = nullptr;
    QHBoxLayout* acciones_;
};
