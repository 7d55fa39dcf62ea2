#pragma once
// The skeleton of every screen: the screen background, the app bar at the top, the body under
// it, and the floating action button kept in the lower right corner. A screen's own style sheet
// goes through the theme (tema::hoja), scoped by its object name.
#include <QPointer>
#include <QString>
#include <QWidget>

class BarraApp;
class QAbstractButton;
class QVBoxLayout;

namespace ui {

class Pantalla : public QWidget {
    Q_OBJECT
public:
    // nombre: the object name, which the screen's style sheet and the tests use.
    explicit Pantalla(const QString& nombre, QWidget* parent = nullptr);

    // The bar with back and the title; the screen adds its actions and the chip.
    BarraApp* ponerBarra(const QString& titulo);
    // A bar made by the screen (the main screen's).
    void ponerBarra(BarraApp* barra);
    BarraApp* barra() const { return barra_; }
    // Everything under the bar, top to bottom.
    QVBoxLayout* cuerpo() const { return cuerpo_; }
    // The screen's own rules, with the theme's tokens filled in.
    void ponerEstilo(const QString& plantilla);
    // The floating button, 20 from the lower right corner, over everything else.
    void ponerBotonFlotante(QAbstractButton* boton);
    // The widget that takes the keyboard when the screen comes up with nothing of its own in focus
    // (the navigator gives it); without one, the first that Tab reaches.
    void setFocoInicial(QWidget* w) { focoInicial_ = w; }
    QWidget* focoInicial() const { return focoInicial_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void colocarFlotante();

private:
    BarraApp* barra_ = nullptr;
    QVBoxLayout* raiz_;
    QVBoxLayout* cuerpo_;
    QAbstractButton* flotante_ = nullptr;
    QPointer<QWidget> focoInicial_;
};

}  // namespace ui
