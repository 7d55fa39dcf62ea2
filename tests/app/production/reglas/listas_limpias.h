#pragma once
// A fixture for the floor's rules: every shared list back to its start, and English, before and
// after each test.
#include "core/listas.h"
#include "core/textos.h"

#include <gtest/gtest.h>

class ListasLimpias : public ::testing::Test {
protected:
    void SetUp() override { limpiar(); }
    void TearDown() override { limpiar(); }

private:
    static void limpiar() {
        reiniciarListas();
        idiomaActual = QStringLiteral("en");
    }
};
