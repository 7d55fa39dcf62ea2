// Stand-in until the machine detail screen is built: its app bar over an empty page.
#include "production/produccion.h"

#include <QVBoxLayout>

#include "ui/barra_app.h"
#include "ui/pantalla.h"

QWidget* nuevaPantallaDetalleMaquina(std::shared_ptr<Maquina> maquina, std::shared_ptr<Usuario> usuario) {
    auto* w = new ui::Pantalla(QStringLiteral("PantallaDetalleMaquina"));
    w->setProperty("maquina", maquina ? maquina->nombre : QString());
    w->ponerBarra(maquina ? maquina->nombre : QString())->agregarChip(usuario ? usuario->nombre : QString());
    w->cuerpo()->addStretch();
    return w;
}
