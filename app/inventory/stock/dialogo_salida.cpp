// The stock-out and transfer dialog: material delivered to a machine for an order, or moved to
// another place. Its Save checks run in their fixed order (inventory/reglas/salida.h); every
// keystroke redraws the status lines and lists without making the fields again.
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "clock/clock.h"
#include "core/formato.h"
#include "core/nube.h"
#include "core/textos.h"
#include "inventory/reglas/aplicar_salida.h"
#include "inventory/reglas/entrada.h"
#include "inventory/reglas/salida.h"
#include "ui/filas.h"
#include "inventory/stock/stock.h"
#include "production/vocabulario.h"
#include "ui/avisos.h"
#include "ui/campos.h"
#include "ui/dialogo.h"
#include "ui/tema.h"

namespace {

// The switch has no default, so a compiler can warn when a tone is added without a colour. The
// last line serves only values outside the enum.
QColor colorDe(Tono t) {
    switch (t) {
    case Tono::Tenue: return tema::color(tema::blanco, 0.6);
    case Tono::Alerta: return tema::color(tema::coral);
    case Tono::Bien: return tema::color(tema::verde);
    case Tono::Nuevo: return tema::color(tema::naranja);
    }
    return tema::color(tema::blanco);
}

// Text and look are set together, so a line that goes from an alert to a normal state keeps
// nothing of the old colour or weight.
void ponerLinea(QLabel* l, const LineaEstado& e) {
    l->setText(e.texto);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-weight: %2;")
                         .arg(tema::css(colorDe(e.tono)), e.negrita ? QStringLiteral("bold") : QStringLiteral("normal")));
}

QPushButton* botonTexto(QWidget* padre, const QString& texto, const QString& nombre) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setProperty("variante", "texto");
    // Without this, Enter in a field could press one of these buttons instead of the dialog's
    // default one.
    b->setAutoDefault(false);
    return b;
}

