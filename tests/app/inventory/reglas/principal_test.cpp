// The main screen by role: its tabs, the first one selected, its actions.
#include <gtest/gtest.h>

#include <ostream>

#include "core/roles.h"
#include "inventory/reglas/principal.h"

namespace {

// inicial is an index into pestanas, not a tab value: 5 for QC and 1 for Mechanic both mean the
// machines tab. nuevo tells whether the role may edit materials.
struct CasoRol {
    QString rol;
    std::vector<PestanaInv> pestanas;
    int inicial;
    std::vector<AccionInv> acciones;
    bool nuevo;
};

// GoogleTest finds this by argument-dependent lookup and names the role in its output; without it
// the parameter would print as raw bytes.
void PrintTo(const CasoRol& c, std::ostream* os) { *os << c.rol.toStdString(); }

class RolesInventario : public ::testing::TestWithParam<CasoRol> {};

using P = PestanaInv;
using A = AccionInv;
// The full set in display order, shared by the roles that see six tabs.
const std::vector<PestanaInv> seis{P::Materiales, P::Resumen, P::PorMaquina, P::Moldes, P::Ordenes, P::Maquinas};

// The vectors are compared element by element, so a tab or action in the wrong place fails as a
// missing one does.
TEST_P(RolesInventario, TabsFirstTabActions) {
    const auto& c = GetParam();
    EXPECT_EQ(pestanasInventario(c.rol), c.pestanas) << c.rol.toStdString();
    EXPECT_EQ(pestanaInicialInventario(c.rol), c.inicial) << c.rol.toStdString();
    EXPECT_EQ(accionesInventario(c.rol), c.acciones) << c.rol.toStdString();
    EXPECT_EQ(rolEditaMateriales(c.rol), c.nuevo) << c.rol.toStdString();  // the "New Material" button
}

// Role names are case sensitive. "admin" and "operator" match no known role and get the six tabs
// without import, users or editing, as Viewer does, while "Operator" sees the machines tab alone.
INSTANTIATE_TEST_SUITE_P(
    Tabla, RolesInventario,
    ::testing::Values(
        CasoRol{"Super Admin", seis, 0, {A::Usuarios, A::Importar, A::Respaldo, A::Ayuda, A::Idioma, A::CerrarSesion},
                true},
        CasoRol{"Admin", seis, 0, {A::Usuarios, A::Importar, A::Respaldo, A::Ayuda, A::Idioma, A::CerrarSesion}, true},
        CasoRol{"Editor", seis, 0, {A::Importar, A::Respaldo, A::Ayuda, A::Idioma, A::CerrarSesion}, true},
        CasoRol{"Material Handler", seis, 0, {A::Importar, A::Respaldo, A::Ayuda, A::Idioma, A::CerrarSesion}, true},
        CasoRol{"Viewer", seis, 0, {A::Respaldo, A::Ayuda, A::Idioma, A::CerrarSesion}, false},
        CasoRol{"Forklift", seis, 0, {A::Respaldo, A::Ayuda, A::Idioma, A::CerrarSesion}, false},
        CasoRol{"operator", seis, 0, {A::Respaldo, A::Ayuda, A::Idioma, A::CerrarSesion}, false},
        CasoRol{"admin", seis, 0, {A::Respaldo, A::Ayuda, A::Idioma, A::CerrarSesion}, false},
        CasoRol{"QC", seis, 5, {A::Respaldo, A::Ayuda, A::Idioma, A::CerrarSesion}, false},
        CasoRol{"Mechanic", {P::Moldes, P::Maquinas}, 1, {A::Ayuda, A::Idioma, A::CerrarSesion}, false},
        CasoRol{"Operator", {P::Maquinas}, 0, {A::Ayuda, A::Idioma, A::CerrarSesion}, false}));

}  // namespace
