// The machine detail's body, made again at every rebuild from the machine as listed now and the
// lists: heading and state, the waiting block, the run's card (rows, production tiles, progress,
// records, edits, stop rows, tiles), the operator log, the idle machine's tiles, photos, identity.
// The records, edits and log are short fixed lists (6, 4, 6): plain widgets.
#include "production/maquinas/pantalla_detalle_maquina.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/textos.h"
#include "inventory/inventario.h"
#include "production/produccion.h"
#include "production/reglas/detalle_maquina.h"
#include "production/reglas/edicion_turno.h"
#include "production/reglas/estado_maquina.h"
#include "ui/campos.h"
#include "ui/fila.h"
#include "ui/flujo.h"
#include "ui/iconos.h"
#include "ui/tarjeta.h"
#include "ui/tema.h"
#include "ui/texto_acotado.h"

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// new action that was given no icon here. Until it has its own case, such an action falls through
// to the chevron.
iconos::Tipo iconoDe(AccionDetalle a) {
    switch (a) {
    case AccionDetalle::Liberar: return iconos::Tipo::Salir;
    case AccionDetalle::PausaRapida: return iconos::Tipo::Pausa;
    case AccionDetalle::Reanudar: return iconos::Tipo::Reanudar;
    case AccionDetalle::Detener: return iconos::Tipo::Detener;
    case AccionDetalle::Completar: return iconos::Tipo::Marca;
    case AccionDetalle::EditarDatos: return iconos::Tipo::Lapiz;
    case AccionDetalle::ImprimirOrden: return iconos::Tipo::Impresora;
    case AccionDetalle::HojaProduccion: return iconos::Tipo::Hoja;
    case AccionDetalle::Historial: return iconos::Tipo::Historial;
    case AccionDetalle::TurnoProduccion: return iconos::Tipo::Portapapeles;
    case AccionDetalle::RegistrarOperador: return iconos::Tipo::Persona;
    case AccionDetalle::ContinuarTrabajo: return iconos::Tipo::Reanudar;
    case AccionDetalle::CambiarOperador: return iconos::Tipo::Personas;
    case AccionDetalle::QuitarOperador: return iconos::Tipo::Cerrar;
    case AccionDetalle::VerMolde: return iconos::Tipo::Formas;
    case AccionDetalle::MarcarEnUso: return iconos::Tipo::Fabrica;
    case AccionDetalle::AutorizarOperador: return iconos::Tipo::Candado;
    case AccionDetalle::QuitarAutorizacion: return iconos::Tipo::Cerrar;
    }
    return iconos::Tipo::Chevron;
}

