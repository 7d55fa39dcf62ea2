// "New Machine" and "Edit Machine": the register's identity fields, and the work mode for
// administrators. The check and what the input changes are production/reglas/maquinas.h's.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "core/textos.h"
#include "production/produccion.h"
#include "production/reglas/maquinas.h"
#include "ui/avisos.h"
#include "ui/campos.h"
#include "ui/dialogo_campos.h"

namespace {

// The text fields are bound to members of CamposMaquina through the base class. The work mode is a
// drop-down and not one of those bindings, so completar adds it, and revisar supplies the check
// with what it needs besides the fields.
class DialogoMaquina : public ui::DialogoCampos<CamposMaquina> {
public:
    // A null maquina means a new machine: it selects the starting values, the title and the "Added
    // by" name.
    DialogoMaquina(QWidget* padre, const std::shared_ptr<Maquina>& maquina, const Usuario& usuario)
        : ui::DialogoCampos<CamposMaquina>(padre, maquina ? camposDe(*maquina) : camposMaquinaNueva()) {
        setObjectName(QStringLiteral("dialogoMaquina"));
        setMinimumWidth(460);
        setTitulo(maquina ? QStringLiteral("Edit Machine") : QStringLiteral("New Machine"));
        // Stays empty for a new machine. For an edit it keeps the name as it was when the dialog
        // opened, whatever is typed later, and revisar hands it to the check.
        if (maquina) anterior_ = maquina->nombre;

        QVBoxLayout* v = ui::formularioLargo(this, cuerpo(), QStringLiteral("formularioMaquina"), 4);
        QWidget* contenido = v->parentWidget();
        // Shortens the rows below and hides the base's method of the same name, hence this->campo
        // inside. The labels go through fromUtf8 because they carry accents ("Año"); the object
        // names are plain ASCII, so fromLatin1 is enough.
        auto campo = [&](QBoxLayout* en, const char* en_, const char* es, const char* nombre, QString CamposMaquina::*miembro,
                         bool numero = false) {
            this->campo(contenido, en, ::tr(QString::fromUtf8(en_), QString::fromUtf8(es)), QString::fromLatin1(nombre), miembro,
                        numero);
        };
        campo(v, "Number / Name * (ej. M-01)", "Número / Nombre * (ej. M-01)", "campoNombreMaquina", &CamposMaquina::nombre);
        campo(v, "Brand", "Marca", "campoMarca", &CamposMaquina::marca);
        campo(v, "Model", "Modelo", "campoModelo", &CamposMaquina::modelo);
        campo(v, "Capacity (tons)", "Capacidad (toneladas)", "campoCapacidad", &CamposMaquina::capacidad, true);
        auto* fila = new QHBoxLayout;
        auto* anio = new QVBoxLayout;
        auto* serie = new QVBoxLayout;
        campo(anio, "Year", "Año", "campoAnio", &CamposMaquina::anio, true);
        campo(serie, "Serial number", "Número de serie", "campoNumeroSerie", &CamposMaquina::numeroSerie);
        // Year and serial number share one row with stretch 1 to 2: of 300 spare pixels the year
        // gets about 100 and the serial number about 200.
        fila->addLayout(anio, 1);
        fila->addLayout(serie, 2);
        v->addLayout(fila);
        campo(v, "Notes", "Notas", "campoNotasMaquina", &CamposMaquina::notas);

        // When the mode is not offered modo_ stays null, and completar then leaves the mode of the
        // fields as it is.
        if (ofreceModoTrabajo(usuario)) {
            modo_ = ui::lista(contenido, v, ::tr(QStringLiteral("Work mode"), QStringLiteral("Modo de trabajo")),
                              QStringLiteral("campoModoTrabajo"));
            // Each item carries the stored value as its data and the translated text only for
            // show, so what is saved does not depend on the language.
            modo_->addItem(::tr(QStringLiteral("With operator"), QStringLiteral("Con operador")), QString(ModoTrabajo::operador));
            modo_->addItem(::tr(QStringLiteral("Automatic"), QStringLiteral("Automática")), QString(ModoTrabajo::automatica));
            // Anything other than automatica, an empty mode included, shows as the first item, and
            // saving then stores operador.
            modo_->setCurrentIndex(inicial().modoTrabajo == ModoTrabajo::automatica ? 1 : 0);
            // For a new machine the pointer passed is null.
            if (modoTrabajoBloqueado(maquina.get())) {
                // A disabled drop-down keeps its current item, so completar still reads the mode
                // shown and a locked machine is saved with that same mode.
                modo_->setEnabled(false);
                v->addWidget(ui::lineaTenue(contenido,
                                            ::tr(QStringLiteral("Locked: finish the job or release the machine before "
                                                                "changing the work mode"),
                                                 QStringLiteral("Bloqueado: termina el trabajo o libera la máquina antes de "
                                                                "cambiar el modo de trabajo")),
                                            QStringLiteral("modoBloqueado")));
            }
        }
        v->addSpacing(6);
        // Only a line of text, bound to no field: an edit shows the stored creator, a new machine
        // the user who is adding it.
        v->addWidget(ui::lineaTenue(contenido,
                                    QStringLiteral("Added by: ") + (maquina ? maquina->creadoPor : usuario.nombre) +
                                        QStringLiteral(" (automatic, cannot be changed)"),
                                    QStringLiteral("agregadoPor")));
        v->addStretch(1);

        QPointer<DialogoMaquina> self(this);
        agregarBoton(::tr(QStringLiteral("Cancel"), QStringLiteral("Cancelar")), QStringLiteral("botonCancelar"),
                     QStringLiteral("texto"), [self] { if (self) self->descartar(); });
        agregarBoton(::tr(QStringLiteral("Save"), QStringLiteral("Guardar")), QStringLiteral("botonGuardar"), {},
                     [self] { if (self) self->guardar(); }, true);
        ui::altoDeVentana(this);
        primerCampo()->setFocus();
    }

private:
    // Puts the chosen item's stored value into c, which already holds the other fields.
    void completar(CamposMaquina& c) const override {
        if (modo_) c.modoTrabajo = modo_->currentData().toString();
    }
    // listaMaquinas is read when the check runs, not when the dialog opens, so machines added or
    // renamed meanwhile are taken into account.
    std::optional<QString> revisar(const CamposMaquina& c) const override { return revisarMaquina(c, anterior_, listaMaquinas); }

