/*
 * Creates or edits a material through one form. dialogoMaterial opens the form, waits for its
 * answer, lets planMaterial turn that answer into a plan and hands the plan to aplicarPlan; the
 * form itself changes no material. The texts the form opened with travel along, and both the check
 * in guardar and the plan receive them beside the new ones. For an edit the record is looked up
 * again after the wait, since the catalogue can change while the form is open.
 */
#include "inventory/materiales/dialogo_material.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "clock/clock.h"
#include "core/textos.h"
#include "inventory/reglas/material.h"
#include "ui/avisos.h"
#include "ui/campos.h"
#include "ui/dialogo.h"

namespace {

// A form whose answer is the typed texts, not a material. It answers with fields only after
// revisarMaterial has found no error; cancelling gives an empty answer.
class DialogoMaterial : public ui::Dialogo<CamposMaterial> {
public:
    DialogoMaterial(QWidget* padre, const std::shared_ptr<MaterialAlmacen>& material, const Usuario& usuario)
        : ui::Dialogo<CamposMaterial>(padre) {
        setObjectName(QStringLiteral("dialogoMaterial"));
        setMinimumWidth(460);
        setTitulo(material ? QStringLiteral("Edit Material") : QStringLiteral("New Material"));
        // For a new material inicial_ keeps its defaults and codigoAnterior_ stays unset, which is
        // different from a previous code that was empty.
        if (material) {
            inicial_ = camposDe(*material);
            codigoAnterior_ = material->codigo;
        }

        QVBoxLayout* v = ui::formularioLargo(this, cuerpo(), QStringLiteral("formularioMaterial"), 4);
        QWidget* contenido = v->parentWidget();

        // The author is shown as a line of text and not as a field, so guardar never reads it
        // back. A new material names the acting user, an existing one its recorded author, and a
        // record without an author says so.
        QString agregado;
        if (!material)
            agregado = QStringLiteral("Added by: ") + usuario.nombre + QStringLiteral(" (automatic, cannot be changed)");
        else if (!material->creadoPor.isEmpty())
            agregado = QStringLiteral("Added by: ") + material->creadoPor + QStringLiteral(" (cannot be changed)");
        else
            agregado = QStringLiteral("Added by: not recorded");
        v->addWidget(ui::lineaTenue(contenido, agregado, QStringLiteral("agregadoPor")));
        v->addSpacing(6);

        // This table drives the whole form. The pointer to member in a row both fills the field
        // from inicial_ and, in guardar, takes the text back, so a new row is enough to show and
        // return another text of CamposMaterial. Rows appear in this order. The numeric ones also
        // travel as text; the last column only tells ui::campo which kind of field to make.
        const struct {
            const char* etiqueta;
            const char* nombre;
            QString CamposMaterial::*campo;
            bool numero;
        } campos[] = {
            {"Code (empty = automatic)", "campoCodigo", &CamposMaterial::codigo, false},
            {"Name *", "campoNombre", &CamposMaterial::nombre, false},
            {"Grade *", "campoGrado", &CamposMaterial::grado, false},
            {"Batch / Lot", "campoLote", &CamposMaterial::lote, false},
            {"Category", "campoCategoria", &CamposMaterial::categoria, false},
            {"Supplier", "campoProveedor", &CamposMaterial::proveedor, false},
            {"Presentation", "campoPresentacion", &CamposMaterial::presentacion, false},
            {"Color", "campoColor", &CamposMaterial::color, false},
            {"Location", "campoUbicacion", &CamposMaterial::ubicacion, false},
            {"Stock (lb)", "campoStock", &CamposMaterial::stock, true},
            {"Minimum stock (lb) - LOW STOCK alert", "campoMinimo", &CamposMaterial::minimo, true},
            {"Drying temperature (F)", "campoTemperatura", &CamposMaterial::temperatura, true},
            {"Internal notes", "campoNota", &CamposMaterial::nota, false},
        };
        for (const auto& c : campos)
            campos_.push_back({ui::campo(contenido, v, QString::fromLatin1(c.etiqueta), QString::fromLatin1(c.nombre),
                                         c.numero, inicial_.*(c.campo)),
                               c.campo});
        v->addStretch(1);

        // The buttons hold a guarded pointer, so a click that arrives after the dialog is gone
        // does nothing.
        QPointer<DialogoMaterial> self(this);
        agregarBoton(::tr("Cancel", "Cancelar"), QStringLiteral("botonCancelar"), QStringLiteral("texto"),
                     [self] { if (self) self->descartar(); });
        agregarBoton(::tr("Save", "Guardar"), QStringLiteral("botonGuardar"), {}, [self] { if (self) self->guardar(); },
                     true);
        ui::altoDeVentana(this);
        // Puts the cursor in the first row of the table, the code; the table is never empty, so
        // front() is valid.
        campos_.front().first->setFocus();
    }

    const CamposMaterial& inicial() const { return inicial_; }

private:
    void guardar() {
        CamposMaterial c;
        for (const auto& [campo, miembro] : campos_) c.*miembro = campo->text();
        // On an error the dialog stays open with the typed texts untouched, and the user can
        // correct them and save again.
        if (const auto error = revisarMaterial(c, inicial_, codigoAnterior_, materiales)) {
            mostrarError(*error);
            return;
        }
        setFocus();
        responder(c);
    }

    CamposMaterial inicial_;
    std::optional<QString> codigoAnterior_;
    // The fields belong to the form's widgets; these pointers only pair each one with the member
    // it fills.
    std::vector<std::pair<QLineEdit*, QString CamposMaterial::*>> campos_;
};

QString textoTemperaturaPendiente(const MaterialAlmacen& m) {
    return QStringLiteral("The material \"") + m.nombreCompleto() +
           QStringLiteral("\" was saved without a drying temperature, so it is pending investigation. Add a photo in "
                          "its record and use the \"Investigar temperatura de secado\" button there; the temperature "
                          "is only saved when it comes from the official datasheet of the manufacturer.");
}

}  // namespace

// The shared pointers are taken by value, so the coroutine keeps material and user alive through
// its waits. The context widget is not kept alive that way, hence the guarded pointer.
QCoro::Task<> dialogoMaterial(QWidget* contexto, std::shared_ptr<MaterialAlmacen> material,
                              std::shared_ptr<Usuario> usuario) {
    QPointer<QWidget> duenio(contexto);
    auto* d = new DialogoMaterial(contexto, material, *usuario);
    // A copy, taken before the wait, so the plan does not depend on the dialog still existing once
    // it has answered.
    const CamposMaterial inicial = d->inicial();
    const std::optional<CamposMaterial> campos = co_await d->respuesta();
    if (!campos) co_return;
    // An edit goes on the material as it is listed now; one that has left the catalogue is not
    // written back.
    std::shared_ptr<MaterialAlmacen> actual;
    // Stays null for a new material. An edit whose record has gone returns below, so planMaterial
    // receives null here only when it has to create one.
    if (material) {
        actual = vigente(materiales, material);
        if (!actual) {
            Avisos::mostrar(::tr("That material is not in the catalog", "Ese material no está en el catálogo"));
            co_return;
        }
    }
    const PlanMaterial plan = planMaterial(*campos, inicial, actual, usuario->nombre, qclock::now().date(), materiales);
    aplicarPlan(plan.plan);
    // The plan has been applied by now. If the calling screen closed in the meantime, only the
    // notice is skipped, not the change.
    if (plan.temperaturaPendiente && duenio)
        co_await informar(duenio, ::tr("Drying temperature pending", "Temperatura de secado pendiente"),
                          textoTemperaturaPendiente(*plan.registro));
}