// Collects one stock-out or transfer and answers with a checked CapturaSalida, without touching
// the stock. The state is the typed text, the type, two flags for the open lists and the answers
// given so far. redibujar derives all that is shown from it, and guardar turns it into the answer.
class DialogoSalida : public ui::Dialogo<CapturaSalida> {
public:
    // The user and the opening time are only read here for their lines. Neither reference is kept,
    // so they need not outlive the constructor.
    DialogoSalida(QWidget* padre, std::shared_ptr<MaterialAlmacen> material, const Usuario& usuario,
                  const FechaHora& apertura)
        : ui::Dialogo<CapturaSalida>(padre), material_(std::move(material)) {
        setObjectName(QStringLiteral("dialogoSalida"));
        setMinimumWidth(760);

        QVBoxLayout* v = ui::formularioLargo(this, cuerpo(), QStringLiteral("formularioSalida"));
        // Fields and sections are made children of the form's own content widget, the parent of
        // the layout v, and not of the dialog.
        QWidget* contenido = v->parentWidget();

        // Two columns, read as the one list they are (what is known, the type, quantity, machine |
        // mould, order, order requires), so that a 1280 x 720 window shows every field.
        auto* columnas = new QHBoxLayout;
        columnas->setSpacing(24);
        auto* izquierda = new QVBoxLayout;
        auto* derecha = new QVBoxLayout;
        izquierda->setSpacing(6);
        derecha->setSpacing(6);
        columnas->addLayout(izquierda, 1);
        columnas->addLayout(derecha, 1);
        v->addLayout(columnas);

        stock_ = new QLabel(contenido);
        stock_->setObjectName(QStringLiteral("stockActual"));
        izquierda->addWidget(stock_);
        izquierda->addWidget(ui::lineaTenue(contenido,
                                    QStringLiteral("Date/Time: ") + fmtFechaHora(apertura) + QStringLiteral(" (automatic)"),
                                    QStringLiteral("fechaHora")));
        izquierda->addWidget(ui::lineaTenue(
            contenido, QStringLiteral("User: ") + usuario.nombre + QStringLiteral(" (automatic, cannot be changed)"),
            QStringLiteral("usuarioAutomatico")));

        // The two types, one of them always selected.
        auto* segmentos = new QHBoxLayout;
        segmentos->setSpacing(0);
        // A button group is exclusive by default: checking one segment unchecks the other, and a
        // click on the checked one leaves it checked.
        auto* grupo = new QButtonGroup(this);
        for (const auto& [texto, nombre, tipo] :
             {std::tuple{::tr("Stock out", "Salida"), QStringLiteral("segmentoSalida"), QString(TipoMovimiento::salida)},
              std::tuple{::tr("Transfer", "Transferencia"), QStringLiteral("segmentoTransferencia"),
                         QString(TipoMovimiento::transferencia)}}) {
            auto* b = new QPushButton(texto, contenido);
            b->setObjectName(nombre);
            b->setCheckable(true);
            b->setAutoDefault(false);
            // Checked before toggled is connected. In the other order the signal would run
            // redibujar now, while the fields and labels it uses do not exist yet.
            b->setChecked(tipo == tipo_);
            grupo->addButton(b);
            segmentos->addWidget(b, 1);
            // The type is captured by value, since the tuples of the loop are temporary and gone
            // when the button is pressed.
            connect(b, &QPushButton::toggled, this, [this, tipo](bool marcado) {
                // A change of type fires toggled on both buttons. Only the one that becomes
                // checked sets the type, so the form is redrawn once.
                if (!marcado) return;
                tipo_ = tipo;
                redibujar();
            });
        }
        contenido->setStyleSheet(tema::hoja(QStringLiteral(
            "QPushButton#segmentoSalida, QPushButton#segmentoTransferencia { background: transparent; color: @onSurface;"
            " border: 1px solid @outline; padding: 8px 12px; }"
            "QPushButton#segmentoSalida { border-top-right-radius: 0; border-bottom-right-radius: 0; }"
            "QPushButton#segmentoTransferencia { border-top-left-radius: 0; border-bottom-left-radius: 0; border-left: none; }"
            "QPushButton#segmentoSalida:checked, QPushButton#segmentoTransferencia:checked {"
            " background: @secondaryContainer; color: @onSecondaryContainer; }")));
        izquierda->addLayout(segmentos);
        izquierda->addSpacing(4);

        cantidad_ = ui::campo(contenido, izquierda, ::tr("Quantity (lb)", "Cantidad (lb)"), QStringLiteral("campoCantidad"), true);

        // Delivery to a machine: the machine, then the mould.
        aMaquina_ = new QWidget(contenido);
        aMaquina_->setObjectName(QStringLiteral("seccionMaquina"));
        auto* vm = new QVBoxLayout(aMaquina_);
        vm->setContentsMargins(0, 0, 0, 0);
        vm->setSpacing(6);
        maquina_ = ui::campo(aMaquina_, vm, ::tr("Machine *", "Máquina *"), QStringLiteral("campoMaquina"));
        estadoMaquina_ = new QLabel(aMaquina_);
        estadoMaquina_->setObjectName(QStringLiteral("estadoMaquina"));
        estadoMaquina_->setWordWrap(true);
        vm->addWidget(estadoMaquina_);
        botonMaquinas_ = botonTexto(aMaquina_, ::tr("Machine list", "Lista de máquinas"), QStringLiteral("botonListaMaquinas"));
        vm->addWidget(botonMaquinas_, 0, Qt::AlignLeft);
        modeloMaquinas_ = new ModeloFilas(this);
        listaMaquinas_ = vistaFilas(aMaquina_, QStringLiteral("listaMaquinas"), ::tr("Machine list", "Lista de máquinas"),
                                    modeloMaquinas_);
        listaMaquinas_->setFixedHeight(210);
        vm->addWidget(listaMaquinas_);
        izquierda->addWidget(aMaquina_);
        aMolde_ = new QWidget(contenido);
        aMolde_->setObjectName(QStringLiteral("seccionMolde"));
        // vm now points to the mould section's layout; the machine section keeps its own.
        vm = new QVBoxLayout(aMolde_);
        vm->setContentsMargins(0, 0, 0, 0);
        vm->setSpacing(6);
        molde_ = ui::campo(aMolde_, vm, ::tr("Mold *", "Molde *"), QStringLiteral("campoMolde"));
        estadoMolde_ = new QLabel(aMolde_);
        estadoMolde_->setObjectName(QStringLiteral("estadoMolde"));
        estadoMolde_->setWordWrap(true);
        vm->addWidget(estadoMolde_);
        auto* botones = new QHBoxLayout;
        auto* catalogo = botonTexto(aMolde_, ::tr("Pick from catalog", "Elegir del catálogo"), QStringLiteral("botonCatalogoMoldes"));
        auto* botonMoldes = botonTexto(aMolde_, ::tr("Mold list", "Lista de moldes"), QStringLiteral("botonListaMoldes"));
        botones->addWidget(catalogo);
        botones->addWidget(botonMoldes);
        botones->addStretch(1);
        vm->addLayout(botones);
        modeloMoldes_ = new ModeloFilas(this);
        listaMoldes_ = vistaFilas(aMolde_, QStringLiteral("listaMoldes"), ::tr("Mold list", "Lista de moldes"), modeloMoldes_);
        listaMoldes_->setFixedHeight(180);
        vm->addWidget(listaMoldes_);
        sinMoldes_ = ui::lineaTenue(aMolde_, ::tr("No matching molds", "Sin moldes que coincidan"), QStringLiteral("sinMoldes"));
        vm->addWidget(sinMoldes_);
        derecha->addWidget(aMolde_);

        // Transfer to a named place.
        aDestino_ = new QWidget(contenido);
        aDestino_->setObjectName(QStringLiteral("seccionDestino"));
        auto* vd = new QVBoxLayout(aDestino_);
        vd->setContentsMargins(0, 0, 0, 0);
        destino_ = ui::campo(aDestino_, vd, ::tr("Transferred to *", "Transferido a *"), QStringLiteral("campoDestino"));
        izquierda->addWidget(aDestino_);
        izquierda->addStretch(1);

        // Order number and required pounds lie outside the sections that change with the type, so
        // they are shown for stock outs and transfers alike.
        orden_ = ui::campo(contenido, derecha, ::tr("Order number *", "Número de orden *"), QStringLiteral("campoOrden"));
        requiere_ = ui::campo(contenido, derecha, ::tr("Order requires (lb) *", "La orden requiere (lb) *"),
                              QStringLiteral("campoRequiere"), true);
        derecha->addStretch(1);
        v->addStretch(1);

        QPointer<DialogoSalida> self(this);
        // The status lines and the mould rows depend on both texts, so either field redraws
        // everything. redibujar writes to no input field, so this does not loop.
        connect(maquina_, &QLineEdit::textChanged, this, [this] { redibujar(); });
        connect(molde_, &QLineEdit::textChanged, this, [this] { redibujar(); });
        connect(botonMaquinas_, &QPushButton::clicked, this, [this] {
            maquinasAbierta_ = !maquinasAbierta_;
            redibujar();
        });
        connect(botonMoldes, &QPushButton::clicked, this, [this] {
            moldesAbierta_ = !moldesAbierta_;
            redibujar();
        });
        connect(catalogo, &QPushButton::clicked, this, [self] { if (self) self->elegirDelCatalogo(); });
        // The row number is looked up in nombresMaquinas_, filled together with the rows. A row
        // outside it gives an empty name.
        connect(listaMaquinas_, &QListView::clicked, this, [this](const QModelIndex& i) {
            const QString nombre = nombresMaquinas_.value(i.row());
            // The flag is cleared before setText, because setText fires textChanged and redraws at
            // once; the list is then already closed.
            maquinasAbierta_ = false;
            maquina_->setText(nombre);
            // Still needed after setText: when the field already held this name, textChanged does
            // not fire and the list would stay open.
            redibujar();
        });
        connect(listaMoldes_, &QListView::clicked, this, [this](const QModelIndex& i) {
            // A copy of the pointer keeps the mould alive while the redraw started by setText
            // replaces moldesListados_. A row outside the list gives null.
            const auto k = moldesListados_.value(i.row());
            if (!k) return;
            moldesAbierta_ = false;
            molde_->setText(k->codigo);
            redibujar();
        });

        agregarBoton(::tr("Cancel", "Cancelar"), QStringLiteral("botonCancelar"), QStringLiteral("texto"),
                     [self] { if (self) self->descartar(); });
        agregarBoton(::tr("Save", "Guardar"), QStringLiteral("botonGuardar"), QStringLiteral("coral"),
                     [self] { if (self) self->guardar(); }, true);
        // Run once every widget exists. As tipo_ starts as a stock out, this first draw hides the
        // destination section before the window's height is settled.
        redibujar();
        ui::altoDeVentana(this);
        cantidad_->setFocus();
    }

