/*
 * Builds the screen of one material and opens it. The constructor sets up the bar and the scroll
 * area once; reconstruir then looks the record up again and replaces the whole body with what
 * _cuerpo makes from the current lists. _cuerpo also refills _propios, _enUso and _deLasOrdenes,
 * so they are as old as the last rebuild. Buttons and callbacks start the screen's other methods,
 * which change the lists and call reconstruir instead of touching single labels.
 */
#include "inventory/materiales/pantalla_detalle.h"

#include "core/formato.h"
#include "core/nube.h"
#include "core/roles.h"
#include "core/textos.h"
#include "inventory/inventario.h"
#include "ui/fotos_pintadas.h"
#include "inventory/materiales/seccion_fotos.h"
#include "inventory/reglas/figuras.h"
#include "inventory/reglas/uso.h"
#include "ui/avisos.h"
#include "ui/barra_app.h"
#include "ui/fila.h"
#include "ui/navegador.h"
#include "ui/tarjeta.h"
#include "ui/tema.h"
#include "ui/texto_acotado.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The selectors go by the object names and the rol and bajo properties set in this file, so a name
// changed there must be changed here too, or the widget loses its look.
const char* kEstilo = R"(
#PantallaDetalle QLabel#nombreDetalle { font-size: 22px; font-weight: 700; }
#PantallaDetalle QLabel#stockDetalle { font-size: 16px; font-weight: 700; }
#PantallaDetalle QLabel#totalDisponible { font-weight: 700; }
#PantallaDetalle QLabel#insigniaStockBajo { background: @coral; color: @blanco; font-weight: 700; font-size: 11px;
  border-radius: 8px; padding: 2px 10px; }
#PantallaDetalle QLabel#insigniaEnUso { background: @verdeClaro; color: @barra; font-weight: 700; font-size: 11px;
  border-radius: 8px; padding: 2px 10px; }
#PantallaDetalle QLabel#stockDetalle[bajo="true"] { color: @coral; }
#PantallaDetalle QLabel#historialUso { font-weight: 600; }
#PantallaDetalle QLabel[rol="encabezado"] { font-size: 16px; font-weight: 700; padding-top: 6px; }
#PantallaDetalle QPushButton#botonTemperatura { background: @primaryContainer; color: @onPrimaryContainer; border-radius: 12px; }
#PantallaDetalle QPushButton#botonTemperatura:hover { background: @botonHover; }
#PantallaDetalle QPushButton#botonEntrada { background: transparent; color: @primary; border: 1px solid @outline; }
#PantallaDetalle QPushButton#botonSalida { background: @coral; color: @blanco; }
#PantallaDetalle QPushButton#botonSalida:hover { background: @coralHover; }
#PantallaDetalle QToolButton#botonHistorial { background: @tarjeta; border: none; border-radius: 12px; padding: 10px;
  color: @onSurface; font-weight: 600; }
#PantallaDetalle QToolButton#botonHistorial:hover { background: @tarjetaHover; }
)";

QRgb colorNivel(NivelRestante n) {
    switch (n) {
    case NivelRestante::Nada: return tema::coral;
    case NivelRestante::Poco: return tema::ambar;
    case NivelRestante::Suficiente: return tema::verdeClaro;
    }
    // Reached only by a value outside the three cases.
    return tema::blanco;
}

// A minimum of 0 means none is set, so an empty stock is then not low. Reaching the minimum
// counts: with a minimum of 50, 50 lb is low and 50.5 lb is not.
bool stockBajo(const MaterialAlmacen& m) { return m.stockMinimo > 0 && m.cantidad <= m.stockMinimo; }

