// The floor's part of a stock out to an idle registered machine: the set-up form "Mark <machine>
// in use", the run-start checks it asks, and the question whether the machine then stays running
// or paused. The flows ask and apply; production/reglas/configuracion.h decides.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/textos.h"
#include "inventory/inventario.h"
#include "production/maquinas/dialogos_arranque.h"
#include "production/produccion.h"
#include "ui/campos.h"
#include "ui/dialogo.h"
#include "ui/iconos.h"
#include "ui/tema.h"

namespace {

// The Spanish text agrees in gender with the thing delivered, feminine for the order and masculine
// for the mould and the material; the English is the same for both.
QString bloqueado(bool femenino) {
    return femenino ? ::tr(QStringLiteral("Delivered in the stock out - locked"), QStringLiteral("Entregada en la salida - bloqueada"))
                    : ::tr(QStringLiteral("Delivered in the stock out - locked"), QStringLiteral("Entregado en la salida - bloqueado"));
}

// A field that shows what the stock out delivered: read only, with the lock sign.
void bloquear(QLineEdit* c) {
    // Read only stops typing but not setText(), so poner() can still put a chosen order into the
    // locked field.
    c->setReadOnly(true);
    ui::iconoDelCampo(c, iconos::candado(tema::color(tema::blanco, 0.6)));
}

// The set-up form. It answers with the raw texts of its fields once revisarFormulario() accepts
// them, or with no value when it is dismissed; turning the texts into values is left to
// PreguntasConDialogos::formulario(). Its copy of the stock out serves both to fill the form and
// to check an order picked later.
class DialogoConfiguracion : public ui::Dialogo<FormularioConfiguracion> {
public:
    DialogoConfiguracion(QWidget* padre, SalidaAMaquina s) : ui::Dialogo<FormularioConfiguracion>(padre), s_(std::move(s)) {
        setObjectName(QStringLiteral("dialogoConfiguracion"));
        setMinimumWidth(480);
        setTitulo(QStringLiteral("Mark ") + s_.maquina->nombre + QStringLiteral(" in use"));
        const FormularioConfiguracion f = formularioInicial(s_);

        QVBoxLayout* v = ui::formularioLargo(this, cuerpo(), QStringLiteral("formularioConfiguracion"));
        QWidget* contenido = v->parentWidget();

        // The order delivered, and the picker of existing orders beside it.
        QToolButton* buscar = nullptr;
        orden_ = campoOrdenConBusqueda(contenido, v, QStringLiteral("campoOrdenConfiguracion"), f.orden, &buscar);
        bloquear(orden_);
        v->addWidget(ui::lineaTenue(contenido, bloqueado(true), QStringLiteral("ordenBloqueada")));

        // An empty line means there is nothing to say about a new mould, and the row with the
        // orange lock is left out.
        if (const QString nuevo = lineaMoldeNuevo(s_); !nuevo.isEmpty()) {
            auto* linea = new QHBoxLayout;
            auto* candado = new QLabel(contenido);
            candado->setPixmap(iconos::candado(tema::color(tema::naranja)).pixmap(16, 16));
            linea->addWidget(candado, 0, Qt::AlignTop);
            auto* l = ui::lineaTenue(contenido, nuevo, QStringLiteral("moldeNuevo"));
            l->setStyleSheet(tema::hoja(QStringLiteral("color: @naranja; font-size: 12px;")));
            linea->addWidget(l, 1);
            v->addLayout(linea);
        }

        // The mould: "No mold", then every listed mould; locked to the stock out's.
        molde_ = ui::lista(contenido, v, ::tr(QStringLiteral("Mold (optional)"), QStringLiteral("Molde (opcional)")),
                           QStringLiteral("campoMoldeConfiguracion"));
        QStringList opciones{::tr(QStringLiteral("No mold"), QStringLiteral("Sin molde"))};
        // codigos_ runs parallel to the rows of the list: row 0, "No mold", has the empty code,
        // and each mould adds its text and its code together. formulario() relies on this to turn
        // the current row back into a code.
        codigos_ << QString();
        opciones.reserve(listaMoldes.size() + 1);
        for (const auto& k : listaMoldes) {
            opciones << textoOpcionMolde(*k);
            codigos_ << k->codigo;
        }
        molde_->setModel(new QStringListModel(opciones, molde_));
        // indexOf() gives -1 for a code that is not listed, and max() turns that into row 0, "No
        // mold". With moulds A and B listed, code B selects row 2.
        molde_->setCurrentIndex(std::max<qsizetype>(0, codigos_.indexOf(f.moldeCodigo)));
        if (moldeBloqueado(s_)) {
            // A disabled list keeps its current row, so formulario() still reads the locked
            // mould's code from it.
            molde_->setEnabled(false);
            v->addWidget(ui::lineaTenue(contenido, bloqueado(false), QStringLiteral("moldeBloqueado")));
        }

        // For display: no member keeps this field and formulario() does not read it. The material
        // stays the one in s_.
        auto* material = ui::campo(contenido, v, ::tr(QStringLiteral("Material / product running"), QStringLiteral("Material / producto en curso")),
                                   QStringLiteral("campoMaterialConfiguracion"), false,
                                   s_.material ? textoMaterial(*s_.material) : QString());
        bloquear(material);
        v->addWidget(ui::lineaTenue(contenido, bloqueado(false), QStringLiteral("materialBloqueado")));

        campos_ = camposHojaOrden(contenido, v, f);
        v->addStretch(1);

        // The buttons' callbacks hold a guarded pointer, which turns null if the dialog is
        // destroyed, so a late call does nothing.
        QPointer<DialogoConfiguracion> self(this);
        connect(buscar, &QToolButton::clicked, this, [self] { if (self) self->elegirOrden(); });
        agregarBoton(::tr(QStringLiteral("Cancel"), QStringLiteral("Cancelar")), QStringLiteral("botonCancelar"),
                     QStringLiteral("texto"), [self] { if (self) self->descartar(); });
        agregarBoton(::tr(QStringLiteral("Mark in use"), QStringLiteral("Marcar en uso")), QStringLiteral("botonMarcarEnUso"),
                     QStringLiteral("coral"), [self] { if (self) self->marcar(); }, true);
        ui::altoDeVentana(this);
        // Goes to the first of the order sheet's fields, as the order above them is locked;
        // campos_ must not be empty.
        campos_.front().first->setFocus();
    }

private:
    // Reads the widgets into a new form. value() gives an empty code if the list has no current
    // row, the same as "No mold". The pointer to member stored beside each field says where its
    // text belongs.
    FormularioConfiguracion formulario() const {
        FormularioConfiguracion f;
        f.orden = orden_->text();
        f.moldeCodigo = codigos_.value(molde_->currentIndex());
        for (const auto& [campo, miembro] : campos_) f.*miembro = campo->text();
        return f;
    }
    // The reverse of formulario() for the order and the sheet's fields. It does not touch the
    // mould list, so a different moldeCodigo in f has no effect on the screen.
    void poner(const FormularioConfiguracion& f) {
        orden_->setText(f.orden);
        for (const auto& [campo, miembro] : campos_) campo->setText(f.*miembro);
    }