    // Everything that follows what was typed and the lists as they are now.
    void redibujar() {
        setTitulo(QStringLiteral("Stock Out - ") + actual().nombreCompleto());
        stock_->setText(QStringLiteral("Current stock: ") + fmtNum(stock()) + QStringLiteral(" lb"));
        const bool aMaquina = tipo_ == TipoMovimiento::salida;
        aMaquina_->setVisible(aMaquina);
        aMolde_->setVisible(aMaquina);
        aDestino_->setVisible(!aMaquina);
        // A transfer needs nothing below. The hidden lists may keep old rows meanwhile, as
        // choosing stock out again runs this method and fills them anew.
        if (!aMaquina) return;

        const QString maquina = maquina_->text();
        ponerLinea(estadoMaquina_, estadoMaquinaSalida(maquina));
        botonMaquinas_->setVisible(!listaMaquinas.isEmpty());
        // The flag stays set when there are no machines, so an open list comes back by itself once
        // machines arrive.
        const bool verMaquinas = maquinasAbierta_ && !listaMaquinas.isEmpty();
        listaMaquinas_->setVisible(verMaquinas);
        if (verMaquinas) {
            QList<FilaLista> filas;
            // Names and rows are rebuilt in the same loop, so row i of the view is always entry i
            // here. The click handler depends on that, so a machine must not be skipped in only
            // one of them.
            nombresMaquinas_.clear();
            filas.reserve(listaMaquinas.size());
            for (const auto& m : listaMaquinas) {
                const FilaMaquina f = filaMaquinaSalida(*m);
                // The values are matched to the fields of FilaLista by position, so a change in
                // that struct's order must be followed here and in the mould rows below.
                FilaLista fila{m->nombre, {}, true, f.nombre, f.descripcion, f.uso, false, false};
                if (!m->fotos.isEmpty()) fila.foto = m->fotos.first();
                filas.push_back(std::move(fila));
                nombresMaquinas_ << m->nombre;
            }
            modeloMaquinas_->poner(std::move(filas));
        }

        // The mould's line takes the machine as well, so it can change when only the machine text
        // does.
        ponerLinea(estadoMolde_, estadoMoldeSalida(molde_->text(), maquina));
        // Either the button or any typed text opens the list. With "A1" in the field the button
        // cannot close it; with only spaces, the trimmed text is empty and the flag decides.
        const bool verMoldes = moldesAbierta_ || !molde_->text().trimmed().isEmpty();
        if (verMoldes) {
            // Kept in the same order as the rows below, so that a clicked row finds its mould.
            moldesListados_ = filtrarMoldes(molde_->text());
            QList<FilaLista> filas;
            filas.reserve(moldesListados_.size());
            for (const auto& k : moldesListados_) {
                const FilaMolde f = filaMoldeSalida(*k, maquina);
                filas.push_back({{}, {}, false, f.titulo, {}, f.detalle, f.enOtraMaquina, false});
            }
            modeloMoldes_->poner(std::move(filas));
        }
        // With the list open, exactly one of the two is shown: the rows, or the line saying that
        // none match. With it closed both are hidden, whatever moldesListados_ still holds from
        // before.
        listaMoldes_->setVisible(verMoldes && !moldesListados_.isEmpty());
        sinMoldes_->setVisible(verMoldes && moldesListados_.isEmpty());
    }

