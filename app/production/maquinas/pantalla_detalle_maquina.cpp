// The machine detail: its bar and what it shows. Its body is built with the machine detail's
// own work; until then the page under the bar is empty.
#include "production/maquinas/pantalla_detalle_maquina.h"

#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/roles.h"
#include "core/textos.h"
#include "production/produccion.h"
#include "ui/barra_app.h"
#include "ui/texto_acotado.h"

PantallaDetalleMaquina::PantallaDetalleMaquina(std::shared_ptr<Maquina> maquina, std::shared_ptr<Usuario> usuario,
                                               QWidget* parent)
    : ui::Pantalla(QStringLiteral("PantallaDetalleMaquina"), parent), _maquina(std::move(maquina), listaMaquinas),
      _usuario(std::move(usuario)) {
    _ponerBarra();
    cuerpo()->addStretch();
    reconstruir();
}

bool PantallaDetalleMaquina::puedeEditar() const { return esRolEditorProduccion(_usuario->rol); }
bool PantallaDetalleMaquina::puedeOperar() const { return esRolOperarMaquina(_usuario->rol); }

void PantallaDetalleMaquina::_ponerBarra() {
    BarraApp* barra = ponerBarra(_maquina->nombre);
    auto accion = [this, barra](const QString& nombre, iconos::Tipo icono, const QString& ayuda, std::function<void()> f) {
        connect(barra->agregarAccion(nombre, icono, ayuda), &QToolButton::clicked, this, std::move(f));
    };
    if (puedeEditar())
        accion(QStringLiteral("accionEditarMaquina"), iconos::Tipo::Lapiz, ::tr("Edit Machine", "Editar máquina"),
               [this] { _editarMaquina(); });
    if (esAdminRol(_usuario->rol))
        accion(QStringLiteral("accionEliminarMaquina"), iconos::Tipo::Basura, ::tr("Delete Machine", "Eliminar máquina"),
               [this] { _eliminarMaquina(); });
    barra->agregarChip(_usuario->nombre);
}

void PantallaDetalleMaquina::reconstruir() {
    _maquina.tomar();
    setProperty("maquina", _maquina->nombre);
    barra()->setTitulo(_maquina->nombre);
}

QCoro::Task<> PantallaDetalleMaquina::_editarMaquina() {
    QPointer<PantallaDetalleMaquina> self(this);
    const auto m = _maquina.tomar();
    if (!m) co_return;
    co_await dialogoMaquina(this, m, _usuario);
    if (self) reconstruir();
}

QWidget* nuevaPantallaDetalleMaquina(std::shared_ptr<Maquina> maquina, std::shared_ptr<Usuario> usuario) {
    return new PantallaDetalleMaquina(std::move(maquina), std::move(usuario));
}
