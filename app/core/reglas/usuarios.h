#pragma once
// The rules of the users screen: what the acting administrator may do to each listed user, which
// roles they may give, and whether a new user or a role change may be saved.
#include <QString>
#include <QStringList>

// What the acting user may do to one listed user.
struct PermisosSobreUsuario {
    bool abreMenu = false;        // false: "Only the main Super Admin can edit that account"
    bool cambiarPermiso = false;  // the menu offers "Change permission"
    bool cambiarClave = false;
    bool borrar = false;          // false for oneself ("You cannot delete your own user")
};

enum class ErrorNuevoUsuario { Ninguno, Requeridos, SoloPrincipalCreaSuper, YaExiste };
enum class ResultadoCambioRol { Aplicar, RolAdminFijo, SoloPrincipalDaSuper };

// The built-in "admin" acting as "Super Admin".
bool esSuperPrincipal(const QString& nombre, const QString& rol);
// Accounts only the principal Super Admin may touch.
bool esProtegida(const QString& nombre, const QString& rol);
PermisosSobreUsuario permisosSobre(const QString& actorNombre, const QString& actorRol,
                                   const QString& objetivoNombre, const QString& objetivoRol);
// The roles offered, in order; "Super Admin" only to the principal Super Admin.
QStringList itemsRoles(bool principal);
// Preset of the role dialog: the current role when offered, else the first choice.
QString rolPreseleccionado(const QString& actual, bool principal);
// Two names that would land on one user document, or differ only in case, are one user.
bool mismoUsuario(const QString& a, const QString& b);
ErrorNuevoUsuario validarNuevo(const QString& nombre, const QString& clave, const QString& rol, bool principal,
                               const QStringList& existentes);
ResultadoCambioRol validarCambioRol(const QString& objetivoNombre, const QString& nuevoRol, bool principal);
