#pragma once
// The production sheet of a machine's run (or of an order on that machine) as it stands when the
// screen opens, white as the paper it prints on; its print button prints it.
#include "production/reglas/impresos.h"

#include <QCoro/QCoroTask>

#include "ui/pantalla.h"

#include <memory>
#include <optional>

class QAbstractItemModel;

class PantallaHojaProduccion : public ui::Pantalla {
    Q_OBJECT
public:
    PantallaHojaProduccion(std::shared_ptr<Maquina> maquina, std::shared_ptr<OrdenProduccion> orden = nullptr,
                           QWidget* parent = nullptr);

    // What the screen shows, worked out when it opened.
    const HojaProduccion& hoja() const { return hoja_; }
    // The table's lines, one row per record.
    QAbstractItemModel* modelo() const { return modelo_; }

    // The print button: the sheet of the screen's machine and order, worked out again now.
    QCoro::Task<> _imprimir();

private:
    // A field row: the bold label in a column `ancho` wide, the value over a thin rule.
    QWidget* _campo(const QString& etiqueta, const QString& valor, int ancho = 140);

    std::shared_ptr<Maquina> maquina_;
    std::shared_ptr<OrdenProduccion> orden_;
    HojaProduccion hoja_;
    QAbstractItemModel* modelo_ = nullptr;
};

// The sheet of these inputs, worked out now from produccion, handed to the print dialog under
// "production-sheet-<machine>"; the pages are always Letter landscape, whatever the dialog
// proposes. Completes when the dialog is done.
QCoro::Task<> imprimirHojaProduccion(Maquina maquina, std::optional<OrdenProduccion> orden);
