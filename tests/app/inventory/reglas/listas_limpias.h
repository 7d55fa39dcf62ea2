#pragma once
// The lists at their start before and after each case of the warehouse's rules, and English.
#include "core/listas.h"
#include "core/textos.h"

#include <gtest/gtest.h>

namespace prueba {

class ListasLimpias : public ::testing::Test {
protected:
    void SetUp() override {
        reiniciarListas();
        materiales.clear();
        idiomaActual = QStringLiteral("en");
    }
    void TearDown() override { reiniciarListas(); }
};

}  // namespace prueba
