// What the detail opens: the label, the material and stock dialogs, the machine's screen.
#include "inventory/materiales/pantalla_detalle.h"

#include "inventory/documentos/pantalla_etiqueta.h"
#include "ui/navegador.h"

QCoro::Task<> PantallaDetalle::_imprimirEtiqueta() {
    Navegador* nav = Navegador::de(this);
    if (!nav) co_return;
    _vigente();
    co_await nav->abrir(new PantallaEtiqueta(_material));
}

// The material and stock dialogs, and the machine's screen, come with the main road and the
// production floor; until then these open nothing.
QCoro::Task<> PantallaDetalle::_editar() { co_return; }
QCoro::Task<> PantallaDetalle::_entrada() { co_return; }
QCoro::Task<> PantallaDetalle::_salida() { co_return; }
QCoro::Task<> PantallaDetalle::_verMaquina(std::shared_ptr<Maquina>) { co_return; }
