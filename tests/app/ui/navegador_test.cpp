/*
 * Checks the navigator's stack of screens: opening, closing, replacing, animation, results, focus
 * and the back button. The fixture installs a manual clock, so animations move only when a test
 * calls advance() and can be checked to the millisecond. Deleting closed screens and waking the
 * flows that wait on them happens in the event loop, so those checks come after girar(). The last
 * test uses the system clock instead.
 */
#include "clock/clock.h"
#include "ui/dialogo.h"
#include "ui/barra_app.h"
#include "ui/navegador.h"
#include "ui/pantalla.h"
#include "ui/tarjeta.h"
#include "util.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QPointer>
#include <gtest/gtest.h>
#include <cmath>

namespace {

// Returns a screen without a parent; pushing it in a route hands it to the navigator, which
// deletes it when it closes.
QWidget* pantalla(const char* nombre) {
    auto* w = new QWidget;
    w->setObjectName(nombre);
    return w;
}

class NavegadorTest : public ::testing::Test {
protected:
    void SetUp() override {
        nav = new Navegador;
        nav->resize(800, 500);
        nav->show();
        base = pantalla("base");
        campo = new QLineEdit(base);
        campo->setObjectName("campo");
        // RutaSimple has no animation, so the base screen is in place without moving the clock.
        nav->push(new RutaSimple(base));
    }
    void TearDown() override {
        // The navigator goes while the manual clock is still installed, as members are destroyed
        // only after TearDown(). The loop then runs what was put off. By now the test body's
        // locals are gone, so a test must have its waiters answered before it ends.
        delete nav;
        girar();
    }
    // Opens a screen with the animated route and returns the route.
    RutaAnimada* abrir(QWidget* w) {
        auto* r = new RutaAnimada(w);
        nav->push(r);
        return r;
    }

    qclock::ManualClock reloj;
    // Puts reloj in use for as long as the fixture lives. It holds the address of reloj, so it
    // must be declared after it and is destroyed before it.
    qclock::ScopedClock enUso{&reloj};
    Navegador* nav = nullptr;
    QWidget* base = nullptr;
    QLineEdit* campo = nullptr;
};

}  // namespace

TEST_F(NavegadorTest, FirstScreenAppearsAtOnce) {
    EXPECT_EQ(nav->pantallaActual(), base);
    EXPECT_TRUE(base->isVisible());
    EXPECT_EQ(base->geometry(), nav->rect());
    EXPECT_FALSE(nav->canPop());
    // The last screen can't be popped: pop() returns false and leaves it in place.
    EXPECT_FALSE(nav->pop());
}

TEST_F(NavegadorTest, OpeningFadesInAndSlidesUpFromFourPercentWithCubicEaseOut) {
    campo->setText("typed");
    QWidget* detalle = pantalla("detalle");
    RutaAnimada* r = abrir(detalle);
    ASSERT_TRUE(r->animando());
    EXPECT_EQ(r->duracion(), 350);
    EXPECT_EQ(r->curva().type(), QEasingCurve::OutCubic);
    // The new screen counts as the current one from the push on, not from the end of its
    // animation.
    EXPECT_EQ(nav->pantallaActual(), detalle);

    EXPECT_DOUBLE_EQ(r->opacidad(), 0.0);
    EXPECT_EQ(detalle->y(), 20);  // 4 % of 500
    EXPECT_TRUE(base->isVisible()) << "the screen under shows through while the new one comes in";

    reloj.advance(176);  // about half the time: ease-out is already most of the way
    // c is about 0.503, so the eased value is 1 - 0.497^3, about 0.877. Of the 20 pixels of offset
    // 2.46 are left, which rounds to y = 2.
    const double c = 176.0 / 350;
    EXPECT_DOUBLE_EQ(r->progreso(), c);
    EXPECT_NEAR(r->valorCurvado(), 1 - std::pow(1 - c, 3), 1e-9);
    EXPECT_NEAR(r->opacidad(), 1 - std::pow(1 - c, 3), 1e-6);
    EXPECT_GT(r->opacidad(), 0.85);
    EXPECT_EQ(detalle->y(), int(std::lround(20 * std::pow(1 - c, 3))));

    // 176 + 173 = 349, one millisecond short of the end.
    reloj.advance(173);
    EXPECT_TRUE(r->animando()) << "not done before 350 ms";
    reloj.advance(1);
    EXPECT_FALSE(r->animando());
    EXPECT_DOUBLE_EQ(r->opacidad(), 1.0);
    // The opacity effect is taken off at the end, so a resting screen is painted directly.
    EXPECT_EQ(detalle->graphicsEffect(), nullptr);
    EXPECT_EQ(detalle->y(), 0);
    EXPECT_TRUE(detalle->isVisible());
    // The screen under stays alive with its state, only hidden.
    EXPECT_FALSE(base->isVisible());
    EXPECT_EQ(campo->text(), "typed");
    EXPECT_EQ(nav->profundidad(), 2);
}

