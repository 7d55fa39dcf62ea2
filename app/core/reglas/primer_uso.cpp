#include "core/reglas/primer_uso.h"

#include "core/textos.h"

QString validarEmpresaId(const QString& identificador) {
    const QString id = identificador.trimmed();
    if (id.isEmpty()) return ::tr("Enter the company identifier", "Escribe el identificador de la empresa");
    if (id.contains(QLatin1Char('/')))
        return ::tr("The company identifier cannot contain \"/\"", "El identificador de la empresa no puede contener \"/\"");
    return {};
}
