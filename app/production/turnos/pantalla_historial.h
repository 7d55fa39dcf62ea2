#pragma once
// The run history of a machine or a mould: one card per run, as the runs were when the screen
// opened; the runs of the order running now carry "Current run".
#include "production/reglas/historial.h"

#include "ui/pantalla.h"

class QAbstractItemModel;

class PantallaHistorial : public ui::Pantalla {
    Q_OBJECT
public:
    PantallaHistorial(QString titulo, ListaCorridas corridas, bool porMolde, QString maquinaActual, QString ordenActual,
                      QWidget* parent = nullptr);
    explicit PantallaHistorial(Historial h, QWidget* parent = nullptr);

    const QString titulo;
    const ListaCorridas corridas;
    const bool porMolde;
    const QString maquinaActual;
    const QString ordenActual;

    // The cards' model (null when there are no runs).
    QAbstractItemModel* modelo() const { return modelo_; }

private:
    QAbstractItemModel* modelo_ = nullptr;
};
