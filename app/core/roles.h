#pragma once
// Role tests: exact comparisons, case included ("admin" is not an administrator).
#include <QString>

bool esAdminRol(const QString& rol);       // "Admin" or "Super Admin"
bool esSuperAdminRol(const QString& rol);  // "Super Admin"
