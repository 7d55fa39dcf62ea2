// What the detail opens: the label, the material and stock dialogs, the machine's screen.
#include "inventory/materiales/pantalla_detalle.h"

#include "inventory/documentos/pantalla_etiqueta.h"
#include "inventory/materiales/dialogo_material.h"
#include "inventory/stock/stock.h"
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

// The dialogs look the material up again themselves before they write; the screen is built
// again after them if it is still shown.
QCoro::Task<> PantallaDetalle::_editar() {
    QPointer<PantallaDetalle> self(this);
    const auto m = _vigenteParaEscribir();
    if (!m) co_return;
    co_await dialogoMaterial(this, m, _usuario);
    if (self) reconstruir();
}

QCoro::Task<> PantallaDetalle::_entrada() {
    QPointer<PantallaDetalle> self(this);
    const auto m = _vigenteParaEscribir();
    if (!m) co_return;
    co_await dialogoEntrada(this, m, _usuario);
    if (self) reconstruir();
}

QCoro::Task<> PantallaDetalle::_salida() {
    QPointer<PantallaDetalle> self(this);
    const auto m = _vigenteParaEscribir();
    if (!m) co_return;
    co_await dialogoSalida(this, m, _usuario);
    if (self) reconstruir();
}

QWidget* nuevaPantallaDetalle(std::shared_ptr<MaterialAlmacen> material, std::shared_ptr<Usuario> usuario) {
    return new PantallaDetalle(std::move(material), std::move(usuario));
}
