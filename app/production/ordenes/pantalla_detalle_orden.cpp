// The order detail: its bar, what it shows and what it opens. Its actions are in their own files;
// what it shows is production/reglas/detalle_orden.h's.
#include "production/ordenes/pantalla_detalle_orden.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/roles.h"
#include "core/textos.h"
#include "inventory/inventario.h"
#include "production/produccion.h"
#include "production/reglas/colores.h"
#include "ui/avisos.h"
#include "ui/barra_app.h"
#include "ui/fila.h"
#include "ui/iconos.h"
#include "ui/navegador.h"
#include "ui/tarjeta.h"
#include "ui/tema.h"
#include "ui/texto_acotado.h"

namespace {

const char* kEstilo = R"(
#PantallaDetalleOrden QLabel#tituloOrden { font-size: 22px; font-weight: 700; }
#PantallaDetalleOrden QLabel#chipEstadoOrden { color: @blanco; font-weight: 700; font-size: 12px; border-radius: 10px;
  padding: 3px 12px; }
#PantallaDetalleOrden QFrame#panelProduccion { border: 2px solid @coral; border-radius: 12px; background: @tarjeta; }
#PantallaDetalleOrden QLabel#tituloPanel { color: @coral; font-weight: 700; font-size: 15px; }
#PantallaDetalleOrden QFrame#tileProduccion { background: @blanco/0.06; border-radius: 10px; }
#PantallaDetalleOrden QLabel#valorTile { font-size: 18px; font-weight: 700; }
#PantallaDetalleOrden QLabel#leyendaTile { color: @blanco/0.6; font-size: 11px; font-weight: 600; }
#PantallaDetalleOrden QLabel#sinEntrega { color: @ambar; }
#PantallaDetalleOrden QLabel#encabezadoRegistros { font-weight: 700; font-size: 14px; padding-top: 6px; }
#PantallaDetalleOrden QLabel#lineaRegistro { color: @blanco/0.7; font-size: 12px; }
#PantallaDetalleOrden QLabel#lineaRegistro[noCuadra="true"] { color: @coral; }
#PantallaDetalleOrden QProgressBar#barraProgreso { background: @blanco/0.12; border: none; border-radius: 4px; }
#PantallaDetalleOrden QProgressBar#barraProgreso::chunk { background: @verde; border-radius: 4px; }
#PantallaDetalleOrden QPushButton[rol="accionOrden"] { min-height: 40px; font-weight: 600; }
)";

// The order state's colour, as the orders tab draws it: coral "Running", green "Completed", dim
// "Canceled", amber anything else.
QRgb colorEstado(const QString& estado) {
    if (estado == EstadoOrden::corriendo) return kColorCoral;
    if (estado == EstadoOrden::completada) return kColorVerde;
    if (estado == EstadoOrden::cancelada) return kColorTenue;
    return kColorAmbar700;
}

QLabel* texto(const QString& t, const QString& nombre, QWidget* padre) {
    auto* l = new QLabel(ui::acotar(t, 2000), padre);
    l->setObjectName(nombre);
    l->setTextFormat(Qt::PlainText);
    ui::ajustarAlAncho(l);
    return l;
}

// A production tile: the value, in its colour when it carries one, over its caption.
QWidget* tileProd(const TileProduccion& t, QWidget* padre) {
    auto* w = new QFrame(padre);
    w->setObjectName(QStringLiteral("tileProduccion"));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(12, 10, 12, 10);
    l->setSpacing(2);
    auto* v = new QLabel(t.valor, w);
    v->setObjectName(QStringLiteral("valorTile"));
    if (t.color) v->setStyleSheet(QStringLiteral("color: %1;").arg(tema::css(QRgb(*t.color))));
    auto* c = new QLabel(t.leyenda, w);
    c->setObjectName(QStringLiteral("leyendaTile"));
    c->setWordWrap(true);
    l->addWidget(v);
    l->addWidget(c);
    w->setAccessibleName(t.leyenda + QStringLiteral(": ") + t.valor);
    return w;
}

}  // namespace

