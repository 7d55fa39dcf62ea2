/*
 * Applies a confirmed stock out and then, if the plan asks for it, goes on to the machine's
 * set-up; materialParaCambio decides first whether the material may be changed at all.
 */
#include "inventory/stock/stock.h"

#include "core/nube.h"
#include "core/textos.h"
#include "inventory/reglas/aplicar_salida.h"
#include "inventory/reglas/entrada.h"
#include "production/produccion.h"
#include "ui/avisos.h"

QCoro::Task<> aplicarSalida(QPointer<QWidget> duenio, CapturaSalida c, std::shared_ptr<MaterialAlmacen> material,
                            std::shared_ptr<Usuario> usuario, FechaHora apertura,
                            std::shared_ptr<PreguntasConfiguracion> preguntas) {
    const auto actual = materialParaCambio(material);
    if (!actual) co_return;
    // Checked against the stock as listed now, not the one the caller held. The quantity goes in
    // negated: taking 20 from 50 checks 50 with -20.
    if (!nuevoStockValido(actual->cantidad, -c.cantidad)) {
        Avisos::mostrar(QStringLiteral("Enter a valid quantity"), Avisos::Tono::Error);
        co_return;
    }
    // Needed before the next step, because the stock out's own plan is applied through preguntas
    // too.
    if (!preguntas) preguntas = preguntasConDialogos(duenio);
    const PlanSalida plan = planSalida(c, actual, usuario->nombre, apertura);
    preguntas->aplicar(plan.plan);
    // The stock out is already applied here, so a screen that has gone only skips the questions
    // about the machine.
    if (!plan.configurar || !duenio) co_return;
    SalidaAMaquina s{plan.configurar, actual, plan.molde, c.molde, c.moldeTransferido, c.orden, c.requiere, usuario->nombre};
    co_await trasSalidaAMaquina(QPointer<QObject>(duenio.data()), std::move(s), std::move(preguntas));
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
