#pragma once
// What a floor detail screen not built yet shows in its place: its app bar (the record's title and
// the user's chip) over an empty page, named as the screen will be.
#include <QString>
#include <QWidget>

#include "ui/barra_app.h"
#include "ui/pantalla.h"

#include <QVBoxLayout>

inline QWidget* pantallaProvisional(const QString& nombre, const char* propiedad, const QString& clave, const QString& titulo,
                                    const QString& usuario) {
    auto* w = new ui::Pantalla(nombre);
    w->setProperty(propiedad, clave);
    w->ponerBarra(titulo)->agregarChip(usuario);
    w->cuerpo()->addStretch();
    return w;
}
