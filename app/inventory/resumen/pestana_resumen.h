#pragma once
// The summary tab: six boxes of totals and today's movements, then the materials low on
// stock. Its figures come from the store's indexes (resumenActual); kept with the main screen, it
// takes each change in place (ui/pestana.h).
#include <QFrame>
#include <QList>
#include <QRgb>

#include "core/modelo.h"
#include "ui/lista.h"
#include "ui/pestana.h"
#include "ui/tema.h"

class QLabel;
class QListView;

class PestanaResumen : public ui::Pestana {
    Q_OBJECT
public:
    explicit PestanaResumen(QWidget* parent = nullptr);
    void refrescar() override;

    // A rounded box: the label in small light grey over the value in large bold text of the
    // theme's colour given.
    static QFrame* _caja(const QString& etiqueta, const QString& valor, QRgb color = tema::blanco,
                         QWidget* parent = nullptr);

private:
    QList<QFrame*> cajas_;
    QLabel* titulo_;
    QListView* lista_;
    ui::ModeloLista<MaterialAlmacen>* modelo_;
};
