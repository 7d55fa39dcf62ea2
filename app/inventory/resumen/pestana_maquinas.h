#pragma once
// The by-machine tab: stock outs grouped by the machine text they were given, one
// expandable card per machine. Sections open at the user's hand stay open when a snapshot
// brings new lists (actualizar()); a new tab starts with all of them closed.
#include <QSet>
#include <QWidget>

class QLabel;
class QTreeView;
class ModeloPorMaquina;

class PestanaMaquinas : public QWidget {
    Q_OBJECT
public:
    explicit PestanaMaquinas(QWidget* parent = nullptr);
    void actualizar();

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