// An action tile: a 22-pixel icon over a bold label of at most two lines, filled with its colour
// (white icon and label) or outlined in it. A button: Tab reaches it, Space presses it.
class BotonAccion final : public QAbstractButton {
public:
    // Takes the look and the label from the tile but keeps of its action only the icon. What a
    // press does is connected by whoever creates the button, so a new place that makes tiles must
    // connect clicked itself.
    BotonAccion(const TileAccion& t, QWidget* parent) : QAbstractButton(parent), color_(t.color), borde_(t.borde), icono_(iconoDe(t.accion)) {
        setObjectName(t.nombre);
        setText(t.etiqueta);
        setAccessibleName(t.etiqueta);
        setFixedSize(108, 78);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // Qt repaints a widget with this attribute when the pointer enters or leaves it.
        // paintEvent reads underMouse(), so without it the hover look could appear late or stay
        // behind.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = tema::color(color_);
        // The one-pixel inset leaves room for the 1.5-pixel outline, which is drawn centred on the
        // path and so reaches 0.75 outside it. On the bare rect its outer half would be clipped.
        const QRectF caja = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath forma;
        forma.addRoundedRect(caja, 10, 10);
        // isDown() is tested as well because a press with Space can come while the pointer is
        // elsewhere.
        const bool encima = underMouse() || isDown();
        if (borde_) {
            if (encima) p.fillPath(forma, tema::color(color_, 0.12));
            p.setPen(QPen(c, 1.5));
            p.drawPath(forma);
        } else {
            p.fillPath(forma, encima ? c.lighter(112) : c);
        }
        // The focus ring is drawn inside the shape and after the fill, which would otherwise cover
        // it.
        if (hasFocus()) {
            p.setPen(QPen(tema::color(tema::blanco), 2));
            p.drawRoundedRect(caja.adjusted(2, 2, -2, -2), 8, 8);
        }
        const QColor tinta = borde_ ? c : tema::color(tema::blanco);
        iconos::icono(icono_, tinta, 22).paint(&p, QRect((width() - 22) / 2, 12, 22, 22));
        QFont f = font();
        f.setPixelSize(11);
        f.setWeight(QFont::Bold);
        p.setFont(f);
        p.setPen(tinta);
        const QFontMetrics fm(f);
        const int ancho = width() - 10;
        // At most two lines, the second cut with "…" when the label runs on.
        QTextLayout capa(text(), f);
        QTextOption o;
        // Breaks at words where it can, and inside a word only when that word alone is wider than
        // the tile. A long unbroken label therefore still gives two lines.
        o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        capa.setTextOption(o);
        capa.beginLayout();
        QStringList lineas;
        for (int i = 0; i < 2; ++i) {
            QTextLine l = capa.createLine();
            if (!l.isValid()) break;
            l.setLineWidth(ancho);
            // The first line takes just what the layout fitted. The second takes everything left
            // (-1), not only what fits, because elidedText can add the "…" only if it sees the
            // text that runs over.
            lineas << text().mid(l.textStart(), i == 1 ? -1 : l.textLength()).trimmed();
        }
        capa.endLayout();
        if (lineas.size() == 2) lineas[1] = fm.elidedText(lineas[1], Qt::ElideRight, ancho);
        // The icon ends at 34 and the text block starts at 40. A single line is moved down by half
        // a line to sit in the middle of the space for two: with a font height of 14 it starts at
        // 47.
        int y = 40 + (lineas.size() == 1 ? fm.height() / 2 : 0);
        for (const QString& l : lineas) {
            p.drawText(QRect(5, y, ancho, fm.height()), Qt::AlignHCenter | Qt::AlignVCenter, l);
            y += fm.height();
        }
    }

private:
    std::uint32_t color_;
    bool borde_;
    iconos::Tipo icono_;
};

// The order's progress: a green fill on a faint track.
class BarraProgreso final : public QWidget {
public:
    // The fraction is fixed at construction; progress changes by the body being built again with a
    // new bar. At 0.25 a bar 400 pixels wide is filled for 100.
    BarraProgreso(double fraccion, QWidget* parent) : QWidget(parent), f_(fraccion) {
        setObjectName(QStringLiteral("barraProgreso"));
        setFixedHeight(8);
        setAccessibleName(QStringLiteral("Order progress"));
    }
    double fraccion() const { return f_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(tema::color(tema::blanco, 0.10));
        p.drawRoundedRect(QRectF(rect()), 4, 4);
        // With nothing done, or a negative fraction, only the track is seen.
        if (f_ <= 0) return;
        p.setBrush(tema::color(kColorVerde));
        p.drawRoundedRect(QRectF(0, 0, width() * f_, height()), 4, 4);
    }

private:
    double f_;
};

// Every text label of the body that may carry stored data goes through here or through _fila.
// Wrapping is the default; pass false for a text that should not be fitted to the width, as the
// large figures of the production tiles do.
QLabel* etiqueta(const QString& texto, const QString& nombre, QWidget* padre, bool envolver = true) {
    auto* l = new QLabel(ui::acotar(texto, 2000), padre);
    l->setObjectName(nombre);
    // Names and notes are typed by people. Left on automatic detection, QLabel could take a text
    // such as "<b>" for markup and hide or format part of it.
    l->setTextFormat(Qt::PlainText);
    if (envolver) ui::ajustarAlAncho(l);
    return l;
}

QLabel* encabezado(const QString& texto, const QString& nombre, QWidget* padre) {
    auto* l = etiqueta(texto, nombre, padre);
    l->setProperty("rol", "encabezadoMaquina");
    return l;
}

