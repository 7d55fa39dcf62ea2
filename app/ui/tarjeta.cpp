/*
 * Marks widgets with dynamic properties for style sheet selectors to match, and turns on styled
 * backgrounds, without which a plain QWidget subclass would not paint the sheet's background.
 */
#include "ui/tarjeta.h"

void estiloTarjeta(QFrame* marco) {
    marco->setProperty("tarjeta", true);
    marco->setAttribute(Qt::WA_StyledBackground, true);
}

void estiloClaro(QFrame* marco) {
    marco->setProperty("claro", true);
    marco->setAttribute(Qt::WA_StyledBackground, true);
}

void estiloPantalla(QWidget* pantalla) {
    pantalla->setProperty("pantalla", true);
    pantalla->setAttribute(Qt::WA_StyledBackground, true);
}

Tarjeta::Tarjeta(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("tarjeta"));
    estiloTarjeta(this);
}