    // Hands over the texts as typed, those of hidden sections too: a machine entered before
    // changing to a transfer is still in the form. Parsing and choosing by type are left to
    // revisarSalida.
    FormularioSalida formulario() const {
        FormularioSalida f;
        f.tipo = tipo_;
        f.cantidad = cantidad_->text();
        f.maquina = maquina_->text();
        f.molde = molde_->text();
        f.destino = destino_->text();
        f.orden = orden_->text();
        f.requiere = requiere_->text();
        return f;
    }

protected:
    void refrescar() override {
        // The lists' rows are made again: they stay where they were scrolled.
        const int maquinas = listaMaquinas_->verticalScrollBar()->value();
        const int moldes = listaMoldes_->verticalScrollBar()->value();
        redibujar();
        // Put back after the redraw. A scroll bar limits the value to its range, so a list that
        // became shorter ends at its last rows.
        listaMaquinas_->verticalScrollBar()->setValue(maquinas);
        listaMoldes_->verticalScrollBar()->setValue(moldes);
    }

private:
    // The object listed now, or the one given at opening when it is no longer listed. The
    // reference must not be held across a co_await, as the list may be replaced during the wait.
    const MaterialAlmacen& actual() const {
        const auto m = vigente(materiales, material_);
        return *(m ? m : material_);
    }
    double stock() const { return actual().cantidad; }

