#include "ui/imagenes.h"

#include <QFile>

// Outside any namespace, as the resource initialiser must be.
static void iniciarRecursos() { Q_INIT_RESOURCE(imagenes); }

void iniciarImagenes() {
    static const bool listo = (iniciarRecursos(), true);  // the resources live in a static library
    (void)listo;
}

namespace {
QByteArray leer(const char* nombre) {
    iniciarImagenes();
    QFile f(QStringLiteral(":/imagenes/") + QLatin1String(nombre));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

const QByteArray& logoBytes() {
    static const QByteArray b = leer("logo.png");
    return b;
}

const QByteArray& logoLoginBytes() {
    static const QByteArray b = leer("logo_login.jpg");
    return b;
}

const QByteArray& plantaBytes() {
    static const QByteArray b = leer("planta.jpg");
    return b;
}
