// Stand-in until the order detail screen is built: its app bar over an empty page.
#include "production/pantalla_provisional.h"
#include "production/produccion.h"

QWidget* nuevaPantallaDetalleOrden(std::shared_ptr<OrdenProduccion> orden, std::shared_ptr<Usuario> usuario) {
    return pantallaProvisional(QStringLiteral("PantallaDetalleOrden"), "orden", orden ? orden->id : QString(),
                               orden ? QStringLiteral("Order #") + orden->numeroOrden : QString(),
                               usuario ? usuario->nombre : QString());
}
