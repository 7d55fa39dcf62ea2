#include "core/roles.h"

bool esAdminRol(const QString& rol) {
    return rol == QLatin1String("Admin") || rol == QLatin1String("Super Admin");
}

bool esSuperAdminRol(const QString& rol) { return rol == QLatin1String("Super Admin"); }
