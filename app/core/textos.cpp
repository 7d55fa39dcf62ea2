/*
 * Picks each text when asked, so changing idiomaActual leaves texts already fetched unchanged.
 */
#include "core/textos.h"

QString idiomaActual = QStringLiteral("en");

QString textoIdioma(const QString& en, const QString& es) {
    return idiomaActual == QLatin1String("es") ? es : en;
}

QString tr(const QString& en, const QString& es) { return textoIdioma(en, es); }