// Rows with an empty value are skipped, so the rules can list every possible row and absent data
// leaves neither a bare caption nor a gap. The rows are made without a parent and pass to the
// layout's widget when added, so the layout must already be set on one.
void filas(QVBoxLayout* en, const QList<FilaDetalle>& fs) {
    for (const FilaDetalle& f : fs)
        if (!f.valor.isEmpty()) en->addWidget(_fila(f.etiqueta, f.valor));
}

// A frame of the run's or the waiting's colour around a card.
QFrame* marco(const QString& nombre, std::uint32_t color, QWidget* padre) {
    auto* c = new QFrame(padre);
    c->setObjectName(nombre);
    c->setAttribute(Qt::WA_StyledBackground, true);
    // The selector names this one frame. Without it the border and background would also be
    // inherited by the labels inside, each drawn with its own box. The name must therefore be the
    // object name set above.
    c->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1.5px solid %3; border-radius: 12px; }")
                         .arg(nombre, tema::css(tema::tarjeta), tema::css(QRgb(color))));
    return c;
}

// A production figure: the value large over its caption.
QWidget* tileProd(const TileProduccion& t, QWidget* padre) {
    auto* w = new QFrame(padre);
    w->setObjectName(QStringLiteral("tileProduccion"));
    w->setAttribute(Qt::WA_StyledBackground, true);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(12, 10, 12, 10);
    v->setSpacing(2);
    auto* valor = etiqueta(t.valor, QStringLiteral("valorTile"), w, false);
    // A tile without a colour of its own keeps the colour the label has from the general style.
    if (t.color) valor->setStyleSheet(QStringLiteral("color: %1;").arg(tema::css(QRgb(*t.color))));
    auto* leyenda = etiqueta(t.leyenda, QStringLiteral("leyendaTile"), w);
    v->addWidget(valor);
    v->addWidget(leyenda);
    // Joins caption and value so that a screen reader says what the number is, for example
    // "Pieces: 1200".
    w->setAccessibleName(t.leyenda + QStringLiteral(": ") + t.valor);
    return w;
}

// A free coroutine rather than a coroutine lambda: its parameters are copied into its own frame,
// while a lambda's captures would die with the button when the body is rebuilt during the wait.
// The screen may close meanwhile, so self is tested before the rebuild, which is done whether or
// not the shift was changed.
QCoro::Task<> editarTurno(QPointer<PantallaDetalleMaquina> self, std::shared_ptr<Usuario> u,
                          std::shared_ptr<RegistroProduccion> r) {
    co_await editarTurnoProduccion(self, std::move(u), std::move(r));
    if (self) self->reconstruir();
}

}  // namespace

