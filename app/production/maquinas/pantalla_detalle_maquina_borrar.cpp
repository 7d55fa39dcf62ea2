// Deleting the machine from its detail: "Delete machine" asked, then an administrator's name and
// password; the screen then closes.
#include "production/maquinas/pantalla_detalle_maquina.h"

#include "core/textos.h"
#include "production/produccion.h"
#include "production/reglas/maquinas.h"
#include "ui/dialogo.h"
#include "ui/navegador.h"
#include "ui/texto_acotado.h"

QCoro::Task<bool> eliminarMaquina(QPointer<QWidget> pantalla, std::shared_ptr<Maquina> maquina) {
    const QString nombre = maquina->nombre;
    const bool si = co_await preguntar(pantalla, ::tr("Delete machine", "Eliminar máquina"),
                                       QStringLiteral("Are you sure you want to delete \"") + ui::acotar(nombre, 300) +
                                           QStringLiteral("\"?\n\nThis will permanently delete the machine. This cannot be "
                                                          "undone."),
                                       ::tr("Delete", "Eliminar"), ::tr("Cancel", "Cancelar"), true, QStringLiteral("coral"));
    if (!pantalla || !si) co_return false;
    const bool admin = co_await pedirCredencialAdmin(pantalla);
    if (!pantalla || !admin || !cambioGuardable()) co_return false;
    // The machine as listed now; deleted meanwhile, its name is what is deleted still.
    const auto actual = vigente(listaMaquinas, maquina);
    aplicarPlan(planBorrarMaquina(actual ? actual : maquina));
    co_return true;
}

QCoro::Task<> PantallaDetalleMaquina::_eliminarMaquina() {
    QPointer<PantallaDetalleMaquina> self(this);
    _maquina.tomar();
    const bool borrada = co_await eliminarMaquina(QPointer<QWidget>(this), _maquina.registro());
    if (!self || !borrada) co_return;
    if (Navegador* nav = Navegador::de(this)) nav->cerrar(this);
}
