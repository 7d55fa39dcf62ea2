#pragma once
// The work order of a machine's current run, white as the paper it prints on; its print button
// prints it.
#include "production/reglas/impresos.h"

#include <QCoro/QCoroTask>

#include "ui/pantalla.h"

#include <memory>
#include <optional>

class PantallaOrdenMaquina : public ui::Pantalla {
    Q_OBJECT
public:
    PantallaOrdenMaquina(std::shared_ptr<Maquina> maquina, std::shared_ptr<Molde> molde = nullptr,
                         QWidget* parent = nullptr);

    const OrdenMaquina& orden() const { return orden_; }

    // The print button: the work order of the machine's fields as they stand now.
    QCoro::Task<> _imprimir();

private:
    // A field row: the bold label in a column 140 wide (empty for a comment line), the value
    // over a thin rule.
    QWidget* _campo(const QString& etiqueta, const QString& valor);

    std::shared_ptr<Maquina> maquina_;
    std::shared_ptr<Molde> molde_;
    OrdenMaquina orden_;
};

// The work order of these inputs handed to the print dialog under "work-order-<machine>", one
// Letter page upright whatever the dialog proposes. Completes when the dialog is done.
QCoro::Task<> imprimirOrdenMaquina(Maquina maquina, std::optional<Molde> molde);
