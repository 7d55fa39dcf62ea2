#pragma once
// The by-machine tab: stock outs grouped by the machine text they were given, one
// expandable card per machine, from the store's index of them (salidasPorMaquina). Kept with the
// main screen, it takes each change in place, by rows (ui/pestana.h): sections open at the user's
// hand stay open and the list stays where it was scrolled; a new tab starts with all closed.
#include <QSet>

#include "ui/pestana.h"

class QLabel;
class QTreeView;
class ModeloPorMaquina;

class PestanaMaquinas : public ui::Pestana {
    Q_OBJECT
public:
    explicit PestanaMaquinas(QWidget* parent = nullptr);
    void refrescar() override;

    QTreeView* vista() const { return vista_; }
    // Keys of the open sections.
    const QSet<QString>& abiertas() const { return abiertas_; }

private:
    QTreeView* vista_;
    QLabel* vacio_;
    ModeloPorMaquina* modelo_;
    QSet<QString> abiertas_;
    bool reponiendo_ = false;
};