PantallaDetalleOrden::PantallaDetalleOrden(std::shared_ptr<OrdenProduccion> orden, std::shared_ptr<Usuario> usuario,
                                           QWidget* parent)
    : ui::Pantalla(QStringLiteral("PantallaDetalleOrden"), parent), _orden(std::move(orden), listaOrdenes),
      _usuario(std::move(usuario)) {
    ponerEstilo(QString::fromLatin1(kEstilo));
    ponerBarra(QStringLiteral("Order #") + _orden->numeroOrden)->agregarChip(_usuario->nombre);
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("desplazamientoOrden"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    cuerpo()->addWidget(_scroll, 1);
    reconstruir();
}

bool PantallaDetalleOrden::puedeEditar() const { return esRolEditorProduccion(_usuario->rol); }

void PantallaDetalleOrden::reconstruir() {
    _orden.tomar();
    setProperty("orden", _orden->id);
    barra()->setTitulo(QStringLiteral("Order #") + _orden->numeroOrden);
    const int y = _scroll->verticalScrollBar()->value();
    QWidget* viejo = _scroll->takeWidget();
    _scroll->setWidget(_cuerpo());
    if (viejo) viejo->deleteLater();
    _scroll->verticalScrollBar()->setValue(y);
}

void PantallaDetalleOrden::_trasAccion(FinAccionOrden fin) {
    if (fin != FinAccionOrden::Nada) reconstruir();
}

QWidget* PantallaDetalleOrden::_cuerpo() {
    const OrdenProduccion& o = *_orden;
    const bool editar = puedeEditar();
    const auto maquina = maquinaPorNombre(o.maquina);
    const std::optional<PanelOrden> panel = panelOrden(o);

    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("cuerpoOrden"));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(16, 14, 16, 24);
    col->setSpacing(12);
    QPointer<PantallaDetalleOrden> self(this);

    // Header: the number and the state chip.
    auto* cabeza = new QHBoxLayout;
    auto* titulo = texto(QStringLiteral("Order #") + o.numeroOrden, QStringLiteral("tituloOrden"), w);
    cabeza->addWidget(titulo, 1);
    auto* chip = new QLabel(o.estado, w);
    chip->setObjectName(QStringLiteral("chipEstadoOrden"));
    chip->setTextFormat(Qt::PlainText);
    chip->setStyleSheet(QStringLiteral("background: %1;").arg(tema::css(colorEstado(o.estado))));
    cabeza->addWidget(chip, 0, Qt::AlignVCenter);
    col->addLayout(cabeza);

    // The data card.
    auto* datos = new Tarjeta(w);
    datos->setObjectName(QStringLiteral("tarjetaDatosOrden"));
    auto* dl = new QVBoxLayout(datos);
    dl->setContentsMargins(16, 10, 16, 10);
    dl->setSpacing(0);
    for (const FilaDetalle& f : filasDetalleOrden(o, editar)) {
        if (f.tipo != FilaDetalle::Tipo::Material) {
            dl->addWidget(_fila(f.etiqueta, f.valor));
            continue;
        }
        auto* fila = new QWidget(datos);
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(_fila(f.etiqueta, f.valor), 1);
        auto* abrir = new QToolButton(fila);
        abrir->setObjectName(QStringLiteral("botonAbrirMaterial"));
        abrir->setIcon(iconos::icono(iconos::Tipo::Entrar, tema::color(tema::primary)));
        abrir->setToolTip(::tr("View material", "Ver material"));
        abrir->setAccessibleName(abrir->toolTip());
        abrir->setAutoRaise(true);
        abrir->setCursor(Qt::PointingHandCursor);
        connect(abrir, &QToolButton::clicked, this, [self] { if (self) self->_abrirMaterial(); });
        h->addWidget(abrir, 0, Qt::AlignVCenter);
        dl->addWidget(fila);
    }
    col->addWidget(datos);

    if (panel) col->addWidget(_panel(*panel));

    // The buttons the state and the role allow.
    const BotonesOrden b = botonesOrden(o, *_usuario, maquina.get(), panel && !panel->registros.isEmpty());
    auto boton = [&](const QString& t, const char* nombre, const QString& variante, iconos::Tipo icono,
                     std::function<void()> f) {
        auto* p = new QPushButton(iconos::icono(icono, tema::color(tema::blanco)), ui::acotar(t, 300), w);
        p->setObjectName(QLatin1String(nombre));
        p->setProperty("rol", "accionOrden");
        if (!variante.isEmpty()) p->setProperty("variante", variante);
        p->setCursor(Qt::PointingHandCursor);
        connect(p, &QPushButton::clicked, this, std::move(f));
        col->addWidget(p);
    };
    if (b.hojaProduccion)
        boton(::tr("Production sheet", "Hoja de producción"), "botonHojaProduccion", {}, iconos::Tipo::Hoja, [self, maquina] {
            if (!self) return;
            if (Navegador* nav = Navegador::de(self)) nav->abrir(nuevaPantallaHojaProduccion(maquina, self->_orden.registro()));
        });
    if (b.enviar)
        boton(::tr("Send to machine", "Enviar a máquina"), "botonEnviarAMaquina", QStringLiteral("coral"),
              iconos::Tipo::FlechaArriba, [self] { if (self) self->_enviarAMaquina(); });
    if (b.cancelar)
        boton(::tr("Cancel order", "Cancelar orden"), "botonCancelarOrden", {}, iconos::Tipo::Cerrar,
              [self] { if (self) self->_cancelarOrden(); });
    if (b.completar)
        boton(::tr("Complete order", "Completar orden"), "botonCompletarOrden", QStringLiteral("coral"), iconos::Tipo::Marca,
              [self] { if (self) self->_completarOrden(); });
    if (!b.abrirMaquina.isEmpty())
        boton(b.abrirMaquina, "botonAbrirMaquina", {}, iconos::Tipo::Fabrica, [self] { if (self) self->_abrirMaquina(); });
    col->addStretch(1);
    return w;
}

