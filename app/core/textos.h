#pragma once
// The app's two languages. Every on-screen text is an English/Spanish pair chosen here.
#include <QString>

// Current language code: "es" shows Spanish, anything else English.
extern QString idiomaActual;

// The Spanish text when idiomaActual is exactly "es", else the English one.
// Inside a QObject subclass the class's own QObject::tr hides this one: write ::tr(...)
// or textoIdioma(...) there, otherwise the Spanish text is silently ignored.
QString tr(const QString& en, const QString& es);
QString textoIdioma(const QString& en, const QString& es);