TEST_F(NavegadorTest, ClosingFadesOutAndSlidesDownWithCubicEaseInAndGivesTheResult) {
    QPointer<QWidget> detalle = pantalla("detalle");
    auto* r = new RutaAnimada(detalle);
    Resultado<> res;
    esperarEn(nav->push(r), &res);
    reloj.advance(350);

    ASSERT_TRUE(nav->pop(QVariant("saved")));
    ASSERT_TRUE(r->animando());
    EXPECT_EQ(r->duracion(), 280);
    EXPECT_EQ(r->curva().type(), QEasingCurve::InCubic);
    // The screen below is current again as soon as pop() returns, while the closed one is still
    // fading above it.
    EXPECT_EQ(nav->pantallaActual(), base);
    EXPECT_TRUE(base->isVisible());
    EXPECT_DOUBLE_EQ(r->opacidad(), 1.0);
    EXPECT_EQ(detalle->y(), 0);

    reloj.advance(144);  // about halfway: ease-in has taken little yet... of what is left
    // Closing runs the progress from 1 down to 0 and applies the curve to what is left. Here c is
    // about 0.486 and its cube 0.115, so the screen has already moved 17.7 of its 20 pixels and
    // sits at y = 18.
    const double c = 1 - 144.0 / 280;
    EXPECT_NEAR(r->valorCurvado(), std::pow(c, 3), 1e-9);
    EXPECT_EQ(detalle->y(), int(std::lround(20 * (1 - std::pow(c, 3)))));
    reloj.advance(135);
    EXPECT_TRUE(r->animando());
    EXPECT_LT(r->opacidad(), 0.01);
    reloj.advance(1);
    EXPECT_FALSE(r->animando());
    EXPECT_DOUBLE_EQ(r->opacidad(), 0.0);
    EXPECT_EQ(detalle->y(), 20);

    // The closed screen is deleted in this pass of the loop, so the route and the screen had to be
    // read before it.
    girar();
    EXPECT_TRUE(detalle.isNull()) << "a closed screen is deleted";
    EXPECT_TRUE(base->isVisible());
    ASSERT_TRUE(res.llego);
    ASSERT_TRUE(res.valor.has_value());
    EXPECT_EQ(res.valor->toString(), "saved");
}

TEST_F(NavegadorTest, TheOpenerWaitsUntilTheScreenCloses) {
    Resultado<> res;
    QWidget* detalle = pantalla("detalle");
    esperarEn(nav->abrir(detalle), &res);
    girar();
    EXPECT_FALSE(res.llego);
    // A screen opened from it and closed again does not wake the first opener.
    Resultado<> hija;
    esperarEn(nav->abrir(pantalla("hija")), &hija);
    // pop() closes whatever is on top, here hija, and its value goes to that screen's opener
    // alone.
    nav->pop(7);
    girar();
    EXPECT_TRUE(hija.llego);
    EXPECT_EQ(hija.valor->toInt(), 7);
    EXPECT_FALSE(res.llego);
    // cerrar() names the screen to close instead of taking the top one.
    EXPECT_TRUE(nav->cerrar(detalle, QVariant(true)));
    girar();
    EXPECT_TRUE(res.llego);
    EXPECT_TRUE(res.valor->toBool());
}

TEST_F(NavegadorTest, ReplacementKeepsTheOldScreenUnderUntilTheNewOneIsIn) {
    QPointer<QWidget> vieja = pantalla("vieja");
    Resultado<> res;
    auto* r1 = new RutaAnimada(vieja);
    esperarEn(nav->push(r1), &res);
    reloj.advance(350);

    QWidget* nueva = pantalla("nueva");
    auto* r2 = new RutaAnimada(nueva);
    nav->pushReplacement(r2);
    // The replaced screen leaves the stack at once, so the depth stays 2, yet its widget lives on
    // as the backdrop until the new one has covered it at 100 + 250 = 350 ms.
    EXPECT_EQ(nav->profundidad(), 2);
    EXPECT_EQ(nav->pantallas(), (QList<QWidget*>{base, nueva}));
    reloj.advance(100);
    girar();
    ASSERT_FALSE(vieja.isNull());
    EXPECT_TRUE(vieja->isVisible());
    EXPECT_FALSE(base->isVisible());
    reloj.advance(250);
    girar();
    EXPECT_TRUE(vieja.isNull());
    EXPECT_TRUE(res.llego);
    EXPECT_FALSE(res.valor.has_value()) << "a replaced screen gives no result";
}