QWidget* PantallaDetalleOrden::_panel(const PanelOrden& p) {
    auto* marco = new QFrame;
    marco->setObjectName(QStringLiteral("panelProduccion"));
    auto* v = new QVBoxLayout(marco);
    v->setContentsMargins(14, 12, 14, 14);
    v->setSpacing(8);
    v->addWidget(texto(p.titulo, QStringLiteral("tituloPanel"), marco));
    auto* tiles = new QGridLayout;
    tiles->setSpacing(8);
    for (int i = 0; i < p.tiles.size(); ++i) tiles->addWidget(tileProd(p.tiles[i], marco), i / 2, i % 2);
    v->addLayout(tiles);
    if (p.sinEntrega)
        v->addWidget(texto(QStringLiteral("⚠ No delivery registered for this order: the material at this machine is not "
                                          "tracked yet."),
                           QStringLiteral("sinEntrega"), marco));
    if (p.barra) {
        auto* barra = new QProgressBar(marco);
        barra->setObjectName(QStringLiteral("barraProgreso"));
        barra->setRange(0, 1000);
        barra->setValue(int(*p.barra * 1000 + 0.5));
        barra->setTextVisible(false);
        barra->setFixedHeight(8);
        barra->setAccessibleName(p.progreso);
        v->addWidget(barra);
        v->addWidget(texto(p.progreso, QStringLiteral("lineaProgreso"), marco));
    }
    v->addWidget(texto(p.shots, QStringLiteral("lineaShots"), marco));
    if (p.registros.isEmpty()) return marco;

    auto* encabezado = new QLabel(::tr("Production sheet", "Hoja de producción"), marco);
    encabezado->setObjectName(QStringLiteral("encabezadoRegistros"));
    v->addWidget(encabezado);
    const bool editar = puedeEditarTurno(*_usuario);
    QPointer<PantallaDetalleOrden> self(this);
    for (const LineaRegistroOrden& l : p.registros) {
        auto* fila = new QHBoxLayout;
        auto* t = texto(l.texto, QStringLiteral("lineaRegistro"), marco);
        t->setProperty("noCuadra", l.noCuadra);
        fila->addWidget(t, 1);
        if (editar) {
            auto* e = new QToolButton(marco);
            e->setObjectName(QStringLiteral("botonEditarTurno"));
            e->setIcon(iconos::icono(iconos::Tipo::Lapiz, tema::color(tema::blanco, 0.7)));
            e->setToolTip(::tr("Edit shift", "Editar turno"));
            e->setAccessibleName(e->toolTip());
            e->setAutoRaise(true);
            e->setIconSize(QSize(16, 16));
            const auto r = l.registro;
            connect(e, &QToolButton::clicked, this, [self, r] { if (self) self->_editarTurno(r); });
            fila->addWidget(e, 0, Qt::AlignTop);
        }
        v->addLayout(fila);
    }
    return marco;
}

