// Stand-in until the mould detail screen is built: its app bar over an empty page.
#include "production/pantalla_provisional.h"
#include "production/produccion.h"

QWidget* nuevaPantallaDetalleMolde(std::shared_ptr<Molde> molde, std::shared_ptr<Usuario> usuario) {
    return pantallaProvisional(QStringLiteral("PantallaDetalleMolde"), "molde", molde ? molde->codigo : QString(),
                               molde ? molde->codigo + QStringLiteral(" - ") + molde->nombre : QString(),
                               usuario ? usuario->nombre : QString());
}
