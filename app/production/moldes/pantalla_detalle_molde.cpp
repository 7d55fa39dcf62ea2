// The mould detail: its bar, what it shows and what it opens. What it shows is
// production/reglas/detalle_molde.h's; its deletion and photos are in their own files.
#include "production/moldes/pantalla_detalle_molde.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/roles.h"
#include "core/textos.h"
#include "inventory/inventario.h"
#include "production/moldes/estado_molde.h"
#include "production/produccion.h"
#include "production/reglas/colores.h"
#include "production/reglas/detalle_molde.h"
#include "ui/barra_app.h"
#include "ui/fila.h"
#include "ui/iconos.h"
#include "ui/navegador.h"
#include "ui/tarjeta.h"
#include "ui/tema.h"
#include "ui/texto_acotado.h"

namespace {

const char* kEstilo = R"(
#PantallaDetalleMolde QLabel#tituloMolde { font-size: 20px; font-weight: 700; }
#PantallaDetalleMolde QLabel#chipEstadoMolde { color: @blanco; font-weight: 700; font-size: 12px; border-radius: 10px;
  padding: 3px 12px; }
#PantallaDetalleMolde QLabel#esperaMolde { color: @ambar; font-weight: 700; border: 2px solid @ambar; border-radius: 10px;
  padding: 10px 12px; }
#PantallaDetalleMolde QPushButton#botonVerMaterial { background: @coral; color: @blanco; min-height: 40px; font-weight: 600; }
#PantallaDetalleMolde QPushButton#botonVerMaterial:hover { background: @coralHover; }
#PantallaDetalleMolde QPushButton#botonHistorialMolde { background: transparent; color: @primary; border: 1px solid @outline;
  min-height: 40px; font-weight: 600; }
#PantallaDetalleMolde QLabel#encabezadoFotos { font-size: 16px; font-weight: 700; padding-top: 6px; }
)";

// A mould state's colour: green "On machine", orange "Maintenance", navy anything else.
QRgb colorEstado(const QString& estado) {
    if (estado == EstadoMolde::enMaquina) return kColorVerde;
    if (estado == EstadoMolde::mantenimiento) return kColorNaranja;
    return tema::barra;
}

}  // namespace

PantallaDetalleMolde::SelectorFoto PantallaDetalleMolde::elegirFoto;