    void marcar() {
        const FormularioConfiguracion f = formulario();
        // On an error the dialog stays open with what was typed, and nothing is answered.
        if (const auto error = revisarFormulario(f)) {
            mostrarError(*error);
            return;
        }
        setFocus();
        responder(f);
    }

    // Lets the user pick an existing order and merges it into the form through
    // formularioConOrden(). The form is read after the wait, not before, so the merge starts from
    // the fields as they stand then.
    QCoro::Task<> elegirOrden() {
        QPointer<DialogoConfiguracion> self(this);
        const auto o = co_await elegirOrdenExistente(this);
        // The dialog may be gone after the wait, so self is tested before any member is used. No
        // order chosen leaves the form as it was.
        if (!self || !o) co_return;
        const FormularioConOrden r = formularioConOrden(formulario(), s_, *o);
        // A refused order shows its error and changes no field; an accepted one first clears an
        // earlier error.
        if (r.error) {
            mostrarError(*r.error);
            co_return;
        }
        limpiarError();
        poner(r.formulario);
    }

    SalidaAMaquina s_;
    QLineEdit* orden_;
    QComboBox* molde_;
    QStringList codigos_;
    CamposHojaOrden campos_;
};

// Answers the flow's questions by opening dialogs over one widget. The widget is held by a guarded
// pointer, so if it is destroyed between two questions contexto_ reads as null instead of
// dangling. Steps arrive by value, which keeps them alive in the coroutine while a dialog is open.
class PreguntasConDialogos : public PreguntasConfiguracion {
public:
    explicit PreguntasConDialogos(QWidget* contexto) : contexto_(contexto) {}

