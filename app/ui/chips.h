#pragma once
// A row of choice chips that scrolls sideways when it is wider than its room: one chip is
// selected at a time, a tap (or Space on the chip in focus) selects one, also the selected one.
// Each chip is a checkable button named by its label for screen readers.
#include <QList>
#include <QScrollArea>
#include <QString>

class QButtonGroup;
class QHBoxLayout;
class QPushButton;

namespace ui {

class FilaChips : public QScrollArea {
    Q_OBJECT
public:
    // nombre: the row's object name; each chip is nombre + its place ("chipsEstado0", ...).
    FilaChips(const QString& nombre, const QString& accesible, QWidget* parent = nullptr);

    // The chips' labels, in order; a label set again as it was is left alone.
    void poner(const QList<QString>& etiquetas);
    int seleccion() const { return seleccion_; }
    void seleccionar(int i);
    QPushButton* chip(int i) const;
    int cantidad() const { return int(chips_.size()); }

signals:
    // A chip was tapped (the selected one too).
    void elegido(int i);

private:
    QWidget* fila_;
    QHBoxLayout* caja_;
    QButtonGroup* grupo_;
    QList<QPushButton*> chips_;
    int seleccion_ = 0;
};

}  // namespace ui
