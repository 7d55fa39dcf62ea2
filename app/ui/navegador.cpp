/*
 * Keeps a stack of screens, one Ruta per page, and carries the app from one to another. A push
 * adopts the route, puts it on pila_ and starts its entrance; a pop moves it to saliendo_, hands
 * over its result at once and deletes it when the exit reports back. actualizar() works out from
 * both lists and the routes' states what is visible, so these must be changed before it is called.
 * RutaAnimada steps its transitions by qclock, and darTeclado() places the keyboard once a
 * transition ends.
 */
#include "ui/navegador.h"

#include "clock/clock.h"
#include "ui/dialogo.h"
#include "ui/pantalla.h"

#include <QApplication>

#include <QGraphicsOpacityEffect>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace {
QPointer<Navegador> g_navKey;
}  // namespace

Navegador* navKey() { return g_navKey; }
void registrarNavKey(Navegador* nav) { g_navKey = nav; }

// ---- Ruta

namespace {

// The screen now on top takes the keyboard: the widget given (where the screen says it starts,
// or where it was when a screen came over it), else, when nothing of the screen has it, the first
// widget Tab reaches. A dialog over it keeps the keyboard.
void darTeclado(QWidget* pagina, QWidget* preferido) {
    if (!pagina || !pagina->isVisible() || QApplication::activeModalWidget()) return;
    auto puede = [pagina](QWidget* w) {
        return w && pagina->isAncestorOf(w) && w->isVisibleTo(pagina) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
    };
    QWidget* destino = puede(preferido) ? preferido : nullptr;
    QWidget* f = QApplication::focusWidget();
    // With no usable preference and the keyboard already inside the page, the user's place is
    // kept.
    if (!destino && f && (f == pagina || pagina->isAncestorOf(f))) return;
    // The focus chain is a ring through the whole window: puede() passes over widgets outside the
    // page, and coming back to the page ends the search.
    for (QWidget* w = pagina->nextInFocusChain(); !destino && w && w != pagina; w = w->nextInFocusChain())
        if (puede(w)) destino = w;
    if (destino) destino->setFocus(Qt::OtherFocusReason);
}

QWidget* focoInicialDe(QWidget* pagina) {
    auto* p = qobject_cast<ui::Pantalla*>(pagina);
    return p ? p->focoInicial() : nullptr;
}

}  // namespace

Ruta::Ruta(QWidget* pagina) : pagina_(pagina) {}

Ruta::~Ruta() {
    promesa_.descartar();
    if (pagina_) pagina_->deleteLater();
    for (Ruta* r : retirados_) r->deleteLater();
}

void Ruta::fijarDesplazamiento(int dy) {
    dy_ = dy;
    if (nav_) nav_->colocar(this);
}

// ---- RutaAnimada

RutaAnimada::RutaAnimada(QWidget* pagina) : Ruta(pagina) {}

double RutaAnimada::opacidad() const { return efecto_ ? efecto_->opacity() : 1.0; }

void RutaAnimada::entrar(std::function<void()> listo) {
    correr(0.0, 1.0, duracionEntrada, QEasingCurve::OutCubic, std::move(listo));
}

// The start is progress before the curve, not opacity. Half-way through the opening desde is 0.5,
// so the exit runs from 0.5 to 0 in half of duracionSalida; at the opening's first instant it is 0
// and the exit ends inside this call.
void RutaAnimada::salir(std::function<void()> listo) {
    // Closing while still opening goes back from where the opening got to.
    double desde = 1.0;
    if (animando_) {
        const double pasado = std::min<double>(qclock::nowMs() - inicio_, duracion_);
        desde = duracion_ > 0 ? desde_ + (hasta_ - desde_) * pasado / duracion_ : hasta_;
    }
    correr(desde, 0.0, int(std::lround(duracionSalida * desde)), QEasingCurve::InCubic, std::move(listo));
}

// Runs from desde to hasta in linear progress, which aplicar() bends by the curve. With ms at 0 or
// less the end is reached, and listo called, before this returns.
void RutaAnimada::correr(double desde, double hasta, int ms, QEasingCurve::Type curva,
                         std::function<void()> listo) {
    ++turno_;  // a transition still running stops here; its own ending is dropped
    curva_ = QEasingCurve(curva);
    desde_ = desde;
    hasta_ = hasta;
    duracion_ = ms;
    inicio_ = qclock::nowMs();
    listo_ = std::move(listo);
    animando_ = true;
    if (pagina_ && !efecto_) {
        efecto_ = new QGraphicsOpacityEffect(pagina_);
        pagina_->setGraphicsEffect(efecto_);
    }
    aplicar(desde);
    if (ms <= 0)
        paso();
    else
        programar();
}