    QCoro::Task<std::optional<ValoresConfiguracion>> formulario(SalidaAMaquina s) override {
        auto* d = new DialogoConfiguracion(contexto_, s);
        const auto f = co_await d->respuesta();
        // No answer from the dialog becomes nullopt, which configurarConPreguntas() records as a
        // stop.
        if (!f) co_return std::nullopt;
        co_return valoresDe(*f, s);
    }
    // paso.orden must be set when this question is asked, since it is dereferenced without a test.
    QCoro::Task<> ordenCerrada(PasoConfiguracion paso) override { co_await avisarOrdenCerrada70(contexto_, *paso.orden); }
    QCoro::Task<std::optional<QString>> autorizacion(PasoConfiguracion paso) override {
        co_return co_await autorizarOrdenCompartida(contexto_, paso.numero, paso.maquinaQueLaCorre);
    }
    QCoro::Task<bool> transferencia(PasoConfiguracion paso, QString destino) override {
        co_return co_await confirmarTransferenciaMolde70(contexto_, paso.molde, destino);
    }
    QCoro::Task<std::optional<QString>> vigilante(PasoConfiguracion) override { co_return co_await elegirVigilante78(contexto_); }
    QCoro::Task<bool> corriendoOPausa(std::shared_ptr<Maquina> maquina) override {
        co_return co_await preguntarCorriendoOPausa(contexto_, maquina);
    }

private:
    QPointer<QWidget> contexto_;
};

// The records as the lists hold them now: the machine by its name, the mould and the material by
// their codes. False when the machine is no longer listed.
bool tomarRegistros(SalidaAMaquina& s, RespuestasConfiguracion& r) {
    // Looked up first, so that a machine no longer listed leaves both s and r untouched.
    const auto m = vigente(listaMaquinas, s.maquina);
    if (!m) return false;
    s.maquina = m;
    // A mould that is no longer listed becomes null here, whereas the material on the next line
    // keeps its old record when none is found. The mould chosen in the form, held in r, is treated
    // like this one.
    if (s.molde) s.molde = vigente(listaMoldes, s.molde);
    if (const auto mat = vigente(materiales, s.material)) s.material = mat;
    if (r.valores && r.valores->molde) r.valores->molde = vigente(listaMoldes, r.valores->molde);
    return true;
}

}  // namespace

// Builds the order field with a search button at its right and returns the field. The button comes
// back through *buscar with nothing connected to it: what a click does is up to the caller.
QLineEdit* campoOrdenConBusqueda(QWidget* contenido, QVBoxLayout* v, const QString& nombre, const QString& texto,
                                 QToolButton** buscar) {
    auto* fila = new QWidget(contenido);
    auto* h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    auto* columna = new QVBoxLayout;
    QLineEdit* orden = ui::campo(fila, columna, ::tr(QStringLiteral("Order # *"), QStringLiteral("Orden # *")), nombre, false, texto);
    h->addLayout(columna, 1);
    auto* b = new QToolButton(fila);
    b->setObjectName(QStringLiteral("botonBuscarOrden"));
    b->setIcon(iconos::icono(iconos::Tipo::Lupa, tema::color(tema::blanco)));
    b->setToolTip(::tr(QStringLiteral("Search existing orders"), QStringLiteral("Buscar en las órdenes existentes")));
    b->setAccessibleName(b->toolTip());
    b->setFixedSize(36, 36);
    // Level with the field: under its label, above the room the form keeps after it.
    auto* alBoton = new QVBoxLayout;
    alBoton->addStretch(1);
    alBoton->addWidget(b);
    alBoton->addSpacing(4);
    h->addLayout(alBoton);
    v->addWidget(fila);
    *buscar = b;
    return orden;
}

