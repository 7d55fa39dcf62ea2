// The order actions' own readings: the completion dialog's leftover, and which machine runs an
// order. Their steps and plans are the flows' tables (tests/app/production/ordenes).
#include "listas_limpias.h"
#include "production/reglas/ordenes.h"
#include "registros.h"

#include <gtest/gtest.h>

namespace {

// Runs leerSobrante over typed weights and locations, and correLaOrden over pairs of machine and
// order. A reading gives either an error or a weight with its trimmed location, and the table
// checks one or the other. The second test compares order numbers first, then shows that a
// matching number is not enough on an idle machine.
class Ordenes : public kit::ListasLimpias {};

TEST_F(Ordenes, TheLeftoverIsReadAndChecked) {
    const struct {
        const char *lb, *ubicacion;
        double valor;
        const char *lugar, *error;
    } casos[] = {
        {"", "", 0, "", nullptr},
        {"0", "", 0, "", nullptr},
        {" 12.5 ", " B-4 ", 12.5, "B-4", nullptr},
        {"abc", "", 0, "", nullptr},  // unreadable counts as none
        {"12,5", "", 0, "", nullptr},
        {"-1", "B-4", 0, "", "Leftover cannot be negative"},
        {"3", "  ", 0, "", "Enter the leftover location"},
        {"inf", "B-4", 0, "", "Leftover must be a finite number"},
        {"Infinity", "B-4", 0, "", "Leftover must be a finite number"},
        {"-infinity", "B-4", 0, "", "Leftover must be a finite number"},
        {"NaN", "", 0, "", "Leftover must be a finite number"},
        {"1e999", "B-4", 0, "", "Leftover must be a finite number"},
    };
    for (const auto& c : casos) {
        const LecturaSobrante r = leerSobrante(c.lb, c.ubicacion);
        if (c.error) {
            EXPECT_EQ(r.error.value_or("<none>"), c.error) << c.lb;
            continue;
        }
        EXPECT_FALSE(r.error.has_value()) << c.lb << ": " << r.error.value_or("").toStdString();
        EXPECT_EQ(r.sobrante.lb, c.valor) << c.lb;
        EXPECT_EQ(r.sobrante.ubicacion, c.lugar) << c.lb;
    }
}

TEST_F(Ordenes, AMachineRunsAnOrderByItsNumberTrimmedAndCaseBlind) {
    const OrdenProduccion o = *kit::orden("ORD-1", " A-100 ", "Running", "M-01");
    // " A-100 " and "a-100" match once trimmed and compared without case; A-101 on the same M-01
    // shows that the machine's name does not decide.
    EXPECT_TRUE(correLaOrden(*kit::maquina("M-01", "a-100"), o));
    EXPECT_FALSE(correLaOrden(*kit::maquina("M-01", "A-101"), o));
    auto libre = kit::maquina("M-01");
    libre->usoOrden = "A-100";  // left over on an idle machine
    EXPECT_FALSE(correLaOrden(*libre, o));
}

}  // namespace
