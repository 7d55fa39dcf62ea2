// The replenishment reminder of the main screen: computed once per opening of the screen, the
// first time the store's lists allow it, and shown once the frame of that change is drawn.
#include "inventory/principal/pantalla_inventario.h"

#include "core/textos.h"
#include "inventory/resumen/recordatorio_reposicion.h"
#include "ui/avisos.h"

#include <QPointer>

void PantallaInventario::_revisarReposicion() {
    if (_reposicionRevisada) return;
    if (!reposicionLista(puedeEditar(_usuario->rol))) return;
    _reposicionRevisada = true;
    QList<PendienteReposicion> pendientes = materialesPorReponer();
    if (pendientes.isEmpty()) return;
    // Queued behind the repaint that the rebuild of this change has asked for.
    QPointer<PantallaInventario> self(this);
    QMetaObject::invokeMethod(
        this, [self, pendientes] { if (self) self->_mostrarRecordatorioReposicion(pendientes); }, Qt::QueuedConnection);
}

QCoro::Task<> PantallaInventario::_mostrarRecordatorioReposicion(QList<PendienteReposicion> pendientes) {
    QPointer<PantallaInventario> self(this);
    const auto elegido = co_await recordatorioReposicion(this, std::move(pendientes));
    if (!self || !elegido) co_return;
    const auto material = vigente(materiales, elegido);
    if (!material) {
        Avisos::mostrar(::tr("That material is not in the catalog", "Ese material no está en el catálogo"));
        co_return;
    }
    co_await _abrirDetalle(material);
}
