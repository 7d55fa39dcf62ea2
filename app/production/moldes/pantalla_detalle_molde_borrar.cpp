// Deleting the mould from its detail: "Delete mold" asked, then an administrator's name and
// password; the screen then closes. Whether the mould is in use is not asked.
#include "production/moldes/pantalla_detalle_molde.h"

#include "production/produccion.h"
#include "production/reglas/detalle_molde.h"
#include "ui/dialogo.h"
#include "ui/navegador.h"

QCoro::Task<> PantallaDetalleMolde::_eliminarMolde() {
    QPointer<PantallaDetalleMolde> self(this);
    _molde.tomar();
    const TextosDialogo t = preguntaBorrarMolde(*_molde);
    auto pregunta = preguntar(this, t.titulo, t.texto, t.confirmar, t.cancelar, true, QStringLiteral("coral"));
    const bool si = co_await std::move(pregunta);
    if (!self || !si) co_return;
    const bool admin = co_await pedirCredencialAdmin(this);
    if (!self || !admin || !cambioGuardable()) co_return;
    // The mould as listed now; deleted meanwhile, its code is what is deleted still.
    const auto actual = _molde.tomar();
    aplicarPlan(planBorrarMolde(actual ? actual : _molde.registro()));
    if (Navegador* nav = Navegador::de(this)) nav->cerrar(this);
}
