#pragma once
// A fixture for the rules' tables: every shared list at its start (the catalogue empty too), and
// English, before and after each case.
#include "core/listas.h"
#include "core/textos.h"

#include <gtest/gtest.h>

namespace kit {

class ListasLimpias : public ::testing::Test {
protected:
    void SetUp() override { limpiar(); }
    void TearDown() override { limpiar(); }

private:
    static void limpiar() {
        reiniciarListas();
        materiales.clear();
        idiomaActual = QStringLiteral("en");
    }
};

}  // namespace kit
