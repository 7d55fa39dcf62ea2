// Marking the idle machine in use by hand: the form "Mark <machine> in use", free in its order,
// mould and material, and then the set-up flow of a stock out with its checks and writes.
// production/reglas/marcar_en_uso.h decides.
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/textos.h"
#include "inventory/inventario.h"
#include "production/maquinas/dialogos_arranque.h"
#include "production/maquinas/pantalla_detalle_maquina.h"
#include "production/produccion.h"
#include "production/reglas/marcar_en_uso.h"
#include "ui/campos.h"
#include "ui/dialogo.h"
#include "ui/iconos.h"
#include "ui/navegador.h"
#include "ui/tema.h"

namespace {

// Still shown: on its navigator's stack (a closed screen leaves it at once, before it is deleted).
bool abierta(const QWidget* pantalla) {
    // A null pointer counts as closed, so callers can pass a QPointer that has already been
    // cleared. A screen outside any navigator, or one its navigator has no route for, counts as
    // closed too.
    if (!pantalla) return false;
    Navegador* nav = Navegador::de(pantalla);
    return nav && nav->rutaDe(pantalla);
}

// Collects order, mould, material and sheet fields in any sequence, and answers with a
// FormularioMarcar only when revisarFormulario finds nothing wrong. The pickers write back through
// poner and ponerMaterial, so what the fields show and what formulario() reads stay together.
class DialogoMarcar : public ui::Dialogo<FormularioMarcar> {
public:
    DialogoMarcar(QWidget* padre, const QString& maquina) : ui::Dialogo<FormularioMarcar>(padre) {
        setObjectName(QStringLiteral("dialogoMarcarEnUso"));
        setMinimumWidth(480);
        setTitulo(QStringLiteral("Mark ") + maquina + QStringLiteral(" in use"));
        QVBoxLayout* v = ui::formularioLargo(this, cuerpo(), QStringLiteral("formularioMarcarEnUso"));
        QWidget* contenido = v->parentWidget();

        // campoOrdenConBusqueda fills this pointer with the search button it creates; the click is
        // connected further down, once self exists.
        QToolButton* buscar = nullptr;
        orden_ = campoOrdenConBusqueda(contenido, v, QStringLiteral("campoOrdenMarcar"), {}, &buscar);
        orden_->setPlaceholderText(::tr(QStringLiteral("Type it or search the existing orders"),
                                        QStringLiteral("Escríbelo o busca en las órdenes existentes")));

        molde_ = ui::lista(contenido, v, ::tr(QStringLiteral("Mold (optional)"), QStringLiteral("Molde (opcional)")),
                           QStringLiteral("campoMoldeMarcar"));
        QStringList opciones{::tr(QStringLiteral("No mold"), QStringLiteral("Sin molde"))};
        // moldes_ runs parallel to the combo's rows, so row 0, "No mold", needs its own null
        // entry. With two moulds the list is null, first, second, and row 2 gives the second one.
        // Adding to one list without the other would shift every choice.
        moldes_ << nullptr;
        for (const auto& k : listaMoldes) {
            opciones << textoOpcionMolde(*k);
            moldes_ << k;
        }
        // The combo is the model's parent, so the model is freed together with it.
        molde_->setModel(new QStringListModel(opciones, molde_));

        // The material is picked from the catalogue, never typed.
        material_ = ui::campo(contenido, v, ::tr(QStringLiteral("Material / product running"), QStringLiteral("Material / producto en curso")),
                              QStringLiteral("campoMaterialMarcar"));
        material_->setReadOnly(true);
        material_->setPlaceholderText(::tr(QStringLiteral("Tap to pick from the catalog"), QStringLiteral("Toca para elegir del catálogo")));
        ui::iconoDelCampo(material_, iconos::icono(iconos::Tipo::Lupa, tema::color(tema::blanco, 0.6)));
        // The field is read-only, so clicks and keys on it are caught in eventFilter, which opens
        // the catalogue instead.
        material_->installEventFilter(this);

        campos_ = camposHojaOrden(contenido, v, {});
        v->addStretch(1);

        // The button callbacks hold a QPointer instead of a bare this, so a callback that runs
        // after the dialog is gone does nothing.
        QPointer<DialogoMarcar> self(this);
        connect(buscar, &QToolButton::clicked, this, [self] { if (self) self->elegirOrden(); });
        agregarBoton(::tr(QStringLiteral("Cancel"), QStringLiteral("Cancelar")), QStringLiteral("botonCancelar"),
                     QStringLiteral("texto"), [self] { if (self) self->descartar(); });
        agregarBoton(::tr(QStringLiteral("Mark in use"), QStringLiteral("Marcar en uso")), QStringLiteral("botonMarcarEnUso"),
                     QStringLiteral("coral"), [self] { if (self) self->marcar(); }, true);
        ui::altoDeVentana(this);
        orden_->setFocus();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // The event type is tested before the cast: only a KeyPress is a QKeyEvent, and reading
        // key() from another event would be undefined behaviour.
        const bool pulsado = e->type() == QEvent::MouseButtonRelease ||
                             (e->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return ||
                                                                static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space));
        if (o == material_ && pulsado) {
            elegirMaterial();
            // Returning true consumes the event, so a Return on this field opens the catalogue and
            // does not travel on to the dialog. Everything else goes to the base filter.
            return true;
        }
        return ui::Dialogo<FormularioMarcar>::eventFilter(o, e);
    }

private:
    FormularioMarcar formulario() const {
        FormularioMarcar f;
        f.textos.orden = orden_->text();
        // campos_ pairs each line edit with a pointer to the member of textos it stands for.
        // Reading here and writing in poner use the same pairs, so a field added to campos_ is
        // covered in both directions.
        for (const auto& [campo, miembro] : campos_) f.textos.*miembro = campo->text();
        // QList::value gives a null mould for an index out of range, so a combo with no current
        // row (-1) reads the same as "No mold".
        f.molde = moldes_.value(molde_->currentIndex());
        f.material = material;
        return f;
    }
    // Writes over the whole form, so the caller must pass a complete one: whatever is blank in f
    // is blanked on screen.
    void poner(const FormularioMarcar& f) {
        orden_->setText(f.textos.orden);
        for (const auto& [campo, miembro] : campos_) campo->setText(f.textos.*miembro);
        // indexOf gives -1 for a mould that is not in the list, and the maximum turns that into
        // row 0, "No mold". A null mould finds the null entry at 0 by itself.
        molde_->setCurrentIndex(std::max<qsizetype>(0, moldes_.indexOf(f.molde)));
        ponerMaterial(f.material);
    }
    // The pointer and the visible text change together here. formulario() returns the pointer,
    // never the text, so setting only the text would leave the old material in the answer.
    void ponerMaterial(std::shared_ptr<MaterialAlmacen> m) {
        material = std::move(m);
        material_->setText(material ? textoMaterial(*material) : QString());
    }

