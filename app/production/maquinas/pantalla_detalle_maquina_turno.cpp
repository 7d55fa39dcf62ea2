// A shift's production on the machine: the form with its fixed shift and day, its live line and
// checks, and the save that counts only once the cloud confirms it. production/reglas/turno.h
// decides; this file asks and saves.
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/nube.h"
#include "core/textos.h"
#include "production/maquinas/pantalla_detalle_maquina.h"
#include "production/reglas/turno.h"
#include "ui/campos.h"
#include "ui/dialogo.h"
#include "ui/iconos.h"
#include "ui/tema.h"

namespace {

// The form answers the confirmed record. While it saves it cannot be dismissed: a dismissal would
// drop the identifier kept for the retry, and the retry would store the record twice.
class DialogoTurno : public ui::Dialogo<std::shared_ptr<RegistroProduccion>> {
public:
    // Takes a function that finds the machine, not the machine itself, because the form can stay
    // open for long and the listed object may change. The opening data is moved into _a first, and
    // everything below reads it from there.
    DialogoTurno(QWidget* padre, std::shared_ptr<Usuario> u, AperturaTurno a,
                 std::function<std::shared_ptr<Maquina>()> maquinaAhora)
        : ui::Dialogo<std::shared_ptr<RegistroProduccion>>(padre), _a(std::move(a)), _u(std::move(u)),
          _maquinaAhora(std::move(maquinaAhora)) {
        setObjectName(QStringLiteral("dialogoTurno"));
        setMinimumWidth(440);
        setTitulo(_a.titulo);
        auto* orden = ui::lineaTenue(this, _a.lineaOrden, QStringLiteral("lineaOrdenTurno"));
        cuerpo()->addWidget(orden);
        QVBoxLayout* f = ui::formularioLargo(this, cuerpo(), QStringLiteral("formularioTurno"));
        const QIcon candado = iconos::candado(tema::color(tema::blanco, 0.6));
        // Fixed values are read-only fields with a padlock. They come from _a, computed when the
        // form was opened, so the shift and day shown do not move while the form stays open.
        auto fijo = [&](const QString& etiqueta, const QString& nombre, const QString& texto) {
            QLineEdit* c = ui::campo(this, f, etiqueta, nombre, false, texto);
            c->setReadOnly(true);
            ui::iconoDelCampo(c, candado);
        };
        fijo(::tr("Shift (automatic)", "Turno (automático)"), QStringLiteral("campoTurno"), etiquetaTurno(_a.turno.turno));
        fijo(::tr("Date (automatic)", "Fecha (automática)"), QStringLiteral("campoFechaTurno"),
             _a.turno.fecha.toString(QStringLiteral("yyyy-MM-dd")));
        const FormularioTurno& i = _a.inicial;
        _operador = ui::campo(this, f, ::tr("Operator name", "Nombre del operador"), QStringLiteral("campoOperador"), false, i.operador);
        _shots = ui::campo(this, f, ::tr("Shots this shift (8 h)", "Shots de este turno (8 h)"), QStringLiteral("campoShots"), true, i.shots);
        _disparo = ui::campo(this, f,
                             _a.pesoBloqueado ? ::tr("Shot weight (grams) - from the order", "Peso del disparo (gramos) - de la orden")
                                              : ::tr("Shot weight (grams)", "Peso del disparo (gramos)"),
                             QStringLiteral("campoDisparo"), true, i.disparo);
        // A weight that comes from the order is shown but cannot be edited. formulario() still
        // reads its text, because a disabled line edit keeps it. The cavities below work the same
        // way.
        _disparo->setEnabled(!_a.pesoBloqueado);
        _cavidades = ui::campo(this, f,
                               _a.cavidadesBloqueadas ? ::tr("Cavities - from the order", "Cavidades - de la orden")
                                                      : ::tr("Cavities", "Cavidades"),
                               QStringLiteral("campoCavidades"), true, i.cavidades);
        _cavidades->setEnabled(!_a.cavidadesBloqueadas);
        _scrap = ui::campo(this, f, ::tr("Rejected pieces (scrap)", "Piezas rechazadas (scrap)"), QStringLiteral("campoScrap"), true, i.scrap);
        _razon = ui::campo(this, f, ::tr("Reason for scrap (cause)", "Razón del scrap (causa)"), QStringLiteral("campoRazon"), false, i.razon);
        _horaFin = ui::campo(this, f, ::tr("Stop time (HH:MM, optional)", "Hora de fin (HH:MM, opcional)"),
                             QStringLiteral("campoHoraFin"), false, i.horaFin);
        _viva = new QLabel(this);
        _viva->setObjectName(QStringLiteral("lineaVivaTurno"));
        _viva->setWordWrap(true);
        f->addWidget(_viva);
        _aviso = new QLabel(this);
        _aviso->setObjectName(QStringLiteral("avisoScrapTurno"));
        _aviso->setProperty("rol", "error");
        _aviso->setWordWrap(true);
        f->addWidget(_aviso);
        // Each change in one of these six fields recalculates the live line and the scrap warning
        // from the whole form.
        for (QLineEdit* c : {_operador, _shots, _disparo, _cavidades, _scrap, _razon})
            QObject::connect(c, &QLineEdit::textChanged, this, [this] { redibujar(); });
        QPointer<DialogoTurno> self(this);
        _cancelar = agregarBoton(::tr("Cancel", "Cancelar"), QStringLiteral("botonCancelar"), {}, [self] {
            // The test on _guardando backs up the disabled button: the form must not be dismissed
            // while a save is under way.
            if (self && !self->_guardando) self->descartar();
        });
        _guardar = agregarBoton(::tr("Save shift", "Guardar turno"), QStringLiteral("botonGuardar"), {}, [self] {
            if (self) self->guardar();
        }, true);
        ui::altoDeVentana(this);
        // The initial texts were set before the signals were connected, so the first drawing has
        // to be asked for here.
        redibujar();
        // The shots are what every shift types; the operator is filled in already.
        _shots->setFocus();
    }

protected:
    // Escape reaches a QDialog through reject, so blocking it here closes that way out during a
    // save. The window's own close button is held by closeEvent, and a tap outside by
    // ponerGuardando.
    void reject() override {
        if (!_guardando) ui::Dialogo<std::shared_ptr<RegistroProduccion>>::reject();
    }
    void closeEvent(QCloseEvent* e) override {
        if (_guardando) e->ignore();
        else ui::Dialogo<std::shared_ptr<RegistroProduccion>>::closeEvent(e);
    }

private:
    FormularioTurno formulario() const {
        FormularioTurno f;
        f.operador = _operador->text();
        f.shots = _shots->text();
        f.disparo = _disparo->text();
        f.cavidades = _cavidades->text();
        f.scrap = _scrap->text();
        f.razon = _razon->text();
        f.horaFin = _horaFin->text();
        return f;
    }