// The first photo, whole, on a navy gradient; or the stock icon when there is none.
class Portada final : public QWidget {
public:
    // Only a cover with a photo is taller, shows the hand cursor and has an accessible name;
    // mouseReleaseEvent makes the same distinction, so the icon does not react to clicks.
    Portada(QString clave, std::optional<Foto> foto, std::function<void()> alTocar, QWidget* parent)
        : QWidget(parent), clave_(std::move(clave)), foto_(std::move(foto)), alTocar_(std::move(alTocar)) {
        setObjectName(QStringLiteral("portadaDetalle"));
        setFixedHeight(foto_ ? 240 : 170);
        if (foto_) {
            setCursor(Qt::PointingHandCursor);
            setAccessibleName(::tr("Photo", "Foto"));
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, tema::color(tema::barra));
        g.setColorAt(1, tema::color(tema::tarjeta));
        p.fillRect(rect(), g);
        if (!foto_) {
            // The icon is centred in the 170 px height used without a photo: 37 above, 96 of icon,
            // 37 below. Change them together.
            iconos::icono(iconos::Tipo::Caja, tema::color(tema::blanco, 0.65), 96).paint(&p, QRect(width() / 2 - 48, 37, 96, 96));
            return;
        }
        const QPixmap pm = fotoAjustada(clave_, *foto_, size(), 0);
        // Centred by logical size: on a screen with ratio 2, a 640x480 pixel pixmap takes up
        // 320x240. Its size in pixels would push it up and to the left.
        const QSizeF t = pm.deviceIndependentSize();
        p.drawPixmap(QPointF((width() - t.width()) / 2, (height() - t.height()) / 2), pm);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Acts on release and only inside the cover, so a press can be taken back by dragging out
        // before letting go.
        if (foto_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && alTocar_)
            alTocar_();
    }

private:
    QString clave_;
    std::optional<Foto> foto_;
    std::function<void()> alTocar_;
};

QLabel* encabezado(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setProperty("rol", "encabezado");
    return l;
}

}  // namespace

// Empty unless something sets it, and then _agregarFoto uses elegirImagenFoto. It is static, so a
// value set here holds for every open detail screen.
PantallaDetalle::SelectorFoto PantallaDetalle::elegirFoto;

