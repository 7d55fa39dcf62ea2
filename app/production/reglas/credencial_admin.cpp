/*
 * Tries the typed name, trimmed once here, and the password as typed against each listed user,
 * stopping at the first match; an empty list gives false.
 */
#include "production/reglas/credencial_admin.h"

#include "production/vocabulario.h"

bool credencialAdminValida(const ListaUsuarios& usuarios, const QString& nombre, const QString& contrasena) {
    const QString n = nombre.trimmed();
    for (const auto& u : usuarios)
        if (credencialAdminValida(*u, n, contrasena)) return true;
    return false;
}

bool credencialAdminValida(const QString& nombre, const QString& contrasena) {
    return credencialAdminValida(listaUsuarios, nombre, contrasena);
}
