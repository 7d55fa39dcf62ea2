// The dialogs of "Edit shift": the form that stays open while its save is confirmed, the notice
// of a record that has no document yet, and "✅ Data saved".
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/textos.h"
#include "production/turnos/edicion_turno.h"
#include "ui/campos.h"
#include "ui/dialogo.h"
#include "ui/tema.h"

namespace {

// The edit form as a window that outlives single saves. The flow asks for the next press through
// siguiente(), locks the window with ponerGuardando() while the update runs, and then either asks
// again or ends it with cerrarGuardado(). Two flags carry the state: guardando_ blocks dismissal
// and a second save, and acabado_ marks the end, after which no texts are handed out.
class DialogoEdicionTurno : public DialogoBase {
public:
    DialogoEdicionTurno(QWidget* padre, const PasoEdicionTurno& paso, const FormularioEdicionTurno& f, bool turnoYFecha)
        : DialogoBase(padre) {
        setObjectName(QStringLiteral("dialogoEdicionTurno"));
        setMinimumWidth(460);
        setTitulo(paso.textos.titulo);
        cuerpo()->addWidget(ui::textoLlano(this, paso.textos.texto, QStringLiteral("ordenEdicionTurno")));

        QVBoxLayout* v = ui::formularioLargo(this, cuerpo(), QStringLiteral("formularioEdicionTurno"), 4);
        QWidget* contenido = v->parentWidget();

        turno_ = ui::lista(contenido, v, ::tr(QStringLiteral("Shift reporting"), QStringLiteral("Reporte de turno")),
                           QStringLiteral("campoTurnoEdicion"));
        turno_->addItem(::tr(QStringLiteral("1st shift"), QStringLiteral("1er turno")), QString(Turno::primero));
        turno_->addItem(::tr(QStringLiteral("2nd shift"), QStringLiteral("2º turno")), QString(Turno::segundo));
        turno_->addItem(::tr(QStringLiteral("3rd shift"), QStringLiteral("3er turno")), QString(Turno::tercero));
        // findData gives -1 for a shift that is not in the list; the max turns that into the first
        // entry, so the box always has a selection and currentData() is never empty.
        turno_->setCurrentIndex(std::max(0, turno_->findData(f.turno)));
        turno_->setEnabled(turnoYFecha);
        v->addSpacing(4);

        // Builds one line edit, filled from the record, and pairs it with the member it edits.
        // formulario() walks those pairs to read the texts back, so a field added through this
        // helper is read and redrawn with no further code.
        auto campo = [&](const QString& etiqueta, const char* nombre, QString FormularioEdicionTurno::*miembro, bool numero) {
            QLineEdit* c = ui::campo(contenido, v, etiqueta, QString::fromLatin1(nombre), numero, f.*miembro);
            campos_.push_back({c, miembro});
            return c;
        };
        QLineEdit* fecha =
            campo(QStringLiteral("Shift date (YYYY-MM-DD)"), "campoFechaEdicion", &FormularioEdicionTurno::fecha, false);
        fecha->setEnabled(turnoYFecha);
        if (!turnoYFecha)
            v->addWidget(ui::lineaTenue(contenido,
                                        ::tr(QStringLiteral("The shift and the date are automatic and cannot be changed; only "
                                                            "an administrator can correct them."),
                                             QStringLiteral("El turno y la fecha son automáticos y no se pueden cambiar; solo "
                                                            "un administrador puede corregirlos.")),
                                        QStringLiteral("notaTurnoYFecha")));
        QLineEdit* primero =
            campo(QStringLiteral("Start time (HH:MM)"), "campoInicioEdicion", &FormularioEdicionTurno::inicio, false);
        campo(QStringLiteral("Stop time (HH:MM)"), "campoFinEdicion", &FormularioEdicionTurno::fin, false);
        campo(QStringLiteral("Operator name"), "campoOperadorEdicion", &FormularioEdicionTurno::operador, false);
        campo(QStringLiteral("Shots this shift"), "campoShotsEdicion", &FormularioEdicionTurno::shots, true);
        campo(QStringLiteral("Accepted pieces"), "campoPiezasEdicion", &FormularioEdicionTurno::piezas, true);
        campo(QStringLiteral("Rejected pieces (scrap)"), "campoScrapEdicion", &FormularioEdicionTurno::scrap, true);
        campo(QStringLiteral("Reason for scrap (cause)"), "campoRazonEdicion", &FormularioEdicionTurno::razon, false);
        campo(QStringLiteral("Shot weight (grams)"), "campoDisparoEdicion", &FormularioEdicionTurno::disparo, true);
        campo(QStringLiteral("Cavities"), "campoCavidadesEdicion", &FormularioEdicionTurno::cavidades, true);
        v->addStretch(1);

        // The figures of what is typed, under the form.
        vivo_ = ui::textoLlano(this, {}, QStringLiteral("lineaEnVivoEdicion"));
        vivo_->setStyleSheet(tema::hoja(QStringLiteral("font-weight: bold;")));
        aviso_ = ui::textoLlano(this, {}, QStringLiteral("avisoNoCuadraEdicion"));
        aviso_->setStyleSheet(tema::hoja(QStringLiteral("color: @coral;")));
        cuerpo()->addWidget(vivo_);
        cuerpo()->addWidget(aviso_);
        // Connected only once both labels exist, because redibujar() writes to them. The call that
        // follows fills them for the starting texts, which emitted nothing to this slot.
        for (const auto& [c, miembro] : campos_) connect(c, &QLineEdit::textChanged, this, [this] { redibujar(); });
        redibujar();

        // The button callbacks hold a guarded pointer, so a press delivered after the dialog is
        // destroyed does nothing.
        QPointer<DialogoEdicionTurno> self(this);
        cancelar_ = agregarBoton(paso.textos.cancelar, QStringLiteral("botonCancelar"), QStringLiteral("texto"),
                                 [self] { if (self) self->descartar(); });
        guardar_ = agregarBoton(paso.textos.confirmar, QStringLiteral("botonGuardarTurno"), {},
                                [self] { if (self) self->pulsarGuardar(); }, true);
        // Kept because ponerGuardando() replaces the button's text while saving and has to put
        // this one back afterwards.
        textoGuardar_ = paso.textos.confirmar;
        ui::altoDeVentana(this);
        primero->setFocus();
    }

