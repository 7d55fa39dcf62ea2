// The movement history: three counted buttons at the foot of the detail, and for each type a
// dialog with the material's movements of that type as they were when it opened.
#include "inventory/materiales/pantalla_detalle.h"

#include "core/formato.h"
#include "core/textos.h"
#include "inventory/reglas/uso.h"
#include "production/produccion.h"
#include "ui/dialogo.h"
#include "ui/fila.h"
#include "ui/tema.h"
#include "ui/texto_acotado.h"

#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Stock in is told by navy, stock out and transfer by coral. On the dark cards the navy
// figure is drawn in the theme's light blue so that it can be read.
const QColor kNavy = tema::color(tema::barra);
const QColor kNavyTexto = tema::color(tema::primary);
const QColor kCoral = tema::color(tema::coral);

// Any type that is neither stock in nor stock out falls through to the transfer title, so a new
// movement type needs its own test before the last return.
QString tituloHistorial(const QString& tipo) {
    if (tipo == TipoMovimiento::entrada) return QStringLiteral("Stock In history");
    if (tipo == TipoMovimiento::salida) return QStringLiteral("Stock Out history");
    return QStringLiteral("Transfer history");
}
}  // namespace

// Builds a button with no parent, so whoever receives it has to place it in a layout or widget
// that takes ownership. The count is written into the text once, here: it changes only when the
// button is built again.
QWidget* PantallaDetalle::_botonHistorial(const QString& etiqueta, iconos::Tipo icono, int cantidad,
                                          std::function<void()> accion) {
    auto* b = new QToolButton;
    b->setObjectName(QStringLiteral("botonHistorial"));
    // The bare label is kept as a property because the visible text also carries the count.
    b->setProperty("etiqueta", etiqueta);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIcon(iconos::icono(icono, kCoral, 26));
    b->setIconSize(QSize(26, 26));
    // A label "Stock In" with 12 movements shows the label over the number on two lines, while the
    // accessible name reads "Stock In: 12" on one.
    b->setText(etiqueta + QLatin1Char('\n') + QString::number(cantidad));
    b->setAccessibleName(etiqueta + QStringLiteral(": ") + QString::number(cantidad));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    b->setCursor(Qt::PointingHandCursor);
    // With the screen as context object, the connection ends when the screen is destroyed and the
    // action cannot run after that.
    connect(b, &QToolButton::clicked, this, std::move(accion));
    return b;
}

// Turns one movement into the data of a painted card. The fotos map is an optional cache shared by
// the cards of one history; with a null pointer each stock-out looks its machine up by itself.
TarjetaPintada PantallaDetalle::_tarjetaMovimiento(const Movimiento& mv, QHash<QString, std::optional<ui::Imagen>>* fotos) {
    // Only stock in counts as entering. A transfer shares the up arrow, the coral and the minus
    // sign with stock out, and differs from it in its title.
    const bool entra = mv.tipo == TipoMovimiento::entrada;
    const QString cantidad = fmtNum(mv.cantidad) + QStringLiteral(" lb");
    TarjetaPintada t;
    t.conCabeza = true;
    t.icono = entra ? iconos::Tipo::FlechaAbajo : iconos::Tipo::FlechaArriba;
    t.colorInsignia = entra ? kNavy : kCoral;
    t.titulo = mv.tipo == TipoMovimiento::transferencia ? QStringLiteral("Transfer")
               : entra                                 ? QStringLiteral("Stock In")
                                                       : QStringLiteral("Stock Out");
    t.derecha = (entra ? QStringLiteral("+") : QStringLiteral("-")) + cantidad;
    t.colorDerecha = entra ? kNavyTexto : kCoral;
    if (mv.tipo == TipoMovimiento::salida) {
        // The machine's id is preferred and its recorded name is the fallback. The same value
        // serves as photo key, cache key and lookup argument, so the three have to stay in step.
        const QString& nombre = mv.maquinaId.isEmpty() ? mv.maquina : mv.maquinaId;
        t.claveFoto = QStringLiteral("maq:") + nombre;
        // Without a cache this is a default iterator, which must not be compared or read; the test
        // of fotos comes first in the next condition for that reason.
        const auto it = fotos ? fotos->constFind(nombre) : QHash<QString, std::optional<ui::Imagen>>::const_iterator();
        if (fotos && it != fotos->constEnd()) {
            t.foto = *it;
        } else {
            const auto maq = maquinaPorNombre(nombre);
            if (maq && !maq->fotos.isEmpty()) t.foto = maq->fotos.first();
            // A machine that is missing or has no photo is stored too, as an empty optional, so it
            // is not searched for again. Forty stock-outs to three machines cost three lookups.
            if (fotos) fotos->insert(nombre, t.foto);
        }
    }
    QString modelo;
    // The capacity is added only to a known model and only when above zero: a model with capacity
    // 0 shows its name alone, and a capacity without a model leaves the row's value empty.
    if (!mv.maquinaModelo.isEmpty()) {
        modelo = mv.maquinaModelo;
        if (mv.maquinaCapacidad > 0) modelo += QStringLiteral(" - ") + fmtNum(mv.maquinaCapacidad) + QStringLiteral(" t");
    }
    // The order of this list is the order of the rows. Absent values go in as empty strings, and
    // the optional order requirement is read only after testing that it is there.
    t.filas = {
        {entra ? QStringLiteral("Quantity in") : QStringLiteral("Quantity out"), cantidad},
        {::tr("Order requires", "La orden requiere"),
         mv.ordenRequiere ? fmtNum(*mv.ordenRequiere) + QStringLiteral(" lb") : QString()},
        {::tr("Machine", "Máquina"), mv.maquina},
        {QStringLiteral("Machine model"), modelo},
        {::tr("Mold", "Molde"), mv.moldeCodigo},
        {::tr("Note", "Nota"), mv.nota},
        {QStringLiteral("Transferred to"), mv.destino},
        {::tr("Order", "Orden"), mv.orden},
        {::tr("By", "Por"), mv.usuario},
        {::tr("Date & time", "Fecha y hora"), fmtFechaHora(mv.fechaHora)},
    };
    return t;
}