// Remembers the turn it was asked in, so a step left over from a replaced run does nothing. With 5
// ms left and a longer frame, the next step comes in 5 ms; when already late, the wait is 0.
void RutaAnimada::programar() {
    const quint64 t = turno_;
    const qint64 resto = duracion_ - (qclock::nowMs() - inicio_);
    // The last frame falls exactly on the end.
    qclock::clock().schedule(std::clamp<qint64>(resto, 0, msPorCuadro), this, [this, t] {
        if (t == turno_) paso();
    });
}

void RutaAnimada::paso() {
    const qint64 pasado = qclock::nowMs() - inicio_;
    if (pasado < duracion_) {
        aplicar(desde_ + (hasta_ - desde_) * double(pasado) / duracion_);
        programar();
        return;
    }
    aplicar(hasta_);
    animando_ = false;
    terminar();
    // Taken out before the call, as listo may start another run, whose own listo_ must not be
    // cleared here.
    auto l = std::move(listo_);
    listo_ = nullptr;
    if (l) l();
}

void RutaAnimada::aplicar(double lineal) {
    lineal_ = lineal;
    valor_ = curva_.valueForProgress(lineal);
    if (efecto_) efecto_->setOpacity(valor_);
    const int alto = pagina_ ? pagina_->height() : 0;
    // The offset shrinks as the page appears: at valor_ 0.75 a quarter of the initial one is left.
    fijarDesplazamiento(int(std::lround(desplazamientoInicial * alto * (1.0 - valor_))));
}

void RutaAnimada::terminar() {
    // At rest the page is drawn without the effect: cheaper, and no off-screen buffer.
    if (pagina_ && efecto_ && valor_ >= 1.0) {
        // The page owns the effect and deletes it here, so the pointer must be cleared too; the
        // next correr() makes a new one.
        pagina_->setGraphicsEffect(nullptr);
        efecto_ = nullptr;
    }
}

// ---- Navegador

Navegador::Navegador(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("navegador"));
}

Navegador::~Navegador() {
    if (g_navKey == this) g_navKey = nullptr;
    const auto todas = pila_ + saliendo_;
    pila_.clear();
    saliendo_.clear();
    for (Ruta* r : todas) delete r;
}

Navegador* Navegador::de(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (auto* n = qobject_cast<Navegador*>(const_cast<QWidget*>(p))) return n;
    return navKey();
}

QWidget* Navegador::pantallaActual() const { return pila_.isEmpty() ? nullptr : pila_.last()->pagina(); }

QList<QWidget*> Navegador::pantallas() const {
    QList<QWidget*> l;
    for (Ruta* r : pila_) l << r->pagina();
    return l;
}

// Looks in pila_ alone: a screen on its way out is not found, so cerrar() on it gives false.
Ruta* Navegador::rutaDe(const QWidget* pantalla) const {
    for (Ruta* r : pila_)
        if (r->pagina() == pantalla) return r;
    return nullptr;
}

// Must come before entrarRuta(), as the transition moves the page through nav_. Setting a parent
// hides a widget, hence the show() there.
void Navegador::adoptar(Ruta* r) {
    r->setParent(this);
    r->nav_ = this;
    if (QWidget* p = r->pagina()) {
        p->setParent(this);
        p->setGeometry(rect());
    }
}

void Navegador::entrarRuta(Ruta* r) {
    // The first screen of the app just appears.
    const bool primera = pila_.isEmpty() && saliendo_.isEmpty();
    // The screen it covers keeps where its keyboard was, for when it is back on top.
    if (!pila_.isEmpty()) {
        Ruta* debajo = pila_.last();
        QWidget* f = QApplication::focusWidget();
        if (f && debajo->pagina() && debajo->pagina()->isAncestorOf(f)) debajo->teclado_ = f;
    }
    pila_.append(r);
    r->estado_ = Ruta::Estado::Entrando;
    QPointer<Ruta> guard(r);
    auto listo = [this, guard] {
        if (!guard) return;
        if (guard->estado_ == Ruta::Estado::Entrando) guard->estado_ = Ruta::Estado::Quieta;
        for (Ruta* v : guard->retirados_) v->deleteLater();
        guard->retirados_.clear();
        actualizar();
        if (!pila_.isEmpty() && pila_.last() == guard) darTeclado(guard->pagina(), focoInicialDe(guard->pagina()));
    };
    actualizar();
    if (r->pagina()) r->pagina()->show();
    if (primera)
        listo();
    else
        r->entrar(listo);
    emit cambiado();
}