    // The checks run on the texts alone. On an error the dialog stays open with everything typed;
    // otherwise the same snapshot that was checked is the one answered.
    void marcar() {
        const FormularioMarcar f = formulario();
        if (const auto error = revisarFormulario(f.textos)) {
            mostrarError(*error);
            return;
        }
        setFocus();
        responder(f);
    }

    QCoro::Task<> elegirOrden() {
        // The dialog can be destroyed while the picker is open, so self is taken before the wait
        // and tested before any member is touched.
        QPointer<DialogoMarcar> self(this);
        const auto o = co_await elegirOrdenExistente(this);
        if (!self || !o) co_return;
        // formulario() is read after the picker has answered, so the chosen order is merged into
        // what the form holds at that moment, and the merged result replaces it all.
        poner(formularioMarcarConOrden(formulario(), *o));
    }
    QCoro::Task<> elegirMaterial() {
        QPointer<DialogoMarcar> self(this);
        auto m = co_await elegirMaterialCatalogo(this, material);
        // A picker closed without a choice leaves the earlier material in place.
        if (self && m) ponerMaterial(std::move(m));
    }

    QLineEdit* orden_;
    QComboBox* molde_;
    QList<std::shared_ptr<Molde>> moldes_;
    QLineEdit* material_;
    std::shared_ptr<MaterialAlmacen> material;
    CamposHojaOrden campos_;
};

// The set-up's questions, but the form is this one.
class PreguntasMarcar : public PreguntasConfiguracion {
public:
    // The dialogs built on the same context serve the questions that this class hands on
    // unchanged.
    explicit PreguntasMarcar(QWidget* contexto) : contexto_(contexto), dialogos_(preguntasConDialogos(contexto)) {}
    // Cancelling the form, or having no context left to open it over, gives nullopt: the flow gets
    // no values. An accepted form is turned by valoresMarcar into the values the set-up flow
    // expects.
    QCoro::Task<std::optional<ValoresConfiguracion>> formulario(SalidaAMaquina s) override {
        if (!contexto_) co_return std::nullopt;
        auto* d = new DialogoMarcar(contexto_, s.maquina->nombre);
        const auto f = co_await d->respuesta();
        if (!f) co_return std::nullopt;
        co_return valoresMarcar(*f);
    }
    QCoro::Task<> ordenCerrada(PasoConfiguracion p) override { co_await dialogos_->ordenCerrada(std::move(p)); }
    QCoro::Task<std::optional<QString>> autorizacion(PasoConfiguracion p) override {
        co_return co_await dialogos_->autorizacion(std::move(p));
    }
    QCoro::Task<bool> transferencia(PasoConfiguracion p, QString destino) override {
        co_return co_await dialogos_->transferencia(std::move(p), std::move(destino));
    }
    QCoro::Task<std::optional<QString>> vigilante(PasoConfiguracion p) override {
        co_return co_await dialogos_->vigilante(std::move(p));
    }
    // Answers true at once without showing a dialog, so this way of marking never puts that
    // question to the user.
    QCoro::Task<bool> corriendoOPausa(std::shared_ptr<Maquina>) override { co_return true; }

private:
    QPointer<QWidget> contexto_;
    std::shared_ptr<PreguntasConfiguracion> dialogos_;
};

