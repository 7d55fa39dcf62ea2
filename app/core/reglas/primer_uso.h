#pragma once
// The first run's one rule: which company identifiers may be stored.
#include <QString>
#include <QStringList>

// The error text for a typed identifier (blanks around it do not count), "" when it may be stored.
QString validarEmpresaId(const QString& identificador);
// Every text validarEmpresaId may give, in both languages (the screen keeps room for the longest).
QStringList textosErrorEmpresaId();
// A stored identifier is used as it stands only when it is a valid name for the company's
// document: 1 to 1,500 bytes of UTF-8, valid Unicode, no "/", not "." or "..". Any other is
// treated as absent, and the first run asks again.
bool empresaIdUtilizable(const QString& guardado);
