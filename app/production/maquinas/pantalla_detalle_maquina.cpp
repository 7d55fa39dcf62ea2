// Stand-in until the machine detail screen is built: its app bar over an empty page.
#include "production/produccion.h"

#include <QVBoxLayout>
#include <QWidget>

#include "ui/barra_app.h"

QWidget* nuevaPantallaDetalleMaquina(std::shared_ptr<Maquina> maquina, std::shared_ptr<Usuario> usuario) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("PantallaDetalleMaquina"));
    w->setProperty("maquina", maquina ? maquina->nombre : QString());
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new BarraPantalla(w, maquina ? maquina->nombre : QString(), usuario ? usuario->nombre : QString()));
    l->addStretch();
    return w;
}
