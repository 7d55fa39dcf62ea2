// The machine detail: its bar, the rebuild that keeps the place the user scrolled to, what each
// tile runs, and the screens it opens. The body is pantalla_detalle_maquina_cuerpo.cpp.
#include "production/maquinas/pantalla_detalle_maquina.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/roles.h"
#include "core/textos.h"
#include "production/produccion.h"
#include "production/reglas/detalle_maquina.h"
#include "ui/barra_app.h"
#include "ui/navegador.h"

namespace {
const char* kEstilo = R"(
#PantallaDetalleMaquina QLabel#tituloMaquina { font-size: 22px; font-weight: 700; }
#PantallaDetalleMaquina QLabel#subtituloMaquina { color: @blanco/0.65; font-size: 14px; }
#PantallaDetalleMaquina QLabel#chipEstadoMaquina { font-weight: 700; font-size: 12px; border-radius: 11px; padding: 3px 12px; }
#PantallaDetalleMaquina QLabel[rol="encabezadoMaquina"] { font-size: 15px; font-weight: 700; padding-top: 8px; }
#PantallaDetalleMaquina QLabel[rol="lineaPequena"] { color: @blanco/0.78; font-size: 12px; }
#PantallaDetalleMaquina QLabel#lineaRegistro[noCuadra="true"] { color: @coral; }
#PantallaDetalleMaquina QLabel#lineaProgreso, #PantallaDetalleMaquina QLabel#lineaShots { color: @blanco/0.85; }
#PantallaDetalleMaquina QFrame#tileProduccion { background: @blanco/0.05; border-radius: 10px; }
#PantallaDetalleMaquina QLabel#valorTile { font-size: 19px; font-weight: 700; }
#PantallaDetalleMaquina QLabel#leyendaTile { font-size: 10px; font-weight: 600; color: @blanco/0.6; }
#PantallaDetalleMaquina QFrame#divisorProduccion { background: @blanco/0.12; }
#PantallaDetalleMaquina QLabel#pistaFotosMaquina { color: @blanco/0.6; font-size: 12px; }
#PantallaDetalleMaquina QPushButton#botonEspera { padding: 10px; font-weight: 600; border-radius: 10px; }
)";
}  // namespace

PantallaDetalleMaquina::PantallaDetalleMaquina(std::shared_ptr<Maquina> maquina, std::shared_ptr<Usuario> usuario,
                                               QWidget* parent)
    : ui::Pantalla(QStringLiteral("PantallaDetalleMaquina"), parent), _maquina(std::move(maquina), listaMaquinas),
      _usuario(std::move(usuario)) {
    ponerEstilo(QString::fromLatin1(kEstilo));
    _ponerBarra();
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("desplazamientoDetalleMaquina"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cuerpo()->addWidget(_scroll, 1);
    reconstruir();
}

bool PantallaDetalleMaquina::puedeEditar() const { return esRolEditorProduccion(_usuario->rol); }
bool PantallaDetalleMaquina::puedeOperar() const { return esRolOperarMaquina(_usuario->rol); }

void PantallaDetalleMaquina::_ponerBarra() {
    BarraApp* barra = ponerBarra(_maquina->nombre);
    auto accion = [this, barra](const QString& nombre, iconos::Tipo icono, const QString& ayuda, std::function<void()> f) {
        connect(barra->agregarAccion(nombre, icono, ayuda), &QToolButton::clicked, this, std::move(f));
    };
    barra->agregarChip(_usuario->nombre);
    if (esAdminRol(_usuario->rol))
        accion(QStringLiteral("accionEliminarMaquina"), iconos::Tipo::Basura, ::tr("Delete Machine", "Eliminar máquina"),
               [this] { _eliminarMaquina(); });
    if (puedeEditar())
        accion(QStringLiteral("accionEditarMaquina"), iconos::Tipo::Lapiz, ::tr("Edit Machine", "Editar máquina"),
               [this] { _editarMaquina(); });
}

void PantallaDetalleMaquina::reconstruir() {
    // The machine as listed now; gone from the list, the one last taken up stays shown.
    _maquina.tomar();
    setProperty("maquina", _maquina->nombre);
    barra()->setTitulo(_maquina->nombre);
    const int y = _scroll->verticalScrollBar()->value();
    QWidget* viejo = _scroll->takeWidget();
    _scroll->setWidget(_cuerpo());
    if (viejo) viejo->deleteLater();
    _scroll->verticalScrollBar()->setValue(y);
}

namespace {
// A screen opened above this one that does not rebuild it when it closes.
void abrirEncima(QWidget* desde, QWidget* pantalla) {
    if (Navegador* nav = Navegador::de(desde)) nav->abrir(pantalla);
    else delete pantalla;
}

// The mould detail, waited for: the screen rebuilds when it closes.
QCoro::Task<> verMolde(QPointer<PantallaDetalleMaquina> self, std::shared_ptr<Molde> molde, std::shared_ptr<Usuario> u) {
    Navegador* nav = self ? Navegador::de(self) : nullptr;
    if (!nav || !molde) co_return;
    co_await nav->abrir(nuevaPantallaDetalleMolde(std::move(molde), std::move(u)));
    if (self) self->reconstruir();
}
}  // namespace

void PantallaDetalleMaquina::_accion(AccionDetalle a) {
    const auto m = _maquina.registro();
    switch (a) {
    case AccionDetalle::Liberar: _liberar(); break;
    case AccionDetalle::PausaRapida: _pausaRapida(); break;
    case AccionDetalle::Reanudar: _reanudar(); break;
    case AccionDetalle::Detener: _paroMaquina(false); break;
    case AccionDetalle::Completar: _paroMaquina(true); break;
    case AccionDetalle::EditarDatos: _editarDatosOrden(); break;
    case AccionDetalle::ImprimirOrden: abrirEncima(this, nuevaPantallaOrdenMaquina(m, moldePorCodigo(m->usoMoldeCodigo))); break;
    case AccionDetalle::HojaProduccion: abrirEncima(this, nuevaPantallaHojaProduccion(m)); break;
    case AccionDetalle::Historial: abrirEncima(this, nuevaPantallaHistorialMaquina(*m)); break;
    case AccionDetalle::TurnoProduccion: _registrarTurno(); break;
    case AccionDetalle::RegistrarOperador: _registrarOperador(); break;
    case AccionDetalle::ContinuarTrabajo: _continuarTrabajo(); break;
    case AccionDetalle::CambiarOperador: _cambiarOperador(); break;
    case AccionDetalle::QuitarOperador: _quitarOperador(); break;
    case AccionDetalle::VerMolde: verMolde(QPointer<PantallaDetalleMaquina>(this), moldePorCodigo(m->usoMoldeCodigo), _usuario); break;
    case AccionDetalle::MarcarEnUso: _marcarEnUso(); break;
    case AccionDetalle::AutorizarOperador: _autorizarOperador(); break;
    case AccionDetalle::QuitarAutorizacion: _quitarAutorizacion(); break;
    }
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