// Reads the machine the screen holds and does not take up the listed one itself, so that must be
// done before calling it. The order of the addWidget calls is the order on the screen, and a rule
// that returns nothing simply leaves its block out. The widget returned has no parent: the caller
// takes ownership.
QWidget* PantallaDetalleMaquina::_cuerpo() {
    const Maquina& m = *_maquina;
    const Usuario& u = *_usuario;
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("cuerpoDetalleMaquina"));
    auto* fuera = new QHBoxLayout(w);
    fuera->setContentsMargins(20, 16, 20, 28);
    auto* columna = new QWidget(w);
    columna->setObjectName(QStringLiteral("columnaDetalleMaquina"));
    columna->setMaximumWidth(880);
    // The column takes the width first, up to 880. What is left beyond that goes equally to the
    // two empty stretches, which keeps it centred in a wide window.
    fuera->addStretch(0);
    fuera->addWidget(columna, 1);
    fuera->addStretch(0);
    auto* col = new QVBoxLayout(columna);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    // Heading and state.
    col->addWidget(etiqueta(tituloDetalleMaquina(m), QStringLiteral("tituloMaquina"), columna));
    if (const QString sub = subtituloDetalleMaquina(m); !sub.isEmpty())
        col->addWidget(etiqueta(sub, QStringLiteral("subtituloMaquina"), columna));
    const EstadoMaquina e = estadoMaquinaDetalle(m);
    auto* chip = new QLabel(::tr(e.en, e.es), columna);
    chip->setObjectName(QStringLiteral("chipEstadoMaquina"));
    // The two light state colours take nearly black text, the others white. A new light colour for
    // a state must be added here or its text will be hard to read.
    const bool claro = e.color == kColorAmbar700 || e.color == kColorNaranja;
    chip->setStyleSheet(QStringLiteral("background: %1; color: %2;")
                            .arg(tema::css(QRgb(e.color)), tema::css(claro ? tema::casiNegro : tema::blanco)));
    col->addWidget(chip, 0, Qt::AlignLeft);

    // Not in use: waiting, and the button that sets it.
    if (const auto espera = bloqueEspera(m)) {
        auto* b = marco(QStringLiteral("bloqueEspera"), kColorAmbar700, columna);
        auto* v = new QVBoxLayout(b);
        v->setContentsMargins(16, 12, 16, 12);
        v->setSpacing(2);
        auto* t = etiqueta(espera->titulo, QStringLiteral("tituloEspera"), b);
        t->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(tema::css(QRgb(kColorAmbar700))));
        v->addWidget(t);
        filas(v, espera->filas);
        col->addWidget(b);
    }
    // Asked apart from the block above because it also depends on the user: someone may see that
    // the machine waits without being offered the button, and the button may show before any wait
    // is set.
    if (const auto texto = botonEspera(m, u)) {
        auto* b = new QPushButton(*texto, columna);
        b->setObjectName(QStringLiteral("botonEspera"));
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1.5px solid %1; }"
                                        "QPushButton:hover { background: %2; }")
                             .arg(tema::css(QRgb(kColorAmbar700)), tema::css(QRgb(kColorAmbar700), 0.12)));
        // The returned task is dropped. QCoro starts a coroutine at once and lets it run on
        // without its Task object, so the duty continues after the click handler returns.
        connect(b, &QPushButton::clicked, this, [this] { _esperaMaquina(); });
        col->addWidget(b);
    }

    if (m.enUso) col->addWidget(_tarjetaEnUso(columna));

    // The operator log, in every state.
    const ListaEventosOperador eventos = eventosDeMaquina(m.nombre);
    if (!eventos.isEmpty()) {
        col->addWidget(encabezado(::tr("Operator log", "Historial de operadores"), QStringLiteral("encabezadoEventos"), columna));
        // Lines are taken from the front, so the order eventosDeMaquina gives decides which are
        // seen. With a limit of 6, nine events show the first six.
        for (qsizetype i = 0; i < std::min<qsizetype>(eventos.size(), kLineasEventos); ++i) {
            auto* l = etiqueta(lineaEvento(*eventos[i]), QStringLiteral("lineaEvento"), columna);
            l->setProperty("rol", "lineaPequena");
            col->addWidget(l);
        }
    }

    // The idle machine: mark in use, the authorised operator, the operator tiles.
    if (const auto marcar = tileMarcarEnUso(m, u)) {
        auto* b = new BotonAccion(*marcar, columna);
        connect(b, &QAbstractButton::clicked, this, [this] { _accion(AccionDetalle::MarcarEnUso); });
        col->addWidget(b, 0, Qt::AlignLeft);
    }
    // This line takes no user, so everyone who opens the screen sees who is authorised; only the
    // tiles below depend on the role.
    if (const auto linea = lineaOperadorAutorizado(m)) {
        auto* l = etiqueta(*linea, QStringLiteral("lineaOperadorAutorizado"), columna);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(tema::css(tema::verdeClaro)));
        col->addWidget(l);
    }
    if (const auto tiles = tilesOperadorInactiva(m, u); !tiles.isEmpty()) {
        auto* caja = new QWidget(columna);
        caja->setObjectName(QStringLiteral("tilesInactiva"));
        auto* flujo = new DisposicionFlujo(caja, 8, 8);
        flujo->setContentsMargins(0, 0, 0, 0);
        for (const TileAccion& t : tiles) {
            auto* b = new BotonAccion(t, caja);
            // The action is copied out because the lambda outlives both the loop variable and the
            // list of tiles, which ends with this if.
            const AccionDetalle a = t.accion;
            connect(b, &QAbstractButton::clicked, this, [this, a] { _accion(a); });
            flujo->addWidget(b);
        }
        col->addWidget(caja);
    }

    col->addWidget(_fotos(columna));

    // Identity.
    auto* datos = new Tarjeta(columna);
    datos->setObjectName(QStringLiteral("tarjetaDatosMaquina"));
    auto* dl = new QVBoxLayout(datos);
    dl->setContentsMargins(16, 10, 16, 10);
    dl->setSpacing(0);
    filas(dl, filasIdentidad(m));
    col->addWidget(datos);
    // Takes up the spare height, so a short body stays at the top instead of having its blocks
    // spread apart.
    col->addStretch(1);
    return w;
}

