/*
 * Classifies and words a failed load, ranks roles against each other, and picks the machine a user
 * is bound to at sign-in. Both error functions ask esFalloDeNombre first, so a message about an
 * unusable name is classed as Nombre and also shown as it came. Nothing here keeps state or
 * applies a result: vincularMaquina, for one, only reports what the caller should set or ask.
 */
#include "core/reglas/login.h"

#include "core/roles.h"
#include "core/textos.h"
#include "settings/settings.h"

namespace {
// The database's own words for a name it cannot take: they hold no connection details.
bool esFalloDeNombre(const QString& error) {
    const QString bajo = error.toLower();
    // Both the word "name" and one of the phrases are required, since "is empty" alone could be
    // about something else.
    if (!bajo.contains(QLatin1String("name"))) return false;
    for (const char* f : {"is empty", "may not contain", "not valid names", "invalid character", "longer than 1500 bytes"})
        if (bajo.contains(QLatin1String(f))) return true;
    return false;
}
}  // namespace

FalloCarga tipoDeFalloCarga(const QString& error, bool archivoLocal) {
    if (esFalloDeNombre(error)) return FalloCarga::Nombre;
    if (archivoLocal) return FalloCarga::Archivo;
    // The shared server's local copy and outbox are files on this computer too.
    const QString bajo = error.toLower();
    // These are matched against lowercased text, so a phrase added here must be lowercase too.
    for (const char* f : {"database file", "local copy", "outbox", "on this computer"})
        if (bajo.contains(QLatin1String(f))) return FalloCarga::Archivo;
    return FalloCarga::Servidor;
}

QString detalleParaUsuario(const QString& error) {
    const QString t = error.trimmed();
    if (t.isEmpty()) return {};
    // This comes before the checks below because such a message may quote the name, and a quote
    // mark alone would get it replaced.
    if (esFalloDeNombre(t)) return t;
    const QString bajo = t.toLower();
    const QString clave = settings::adminPassword();
    // One sign is enough to hide the text. The empty password is skipped because every string
    // contains the empty one, which would hide every message.
    const bool delicado = t.contains(QLatin1String("://")) || t.contains(QLatin1Char('=')) ||
                          t.contains(QLatin1Char('"')) || t.contains(QLatin1Char('\'')) || t.contains(QLatin1Char('@')) ||
                          (!clave.isEmpty() && t.contains(clave)) || bajo.contains(QLatin1String("user "));
    if (!delicado) return t;
    if (bajo.contains(QLatin1String("password")) || bajo.contains(QLatin1String("authentication")) ||
        bajo.contains(QLatin1String("permission")) || bajo.contains(QLatin1String("denied")))
        return ::tr("The database refused this computer's access. Ask your administrator to check the database settings.",
                    "La base de datos rechazó el acceso de esta computadora. Pide a tu administrador que revise la configuración de la base de datos.");
    return ::tr("The database server cannot be reached. Check the network connection.",
                "No se puede llegar al servidor de la base de datos. Revisa la conexión de red.");
}

namespace {
// Roles below administrator all share 0, so the number alone cannot tell them apart.
int nivelRol(const QString& rol) {
    if (esSuperAdminRol(rol)) return 2;
    return esAdminRol(rol) ? 1 : 0;
}
}  // namespace

bool rolAlMenos(const QString& rol, const QString& requerido) {
    const int n = nivelRol(rol), r = nivelRol(requerido);
    // "Admin" covers "Editor" (1 > 0), "Editor" does not cover "Viewer" (both 0, different names),
    // and "Admin" does not cover "Super Admin" (1 < 2).
    return r == 0 ? n > 0 || rol == requerido : n >= r;
}

bool nombreCoincide(const QString& guardado, const QString& tecleado) {
    return guardado.trimmed().compare(tecleado.trimmed(), Qt::CaseInsensitive) == 0;
}

VinculoLogin vincularMaquina(const QString& nombreUsuario, const QString& rol, const QString& ultimaMaquina,
                             const std::vector<MaquinaParaVinculo>& maquinas) {
    VinculoLogin v;
    const QString k = nombreUsuario.trimmed().toLower();
    const bool operador = esRolOperador(rol);
    // A blank name would match every machine without an operator; it binds nothing.
    const bool reglas = !k.isEmpty() && k != QLatin1String("valmiro");
    if (reglas) {
        int unica = -1, cuantas = 0;
        for (int i = 0; i < int(maquinas.size()); ++i) {
            const auto& m = maquinas[i];
            if (!m.automatica && m.operadorActual.trimmed().toLower() == k) {
                ++cuantas;
                unica = i;
            }
        }
        // Matches are counted to the end of the list because two machines naming the same operator
        // settle nothing; the last machine used then decides.
        if (cuantas == 1) v.indice = unica;
        const QString ultima = ultimaMaquina.trimmed();
        if (v.indice < 0 && !ultima.isEmpty()) {
            for (int i = 0; i < int(maquinas.size()); ++i) {
                const auto& m = maquinas[i];
                const QString op = m.operadorActual.trimmed();
                // The last machine is taken only when it is free or already this user's, so nobody
                // is bound to a machine that names another operator.
                if (!m.automatica && m.nombre == ultima && (op.isEmpty() || op.toLower() == k)) {
                    v.indice = i;
                    break;
                }
            }
        }
    }
    if (v.indice >= 0) {
        // Other roles may get an indice too, but only an Operator has maquinaOperador set or is
        // sent to the picker.
        v.fijarOperador = operador;
    } else {
        v.pedirPicker = operador && !maquinas.empty();
    }
    return v;
}
