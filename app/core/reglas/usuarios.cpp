/*
 * Decides what an acting administrator may do to user accounts, purely from names and roles,
 * without reading or saving any list. The name "admin" is recognised whatever its case or outer
 * blanks, while roles must match exactly; having both makes the principal. permisosSobre works
 * that out itself, whereas the role functions take it as a flag.
 */
#include "core/reglas/usuarios.h"

#include "core/nube.h"
#include "core/roles.h"

namespace {
bool esNombreAdmin(const QString& nombre) { return nombre.trimmed().toLower() == QLatin1String("admin"); }

}  // namespace

bool esSuperPrincipal(const QString& nombre, const QString& rol) {
    return esSuperAdminRol(rol) && esNombreAdmin(nombre);
}

bool esProtegida(const QString& nombre, const QString& rol) {
    return esNombreAdmin(nombre) || esSuperAdminRol(rol);
}

PermisosSobreUsuario permisosSobre(const QString& actorNombre, const QString& actorRol,
                                   const QString& objetivoNombre, const QString& objetivoRol) {
    PermisosSobreUsuario p;
    const bool principal = esSuperPrincipal(actorNombre, actorRol);
    // Only administrators reach this screen; anyone else acts on nobody.
    if (!esAdminRol(actorRol)) return p;
    // A refusal returns p with every right still false, so an "Admin" gets not even the menu for a
    // "Super Admin".
    if (esProtegida(objetivoNombre, objetivoRol) && !principal) return p;
    p.abreMenu = true;
    p.cambiarPermiso = esSuperAdminRol(actorRol);
    p.cambiarClave = true;
    p.borrar = objetivoNombre != actorNombre;
    return p;
}

QStringList itemsRoles(bool principal) {
    QStringList r = RolUsuario::todos();
    if (!principal) r.removeAll(RolUsuario::superAdmin);
    return r;
}

QString rolPreseleccionado(const QString& actual, bool principal) {
    const QStringList r = itemsRoles(principal);
    // An unknown or withheld role falls back to the first item: "Super Admin" for the principal,
    // "Admin" for the others.
    return r.contains(actual) ? actual : r.first();
}

bool mismoUsuario(const QString& a, const QString& b) {
    return Nube::_idSeguro(a).toLower() == Nube::_idSeguro(b).toLower();
}

ErrorNuevoUsuario validarNuevo(const QString& nombre, const QString& clave, const QString& rol,
                               bool principal, const QStringList& existentes) {
    // The password is not trimmed because blanks count in it.
    if (nombre.trimmed().isEmpty() || clave.isEmpty()) return ErrorNuevoUsuario::Requeridos;
    if (rol == RolUsuario::superAdmin && !principal) return ErrorNuevoUsuario::SoloPrincipalCreaSuper;
    for (const QString& e : existentes)
        if (mismoUsuario(e, nombre)) return ErrorNuevoUsuario::YaExiste;
    return ErrorNuevoUsuario::Ninguno;
}

ResultadoCambioRol validarCambioRol(const QString& objetivoNombre, const QString& nuevoRol, bool principal) {
    // Tested before the flag, so not even the principal can change the role of "admin".
    if (esNombreAdmin(objetivoNombre)) return ResultadoCambioRol::RolAdminFijo;
    if (nuevoRol == RolUsuario::superAdmin && !principal) return ResultadoCambioRol::SoloPrincipalDaSuper;
    return ResultadoCambioRol::Aplicar;
}