// The order matters: reconstruir sets the title of the bar and fills _scroll, so both must exist
// before it runs. Material and user are dereferenced here and must not be null.
PantallaDetalle::PantallaDetalle(std::shared_ptr<MaterialAlmacen> material, std::shared_ptr<Usuario> usuario,
                                 QWidget* parent)
    : ui::Pantalla(QStringLiteral("PantallaDetalle"), parent), _material(std::move(material), materiales),
      _usuario(std::move(usuario)) {
    ponerEstilo(QString::fromLatin1(kEstilo));
    _ponerBarra();
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("desplazamientoDetalle"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    cuerpo()->addWidget(_scroll, 1);
    reconstruir();
}

// The body asks this at every rebuild, but the bar only once, when the screen is built.
bool PantallaDetalle::puedeEditar() const {
    const QString& rol = _usuario->rol;
    return esAdminRol(rol) || rol == RolUsuario::editor || rol == RolUsuario::manejoMaterial;
}

// Some callers ignore the result and call this just to bring _material up to date before reading
// it.
std::shared_ptr<MaterialAlmacen> PantallaDetalle::_vigente() {
    return _material.tomar();
}

// A null result means the user has already been told, so the caller just stops.
std::shared_ptr<MaterialAlmacen> PantallaDetalle::_vigenteParaEscribir() {
    auto m = _vigente();
    if (!m) Avisos::mostrar(::tr("That material is not in the catalog", "Ese material no está en el catálogo"));
    return m;
}

void PantallaDetalle::_ponerBarra() {
    BarraApp* barra = ponerBarra(_material->nombreCompleto());
    barra->agregarChip(_usuario->nombre);
    auto accion = [this, barra](const QString& nombre, iconos::Tipo icono, const QString& ayuda, std::function<void()> f) {
        // With this as the context, the connection ends with the screen and the action cannot run
        // on a destroyed one.
        connect(barra->agregarAccion(nombre, icono, ayuda), &QToolButton::clicked, this, std::move(f));
    };
    // Three levels: administrators may delete, those who pass puedeEditar may edit, and everyone
    // may print the label.
    if (esAdminRol(_usuario->rol))
        accion(QStringLiteral("accionEliminarMaterial"), iconos::Tipo::Basura, ::tr("Delete Material", "Eliminar material"),
               [this] { _eliminarMaterial(); });
    if (puedeEditar())
        accion(QStringLiteral("accionEditarMaterial"), iconos::Tipo::Lapiz, ::tr("Edit Material", "Editar material"),
               [this] { _editar(); });
    accion(QStringLiteral("accionImprimirEtiqueta"), iconos::Tipo::Impresora, ::tr("Print label", "Imprimir etiqueta"),
           [this] { _imprimirEtiqueta(); });
}

void PantallaDetalle::reconstruir() {
    // A material that is gone does not stop the rebuild: the screen gives the notice and goes on
    // showing the record it still holds.
    if (!_vigente()) Avisos::mostrar(::tr("That material is not in the catalog", "Ese material no está en el catálogo"));
    barra()->setTitulo(_material->nombreCompleto());
    // Read before the body is taken out, since the scroll range depends on the body and the
    // position would be lost with it.
    const int y = _scroll->verticalScrollBar()->value();
    QWidget* viejo = _scroll->takeWidget();
    _scroll->setWidget(_cuerpo());
    // Deleted later, not now: the rebuild may have been started by a widget inside the old body,
    // as when a photo is removed, and its handler is still running.
    if (viejo) viejo->deleteLater();
    _scroll->verticalScrollBar()->setValue(y);
}

// Returns a body without a parent; setWidget in reconstruir makes the scroll area its owner. Fills
// the three list fields on the way.
QWidget* PantallaDetalle::_cuerpo() {
    const MaterialAlmacen& m = *_material;
    // Comes first because the split of the movements below needs the machines running the
    // material.
    _enUso = maquinasUsandoMaterial(listaMaquinas, m.codigo);
    auto movs = movimientosDelDetalle(movimientos, m.codigo, _enUso);
    _propios = std::move(movs.propios);
    _deLasOrdenes = std::move(movs.deLasOrdenes);
    // Must follow the move into _propios; built earlier, it would work out the machines from the
    // movements of the last rebuild.
    const FigurasMaquinas figuras(_propios, produccion, m.codigo);

    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("cuerpoDetalle"));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 24);
    col->setSpacing(0);
    // Callbacks handed to child widgets check this pointer, which becomes null when the screen is
    // destroyed. The direct connections do without it, having this as their context.
    QPointer<PantallaDetalle> self(this);
    col->addWidget(new Portada(QStringLiteral("portada"),
                               m.fotos.isEmpty() ? std::nullopt : std::optional<Foto>(m.fotos.first()),
                               [self] { if (self) self->_verFotoDetalle(); }, w));

    auto* contenido = new QVBoxLayout;
    contenido->setContentsMargins(16, 14, 16, 0);
    contenido->setSpacing(10);
    col->addLayout(contenido);

    // Name, low-stock badge and stock.
    auto* filaNombre = new QHBoxLayout;
    filaNombre->setSpacing(10);
    // Wrapped, so what shows of a name of any length is bounded.
    auto* nombre = new QLabel(ui::acotar(m.nombreCompleto(), 300), w);
    // By default QLabel guesses the format, and a name that looks like HTML would be drawn as
    // markup.
    nombre->setTextFormat(Qt::PlainText);
    nombre->setObjectName(QStringLiteral("nombreDetalle"));
    ui::ajustarAlAncho(nombre);
    filaNombre->addWidget(nombre, 1);
    const bool bajo = stockBajo(m);
    if (bajo) {
        auto* badge = new QLabel(::tr("LOW STOCK", "STOCK BAJO"), w);
        badge->setObjectName(QStringLiteral("insigniaStockBajo"));
        filaNombre->addWidget(badge, 0, Qt::AlignVCenter);
    }
    contenido->addLayout(filaNombre);
    auto* stock = new QLabel(fmtNum(m.cantidad) + QStringLiteral(" lb in stock"), w);
    stock->setObjectName(QStringLiteral("stockDetalle"));
    // Turns the text coral through the [bajo="true"] selector. It is set before the label is first
    // shown; a later change would need the style applied again.
    stock->setProperty("bajo", bajo);
    contenido->addWidget(stock);

    // What is still at each machine that received it, and the total available.
    const ListaMaquinas conMaterial = figuras.maquinasCon(listaMaquinas, m.codigo);
    double enMaquinas = 0;
    for (const auto& maq : conMaterial) {
        const double r = figuras.restante(*maq, m.codigo);
        enMaquinas += r;
        // The colour weighs what is left against this machine's own required use, so the same
        // number of pounds can differ in colour between two machines.
        const QRgb c = colorNivel(nivelRestante(r, maq->usoRequerido));
        const QString texto = QStringLiteral("At ") + maq->nombre + QStringLiteral(": ") + fmtLb(r) + QStringLiteral(" lb");
        auto* l = new ui::EtiquetaLinea(QStringLiteral("\u25CF  ") + texto, w);
        l->setObjectName(QStringLiteral("restanteMaquina"));
        // Leaves out the dot, which only carries the colour and would be noise in a screen reader.
        l->setAccessibleName(ui::acotar(texto, 500));
        l->setStyleSheet(QStringLiteral("color: %1;").arg(tema::css(c)));
        contenido->addWidget(l);
    }
    // Without a machine holding material the total would just repeat the stock line. With 500 lb
    // in stock and 40 and 60 lb at two machines it shows 600.
    if (!conMaterial.isEmpty()) {
        auto* t = new QLabel(QStringLiteral("Total available: ") + fmtNum(m.cantidad + enMaquinas) + QStringLiteral(" lb"), w);
        t->setObjectName(QStringLiteral("totalDisponible"));
        contenido->addWidget(t);
    }

    // The data card.
    auto* datos = new Tarjeta(w);
    datos->setObjectName(QStringLiteral("tarjetaDatos"));
    auto* dl = new QVBoxLayout(datos);
    dl->setContentsMargins(16, 10, 16, 10);
    dl->setSpacing(0);
    // The order here is the order on the card. tempSecado is optional, so a temperature of 0 still
    // counts as set, while a minimum stock of 0 counts as unset and gives an empty value.
    const std::pair<QString, QString> filas[] = {
        {::tr("Code", "Código"), m.codigo},
        {::tr("Grade", "Grado"), m.grado},
        {::tr("Batch / Lot", "Lote"), m.lote},
        {::tr("Category", "Categoría"), m.categoria},
        {::tr("Supplier", "Proveedor"), m.proveedor},
        {QStringLiteral("Presentation"), m.presentacion},
        {QStringLiteral("Color"), m.color},
        {QStringLiteral("Location"), m.ubicacion},
        {QStringLiteral("Entry date"), m.fecha},
        {::tr("Added by", "Agregado por"), m.creadoPor},
        {QStringLiteral("Drying temp"), m.tempSecado ? fmtNum(*m.tempSecado) + QStringLiteral(" F") : QString()},
        {QStringLiteral("Minimum stock"), m.stockMinimo > 0 ? fmtNum(m.stockMinimo) + QStringLiteral(" lb") : QString()},
        {::tr("Notes", "Notas"), m.nota},
    };
    for (const auto& [etiqueta, valor] : filas) dl->addWidget(_fila(etiqueta, valor));
    contenido->addWidget(datos);

    // Taken once for the whole body, so the temperature button, the photo section and the stock
    // buttons agree. Without the right, the two button groups are not created at all.
    const bool editar = puedeEditar();
    if (editar) {
        const QString texto = m.tempSecado ? QStringLiteral("Drying temp: ") + fmtNum(*m.tempSecado) +
                                                 QStringLiteral(" F - investigate")
                                           : QStringLiteral("Investigar temperatura de secado");
        auto* b = new QPushButton(iconos::icono(iconos::Tipo::Termometro, tema::color(tema::onPrimaryContainer)), texto, w);
        b->setObjectName(QStringLiteral("botonTemperatura"));
        b->setAccessibleName(texto);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this] { _investigarTemperatura(); });
        contenido->addWidget(b);
    }

    // Photos.
    contenido->addWidget(encabezado(::tr("Photos", "Fotos"), w));
    // The remove callback passes the photo and not its position, which could point at another
    // photo once the list has changed.
    contenido->addWidget(new SeccionFotos(
        m.fotos, editar, [self] { if (self) self->_agregarFoto(); },
        [self](const Foto& f) { if (self) self->_quitarFoto(f); }, w));

    if (editar) {
        auto* fila = new QHBoxLayout;
        fila->setSpacing(10);
        auto* entrada = new QPushButton(iconos::icono(iconos::Tipo::FlechaAbajo, tema::color(tema::primary)),
                                        ::tr("Stock In", "Entrada"), w);
        entrada->setObjectName(QStringLiteral("botonEntrada"));
        auto* salida = new QPushButton(iconos::icono(iconos::Tipo::FlechaArriba, tema::color(tema::blanco)), ::tr("Stock Out", "Salida"), w);
        salida->setObjectName(QStringLiteral("botonSalida"));
        for (auto* b : {entrada, salida}) {
            b->setAccessibleName(b->text());
            b->setCursor(Qt::PointingHandCursor);
            fila->addWidget(b, 1);
        }
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its Task object. _entrada and _salida rebuild the screen themselves when their dialog
        // has closed.
        connect(entrada, &QPushButton::clicked, this, [this] { _entrada(); });
        connect(salida, &QPushButton::clicked, this, [this] { _salida(); });
        contenido->addLayout(fila);
    }

    contenido->addWidget(_seccionUso());

    // History: how many movements of each type, and the list of each.
    contenido->addWidget(encabezado(::tr("History", "Historial"), w));
    // Counts _propios only; the stock outs kept apart in _deLasOrdenes are not in these numbers.
    const ConteoMovimientos c = contarMovimientos(_propios, m.codigo);
    auto* botones = new QHBoxLayout;
    botones->setSpacing(10);
    botones->addWidget(_botonHistorial(QStringLiteral("Stock In"), iconos::Tipo::FlechaAbajo, c.entradas,
                                       [self] { if (self) self->_mostrarHistorial(TipoMovimiento::entrada); }), 1);
    botones->addWidget(_botonHistorial(QStringLiteral("Stock Out"), iconos::Tipo::FlechaArriba, c.salidas,
                                       [self] { if (self) self->_mostrarHistorial(TipoMovimiento::salida); }), 1);
    botones->addWidget(_botonHistorial(QStringLiteral("Transfer"), iconos::Tipo::Cruce, c.transferencias,
                                       [self] { if (self) self->_mostrarHistorial(TipoMovimiento::transferencia); }), 1);
    contenido->addLayout(botones);
    // Takes up the spare height, so a short body stays at the top instead of spreading out.
    contenido->addStretch(1);
    return w;
}

// Finishes when the navigator's wait for the opened screen does, so a caller can refresh its own
// view afterwards.
QCoro::Task<> abrirFichaMaterial(QWidget* contexto, std::shared_ptr<MaterialAlmacen> material,
                                 std::shared_ptr<Usuario> usuario) {
    // Checked here because the constructor reads the material straight away.
    if (!material) {
        Avisos::mostrar(::tr("That material is not in the catalog", "Ese material no está en el catálogo"));
        co_return;
    }
    Navegador* nav = Navegador::de(contexto);
    // Checked before the screen is created, so that none is left without an owner.
    if (!nav) co_return;
    co_await nav->abrir(new PantallaDetalle(std::move(material), std::move(usuario)));
}
