#pragma once
// The summary tab: six boxes of totals and today's movements, then the materials low on
// stock. It reads the lists; actualizar() takes them again after a snapshot.
#include <QColor>
#include <QFrame>
#include <QList>

class QLabel;
class QListView;
class ModeloStockBajo;

class PestanaResumen : public QWidget {
    Q_OBJECT
public:
    explicit PestanaResumen(QWidget* parent = nullptr);
    void actualizar();

    // A rounded box: the label in small light grey over the value in large bold text.
    static QFrame* _caja(const QString& etiqueta, const QString& valor, const QColor& color = Qt::white,
                         QWidget* parent = nullptr);

private:
    QList<QFrame*> cajas_;
    QLabel* titulo_;
    QListView* lista_;
    ModeloStockBajo* modelo_;
};