TEST_F(NavegadorTest, PushAndRemoveAllLeavesOneScreenAndDismissesDialogsAndWaiters) {
    Resultado<> pantallaRes;
    Resultado<bool> dialogoRes;
    auto* r = new RutaAnimada(pantalla("detalle"));
    esperarEn(nav->push(r), &pantallaRes);
    reloj.advance(350);
    auto* d = new ui::Dialogo<bool>(nav);
    QPointer<DialogoBase> dp(d);
    esperarEn(d->respuesta(), &dialogoRes);
    girar();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(DialogoBase::abiertos().size(), 1);

    // Watched through a QPointer because the fixture's plain pointer dangles once the base screen
    // is deleted.
    QPointer<QWidget> viejaBase = base;
    QWidget* login = pantalla("login");
    nav->pushAndRemoveAll(new RutaSimple(login));
    girar();
    EXPECT_EQ(nav->pantallas(), (QList<QWidget*>{login}));
    EXPECT_TRUE(login->isVisible());
    EXPECT_TRUE(viejaBase.isNull());
    EXPECT_TRUE(dp.isNull());
    EXPECT_TRUE(DialogoBase::abiertos().isEmpty());
    EXPECT_TRUE(pantallaRes.llego);
    EXPECT_FALSE(pantallaRes.valor.has_value());
    EXPECT_TRUE(dialogoRes.llego);
    EXPECT_FALSE(dialogoRes.valor.has_value());
}

// 175 of 350 ms is half way in, so the way back takes half of the 280 ms: 140.
TEST_F(NavegadorTest, ClosingWhileStillOpeningGoesBackFromWhereItGot) {
    QWidget* detalle = pantalla("detalle");
    RutaAnimada* r = abrir(detalle);
    reloj.advance(175);
    nav->pop();
    ASSERT_TRUE(r->animando());
    EXPECT_EQ(r->duracion(), 140);
    EXPECT_EQ(r->curva().type(), QEasingCurve::InCubic);
    reloj.advance(140);
    EXPECT_FALSE(r->animando());
    EXPECT_EQ(nav->pantallaActual(), base);
}

TEST_F(NavegadorTest, NavKeyIsTheRegisteredNavigatorAndGoesAwayWithIt) {
    registrarNavKey(nav);
    EXPECT_EQ(navKey(), nav);
    EXPECT_EQ(Navegador::de(campo), nav);
    auto* otro = new Navegador;
    registrarNavKey(otro);
    EXPECT_EQ(navKey(), otro);
    delete otro;
    // The registered navigator is a single slot and not a stack: when otro goes, navKey() is null
    // and does not fall back to nav.
    EXPECT_EQ(navKey(), nullptr);
}

TEST_F(NavegadorTest, TheAppBarsBackButtonClosesItsScreen) {
    auto* detalle = pantalla("detalle");
    auto* l = new QVBoxLayout(detalle);
    auto* barra = new BarraApp("Material", true, detalle);
    l->addWidget(barra);
    Resultado<> res;
    esperarEn(nav->push(new RutaSimple(detalle)), &res);
    girar();
    ASSERT_NE(barra->volver(), nullptr);
    QTest::mouseClick(barra->volver(), Qt::LeftButton);
    girar();
    EXPECT_TRUE(res.llego);
    EXPECT_EQ(nav->pantallaActual(), base);
}

// The screen on top has the keyboard: a new one where it says, else its first field; the one
// under it, once it is back on top, where it had it.
TEST_F(NavegadorTest, TheScreenOnTopTakesTheKeyboard) {
    // Qt reports a focus widget only while the window is active, so the test can't start before
    // that.
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    auto* otro = new QLineEdit(base);
    otro->setObjectName("otro");
    // A child added to a screen that is already visible stays hidden until shown, and a hidden
    // widget can't take the focus.
    otro->show();
    otro->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), otro);
    auto* detalle = new ui::Pantalla("detalle");
    auto* primero = new QLineEdit;
    auto* buscar = new QLineEdit;
    detalle->cuerpo()->addWidget(primero);
    detalle->cuerpo()->addWidget(buscar);
    // The second field is chosen, so focus on it can't come from the rule that picks the first.
    detalle->setFocoInicial(buscar);
    nav->push(new RutaSimple(detalle));
    girar();
    EXPECT_EQ(QApplication::focusWidget(), buscar);
    nav->cerrar(detalle);
    girar();
    // otro was added after campo, so getting it back shows that the position was remembered and
    // not just the first field picked.
    EXPECT_EQ(QApplication::focusWidget(), otro);

    auto* sinDecir = new ui::Pantalla("sinDecir");
    auto* campoUnico = new QLineEdit;
    sinDecir->cuerpo()->addWidget(campoUnico);
    nav->push(new RutaSimple(sinDecir));
    girar();
    EXPECT_EQ(QApplication::focusWidget(), campoUnico);
}

// Stays outside the fixture so that no manual clock is installed and the animation runs in real
// time; 5000 ms is a generous limit for its 350.
TEST(RutaAnimadaReloj, RunsToItsEndOnTheSystemClock) {
    Navegador nav;
    nav.resize(400, 300);
    nav.show();
    nav.push(new RutaSimple(new QWidget));
    auto* r = new RutaAnimada(new QWidget);
    nav.push(r);
    kit::esperarQue([&] { return !r->animando(); }, 5000);
    EXPECT_FALSE(r->animando());
    EXPECT_DOUBLE_EQ(r->opacidad(), 1.0);
}
