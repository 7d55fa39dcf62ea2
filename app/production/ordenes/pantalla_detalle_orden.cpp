// The order detail. Stands in as its app bar (the order's number) until it is built.
#include "production/produccion.h"
#include "ui/pantalla.h"

QWidget* nuevaPantallaDetalleOrden(std::shared_ptr<OrdenProduccion> orden, std::shared_ptr<Usuario>) {
    auto* p = new ui::Pantalla(QStringLiteral("PantallaDetalleOrden"));
    p->ponerBarra(orden ? orden->numeroOrden : QString());
    return p;
}
