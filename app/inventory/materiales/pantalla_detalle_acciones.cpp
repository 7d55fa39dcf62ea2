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
    co_await nav->abrir(new PantallaEtiqueta(_material.registro()));
}

QCoro::Task<> PantallaDetalle::_verMaquina(std::shared_ptr<Maquina> maquina) {
    QPointer<PantallaDetalle> self(this);
    Navegador* nav = Navegador::de(this);
    if (!nav) co_return;
    co_await nav->abrir(nuevaPantallaDetalleMaquina(std::move(maquina), _usuario));
    if (self) reconstruir();
}

namespace {
using DialogoDeMaterial = QCoro::Task<> (*)(QWidget*, std::shared_ptr<MaterialAlmacen>, std::shared_ptr<Usuario>);

// The dialogs look the material up again themselves before they write; the screen is built
// again after them if it is still shown.
QCoro::Task<> abrirYReconstruir(PantallaDetalle* pantalla, DialogoDeMaterial dialogo) {
    QPointer<PantallaDetalle> self(pantalla);
    const auto m = pantalla->_vigenteParaEscribir();
    if (!m) co_return;
    const auto usuario = pantalla->usuario();
    co_await dialogo(pantalla, m, usuario);
    if (self) self->reconstruir();
}
}  // namespace

QCoro::Task<> PantallaDetalle::_editar() { return abrirYReconstruir(this, dialogoMaterial); }
QCoro::Task<> PantallaDetalle::_entrada() { return abrirYReconstruir(this, dialogoEntrada); }
QCoro::Task<> PantallaDetalle::_salida() { return abrirYReconstruir(this, dialogoSalida); }

QWidget* nuevaPantallaDetalle(std::shared_ptr<MaterialAlmacen> material, std::shared_ptr<Usuario> usuario) {
    return new PantallaDetalle(std::move(material), std::move(usuario));
}
