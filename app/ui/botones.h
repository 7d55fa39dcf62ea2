#pragma once
// The kit's buttons: the icon action of an app bar and the floating action button of a screen.
#include <QString>

#include "ui/iconos.h"

class QPushButton;
class QToolButton;
class QWidget;

namespace ui {

// A white icon in the bar's colour; the help text is its tooltip and its accessible name.
QToolButton* botonAccion(QWidget* parent, const QString& nombre, iconos::Tipo icono, const QString& ayuda);

// The coral button that floats at the foot of a screen: an icon, and a label when texto is not
// empty (else the help text names it). The screen skeleton keeps it in its corner.
QPushButton* botonFlotante(QWidget* parent, const QString& nombre, iconos::Tipo icono, const QString& texto,
                           const QString& ayuda = {});

}  // namespace ui