// Adds the order sheet's fields to the form and returns each with the form member it stands for.
// The dialog reads and writes its fields through these pairs, so a row added to the table below is
// shown, read back and refilled with no other change there. The table's order is the order on
// screen.
CamposHojaOrden camposHojaOrden(QWidget* contenido, QVBoxLayout* v, const FormularioConfiguracion& f) {
    CamposHojaOrden campos;
    auto* titulo = new QLabel(::tr(QStringLiteral("Order details - from the order sheet (optional)"),
                                   QStringLiteral("Datos de la orden - de la hoja de orden (opcional)")),
                              contenido);
    titulo->setObjectName(QStringLiteral("encabezadoHojaOrden"));
    titulo->setWordWrap(true);
    titulo->setStyleSheet(tema::hoja(QStringLiteral("color: @coral; font-weight: bold;")));
    v->addSpacing(6);
    v->addWidget(titulo);

    const struct {
        const char *en, *es, *nombre;
        QString FormularioConfiguracion::*campo;
        bool numero;
    } filas[] = {
        {"Part #", "Parte #", "campoParteNumero", &FormularioConfiguracion::parteNumero, false},
        {"Part name", "Nombre de la parte", "campoParteNombre", &FormularioConfiguracion::parteNombre, false},
        {"Client", "Cliente", "campoCliente", &FormularioConfiguracion::cliente, false},
        {"PO", "PO", "campoPO", &FormularioConfiguracion::po, false},
        {"Lot (FG / job lot)", "Lote (FG / lote de trabajo)", "campoLote", &FormularioConfiguracion::lote, false},
        {"Pieces", "Piezas", "campoPiezas", &FormularioConfiguracion::piezas, true},
        {"Cycle time", "Tiempo de ciclo", "campoCiclo", &FormularioConfiguracion::ciclo, false},
        {"Cavities", "Cavidades", "campoCavidades", &FormularioConfiguracion::cavidades, true},
        {"Shot weight", "Peso del disparo", "campoDisparo", &FormularioConfiguracion::disparo, false},
        {"Material required (lb)", "Material requerido (lb)", "campoRequerido", &FormularioConfiguracion::requerido, true},
        {"Work center", "Centro de trabajo", "campoWorkCenter", &FormularioConfiguracion::workCenter, false},
        {"Note", "Nota", "campoNota", &FormularioConfiguracion::nota, false},
    };
    // The row for Pieces, for example, makes a field named campoPiezas, marked as a number, that
    // starts with the text of f.piezas and is paired with that same member.
    for (const auto& c : filas)
        campos.push_back({ui::campo(contenido, v, ::tr(QString::fromUtf8(c.en), QString::fromUtf8(c.es)),
                                     QString::fromLatin1(c.nombre), c.numero, f.*(c.campo)),
                           c.campo});
    return campos;
}

// PreguntasConDialogos does not override this, so with dialogs a plan goes straight to
// aplicarPlan().
void PreguntasConfiguracion::aplicar(const Plan& plan) { aplicarPlan(plan); }

std::shared_ptr<PreguntasConfiguracion> preguntasConDialogos(QWidget* contexto) {
    return std::make_shared<PreguntasConDialogos>(contexto);
}

// Asks one question per pass until pasoConfiguracion() says the set-up is ready or stopped. The
// answers gather in r, and the next step is worked out afresh from them and the current records,
// so a change made elsewhere during a dialog is taken into account. For instance, a pass may ask
// for the form, the next for an authorisation and a third find all ready and apply the plan. True
// means that the plan was handed to aplicar(); the other exits give false.
QCoro::Task<bool> configurarConPreguntas(QPointer<QObject> duenio, SalidaAMaquina s,
                                         std::shared_ptr<PreguntasConfiguracion> preguntas) {
    RespuestasConfiguracion r;
    for (;;) {
        // After every wait: the owner still there, then the records as listed now.
        if (!duenio || !tomarRegistros(s, r)) co_return false;
        const PasoConfiguracion paso = pasoConfiguracion(s, r);
        if (paso.tipo == PasoConfiguracion::Tipo::Detenida) co_return false;
        if (paso.tipo == PasoConfiguracion::Tipo::Lista) {
            // Tested just before applying, with no wait since the records were taken, so the plan
            // is built on the lists as they stand. If the change cannot be saved, the answers are
            // dropped and nothing is applied.
            if (!cambioGuardable()) co_return false;
            preguntas->aplicar(planConfiguracion(s, r, FechaHora::ahora()).plan);
            co_return true;
        }
        switch (paso.pregunta) {
        case PreguntaConfiguracion::Formulario: {
            auto v = co_await preguntas->formulario(s);
            // A dismissed form does not leave the loop here: it sets detenida, and the next pass
            // lets pasoConfiguracion() decide on it, as with the refusals below.
            if (v) r.valores = std::move(*v);
            else r.detenida = true;
            break;
        }
        case PreguntaConfiguracion::OrdenCerrada:
            co_await preguntas->ordenCerrada(paso);
            // This question has no answer to keep, so the flag records that it was shown; without
            // it the next pass would decide from the same answers as before.
            r.avisoVisto = true;
            break;
        case PreguntaConfiguracion::Autorizacion:
            r.autorizante = co_await preguntas->autorizacion(paso);
            // Refusal is the absence of a value: an empty text inside the optional would still
            // count as an answer here.
            r.detenida = !r.autorizante;
            break;
        case PreguntaConfiguracion::Transferencia:
            // The name comes from the machine record taken at the start of this pass, not from the
            // one the flow began with.
            r.transferencia = co_await preguntas->transferencia(paso, s.maquina->nombre);
            r.detenida = !r.transferencia;
            break;
        case PreguntaConfiguracion::Vigilante:
            r.vigilante = co_await preguntas->vigilante(paso);
            r.detenida = !r.vigilante;
            break;
        }
    }
}

