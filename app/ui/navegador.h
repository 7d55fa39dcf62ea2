#pragma once
// The navigator: a stack of screens inside the root. Screens open other screens by pushing a
// route (RutaAnimada for every opening; RutaSimple, without animation, only for the return to
// the sign-in screen at session close). Screens under the top one stay alive, hidden, with
// their state. The opener of a screen may co_await its closing.
#include "ui/espera.h"

#include <QEasingCurve>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class Navegador;

// One screen on the navigator. The navigator owns the route and its screen once pushed; a
// removed route deletes its screen (later, from the event loop).
class Ruta : public QObject {
    Q_OBJECT
public:
    explicit Ruta(QWidget* pagina);
    ~Ruta() override;

    QWidget* pagina() const { return pagina_; }
    // The value given to pop(); an empty optional when the route was removed another way.
    ui::Futuro<QVariant> cerrada() const { return promesa_.futuro(); }

    enum class Estado { Nueva, Entrando, Quieta, Saliendo, Retirada };
    Estado estado() const { return estado_; }
    // Vertical offset of the page from its resting place, in pixels.
    int desplazamientoY() const { return dy_; }

protected:
    friend class Navegador;
    // Brings the page in or takes it out; calls listo when done. Plain routes do it at once.
    virtual void entrar(std::function<void()> listo) { listo(); }
    virtual void salir(std::function<void()> listo) { listo(); }
    void fijarDesplazamiento(int dy);

    QPointer<QWidget> pagina_;
    ui::Promesa<QVariant> promesa_;
    QPointer<Navegador> nav_;
    Estado estado_ = Estado::Nueva;
    int dy_ = 0;
    QList<Ruta*> retirados_;  // replaced routes kept under this one until it has come in
    QPointer<QWidget> teclado_;  // what had the keyboard when another screen came over this one
};

// Opens at once, without a transition.
class RutaSimple : public Ruta {
    Q_OBJECT
public:
    using Ruta::Ruta;
};

// Fade and slide: opening 350 ms with a cubic ease-out, closing 280 ms with a cubic ease-in.
// One curved value drives both effects: opacity = value, offset = (1 - value) * 4 % of the
// page's height below its resting place. Frames are stepped on the app's clock.
class RutaAnimada : public Ruta {
    Q_OBJECT
public:
    static constexpr int duracionEntrada = 350;
    static constexpr int duracionSalida = 280;
    static constexpr double desplazamientoInicial = 0.04;
    static constexpr int msPorCuadro = 16;

    explicit RutaAnimada(QWidget* pagina);

    bool animando() const { return animando_; }
    // Length of the running (or last) transition in ms.
    int duracion() const { return duracion_; }
    // The curve in use: OutCubic while opening, InCubic while closing.
    QEasingCurve curva() const { return curva_; }
    // The linear progress (0 closed, 1 open) and the curved value drawn from it.
    double progreso() const { return lineal_; }
    double valorCurvado() const { return valor_; }
    double opacidad() const;

protected:
    void entrar(std::function<void()> listo) override;
    void salir(std::function<void()> listo) override;

private:
    void correr(double desde, double hasta, int ms, QEasingCurve::Type curva, std::function<void()> listo);
    void programar();
    void paso();
    void aplicar(double lineal);
    void terminar();

    QPointer<QGraphicsOpacityEffect> efecto_;
    QEasingCurve curva_{QEasingCurve::OutCubic};
    std::function<void()> listo_;
    double desde_ = 0, hasta_ = 1;
    double lineal_ = 0;
    double valor_ = 0;
    qint64 inicio_ = 0;
    int duracion_ = 0;
    quint64 turno_ = 0;
    bool animando_ = false;
};

class Navegador : public QWidget {
    Q_OBJECT
public:
    explicit Navegador(QWidget* parent = nullptr);
    ~Navegador() override;

    // The navigator that holds w (or navKey() when w is on none).
    static Navegador* de(const QWidget* w);

    ui::Futuro<QVariant> push(Ruta* ruta);
    // Puts ruta in place of the top route; the old one ends with resultado (or empty).
    ui::Futuro<QVariant> pushReplacement(Ruta* ruta, std::optional<QVariant> resultado = std::nullopt);
    // Puts ruta on top and removes every other route, open dialogs included.
    ui::Futuro<QVariant> pushAndRemoveAll(Ruta* ruta);
    // Closes the top route with resultado; false when it is the only one.
    bool pop(QVariant resultado = {});
    // Closes the route of pantalla wherever it is on the stack; false when it is on none.
    bool cerrar(QWidget* pantalla, QVariant resultado = {});

    // Shortcuts for the usual opening with the animated transition.
    ui::Futuro<QVariant> abrir(QWidget* pantalla) { return push(new RutaAnimada(pantalla)); }
    ui::Futuro<QVariant> reemplazar(QWidget* pantalla) { return pushReplacement(new RutaAnimada(pantalla)); }

    bool canPop() const { return pila_.size() > 1; }
    int profundidad() const { return int(pila_.size()); }
    Ruta* rutaActual() const { return pila_.isEmpty() ? nullptr : pila_.last(); }
    QWidget* pantallaActual() const;
    QList<QWidget*> pantallas() const;  // bottom first
    Ruta* rutaDe(const QWidget* pantalla) const;

signals:
    void cambiado();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class Ruta;
    friend class RutaAnimada;
    void colocar(Ruta* r);
    void adoptar(Ruta* r);
    void entrarRuta(Ruta* r);
    void retirar(Ruta* r);
    void actualizar();

    QList<Ruta*> pila_;
    QList<Ruta*> saliendo_;
};

// The app-wide navigator, reached by code that is not a screen (the session close);
// nullptr before the root has built its frame.
Navegador* navKey();
void registrarNavKey(Navegador* nav);
