/*
 * Holds the rules of user administration as functions of names and roles, with no widget or stored
 * data involved. The principal, a Super Admin whose name is admin, is the pivot: callers work it
 * out with esSuperPrincipal and pass it as a flag to the role list and the two validators, while
 * permisosSobre derives it itself. Role names are compared exactly; the admin name ignores case
 * and surrounding blanks.
 */
#include "core/pantalla_usuarios.h"

namespace {
const QString kSuper = QStringLiteral("Super Admin");

bool esNombreAdmin(const QString& nombre) { return nombre.trimmed().toLower() == QLatin1String("admin"); }

// The user document's identifier as the store makes it from a name.
QString idDocumento(QString s) { return s.trimmed().replace(QLatin1Char('/'), QLatin1Char('-')); }
}  // namespace

bool PantallaUsuarios::esSuperPrincipal(const QString& nombre, const QString& rol) {
    return rol == kSuper && esNombreAdmin(nombre);
}

bool PantallaUsuarios::esProtegida(const QString& nombre, const QString& rol) {
    // Either condition is enough, so an account named admin is protected even when it holds
    // another role.
    return esNombreAdmin(nombre) || rol == kSuper;
}

PermisosSobreUsuario PantallaUsuarios::permisosSobre(const QString& actorNombre, const QString& actorRol,
                                                     const QString& objetivoNombre, const QString& objetivoRol) {
    PermisosSobreUsuario p;
    const bool principal = esSuperPrincipal(actorNombre, actorRol);
    // Only administrators reach this screen; anyone else acts on nobody.
    if (actorRol != kSuper && actorRol != QLatin1String("Admin")) return p;
    // This covers oneself too: a Super Admin who is not the principal gets no menu on their own
    // entry.
    if (esProtegida(objetivoNombre, objetivoRol) && !principal) return p;
    p.abreMenu = true;
    // An Admin may reset passwords and delete unprotected users but not change their role.
    p.cambiarPermiso = actorRol == kSuper;
    p.cambiarClave = true;
    p.borrar = objetivoNombre != actorNombre;
    return p;
}

QStringList PantallaUsuarios::itemsRoles(bool principal) {
    QStringList r;
    // The order matters, as rolPreseleccionado falls back to the first entry: Super Admin for the
    // principal, Admin for the rest.
    if (principal) r << kSuper;
    r << QStringLiteral("Admin") << QStringLiteral("Editor") << QStringLiteral("Operator")
      << QStringLiteral("Material Handler") << QStringLiteral("Mechanic") << QStringLiteral("Viewer")
      << QStringLiteral("QC");
    return r;
}

QString PantallaUsuarios::rolPreseleccionado(const QString& actual, bool principal) {
    const QStringList r = itemsRoles(principal);
    return r.contains(actual) ? actual : r.first();
}

bool PantallaUsuarios::mismoUsuario(const QString& a, const QString& b) {
    // Both names go through the same identifier rule before case is dropped, so "A/B" and " a-b "
    // count as one user.
    return idDocumento(a).toLower() == idDocumento(b).toLower();
}

ErrorNuevoUsuario PantallaUsuarios::validarNuevo(const QString& nombre, const QString& clave, const QString& rol,
                                                 bool principal, const QStringList& existentes) {
    // The checks run in a fixed order and the first failure is the one reported; the list is
    // searched last.
    if (nombre.trimmed().isEmpty() || clave.isEmpty()) return ErrorNuevoUsuario::Requeridos;
    if (rol == kSuper && !principal) return ErrorNuevoUsuario::SoloPrincipalCreaSuper;
    for (const QString& e : existentes)
        if (mismoUsuario(e, nombre)) return ErrorNuevoUsuario::YaExiste;
    return ErrorNuevoUsuario::Ninguno;
}

ResultadoCambioRol PantallaUsuarios::validarCambioRol(const QString& objetivoNombre, const QString& nuevoRol,
                                                      bool principal) {
    // Holds even for the principal. With another role the admin account would no longer satisfy
    // esSuperPrincipal, and the rights tied to it would be lost.
    if (esNombreAdmin(objetivoNombre)) return ResultadoCambioRol::RolAdminFijo;
    if (nuevoRol == kSuper && !principal) return ResultadoCambioRol::SoloPrincipalDaSuper;
    return ResultadoCambioRol::Aplicar;
}