// Sets the machine up and then asks whether it stays running or is paused. The result tells
// whether the set-up was applied, so after that point it is true on every path, even when the
// machine or the owner has gone or the pause could not be made.
QCoro::Task<bool> trasSalidaAMaquina(QPointer<QObject> duenio, SalidaAMaquina s,
                                     std::shared_ptr<PreguntasConfiguracion> preguntas) {
    if (!co_await configurarConPreguntas(duenio, s, preguntas)) co_return false;
    // s was passed on by copy and still holds the first record, so the machine is looked up again.
    auto m = vigente(listaMaquinas, s.maquina);
    if (!m || !duenio) co_return true;
    const bool corriendo = co_await preguntas->corriendoOPausa(m);
    if (corriendo || !duenio) co_return true;
    // The question was another wait, so the record is taken once more before planning the pause.
    // If the machine is no longer listed or the change cannot be saved, no pause is applied and
    // the set-up stands.
    if ((m = vigente(listaMaquinas, m)) && cambioGuardable()) preguntas->aplicar(planPausaSinOperador(m, FechaHora::ahora()));
    co_return true;
}

// Entry for a stock out made from a screen: packs the inputs into one record and asks with dialogs
// over contexto, which also serves as the owner whose destruction ends the flow. It does not ask
// whether the machine stays running; trasSalidaAMaquina() does that.
QCoro::Task<bool> configurarMaquinaDesdeSalida(QWidget* contexto, std::shared_ptr<Maquina> maquina,
                                               std::shared_ptr<Usuario> usuario,
                                               std::shared_ptr<MaterialAlmacen> material,
                                               std::shared_ptr<Molde> molde, QString moldeTexto,
                                               bool transferenciaConfirmada, QString orden, double requeridoLb) {
    // The values follow the member order of SalidaAMaquina. The mould text and the order are
    // trimmed, and a null user gives an empty name.
    SalidaAMaquina s{std::move(maquina), std::move(material), std::move(molde), moldeTexto.trimmed(),
                     transferenciaConfirmada, orden.trimmed(), requeridoLb, usuario ? usuario->nombre : QString()};
    co_return co_await configurarConPreguntas(QPointer<QObject>(contexto), std::move(s), preguntasConDialogos(contexto));
}

QCoro::Task<bool> preguntarCorriendoOPausa(QWidget* contexto, std::shared_ptr<Maquina> maquina) {
    const TextosDialogo t = preguntaCorriendoOPausa(*maquina);
    auto* d = new ui::Dialogo<bool>(contexto);
    d->setObjectName(QStringLiteral("dialogoCorriendoOPausa"));
    d->setTitulo(t.titulo);
    auto* l = new QLabel(t.texto, d);
    l->setObjectName(QStringLiteral("textoCorriendoOPausa"));
    // Shown as plain text, so characters such as < in the message appear as they are instead of
    // being read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    d->cuerpo()->addWidget(l);
    // The two buttons answer false for paused and true for running, through a guarded pointer in
    // case the dialog has gone.
    QPointer<ui::Dialogo<bool>> p(d);
    d->agregarBoton(t.cancelar, QStringLiteral("botonPausada"), QStringLiteral("texto"), [p] { if (p) p->responder(false); });
    d->agregarBoton(t.confirmar, QStringLiteral("botonCorriendo"), QStringLiteral("coral"), [p] { if (p) p->responder(true); }, true);
    // Dismissed, the machine stays running.
    co_return (co_await d->respuesta()).value_or(true);
}
