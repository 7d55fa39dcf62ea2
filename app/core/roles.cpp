/*
 * Answers what each role may see or do by comparing role names exactly. The wider tests are built
 * from the narrower ones, so a change to esAdminRol or esRolEditorProduccion also changes the
 * rights that rest on them.
 */
#include "core/roles.h"

#include "core/modelo.h"

// The order matters beyond display: rolPreseleccionado falls back to the first entry.
QList<QString> RolUsuario::todos() {
    return {superAdmin, admin, editor, operador, manejoMaterial, mecanico, visor, calidad};
}

bool esAdminRol(const QString& rol) { return rol == RolUsuario::admin || rol == RolUsuario::superAdmin; }
bool esSuperAdminRol(const QString& rol) { return rol == RolUsuario::superAdmin; }
bool esRolOperador(const QString& rol) { return rol == RolUsuario::operador; }
bool esRolMecanico(const QString& rol) { return rol == RolUsuario::mecanico; }
bool esRolQC(const QString& rol) { return rol == RolUsuario::calidad; }

// Viewing is decided by exclusion and editing by a list, so a new role sees materials at once but
// edits them only when added below.
bool rolVeMateriales(const QString& rol) { return !esRolOperador(rol) && !esRolMecanico(rol); }
bool rolEditaMateriales(const QString& rol) {
    return esAdminRol(rol) || rol == RolUsuario::editor || rol == RolUsuario::manejoMaterial;
}
bool rolVeMoldes(const QString& rol) { return !esRolOperador(rol); }

bool esRolEditorProduccion(const QString& rol) { return esAdminRol(rol) || rol == RolUsuario::editor; }
bool esRolOperarMaquina(const QString& rol) { return esRolEditorProduccion(rol) || esRolOperador(rol); }
bool puedeEditarTurno(const Usuario& u) { return esRolEditorProduccion(u.rol); }
bool puedeCambiarEstadoMolde(const Usuario& u) { return esRolEditorProduccion(u.rol) || esRolMecanico(u.rol); }