    std::optional<QString> anterior_;
    QComboBox* modo_ = nullptr;
};

}  // namespace

QCoro::Task<> dialogoMaquina(QWidget* contexto, std::shared_ptr<Maquina> maquina, std::shared_ptr<Usuario> usuario) {
    auto* d = new DialogoMaquina(contexto, maquina, *usuario);
    // Copied before the wait, because the dialog may no longer exist once it has answered.
    // planMaquina receives these starting values beside the typed ones.
    const CamposMaquina inicial = d->inicial();
    const std::optional<CamposMaquina> campos = co_await d->respuesta();
    // Cancelled or dismissed: nothing has been written so far, and nothing will be.
    if (!campos) co_return;
    // An edit goes on the machine as it is listed now; one deleted meanwhile is not written back.
    std::shared_ptr<Maquina> actual;
    // For a new machine the first operand is false, so vigente is not called and actual stays
    // null, which is how planMaquina is told to add. For an edit the assignment inside the
    // condition keeps the listed machine for the plan.
    if (maquina && !(actual = vigente(listaMaquinas, maquina))) {
        Avisos::mostrar(::tr(QStringLiteral("That machine is no longer in the register"),
                             QStringLiteral("Esa máquina ya no está en el registro")));
        co_return;
    }
    // Asked after the wait and just before writing, since the answer may have changed while the
    // dialog was open.
    if (!cambioGuardable()) co_return;
    aplicarPlan(planMaquina(*campos, inicial, actual, *usuario).plan);
}
