/*
 * Supplies sign-in with the operator's machine choice, the machine's screen and the reactivation
 * text. The choice completes at once with a null maquina and reactivada false, so callers must
 * handle having no machine.
 */
#include "production/operador_login.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/barra_pantalla.h"
#include "core/modelo.h"
#include "core/textos.h"

QCoro::Task<EleccionOperador> elegirMaquinaOperador(QWidget*, std::shared_ptr<Usuario>) {
    co_return EleccionOperador{};
}

QWidget* pantallaMaquinaAlEntrar(std::shared_ptr<Maquina> maquina, std::shared_ptr<Usuario> usuario) {
    // Created without a parent, so the caller must take ownership; a null machine or user just
    // leaves its text empty.
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("PantallaDetalleMaquina"));
    w->setProperty("maquina", maquina ? maquina->nombre : QString());
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new BarraPantalla(w, maquina ? maquina->nombre : QString(), usuario ? usuario->nombre : QString()));
    l->addStretch();
    return w;
}

QString textoReactivacion79() {
    return ::tr("Machine reactivated and mold released from repair",
                "Máquina reactivada y molde liberado de reparación");
}
