#pragma once
// The administrator confirmation that guards every deletion.
#include "core/listas.h"

#include <QString>

// Some user of the list is an "Admin" or "Super Admin" whose name, trimmed, equals the typed
// name trimmed, ignoring case, and whose password equals the typed one exactly (not trimmed).
bool credencialAdminValida(const ListaUsuarios& usuarios, const QString& nombre, const QString& contrasena);
// The same over listaUsuarios.
bool credencialAdminValida(const QString& nombre, const QString& contrasena);
