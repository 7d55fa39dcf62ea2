#pragma once
// The roles a user acts under, every test of a role the screens and rules make, and the machines'
// work modes (an automatic machine is watched by an Operator). Roles are compared exactly, case
// included: "admin" is not an administrator, and an unknown role is offered what "Viewer" is.
#include <QList>
#include <QString>

class Usuario;

namespace RolUsuario {
inline constexpr QLatin1String superAdmin{"Super Admin"};
inline constexpr QLatin1String admin{"Admin"};
inline constexpr QLatin1String editor{"Editor"};
inline constexpr QLatin1String operador{"Operator"};
inline constexpr QLatin1String manejoMaterial{"Material Handler"};
inline constexpr QLatin1String mecanico{"Mechanic"};
inline constexpr QLatin1String visor{"Viewer"};
inline constexpr QLatin1String calidad{"QC"};
// In the order the users screen offers them.
QList<QString> todos();
}  // namespace RolUsuario

namespace ModoTrabajo {
inline constexpr QLatin1String operador{"operador"};
inline constexpr QLatin1String automatica{"automatica"};
}  // namespace ModoTrabajo

bool esAdminRol(const QString& rol);       // "Admin" or "Super Admin"
bool esSuperAdminRol(const QString& rol);  // "Super Admin"
bool esRolOperador(const QString& rol);    // "Operator"
bool esRolMecanico(const QString& rol);    // "Mechanic"
bool esRolQC(const QString& rol);          // "QC"

// The warehouse: who sees the materials (and their summary, backup and orders), who edits them
// (new material, import), who sees the moulds.
bool rolVeMateriales(const QString& rol);  // anyone but "Operator" and "Mechanic"
bool rolEditaMateriales(const QString& rol);  // the administrators, "Editor", "Material Handler"
bool rolVeMoldes(const QString& rol);      // anyone but "Operator"

// The production floor.
bool esRolEditorProduccion(const QString& rol);  // the administrators and "Editor"
bool esRolOperarMaquina(const QString& rol);     // the above and "Operator"
bool puedeEditarTurno(const Usuario& u);         // the production editors
bool puedeCambiarEstadoMolde(const Usuario& u);  // the production editors and "Mechanic"