    // The texts at the next press of "Save shift"; none once the dialog has ended.
    ui::Futuro<FormularioEdicionTurno> siguiente() {
        // The first request is what brings the window up; later ones, after a failed check or an
        // unconfirmed save, find it already open.
        abrirSiHaceFalta();
        if (!pendiente_) pendiente_ = std::make_unique<ui::Promesa<FormularioEdicionTurno>>();
        auto f = pendiente_->futuro();
        // The future is taken before the promise is discarded, so a caller that asks after the end
        // gets an empty answer instead of waiting for a press that cannot come.
        if (acabado_) pendiente_->descartar();
        return f;
    }
    void ponerGuardando(bool si) {
        // The flag guards reject(), closeEvent() and pulsarGuardar(), while the calls below cover
        // the buttons and a tap outside. Each ponerGuardando(true) needs a matching false before
        // the user can dismiss the form or save again.
        guardando_ = si;
        guardar_->setText(si ? ::tr(QStringLiteral("Saving..."), QStringLiteral("Guardando...")) : textoGuardar_);
        guardar_->setEnabled(!si);
        cancelar_->setEnabled(!si);
        setCierraAlTocarFuera(!si);
    }
    bool abierto() const { return !acabado_; }
    void cerrarGuardado() {
        // When terminar() refuses, nothing changes, and abierto() goes on giving its earlier
        // answer.
        if (!terminar()) return;
        acabado_ = true;
        cerrar();
    }

protected:
    // While saving, neither Escape nor the window's close dismisses it.
    void reject() override {
        if (!guardando_) DialogoBase::reject();
    }
    void closeEvent(QCloseEvent* e) override {
        if (guardando_) {
            e->ignore();
            return;
        }
        DialogoBase::closeEvent(e);
    }
    void alDescartar() override {
        // Set before the promise is discarded, so that a flow resumed by the discard already sees
        // abierto() as false.
        acabado_ = true;
        // No promise is pending between a press and the next siguiente(), hence the test.
        if (pendiente_) pendiente_->descartar();
    }

private:
    void redibujar() {
        const FormularioEdicionTurno f = formulario();
        vivo_->setText(lineaEdicionEnVivo(f));
        const QString aviso = avisoEdicionNoCuadra(f);
        aviso_->setText(aviso);
        // Hidden when empty, so the warning takes no room in the layout while the figures agree.
        aviso_->setVisible(!aviso.isEmpty());
    }
    FormularioEdicionTurno formulario() const {
        FormularioEdicionTurno f;
        // Reads the stored shift value attached to the entry, not its label, which changes with
        // the language.
        f.turno = turno_->currentData().toString();
        for (const auto& [c, miembro] : campos_) f.*miembro = c->text();
        return f;
    }
    void pulsarGuardar() {
        // Without a pending promise nobody is waiting for the texts, so a quick second press is
        // dropped instead of starting another save.
        if (guardando_ || !pendiente_) return;
        // Moved out of the member before it is fulfilled: if the flow resumes inside cumplir() and
        // calls siguiente() again, the new promise gets an empty slot and the one being fulfilled
        // stays alive in p.
        auto p = std::move(pendiente_);
        p->cumplir(formulario());
    }

