// "New Mold" and "Edit Mold": every field of the mould, its code automatic when left empty. The
// check and what the input changes are production/reglas/moldes.h's.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "core/textos.h"
#include "production/produccion.h"
#include "production/reglas/moldes.h"
#include "ui/avisos.h"
#include "ui/campos.h"
#include "ui/dialogo_campos.h"

namespace {

// The form behind both titles. The base class keeps the field values and gives the answer; this
// class lays out the inputs, adds the state, which is a list and not a text field, and supplies
// the check.
class DialogoMolde : public ui::DialogoCampos<CamposMolde> {
public:
    // A null molde means a new mould: the fields then start from camposMoldeNuevo() instead of the
    // mould's own data.
    DialogoMolde(QWidget* padre, const std::shared_ptr<Molde>& molde, const Usuario& usuario)
        : ui::DialogoCampos<CamposMolde>(padre, molde ? camposDe(*molde) : camposMoldeNuevo()) {
        setObjectName(QStringLiteral("dialogoMolde"));
        setMinimumWidth(460);
        setTitulo(molde ? QStringLiteral("Edit Mold") : QStringLiteral("New Mold"));
        // The code the mould had on opening, handed to the check along with the one typed. It
        // stays without a value for a new mould, which tells the two cases apart.
        if (molde) anterior_ = molde->codigo;

        QVBoxLayout* v = ui::formularioLargo(this, cuerpo(), QStringLiteral("formularioMolde"), 4);
        QWidget* contenido = v->parentWidget();
        // Shortens the calls below: each gives the layout, both labels, the object name and the
        // member of CamposMolde the input is tied to. It has the same name as the base method,
        // hence the explicit this-> inside. Labels are read as UTF-8 because of their accents;
        // object names are plain Latin text.
        auto campo = [&](QBoxLayout* en, const char* en_, const char* es, const char* nombre, QString CamposMolde::*miembro,
                         bool numero = false) {
            this->campo(contenido, en, ::tr(QString::fromUtf8(en_), QString::fromUtf8(es)), QString::fromLatin1(nombre), miembro,
                        numero);
        };
        campo(v, "Code (empty = automatic)", "Código (vacío = automático)", "campoCodigoMolde", &CamposMolde::codigo);
        campo(v, "Part / Mold name *", "Nombre de parte / molde *", "campoNombreMolde", &CamposMolde::nombre);
        campo(v, "Mold number (engraved on the mold)", "Número de molde (grabado en el molde)", "campoNumeroMolde",
              &CamposMolde::numeroMolde);
        campo(v, "Client / Company", "Cliente / Compañía", "campoClienteMolde", &CamposMolde::cliente);
        campo(v, "Machine", "Máquina", "campoMaquinaMolde", &CamposMolde::maquina);
        // The last argument marks the field as a number; the others are left as text.
        campo(v, "Cavities", "Cavidades", "campoCavidadesMolde", &CamposMolde::cavidades, true);
        // Rack and position share one line in two columns of equal stretch. Their inputs get
        // contenido as parent, as these layouts belong to no widget until they are added to v.
        auto* fila = new QHBoxLayout;
        auto* rack = new QVBoxLayout;
        auto* posicion = new QVBoxLayout;
        campo(rack, "Rack", "Rack", "campoRack", &CamposMolde::rack);
        campo(posicion, "Position", "Posición", "campoPosicion", &CamposMolde::posicion);
        fila->addLayout(rack, 1);
        fila->addLayout(posicion, 1);
        v->addLayout(fila);

        estado_ = ui::lista(contenido, v, ::tr(QStringLiteral("Status"), QStringLiteral("Estado")),
                            QStringLiteral("campoEstadoMolde"));
        // Each entry shows the label and carries the stored state as its data, so what is saved
        // doesn't depend on the wording shown.
        for (const QString& e : EstadoMolde::todos()) estado_->addItem(EstadoMolde::etiqueta(e), e);
        // A stored state that is none of the three (another client's) is kept until one is picked.
        if (estado_->findData(inicial().estado) < 0) estado_->addItem(inicial().estado, inicial().estado);
        estado_->setCurrentIndex(estado_->findData(inicial().estado));
        v->addSpacing(4);
        campo(v, "Notes", "Notas", "campoNotasMolde", &CamposMolde::notas);
        v->addSpacing(6);
        // An edited mould shows who created it; a new one shows the current user.
        v->addWidget(ui::lineaTenue(contenido,
                                    QStringLiteral("Added by: ") + (molde ? molde->creadoPor : usuario.nombre) +
                                        QStringLiteral(" (automatic, cannot be changed)"),
                                    QStringLiteral("agregadoPor")));
        v->addStretch(1);

        // The buttons reach the dialog through a guarded pointer, so a click handled after it is
        // gone does nothing.
        QPointer<DialogoMolde> self(this);
        agregarBoton(::tr(QStringLiteral("Cancel"), QStringLiteral("Cancelar")), QStringLiteral("botonCancelar"),
                     QStringLiteral("texto"), [self] { if (self) self->descartar(); });
        agregarBoton(::tr(QStringLiteral("Save"), QStringLiteral("Guardar")), QStringLiteral("botonGuardar"), {},
                     [self] { if (self) self->guardar(); }, true);
        ui::altoDeVentana(this);
        primerCampo()->setFocus();
    }

private:
    // The state isn't tied to a member as the text fields are, so it is copied here from the
    // chosen entry's data.
    void completar(CamposMolde& c) const override { c.estado = estado_->currentData().toString(); }
    std::optional<QString> revisar(const CamposMolde& c) const override { return revisarMolde(c, anterior_, listaMoldes); }

    std::optional<QString> anterior_;
    QComboBox* estado_ = nullptr;
};

}  // namespace

QCoro::Task<> dialogoMolde(QWidget* contexto, std::shared_ptr<Molde> molde, std::shared_ptr<Usuario> usuario) {
    auto* d = new DialogoMolde(contexto, molde, *usuario);
    // Copied before the wait: the dialog may no longer exist once it has answered, and d isn't
    // used after that point.
    const CamposMolde inicial = d->inicial();
    const std::optional<CamposMolde> campos = co_await d->respuesta();
    if (!campos) co_return;
    // An edit goes on the mould as it is listed now; one deleted meanwhile is not written back.
    std::shared_ptr<Molde> actual;
    // For a new mould the first test fails, the lookup is skipped and actual stays null, which is
    // how planMolde is told that nothing exists yet. For an edit, the same condition fills actual.
    if (molde && !(actual = vigente(listaMoldes, molde))) {
        Avisos::mostrar(::tr(QStringLiteral("That mold is no longer in the register"), QStringLiteral("Ese molde ya no está en el registro")));
        co_return;
    }
    // Asked after the dialog and right before writing, as the answer could change while the form
    // is open.
    if (!cambioGuardable()) co_return;
    aplicarPlan(planMolde(*campos, inicial, actual, usuario->nombre, listaMoldes).plan);
}
