#pragma once
// A simple chooser: a title over a list of options; a tap (or Enter) on one answers its place,
// Escape or a tap behind it answers none. A long list scrolls (one painted row per option).
#include <QColor>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class QWidget;

namespace ui {

struct OpcionEleccion {
    QString texto;
    QString sufijo;  // after the text, in grey ("  (current)")
    QColor punto;    // a small dot before the text in this colour; none when invalid
};

// nombre: the dialog's object name; its list is nombre + "Lista".
QCoro::Task<std::optional<int>> elegir(QWidget* padre, QString titulo, QList<OpcionEleccion> opciones,
                                       QString nombre = QStringLiteral("dialogoEleccion"));

}  // namespace ui
