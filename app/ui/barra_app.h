#pragma once
// The app bar of a screen opened above another: back, title, its actions and the user chip.
#include <QString>
#include <QWidget>

#include "ui/iconos.h"

class QHBoxLayout;
class QLabel;
class QToolButton;

class BarraPantalla : public QWidget {
    Q_OBJECT
public:
    BarraPantalla(QWidget* pantalla, const QString& titulo, const QString& nombreChip);
    // An icon button placed before the chip, in order of adding.
    QToolButton* agregarAccion(const QString& nombre, iconos::Tipo icono, const QString& ayuda);
    void setTitulo(const QString& titulo);

private:
    QHBoxLayout* fila_;
    QLabel* titulo_;
    int posAcciones_;
};