    QComboBox* turno_;
    std::vector<std::pair<QLineEdit*, QString FormularioEdicionTurno::*>> campos_;
    QLabel* vivo_;
    QLabel* aviso_;
    QPushButton* cancelar_;
    QPushButton* guardar_;
    QString textoGuardar_;
    std::unique_ptr<ui::Promesa<FormularioEdicionTurno>> pendiente_;
    bool guardando_ = false;
    bool acabado_ = false;
};

// Gives the flow its form without owning the dialog. The guarded pointer turns null if the window
// is destroyed first; every call then does nothing or reports a closed form.
class FormularioConDialogo : public FormularioEdicion {
public:
    explicit FormularioConDialogo(DialogoEdicionTurno* d) : d_(d) {}
    // Dropping the last reference closes the dialog, so a flow that returns early does not leave
    // the form on screen.
    ~FormularioConDialogo() override { cerrar(); }

    QCoro::Task<std::optional<FormularioEdicionTurno>> guardar() override {
        // The flow takes an empty answer as a cancellation, so a destroyed dialog ends the edit in
        // the same way as the cancel button.
        if (!d_) co_return std::nullopt;
        co_return co_await d_->siguiente();
    }
    void mostrarError(const QString& t) override {
        if (d_) d_->mostrarError(t);
    }
    void guardando(bool si) override {
        if (d_) d_->ponerGuardando(si);
    }
    bool abierto() const override { return d_ && d_->abierto(); }
    void cerrar() override {
        if (d_) d_->cerrarGuardado();
    }

private:
    QPointer<DialogoEdicionTurno> d_;
};

// Answers the flow's questions with real windows. Applying the plan and updating the record are
// inherited from the base class, so only what the user sees is defined here.
class PreguntasConDialogos : public PreguntasEdicionTurno {
public:
    explicit PreguntasConDialogos(QWidget* contexto) : contexto_(contexto) {}

    QCoro::Task<> aviso(TextosDialogo t) override {
        // A named local, not a temporary, across co_await (gcc 12 destroys such temporaries twice).
        QString nombre = QStringLiteral("dialogoTurnoSinDocumento");
        co_await informar(contexto_, t.titulo, t.texto, t.confirmar, std::move(nombre));
    }
    std::shared_ptr<FormularioEdicion> formulario(PasoEdicionTurno paso, FormularioEdicionTurno inicial, bool turnoYFecha) override {
        // Building the dialog does not show it; it opens when the flow first awaits guardar(). The
        // wrapper only observes the new object and does not delete it.
        return std::make_shared<FormularioConDialogo>(new DialogoEdicionTurno(contexto_, paso, inicial, turnoYFecha));
    }
    QCoro::Task<> guardada(TextosDialogo t) override {
        // A named local, not a temporary, across co_await (gcc 12 destroys such temporaries twice).
        QString nombre = QStringLiteral("dialogoTurnoGuardado");
        co_await informar(contexto_, t.titulo, t.texto, t.confirmar, std::move(nombre));
    }

private:
    // Guarded because the flow can outlast the screen while it waits for the cloud.
    QPointer<QWidget> contexto_;
};

}  // namespace

std::shared_ptr<PreguntasEdicionTurno> preguntasEdicionConDialogos(QWidget* contexto) {
    return std::make_shared<PreguntasConDialogos>(contexto);
}