    // The warning is optional: without one its label is emptied and hidden, so no old warning
    // remains after the figures are corrected.
    void redibujar() {
        const LineaViva l = lineaVivaTurno(_a, formulario());
        _viva->setText(l.texto);
        _aviso->setText(l.aviso.value_or(QString()));
        _aviso->setVisible(l.aviso.has_value());
    }

    // The one place that switches the saving state, so the flag, the tap outside, the button's
    // text and both buttons change together. Each true must be followed by false or by the
    // dialog's answer, or the form stays locked.
    void ponerGuardando(bool si) {
        _guardando = si;
        setCierraAlTocarFuera(!si);
        _guardar->setText(si ? ::tr("Saving...", "Guardando...") : ::tr("Save shift", "Guardar turno"));
        _guardar->setEnabled(!si);
        _cancelar->setEnabled(!si);
    }

    // Checks the form, builds the record and waits for the cloud to confirm it; only then does the
    // dialog answer. A failed save unlocks the form with its texts intact and keeps the record's
    // identifier for the next attempt.
    QCoro::Task<> guardar() {
        // Stops a second save from starting while the first one waits, which would send two
        // records.
        if (_guardando) co_return;
        const FormularioTurno f = formulario();
        if (const auto error = revisarTurno(_a, f)) {
            mostrarError(*error);
            co_return;
        }
        // The machine as listed now (a snapshot may have replaced it since the form opened).
        const auto m = _maquinaAhora();
        // Without a machine to record against, nothing is sent and the form keeps its texts. This
        // comes before ponerGuardando(true), so the form is not left locked.
        if (!m) co_return;
        QPointer<DialogoTurno> self(this);
        // Must come before the wait: from here until the result arrives the user can still click
        // and press keys.
        ponerGuardando(true);
        // The record is built from the form as it was checked, not from the fields at a later
        // moment. It is shared, so the identifier can be read from it once the save returns.
        auto r = std::make_shared<RegistroProduccion>(registroDeTurno(_a, f, *m, *_u, _docId, FechaHora::ahora()));
        const bool ok = co_await Nube::guardarProduccionVerificado(r);
        // The dialog may have been destroyed during the wait, and _docId below is one of its
        // members.
        if (!self) co_return;
        // Stored before looking at ok, because the failed case is the one that needs it. If the
        // first attempt ends with identifier A and no confirmation, the second passes A to
        // registroDeTurno and writes to the same record.
        _docId = r->docId;
        if (ok) {
            responder(r);
            co_return;
        }
        // Unlocked before the error is shown, so the user can correct the form or try again at
        // once.
        ponerGuardando(false);
        mostrarError(errorGuardadoTurno());
    }

