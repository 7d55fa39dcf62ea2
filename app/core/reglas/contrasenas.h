#pragma once
// Stored passwords are compared here and nowhere else.
#include <QString>

// True when the typed password equals the stored one exactly (case and blanks count). An empty
// stored password (a document without one, or an unreadable one) matches nothing.
// The time it takes does not depend on where the two texts first differ.
bool contrasenaCoincide(const QString& guardada, const QString& tecleada);
