#include "inventory/stock/stock.h"

#include "core/nube.h"
#include "core/textos.h"
#include "production/produccion.h"
#include "ui/avisos.h"

namespace {
PasosTrasSalida& pasos() {
    static PasosTrasSalida p;
    return p;
}
}  // namespace

void usarPasosTrasSalida(PasosTrasSalida p) { pasos() = std::move(p); }

QCoro::Task<bool> configurarTrasSalida(QWidget* contexto, std::shared_ptr<Maquina> maquina,
                                       std::shared_ptr<Usuario> usuario, std::shared_ptr<MaterialAlmacen> material,
                                       std::shared_ptr<Molde> molde, QString moldeTexto, bool transferencia,
                                       QString orden, double requerido) {
    if (pasos().configurar)
        return pasos().configurar(contexto, std::move(maquina), std::move(usuario), std::move(material),
                                  std::move(molde), std::move(moldeTexto), transferencia, std::move(orden), requerido);
    return configurarMaquinaDesdeSalida(contexto, std::move(maquina), std::move(usuario), std::move(material),
                                        std::move(molde), std::move(moldeTexto), transferencia, std::move(orden),
                                        requerido);
}

QCoro::Task<bool> corriendoOPausaTrasSalida(QWidget* contexto, std::shared_ptr<Maquina> maquina) {
    if (pasos().corriendoOPausa) return pasos().corriendoOPausa(contexto, std::move(maquina));
    return preguntarCorriendoOPausa(contexto, std::move(maquina));
}

std::shared_ptr<MaterialAlmacen> materialParaCambio(const std::shared_ptr<MaterialAlmacen>& material) {
    const auto actual = vigente(materiales, material);
    if (!actual) {
        Avisos::mostrar(::tr("That material is not in the catalog", "Ese material no está en el catálogo"));
        return nullptr;
    }
    // A stock change the store drops would show a stock that no other computer has and that the
    // next snapshot takes back.
    return cambioGuardable() ? actual : nullptr;
}
