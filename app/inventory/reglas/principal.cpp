/*
 * Derives the tabs and app-bar actions from the role alone. The push_back order is the order on
 * screen, and pestanaInicialInventario depends on it.
 */
#include "inventory/reglas/principal.h"

#include "core/roles.h"

std::vector<PestanaInv> pestanasInventario(const QString& rol) {
    std::vector<PestanaInv> p;
    if (rolVeMateriales(rol)) {
        p.push_back(PestanaInv::Materiales);
        p.push_back(PestanaInv::Resumen);
        p.push_back(PestanaInv::PorMaquina);
    }
    if (rolVeMoldes(rol)) p.push_back(PestanaInv::Moldes);
    if (rolVeMateriales(rol)) p.push_back(PestanaInv::Ordenes);
    p.push_back(PestanaInv::Maquinas);
    return p;
}

int pestanaInicialInventario(const QString& rol) {
    // Maquinas is pushed last for every role, so these roles open on it. With that tab alone the
    // index is 1 - 1 = 0.
    if (esRolOperador(rol) || esRolMecanico(rol) || esRolQC(rol)) return int(pestanasInventario(rol).size()) - 1;
    return 0;
}

std::vector<AccionInv> accionesInventario(const QString& rol) {
    std::vector<AccionInv> a;
    if (esAdminRol(rol)) a.push_back(AccionInv::Usuarios);
    if (rolEditaMateriales(rol)) a.push_back(AccionInv::Importar);
    if (rolVeMateriales(rol)) a.push_back(AccionInv::Respaldo);
    a.push_back(AccionInv::Ayuda);
    a.push_back(AccionInv::Idioma);
    a.push_back(AccionInv::CerrarSesion);
    return a;
}
