#pragma once
// The material detail screen. For now its app bar (back, the material's name) over an empty
// page; the detail's rows and actions come with the material-detail work.
#include <memory>

#include "core/modelo.h"
#include "ui/pantalla.h"

class PantallaDetalle : public ui::Pantalla {
    Q_OBJECT
public:
    PantallaDetalle(std::shared_ptr<MaterialAlmacen> material, std::shared_ptr<Usuario> usuario,
                    QWidget* parent = nullptr);

    const std::shared_ptr<MaterialAlmacen>& material() const { return material_; }

private:
    std::shared_ptr<MaterialAlmacen> material_;
    std::shared_ptr<Usuario> usuario_;
};
