// The mould detail. Stands in as its app bar (the mould's code) until it is built.
#include "production/produccion.h"
#include "ui/pantalla.h"

QWidget* nuevaPantallaDetalleMolde(std::shared_ptr<Molde> molde, std::shared_ptr<Usuario>) {
    auto* p = new ui::Pantalla(QStringLiteral("PantallaDetalleMolde"));
    p->ponerBarra(molde ? molde->codigo : QString());
    return p;
}
