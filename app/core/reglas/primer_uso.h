#pragma once
// The first run's one rule: which company identifiers may be stored.
#include <QString>

// The error text for a typed identifier, "" when it may be stored.
QString validarEmpresaId(const QString& identificador);
