// What the detail opens: the label, the material and stock dialogs, the machine's screen.
#include "inventory/materiales/pantalla_detalle.h"

#include "inventory/documentos/pantalla_etiqueta.h"
#include "inventory/inventario.h"
#include "production/produccion.h"
#include "ui/navegador.h"

QCoro::Task<> PantallaDetalle::_imprimirEtiqueta() {
    Navegador* nav = Navegador::de(this);
    if (!nav) co_return;
    _vigente();
    co_await nav->abrir(new PantallaEtiqueta(_material));
}

QCoro::Task<> PantallaDetalle::_verMaquina(std::shared_ptr<Maquina> maquina) {
    QPointer<PantallaDetalle> self(this);
    Navegador* nav = Navegador::de(this);
    if (!nav) co_return;
    co_await nav->abrir(nuevaPantallaDetalleMaquina(std::move(maquina), _usuario));
    if (self) reconstruir();
}

// The material and stock dialogs come with the main road; until then these open nothing.
QCoro::Task<> PantallaDetalle::_editar() { co_return; }
QCoro::Task<> PantallaDetalle::_entrada() { co_return; }
QCoro::Task<> PantallaDetalle::_salida() { co_return; }

QWidget* nuevaPantallaDetalle(std::shared_ptr<MaterialAlmacen> material, std::shared_ptr<Usuario> usuario) {
    return new PantallaDetalle(std::move(material), std::move(usuario));
}