QCoro::Task<> PantallaDetalleOrden::_abrirMaterial() {
    QPointer<PantallaDetalleOrden> self(this);
    const auto o = _orden.tomar();
    if (!o) co_return;
    std::shared_ptr<MaterialAlmacen> material;
    if (!o->materialCodigo.isEmpty())
        for (const auto& m : materiales)
            if (m->codigo == o->materialCodigo) {
                material = m;
                break;
            }
    co_await abrirFichaMaterial(this, material, _usuario);
    if (self && material) reconstruir();
}

QCoro::Task<> PantallaDetalleOrden::_abrirMaquina() {
    QPointer<PantallaDetalleOrden> self(this);
    const auto o = _orden.tomar();
    const auto m = o ? maquinaPorNombre(o->maquina) : nullptr;
    Navegador* nav = Navegador::de(this);
    if (!m || !nav) co_return;
    co_await nav->abrir(nuevaPantallaDetalleMaquina(m, _usuario));
    if (self) reconstruir();
}

QCoro::Task<> PantallaDetalleOrden::_editarTurno(std::shared_ptr<RegistroProduccion> r) {
    QPointer<PantallaDetalleOrden> self(this);
    co_await editarTurnoProduccion(this, _usuario, std::move(r));
    if (self) reconstruir();
}

void PreguntasOrden::aplicar(const Plan& plan) { aplicarPlan(plan); }

std::optional<FinAccionOrden> finSinPlan(const PasoOrden& paso, PreguntasOrden& preguntas) {
    switch (paso.tipo) {
    case PasoOrden::Tipo::Perdida: preguntas.avisar(avisoOrdenPerdida()); return FinAccionOrden::Nada;
    case PasoOrden::Tipo::NoPermitida: return FinAccionOrden::NoPermitida;
    case PasoOrden::Tipo::Detenida: return FinAccionOrden::Nada;
    case PasoOrden::Tipo::Pregunta:
    case PasoOrden::Tipo::Aviso:
    case PasoOrden::Tipo::Lista: break;
    }
    return std::nullopt;
}

FinAccionOrden aplicarAccion(PreguntasOrden& preguntas, const Plan& plan) {
    if (!cambioGuardable()) return FinAccionOrden::Nada;
    preguntas.aplicar(plan);
    return FinAccionOrden::Hecha;
}
void PreguntasOrden::avisar(const QString& texto) { Avisos::mostrar(texto); }

QWidget* nuevaPantallaDetalleOrden(std::shared_ptr<OrdenProduccion> orden, std::shared_ptr<Usuario> usuario) {
    return new PantallaDetalleOrden(std::move(orden), std::move(usuario));
}
