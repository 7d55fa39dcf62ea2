// The session's idle close.
#include <gtest/gtest.h>

#include "clock/clock.h"
#include "core/sesion.h"

namespace {

class SesionTest : public ::testing::Test {
protected:
    qclock::ManualClock reloj;
    // Declared after reloj because it takes its address; members are destroyed in reverse, so it
    // goes before the clock it points to.
    qclock::ScopedClock instalado{&reloj};
    // Runs before the members are destroyed, so the session closes while the manual clock still
    // exists.
    void TearDown() override { Sesion::cerrar(); }
};

TEST_F(SesionTest, ClosesOnlyAfterMoreThanTenIdleMinutes) {
    Sesion::iniciar();
    usuarioActual = "ana";
    maquinaOperador = "INY-1";
    reloj.advance(10 * 60'000);  // the check at exactly ten minutes leaves it open
    EXPECT_TRUE(Sesion::abierta);
    // Checks come every 20 seconds, so the first one past ten minutes falls at 10:20.
    reloj.advance(19'999);
    EXPECT_TRUE(Sesion::abierta);
    reloj.advance(1);
    EXPECT_FALSE(Sesion::abierta);
    EXPECT_EQ(usuarioActual, "");
    EXPECT_EQ(maquinaOperador, "");
    EXPECT_FALSE(Sesion::temporizador);
    EXPECT_EQ(reloj.pendingTimers(), 0u);
}

TEST_F(SesionTest, TouchKeepsItOpenAndCountsOnlyWhileOpen) {
    Sesion::iniciar();
    reloj.advance(9 * 60'000);
    Sesion::tocar();
    reloj.advance(9 * 60'000);
    EXPECT_TRUE(Sesion::abierta);
    // The last touch was at minute 9, so minute 20 is past the limit.
    reloj.advance(2 * 60'000);
    EXPECT_FALSE(Sesion::abierta);
    const auto antes = Sesion::ultimoToque;
    reloj.advance(1000);
    Sesion::tocar();
    EXPECT_EQ(Sesion::ultimoToque, antes);
}

TEST_F(SesionTest, TwoSignInsLeaveOneTimer) {
    Sesion::iniciar();
    reloj.advance(5'000);
    Sesion::iniciar();
    reloj.advance(60'000);
    EXPECT_EQ(reloj.pendingTimers(), 1u);
    // The idle clock restarted at the second sign-in.
    reloj.advance(10 * 60'000 - 65'000 + 5'000);
    // 605 seconds have passed since the first sign-in, but exactly 600 since the second.
    EXPECT_TRUE(Sesion::abierta);
    reloj.advance(20'000);
    EXPECT_FALSE(Sesion::abierta);
}

}  // namespace
