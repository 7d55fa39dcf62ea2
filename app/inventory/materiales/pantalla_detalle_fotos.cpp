// The material's photos: adding one picked image, removing a slot, the large view.
#include "inventory/materiales/pantalla_detalle.h"
#include "inventory/stock/stock.h"

#include "core/nube.h"
#include "core/textos.h"
#include "inventory/inventario.h"
#include "inventory/materiales/seccion_fotos.h"
#include "inventory/reglas/fotos.h"
#include "ui/avisos.h"

QCoro::Task<> PantallaDetalle::_agregarFoto() {
    QPointer<PantallaDetalle> self(this);
    // A named task: gcc 12 destroys a conditional's temporary twice across co_await.
    QCoro::Task<std::optional<QByteArray>> pedida = elegirFoto ? elegirFoto(this) : elegirImagenFoto(this);
    const auto elegida = co_await std::move(pedida);
    if (!self || !elegida) co_return;
    const auto m = _vigenteParaEscribir();
    if (!m || m->fotos.size() >= SeccionFotos::kMaxFotos || !cambioGuardable()) co_return;
    // What cannot be stored is not shown either: too large for its document, it is made smaller.
    const auto foto = fotoParaGuardar(*elegida);
    if (!foto) co_return;
    aplicarPlan(planAgregarFoto(m, *foto));
    reconstruir();
}

void PantallaDetalle::_quitarFoto(const Foto& foto) {
    const auto m = _vigenteParaEscribir();
    if (!m || !cambioGuardable()) return;
    // By the photo itself: the list may have changed while the viewer was open.
    const Plan plan = planQuitarFoto(m, foto);
    if (plan.empty()) return;
    aplicarPlan(plan);
    reconstruir();
}

void PantallaDetalle::_verFotoDetalle() {
    if (_material->fotos.isEmpty()) return;
    verFotoGrande(window(), _material->fotos.first(), false, {});
}