    // Runs the checks again and again until they end in an error, a refusal or a finished capture.
    // With one question to ask, the first pass asks it, a yes is stored, and the second pass finds
    // the form ready and answers the dialog. The button's handler drops the returned task; a QCoro
    // task keeps running without it.
    QCoro::Task<> guardar() {
        // A second press while the questions of the first are open changes nothing.
        if (guardando_) co_return;
        guardando_ = true;
        QPointer<DialogoSalida> self(this);
        for (;;) {
            // Form and stock are read again on each pass, because the stock may have changed while
            // a question was open.
            const PasoSalida p = revisarSalida(formulario(), respuestas_, stock());
            if (p.tipo == PasoSalida::Tipo::Error) {
                mostrarError(p.error);
                break;
            }
            if (p.tipo == PasoSalida::Tipo::Listo) {
                setFocus();
                responder(p.captura);
                // Leaves with guardando_ still true, so another press of Save cannot give a second
                // answer.
                co_return;
            }
            // The question belongs to this dialog and goes with it.
            QCoro::Task<bool> pregunta = confirmarRiesgo(this, p.titulo, p.texto, p.confirmar);
            const bool si = co_await std::move(pregunta);
            // The dialog may have been destroyed during the wait. From here to the next pass
            // members are used, so this test must come directly after the co_await.
            if (!self) co_return;
            if (!si) {
                // A refusal ends this attempt with the message that came with the question. The
                // dialog stays open with its fields as they were.
                mostrarError(p.siRechaza);
                break;
            }
            // The answers are a member, so a yes outlives this call: if a later check fails, the
            // next Save starts with what was already accepted.
            respuestas_ = aceptarPregunta(respuestas_, p);
        }
        // Reached only through the two breaks, after an error or a refusal, so that Save works
        // again.
        guardando_ = false;
    }

    // The catalogue opens with the mould that matches the typed text, if there is one. Closing it
    // without a choice leaves the field as it was.
    QCoro::Task<> elegirDelCatalogo() {
        QPointer<DialogoSalida> self(this);
        const auto k = co_await elegirMoldeCatalogo(this, buscarMolde(molde_->text()));
        // The dialog is tested before the choice is used, because molde_ goes with it.
        if (!self || !k) co_return;
        molde_->setText(k->codigo);
        redibujar();
    }

    // The object given at opening. It identifies the material and is the fallback of actual(), so
    // its stock may be out of date: read stock() instead.
    std::shared_ptr<MaterialAlmacen> material_;
    QString tipo_ = TipoMovimiento::salida;
    RespuestasSalida respuestas_;
    bool maquinasAbierta_ = false, moldesAbierta_ = false, guardando_ = false;
    QStringList nombresMaquinas_;
    ListaMoldes moldesListados_;
    QLabel *stock_, *estadoMaquina_, *estadoMolde_, *sinMoldes_;
    QWidget *aMaquina_, *aMolde_, *aDestino_;
    QLineEdit *cantidad_, *maquina_, *molde_, *destino_, *orden_, *requiere_;
    QPushButton* botonMaquinas_;
    QListView *listaMaquinas_, *listaMoldes_;
    ModeloFilas *modeloMaquinas_, *modeloMoldes_;
};

}  // namespace

// Not a coroutine itself: it passes on the task of the overload below, with no configuration
// questions.
QCoro::Task<> dialogoSalida(QWidget* contexto, std::shared_ptr<MaterialAlmacen> material,
                            std::shared_ptr<Usuario> usuario) {
    return dialogoSalida(contexto, std::move(material), std::move(usuario), nullptr);
}

QCoro::Task<> dialogoSalida(QWidget* contexto, std::shared_ptr<MaterialAlmacen> material,
                            std::shared_ptr<Usuario> usuario, std::shared_ptr<PreguntasConfiguracion> preguntas) {
    // The movement's time is the moment the dialog opened.
    const FechaHora apertura = FechaHora::ahora();
    // The parent widget can be destroyed while the dialog is open, so it is held by a guarded
    // pointer that becomes null instead of dangling.
    QPointer<QWidget> duenio(contexto);
    // The material is copied into the dialog and not moved, since it is needed again after the
    // answer.
    auto* d = new DialogoSalida(contexto, material, *usuario, apertura);
    const std::optional<CapturaSalida> c = co_await d->respuesta();
    if (!c) co_return;
    // The opening time shown in the dialog is the same value passed on here, so the two agree
    // however long the dialog stayed open.
    co_await aplicarSalida(duenio, *c, material, usuario, apertura, std::move(preguntas));
}
