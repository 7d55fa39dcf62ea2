// The mould's photos: adding one picked image, removing one.
#include "production/moldes/pantalla_detalle_molde.h"

#include "inventory/inventario.h"
#include "production/reglas/detalle_molde.h"

namespace {
constexpr int kMaxFotos = 3;
}  // namespace

QCoro::Task<> PantallaDetalleMolde::_agregarFoto() {
    QPointer<PantallaDetalleMolde> self(this);
    // A named task: gcc 12 destroys a conditional's temporary twice across co_await.
    QCoro::Task<std::optional<QByteArray>> pedida = elegirFoto ? elegirFoto(this) : elegirImagenFoto(this);
    const auto elegida = co_await std::move(pedida);
    if (!self || !elegida) co_return;
    const auto k = _molde.tomar();
    if (!k || k->fotos.size() >= kMaxFotos || !cambioGuardable()) co_return;
    // What cannot be stored is not shown either: too large for its document, it is made smaller.
    const auto foto = fotoParaGuardar(*elegida);
    if (!foto) co_return;
    aplicarPlan(planAgregarFotoMolde(k, *foto));
    reconstruir();
}

void PantallaDetalleMolde::_quitarFoto(const Foto& foto) {
    const auto k = _molde.tomar();
    if (!k || !cambioGuardable()) return;
    // By the photo itself: the list may have changed while the viewer was open.
    const Plan plan = planQuitarFotoMolde(k, foto);
    if (plan.empty()) return;
    aplicarPlan(plan);
    reconstruir();
}