// Works on a list taken once, so movements recorded while the dialog is open do not appear in it
// until it is opened again. _vigente() runs before _material is read.
void PantallaDetalle::_mostrarHistorial(const QString& tipo) {
    _vigente();
    const MaterialAlmacen& m = *_material;
    const ListaMovimientos lista = movimientosDeTipo(movimientos, m.codigo, tipo);

    QPointer<ui::Dialogo<bool>> d = new ui::Dialogo<bool>(this);
    d->setObjectName(QStringLiteral("dialogoHistorial"));
    d->setTitulo(tituloHistorial(tipo));
    d->setMinimumWidth(560);
    // Takes 85% of the window's height but at least 420: a window 1000 high gives 850, one 400
    // high would give 340 and gets 420.
    d->resize(620, std::max(420, int(window()->height() * 0.85)));
    auto* nombre = new QLabel(ui::acotar(m.nombreCompleto(), 300), d);
    // Plain text keeps a name that contains something like markup from being rendered as rich
    // text.
    nombre->setTextFormat(Qt::PlainText);
    nombre->setObjectName(QStringLiteral("nombreHistorial"));
    nombre->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
    ui::ajustarAlAncho(nombre);
    d->cuerpo()->addWidget(nombre);
    auto* datos = new QVBoxLayout;
    datos->setSpacing(0);
    datos->addWidget(_fila(::tr("Code", "Código"), m.codigo));
    datos->addWidget(_fila(::tr("Grade", "Grado"), m.grado));
    datos->addWidget(_fila(::tr("Batch / Lot", "Lote"), m.lote));
    datos->addWidget(_fila(QStringLiteral("Location"), m.ubicacion));
    datos->addWidget(_fila(QStringLiteral("Current stock"), fmtNum(m.cantidad) + QStringLiteral(" lb")));
    d->cuerpo()->addLayout(datos);
    auto* linea = new QFrame(d);
    linea->setFrameShape(QFrame::HLine);
    linea->setStyleSheet(tema::hoja(QStringLiteral("color: @blanco/0.12;")));
    d->cuerpo()->addWidget(linea);

    if (lista.isEmpty()) {
        auto* vacio = new QLabel(::tr("No movements of this type yet", "Aún no hay movimientos de este tipo"), d);
        vacio->setObjectName(QStringLiteral("sinMovimientos"));
        vacio->setProperty("rol", "secundario");
        d->cuerpo()->addWidget(vacio);
        // The stretch takes the spare height, so the message stays right under the line.
        d->cuerpo()->addStretch(1);
    } else {
        std::vector<TarjetaPintada> tarjetas;
        tarjetas.reserve(size_t(lista.size()));
        // Lives only for the loop below; the cards keep their own optional photo, so nothing
        // refers to the map afterwards.
        QHash<QString, std::optional<ui::Imagen>> fotos;
        for (const auto& mv : lista) tarjetas.push_back(_tarjetaMovimiento(*mv, &fotos));
        auto* vista = new QListView(d);
        vista->setObjectName(QStringLiteral("listaMovimientos"));
        vista->setAccessibleName(tituloHistorial(tipo));
        vista->setFrameShape(QFrame::NoFrame);
        vista->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
        vista->setSelectionMode(QAbstractItemView::NoSelection);
        vista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        vista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        vista->setResizeMode(QListView::Adjust);
        // Rows are laid out 200 at a time, with a return to the event loop between batches, so a
        // long history does not hold up the opening: 1,000 movements take five passes.
        vista->setLayoutMode(QListView::Batched);
        vista->setBatchSize(200);
        // A view does not own its model or its delegate. Their parents, the view and its viewport,
        // delete them with the dialog.
        auto* modelo = new ModeloTarjetas(std::move(tarjetas), vista);
        vista->setModel(modelo);
        vista->setItemDelegate(new DelegadoTarjetas(modelo, vista->viewport()));
        d->cuerpo()->addWidget(vista, 1);
    }
    d->agregarBoton(::tr("Close", "Cerrar"), QStringLiteral("botonCerrarHistorial"), QStringLiteral("texto"),
                    [d] { if (d) d->descartar(); }, true);
    d->respuesta();
}