    AperturaTurno _a;
    std::shared_ptr<Usuario> _u;
    // Called at the moment of saving; it may give null, and guardar tests for that.
    std::function<std::shared_ptr<Maquina>()> _maquinaAhora;
    QLineEdit *_operador, *_shots, *_disparo, *_cavidades, *_scrap, *_razon, *_horaFin;
    QLabel *_viva, *_aviso;
    QPushButton *_guardar = nullptr, *_cancelar = nullptr;
    bool _guardando = false;
    QString _docId;  // kept between attempts: a retry overwrites, never doubles
};

}  // namespace

// Opens the form only when avisoVigilanteTurno has nothing to object; otherwise the notice is
// shown and the duty ends. After a confirmed save it updates the local list, redraws the screen
// and shows the summary, in that order.
QCoro::Task<> PantallaDetalleMaquina::_registrarTurno() {
    QPointer<PantallaDetalleMaquina> self(this);
    const auto m = _maquina.tomar();
    if (!m) co_return;
    if (const auto aviso = avisoVigilanteTurno(*m, *_usuario)) {
        co_await informar(this, aviso->titulo, aviso->texto);
        co_return;
    }
    QPointer<DialogoTurno> d = new DialogoTurno(this, _usuario, abrirTurno(*m, *_usuario, FechaHora::ahora()),
                                                [self]() -> std::shared_ptr<Maquina> {
                                                    // Runs while the dialog is open, perhaps long after
                                                    // it was created, so it goes through self and takes
                                                    // the machine again instead of keeping m.
                                                    return self ? self->_maquina.tomar() : nullptr;
                                                });
    const auto r = co_await d->respuesta();
    // r is empty when the form was dismissed, and the pointer inside is tested before it is used
    // below. The record was already confirmed inside the dialog, so a closed screen skips only the
    // local update and the summary.
    if (!self || !r || !*r) co_return;
    // The live listener may have brought the record already: it takes that entry's place.
    reemplazarRegistroProduccion(*r, *r);
    // Comes after the replacement, so the redrawn screen is built with the new record in the list.
    reconstruir();
    const TextosDialogo t = resumenTurno(**r);
    co_await informar(this, t.titulo, t.texto);
}