PantallaDetalleMolde::PantallaDetalleMolde(std::shared_ptr<Molde> molde, std::shared_ptr<Usuario> usuario, QWidget* parent)
    : ui::Pantalla(QStringLiteral("PantallaDetalleMolde"), parent), _molde(std::move(molde), listaMoldes),
      _usuario(std::move(usuario)) {
    ponerEstilo(QString::fromLatin1(kEstilo));
    BarraApp* barra = ponerBarra(_molde->nombre);
    barra->agregarChip(_usuario->nombre);
    const AccionesMolde a = accionesMolde(*_usuario);
    auto accion = [this, barra](const QString& nombre, iconos::Tipo icono, const QString& ayuda, std::function<void()> f) {
        connect(barra->agregarAccion(nombre, icono, ayuda), &QToolButton::clicked, this, std::move(f));
    };
    if (a.eliminar)
        accion(QStringLiteral("accionEliminarMolde"), iconos::Tipo::Basura, ::tr("Delete Mold", "Eliminar molde"),
               [this] { _eliminarMolde(); });
    if (a.editar)
        accion(QStringLiteral("accionEditarMolde"), iconos::Tipo::Lapiz, ::tr("Edit Mold", "Editar molde"),
               [this] { _editarMolde(); });
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("desplazamientoMolde"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    cuerpo()->addWidget(_scroll, 1);
    reconstruir();
}

bool PantallaDetalleMolde::puedeEditar() const { return esRolEditorProduccion(_usuario->rol); }
bool PantallaDetalleMolde::puedeCambiarEstado() const { return puedeCambiarEstadoMolde(*_usuario); }

void PantallaDetalleMolde::reconstruir() {
    _molde.tomar();
    setProperty("molde", _molde->codigo);
    barra()->setTitulo(_molde->nombre);
    const int y = _scroll->verticalScrollBar()->value();
    QWidget* viejo = _scroll->takeWidget();
    _scroll->setWidget(_cuerpo());
    if (viejo) viejo->deleteLater();
    _scroll->verticalScrollBar()->setValue(y);
}

QWidget* PantallaDetalleMolde::_cuerpo() {
    const Molde& k = *_molde;
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("cuerpoMolde"));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(16, 14, 16, 24);
    col->setSpacing(12);
    QPointer<PantallaDetalleMolde> self(this);

    // Code and name, and the state chip.
    auto* cabeza = new QHBoxLayout;
    auto* titulo = new QLabel(ui::acotar(k.codigo + QStringLiteral(" - ") + k.nombre, 300), w);
    titulo->setObjectName(QStringLiteral("tituloMolde"));
    titulo->setTextFormat(Qt::PlainText);
    ui::ajustarAlAncho(titulo);
    cabeza->addWidget(titulo, 1);
    auto* chip = new QLabel(ui::acotar(k.estado, 60), w);
    chip->setObjectName(QStringLiteral("chipEstadoMolde"));
    chip->setTextFormat(Qt::PlainText);
    chip->setStyleSheet(QStringLiteral("background: %1;").arg(tema::css(colorEstado(k.estado))));
    cabeza->addWidget(chip, 0, Qt::AlignVCenter);
    col->addLayout(cabeza);

    // The machine it is on waits.
    if (const QString espera = avisoEsperaMolde(k); !espera.isEmpty()) {
        auto* l = new QLabel(ui::acotar(espera, 1000), w);
        l->setObjectName(QStringLiteral("esperaMolde"));
        l->setTextFormat(Qt::PlainText);
        ui::ajustarAlAncho(l);
        col->addWidget(l);
    }
    // The material running there, when the catalogue has it.
    if (materialDelMolde(k)) {
        auto* b = new QPushButton(iconos::icono(iconos::Tipo::Caja, tema::color(tema::blanco)), ::tr("View material", "Ver material"), w);
        b->setObjectName(QStringLiteral("botonVerMaterial"));
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [self] { if (self) self->_verMaterial(); });
        col->addWidget(b);
    }

    // The data card, with the state buttons for who may change the state.
    auto* datos = new Tarjeta(w);
    datos->setObjectName(QStringLiteral("tarjetaDatosMolde"));
    auto* dl = new QVBoxLayout(datos);
    dl->setContentsMargins(16, 10, 16, 10);
    dl->setSpacing(0);
    for (const FilaDetalle& f : filasDetalleMolde(k, *_usuario)) {
        if (f.tipo != FilaDetalle::Tipo::Estados) {
            dl->addWidget(_fila(f.etiqueta, f.valor));
            continue;
        }
        auto* fila = new QWidget(datos);
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 6, 0, 6);
        h->setSpacing(8);
        auto* e = new QLabel(f.etiqueta, fila);
        e->setFixedWidth(130);
        e->setWordWrap(true);
        e->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(tema::css(tema::blanco, 0.6)));
        h->addWidget(e, 0, Qt::AlignVCenter);
        for (const QString& estado : EstadoMolde::todos()) {
            const bool actual = estado == k.estado;
            const QString c = tema::css(colorEstado(estado));
            auto* b = new QPushButton(estado, fila);
            b->setObjectName(QStringLiteral("botonEstado_") + QString(estado).remove(QLatin1Char(' ')));
            b->setCursor(Qt::PointingHandCursor);
            b->setStyleSheet(QStringLiteral("QPushButton { border: 2px solid %1; border-radius: 8px; padding: 6px 4px; "
                                            "background: %2; color: %3; font-weight: 600; }")
                                 .arg(c, actual ? c : QStringLiteral("transparent"), tema::css(tema::blanco)));
            b->setProperty("actual", actual);
            connect(b, &QPushButton::clicked, this, [self, estado] { if (self) self->_cambiarEstado(estado); });
            h->addWidget(b, 1);
        }
        dl->addWidget(fila);
    }
    col->addWidget(datos);

    auto* historial = new QPushButton(iconos::icono(iconos::Tipo::Historial, tema::color(tema::primary)),
                                      ::tr("Run history", "Historial de corridas"), w);
    historial->setObjectName(QStringLiteral("botonHistorialMolde"));
    historial->setCursor(Qt::PointingHandCursor);
    connect(historial, &QPushButton::clicked, this, [self] { if (self) self->_verHistorial(); });
    col->addWidget(historial);

    auto* fotos = new QLabel(::tr("Photos", "Fotos"), w);
    fotos->setObjectName(QStringLiteral("encabezadoFotos"));
    col->addWidget(fotos);
    col->addWidget(nuevaSeccionFotos(
        k.fotos, puedeEditar(), [self] { if (self) self->_agregarFoto(); },
        [self](const Foto& f) { if (self) self->_quitarFoto(f); }));
    col->addStretch(1);
    return w;
}

QCoro::Task<> PantallaDetalleMolde::_editarMolde() {
    QPointer<PantallaDetalleMolde> self(this);
    const auto k = _molde.tomar();
    if (!k) co_return;
    co_await dialogoMolde(this, k, _usuario);
    if (self) reconstruir();
}

QCoro::Task<> PantallaDetalleMolde::_cambiarEstado(QString estado) {
    QPointer<PantallaDetalleMolde> self(this);
    const auto k = _molde.tomar();
    if (!k || estado == k->estado) co_return;
    // The moulds tab's change by hand, with its questions and notices.
    auto tarea = cambiarEstadoMolde(QPointer<QObject>(this), k, estado, preguntasEstadoMoldeConDialogos(this));
    const bool cambiado = co_await std::move(tarea);
    if (self && cambiado) reconstruir();
}

QCoro::Task<> PantallaDetalleMolde::_verMaterial() {
    QPointer<PantallaDetalleMolde> self(this);
    const auto k = _molde.tomar();
    const auto material = k ? materialDelMolde(*k) : nullptr;
    if (!material) co_return;
    co_await abrirFichaMaterial(this, material, _usuario);
    if (self) reconstruir();
}

void PantallaDetalleMolde::_verHistorial() {
    // The history as it is now: the mould's runs, the machine it is on and the order that machine runs.
    _molde.tomar();
    if (Navegador* nav = Navegador::de(this)) nav->abrir(nuevaPantallaHistorialMolde(*_molde));
}

QWidget* nuevaPantallaDetalleMolde(std::shared_ptr<Molde> molde, std::shared_ptr<Usuario> usuario) {
    return new PantallaDetalleMolde(std::move(molde), std::move(usuario));
}
