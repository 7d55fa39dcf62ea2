#include "inventory/materiales/pantalla_detalle.h"

#include <QPointer>
#include <QVBoxLayout>

#include "core/textos.h"
#include "inventory/inventario.h"
#include "ui/avisos.h"
#include "ui/barra_app.h"
#include "ui/navegador.h"

PantallaDetalle::PantallaDetalle(std::shared_ptr<MaterialAlmacen> material, std::shared_ptr<Usuario> usuario,
                                 QWidget* parent)
    : ui::Pantalla(QStringLiteral("PantallaDetalle"), parent), material_(std::move(material)),
      usuario_(std::move(usuario)) {
    ponerBarra(material_->nombreCompleto())->agregarChip(usuario_->nombre);
    cuerpo()->addStretch();
}

QWidget* nuevaPantallaDetalle(std::shared_ptr<MaterialAlmacen> material, std::shared_ptr<Usuario> usuario) {
    return new PantallaDetalle(std::move(material), std::move(usuario));
}

QCoro::Task<> abrirFichaMaterial(QWidget* contexto, std::shared_ptr<MaterialAlmacen> material,
                                 std::shared_ptr<Usuario> usuario) {
    if (!material) {
        Avisos::mostrar(::tr("That material is not in the catalog", "Ese material no está en el catálogo"));
        co_return;
    }
    auto* nav = Navegador::de(contexto);
    if (!nav) co_return;
    co_await nav->abrir(new PantallaDetalle(std::move(material), std::move(usuario)));
}
