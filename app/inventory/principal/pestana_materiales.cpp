// The main screen's materials tab: the search, the filtered list, and the flows its cards and the
// floating button start. The flows belong to the screen, which outlives every rebuild of the tab.
#include "inventory/principal/pantalla_inventario.h"

#include <QLineEdit>
#include <QPointer>

#include "inventory/inventario.h"
#include "inventory/materiales/dialogo_material.h"
#include "inventory/materiales/pestana_materiales.h"
#include "inventory/reglas/materiales.h"
#include "inventory/stock/stock.h"
#include "ui/navegador.h"

PestanaMateriales* PantallaInventario::_pestanaMateriales() {
    if (_materiales) return _materiales;
    _materiales = new PestanaMateriales(puedeEditar(_usuario->rol), _busqueda, [this] { return filtrados(); });
    setFocoInicial(_materiales->busqueda());  // the keyboard starts in the search
    QPointer<PantallaInventario> self(this);
    connect(_materiales, &PestanaMateriales::busquedaCambiada, this, [this](const QString& t) {
        _busqueda = t;
        _refrescarMateriales();
    });
    TarjetaMaterial* t = _materiales->tarjeta();
    t->alTocar = [self](std::shared_ptr<MaterialAlmacen> m) { if (self) self->_abrirDetalle(std::move(m)); };
    t->alEntrada = [self](std::shared_ptr<MaterialAlmacen> m) { if (self) self->_entrada(std::move(m)); };
    t->alSalida = [self](std::shared_ptr<MaterialAlmacen> m) { if (self) self->_salida(std::move(m)); };
    return _materiales;
}

ListaMateriales PantallaInventario::filtrados() const {
    // Without a search every material passes: the list itself, shared, not walked.
    if (_busqueda.isEmpty()) return materiales;
    return filtrarMateriales(materiales, _busqueda);
}

void PantallaInventario::_refrescarMateriales() {
    if (_materiales) _materiales->cambiaron();
}

// The material comes by value: the coroutine holds its own pointer, where a reference could dangle
// once the caller has returned.
QCoro::Task<> PantallaInventario::_abrirDetalle(std::shared_ptr<MaterialAlmacen> material) {
    QPointer<PantallaInventario> self(this);
    auto* nav = Navegador::de(this);
    if (!nav) co_return;
    co_await nav->abrir(nuevaPantallaDetalle(std::move(material), _usuario));
    if (self) self->reconstruir();
}

QCoro::Task<> PantallaInventario::_entrada(std::shared_ptr<MaterialAlmacen> material) {
    QPointer<PantallaInventario> self(this);
    // The dialog's result is not looked at, so the rebuild follows however it ends.
    co_await dialogoEntrada(this, std::move(material), _usuario);
    if (self) self->reconstruir();
}

QCoro::Task<> PantallaInventario::_salida(std::shared_ptr<MaterialAlmacen> material) {
    QPointer<PantallaInventario> self(this);
    co_await dialogoSalida(this, std::move(material), _usuario);
    if (self) self->reconstruir();
}

QCoro::Task<> PantallaInventario::_nuevoMaterialPulsado() {
    QPointer<PantallaInventario> self(this);
    // The null stands for the material: there is none to edit yet.
    co_await dialogoMaterial(this, nullptr, _usuario);
    if (self) self->reconstruir();
}