ui::Futuro<QVariant> Navegador::push(Ruta* ruta) {
    adoptar(ruta);
    auto f = ruta->cerrada();
    entrarRuta(ruta);
    return f;
}

void Navegador::retirar(Ruta* r) {
    r->estado_ = Ruta::Estado::Retirada;
    r->promesa_.descartar();
}

// The old route's result goes out before retirar() discards its promise. The route itself moves to
// the new one's retirados_, which keeps its page alive until the entrance ends.
ui::Futuro<QVariant> Navegador::pushReplacement(Ruta* ruta, std::optional<QVariant> resultado) {
    adoptar(ruta);
    auto f = ruta->cerrada();
    if (!pila_.isEmpty()) {
        Ruta* vieja = pila_.takeLast();
        vieja->promesa_.cumplir(std::move(resultado));
        retirar(vieja);
        ruta->retirados_.append(vieja);
    }
    entrarRuta(ruta);
    return f;
}

ui::Futuro<QVariant> Navegador::pushAndRemoveAll(Ruta* ruta) {
    // Dialogs sit over the screens: they go with them.
    DialogoBase::cerrarTodos();
    adoptar(ruta);
    auto f = ruta->cerrada();
    const auto viejas = pila_;
    pila_.clear();
    // These routes get no result: their promises are discarded unfulfilled.
    for (Ruta* v : viejas) {
        retirar(v);
        ruta->retirados_.append(v);
    }
    entrarRuta(ruta);
    return f;
}

// With fewer than two screens nothing is closed. The result is handed over before the exit runs
// but after the route left pila_, so code waiting for it finds the stack without this screen.
bool Navegador::pop(QVariant resultado) {
    if (pila_.size() < 2) return false;
    Ruta* r = pila_.takeLast();
    r->estado_ = Ruta::Estado::Saliendo;
    saliendo_.append(r);
    r->promesa_.cumplir(std::move(resultado));
    actualizar();
    QPointer<Ruta> guard(r);
    r->salir([this, guard] {
        if (!guard) return;
        saliendo_.removeAll(guard.data());
        guard->deleteLater();
        actualizar();
        if (!pila_.isEmpty()) darTeclado(pila_.last()->pagina(), pila_.last()->teclado_);
    });
    emit cambiado();
    return true;
}

// The top screen leaves through pop(), which refuses when it is alone; one further down is taken
// out with no transition.
bool Navegador::cerrar(QWidget* pantalla, QVariant resultado) {
    Ruta* r = rutaDe(pantalla);
    if (!r) return false;
    if (r == pila_.last()) return pop(std::move(resultado));
    pila_.removeAll(r);
    r->promesa_.cumplir(std::move(resultado));
    retirar(r);
    r->deleteLater();
    actualizar();
    emit cambiado();
    return true;
}

// The offset is applied again here, so a resize in mid-transition does not make the page jump.
void Navegador::colocar(Ruta* r) {
    if (QWidget* p = r->pagina()) p->setGeometry(0, r->desplazamientoY(), width(), height());
}

void Navegador::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    for (Ruta* r : pila_ + saliendo_) {
        colocar(r);
        for (Ruta* v : r->retirados_) colocar(v);
    }
}


// With A at rest under B coming in, visibles is A, B; once B rests the loop stops at B and A is
// hidden. If B is replacing C, C goes under it instead of A. Raising them in list order leaves the
// last on top.
void Navegador::actualizar() {
    // Shown: the top screen; while it is coming in, what lies under it (the screens it
    // replaces, or the one below); screens on their way out on top of all.
    QList<QWidget*> visibles;
    for (qsizetype i = pila_.size() - 1; i >= 0; --i) {
        Ruta* r = pila_[i];
        if (r->pagina()) visibles.prepend(r->pagina());
        if (r->estado_ != Ruta::Estado::Entrando) break;
        if (!r->retirados_.isEmpty()) {
            for (qsizetype j = r->retirados_.size() - 1; j >= 0; --j)
                if (QWidget* p = r->retirados_[j]->pagina()) visibles.prepend(p);
            break;
        }
    }
    for (Ruta* r : saliendo_)
        if (r->pagina()) visibles.append(r->pagina());

    auto fijar = [&](Ruta* r) {
        if (QWidget* p = r->pagina()) p->setVisible(visibles.contains(p));
    };
    for (Ruta* r : pila_ + saliendo_) {
        fijar(r);
        for (Ruta* v : r->retirados_) fijar(v);
    }
    for (QWidget* p : visibles) p->raise();
}
