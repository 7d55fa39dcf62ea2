#pragma once
// What the dialogs of the machine detail's flows share: a labelled drop-down, a plain line, a
// button painted in one of the theme's colours.
#include <QList>
#include <QString>
#include <utility>

class QBoxLayout;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

// A labelled drop-down added to en: each option a stored value and its text, the one whose value
// is elegida selected (else the first); the label names it for screen readers.
QComboBox* campoLista(QWidget* padre, QBoxLayout* en, const QString& etiqueta, const QString& nombre,
                      const QList<std::pair<QString, QString>>& opciones, const QString& elegida);
// A wrapped line of plain text (it may quote records).
QLabel* lineaDeDialogo(QWidget* padre, const QString& texto, const QString& nombre);
// The button filled with the theme's colour fondo, its text in the colour texto (token names).
void pintarBoton(QPushButton* b, const char* fondo, const char* texto);