// The screen closed while a question was open ends the flow: its owner goes with the answer.
class HastaQueSeCierre : public PreguntasConfiguracion {
public:
    // duenio arrives as a raw pointer but is held in a QPointer: it is a child of the screen, and
    // if the screen is destroyed first the pointer reads null and nothing is deleted twice.
    HastaQueSeCierre(std::shared_ptr<PreguntasConfiguracion> base, QWidget* pantalla, QObject* duenio)
        : base_(std::move(base)), pantalla_(pantalla), duenio_(duenio) {}
    QCoro::Task<std::optional<ValoresConfiguracion>> formulario(SalidaAMaquina s) override {
        auto r = co_await base_->formulario(std::move(s));
        // The check comes after the answer and before it is returned, so the flow sees its owner
        // gone by the time it looks at the answer. The other questions that wait on a dialog keep
        // the same order.
        revisar();
        co_return r;
    }
    QCoro::Task<> ordenCerrada(PasoConfiguracion p) override {
        co_await base_->ordenCerrada(std::move(p));
        revisar();
    }
    QCoro::Task<std::optional<QString>> autorizacion(PasoConfiguracion p) override {
        auto r = co_await base_->autorizacion(std::move(p));
        revisar();
        co_return r;
    }
    QCoro::Task<bool> transferencia(PasoConfiguracion p, QString destino) override {
        const bool r = co_await base_->transferencia(std::move(p), std::move(destino));
        revisar();
        co_return r;
    }
    QCoro::Task<std::optional<QString>> vigilante(PasoConfiguracion p) override {
        auto r = co_await base_->vigilante(std::move(p));
        revisar();
        co_return r;
    }
    QCoro::Task<bool> corriendoOPausa(std::shared_ptr<Maquina> m) override { co_return co_await base_->corriendoOPausa(m); }
    // The writes go straight to the wrapped object: whether the flow may still write is settled
    // earlier, through its owner.
    void aplicar(const Plan& plan) override { base_->aplicar(plan); }

private:
    void revisar() {
        // Deleting the owner is the stop signal: every QPointer to it, the flow's included, turns
        // null. A closed screen may still exist for a while, so waiting for its destruction would
        // let the flow carry on.
        if (duenio_ && !abierta(pantalla_)) delete duenio_.data();
    }
    std::shared_ptr<PreguntasConfiguracion> base_;
    QPointer<QWidget> pantalla_;
    QPointer<QObject> duenio_;
};

}  // namespace

// Held in a replaceable std::function, so a different set of questions can be supplied without
// changing _marcarEnUso, which calls it afresh for each run.
std::function<std::shared_ptr<PreguntasConfiguracion>(QWidget*)> PantallaDetalleMaquina::preguntasMarcar =
    [](QWidget* contexto) -> std::shared_ptr<PreguntasConfiguracion> { return std::make_shared<PreguntasMarcar>(contexto); };

QCoro::Task<> PantallaDetalleMaquina::_marcarEnUso() {
    QPointer<PantallaDetalleMaquina> self(this);
    const auto m = _maquina.tomar();
    if (!m || m->enUso) co_return;
    // The flow belongs to the screen while it is shown: closed meanwhile, it stops at its next
    // answer, writing nothing.
    QPointer<QObject> duenio(new QObject(this));
    // The same owner goes to the flow and to the wrapper: the wrapper deletes it, the flow
    // notices. Giving them different objects would break the stop on closing.
    co_await configurarConPreguntas(duenio, marcaAMano(m, _usuario->nombre),
                                    std::make_shared<HastaQueSeCierre>(preguntasMarcar(this), this, duenio.data()));
    // After a normal end the owner is still alive and would otherwise stay as a child of the
    // screen, one more for each use. If revisar or the screen has already deleted it, the pointer
    // is null and delete does nothing.
    delete duenio.data();
    // self covers a screen already destroyed, abierta one that is closed but not yet deleted;
    // neither is rebuilt.
    if (self && abierta(self)) reconstruir();
}
