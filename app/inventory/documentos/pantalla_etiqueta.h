#pragma once
// The dryer label of one material: a preview on screen and the print button, which hands the
// one-page document to the system's print dialog.
#include "core/modelo.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include "ui/pantalla.h"
#include <memory>

class PantallaEtiqueta : public ui::Pantalla {
    Q_OBJECT
public:
    explicit PantallaEtiqueta(std::shared_ptr<MaterialAlmacen> material, QWidget* parent = nullptr);

    // Builds the document once, then opens the print dialog with it; ends when the dialog is done.
    QCoro::Task<> _imprimirEtiqueta();

private:
    std::shared_ptr<MaterialAlmacen> _material;
};