// Called only while the machine is in use. The figures of the run are worked out once, in fig, and
// handed to the tiles, notices, progress and records, so everything on the card agrees; a new line
// should use fig rather than calculate again.
QWidget* PantallaDetalleMaquina::_tarjetaEnUso(QWidget* padre) {
    const Maquina& m = *_maquina;
    const Usuario& u = *_usuario;
    const bool editar = puedeEditar();
    auto* card = marco(QStringLiteral("tarjetaEnUso"), kColorCoral, padre);
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(16, 14, 16, 16);
    v->setSpacing(4);

    auto* uso = etiqueta(m.textoUso(), QStringLiteral("textoUso"), card);
    uso->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 15px;").arg(tema::css(tema::coral)));
    v->addWidget(uso);
    for (const FilaDetalle& f : filasEnUso(m)) {
        if (f.valor.isEmpty()) continue;
        // Only the material row, and only for those who may edit, gets the button. Any other row
        // is a plain one.
        if (f.tipo != FilaDetalle::Tipo::Material || !editar) {
            v->addWidget(_fila(f.etiqueta, f.valor));
            continue;
        }
        // The editors open the material from its row.
        auto* fila = new QWidget(card);
        fila->setObjectName(QStringLiteral("filaMaterial"));
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        h->addWidget(_fila(f.etiqueta, f.valor), 1);
        auto* abrir = new QToolButton(fila);
        abrir->setObjectName(QStringLiteral("botonAbrirMaterial"));
        abrir->setIcon(iconos::icono(iconos::Tipo::Chevron, tema::color(tema::primary)));
        abrir->setToolTip(::tr("Open material", "Abrir material"));
        abrir->setAccessibleName(abrir->toolTip());
        abrir->setCursor(Qt::PointingHandCursor);
        abrir->setAutoRaise(true);
        connect(abrir, &QToolButton::clicked, this, [this] {
            // The click may come long after the body was built, so the machine is taken up again
            // and the material opened is the one it runs now.
            _maquina.tomar();
            abrirFichaMaterial(this, materialDeMaquina(*_maquina), _usuario);
        });
        h->addWidget(abrir, 0, Qt::AlignVCenter);
        v->addWidget(fila);
    }

    // The production of the run.
    auto* divisor = new QFrame(card);
    divisor->setObjectName(QStringLiteral("divisorProduccion"));
    divisor->setFixedHeight(1);
    v->addSpacing(6);
    v->addWidget(divisor);
    v->addSpacing(6);
    v->addWidget(encabezado(encabezadoProduccion(m), QStringLiteral("encabezadoProduccion"), card));
    const FigurasCorrida fig = figurasDeCorrida(m);
    auto* rejilla = new QGridLayout;
    rejilla->setSpacing(8);
    const QList<TileProduccion> tiles = tilesDeCorrida(m, fig);
    // Fills two columns row by row: tile 4 of five goes to row 2, column 0. The order of the list
    // is therefore the reading order.
    for (int i = 0; i < tiles.size(); ++i) rejilla->addWidget(tileProd(tiles[i], card), i / 2, i % 2);
    v->addLayout(rejilla);
    if (const auto aviso = avisoSinEntrega(fig)) {
        auto* l = etiqueta(*aviso, QStringLiteral("avisoSinEntrega"), card);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(tema::css(QRgb(kColorAmbar))));
        v->addWidget(l);
    }
    // Without progress to show, neither bar nor text is made. The shots line below does not depend
    // on it and is always there.
    if (const auto p = progresoOrden(m, fig)) {
        v->addSpacing(4);
        v->addWidget(new BarraProgreso(p->fraccion, card));
        v->addWidget(etiqueta(p->texto, QStringLiteral("lineaProgreso"), card));
    }
    v->addWidget(etiqueta(lineaShots(fig), QStringLiteral("lineaShots"), card));
    if (const auto alerta = avisoAlertas(fig)) {
        auto* l = etiqueta(*alerta, QStringLiteral("avisoAlertas"), card);
        l->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(tema::css(tema::coral)));
        v->addWidget(l);
    }

    // The newest records, and the edits.
    if (!fig.registros.isEmpty()) {
        v->addWidget(encabezado(::tr("Production sheet", "Hoja de producción"), QStringLiteral("encabezadoRegistros"), card));
        // A test of its own, separate from the puedeEditar() used for the material row. It is
        // asked once, as it does not change from record to record.
        const bool conEdicion = puedeEditarTurno(u);
        QPointer<PantallaDetalleMaquina> self(this);
        for (qsizetype i = 0; i < std::min<qsizetype>(fig.registros.size(), kLineasRegistros); ++i) {
            const auto& r = fig.registros[i];
            // Balances go with records by position. value(i) gives a default balance where the
            // list is shorter, while indexing would run past its end.
            const LineaRegistro lr = lineaRegistro(m, *r, fig.balances.value(i));
            auto* fila = new QWidget(card);
            fila->setObjectName(QStringLiteral("filaRegistro"));
            auto* h = new QHBoxLayout(fila);
            h->setContentsMargins(0, 0, 0, 0);
            auto* l = etiqueta(lr.texto, QStringLiteral("lineaRegistro"), fila);
            l->setProperty("rol", "lineaPequena");
            l->setProperty("noCuadra", lr.noCuadra);
            h->addWidget(l, 1);
            if (conEdicion) {
                auto* b = new QToolButton(fila);
                b->setObjectName(QStringLiteral("botonEditarTurno"));
                b->setIcon(iconos::icono(iconos::Tipo::Lapiz, tema::color(tema::blanco, 0.7), 18));
                b->setToolTip(::tr("Edit shift", "Editar turno"));
                b->setAccessibleName(b->toolTip());
                b->setAutoRaise(true);
                b->setCursor(Qt::PointingHandCursor);
                // r refers into fig, which is gone when this method returns; the capture copies
                // the shared pointer and so keeps the record alive for the click. The screen goes
                // as a QPointer because editarTurno looks at it again after its wait.
                connect(b, &QToolButton::clicked, this, [self, u = _usuario, r] { editarTurno(self, u, r); });
                h->addWidget(b, 0, Qt::AlignTop);
            }
            v->addWidget(fila);
        }
    }
    const ListaEdiciones ediciones = edicionesDeMaquina(m);
    if (!ediciones.isEmpty()) {
        v->addWidget(encabezado(::tr("Edit history", "Historial de ediciones"), QStringLiteral("encabezadoEdiciones"), card));
        for (qsizetype i = 0; i < std::min<qsizetype>(ediciones.size(), kLineasEdiciones); ++i) {
            auto* l = etiqueta(lineaEdicion(*ediciones[i], resumenCambiosEdicion(*ediciones[i])), QStringLiteral("lineaEdicion"), card);
            l->setProperty("rol", "lineaPequena");
            v->addWidget(l);
        }
    }
    // Tested before the spacing is added, so a run without stop data leaves no empty gap above the
    // tiles.
    if (const auto paro = filasParo(m); !paro.isEmpty()) {
        v->addSpacing(4);
        filas(v, paro);
    }

    // What may be done with the running machine.
    const auto molde = moldePorCodigo(m.usoMoldeCodigo);
    const QList<TileAccion> acciones = tilesEnUso(m, u, tieneHistorial(m.nombre), molde.get());
    auto* caja = new QWidget(card);
    caja->setObjectName(QStringLiteral("tilesEnUso"));
    auto* flujo = new DisposicionFlujo(caja, 8, 8);
    flujo->setContentsMargins(0, 8, 0, 0);
    for (const TileAccion& t : acciones) {
        auto* b = new BotonAccion(t, caja);
        const AccionDetalle a = t.accion;
        connect(b, &QAbstractButton::clicked, this, [this, a] { _accion(a); });
        flujo->addWidget(b);
    }
    v->addWidget(caja);
    return card;
}
