// "Order data - <machine>": the run's order-sheet fields, labelled in English in both languages,
// and the material picked from the catalogue or cleared. "Save" checks nothing.
#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "core/textos.h"
#include "inventory/inventario.h"
#include "production/maquinas/datos_orden.h"
#include "production/reglas/configuracion.h"
#include "ui/campos.h"
#include "ui/dialogo.h"
#include "ui/iconos.h"
#include "ui/tema.h"

namespace {

// Edits stay in the widgets and in material_ until guardar packs them into one
// RespuestaDatosOrden, so cancelling drops them without touching the order. The material is kept
// apart from the text fields because what its field shows is only a description, while the answer
// carries the record itself.
class DialogoDatosOrden : public ui::Dialogo<RespuestaDatosOrden> {
public:
    DialogoDatosOrden(QWidget* padre, const PasoDatosOrden& paso)
        : ui::Dialogo<RespuestaDatosOrden>(padre), material_(paso.material) {
        setObjectName(QStringLiteral("dialogoDatosOrden"));
        setMinimumWidth(460);
        setTitulo(paso.textos.titulo);
        QVBoxLayout* v = ui::formularioLargo(this, cuerpo(), QStringLiteral("formularioDatosOrden"), 4);
        QWidget* contenido = v->parentWidget();
        // Each row ties a label and an object name to a member of FormularioDatosOrden, and the
        // same member pointer serves both ways: the "Pieces" row shows paso.inicial.piezas here,
        // and guardar later writes that field's text to tecleado.piezas. A new field needs only a
        // new row.
        const struct {
            const char *etiqueta, *nombre;
            QString FormularioDatosOrden::*campo;
            bool numero;
        } campos[] = {
            {"Part #", "campoParteNumero", &FormularioDatosOrden::parteNumero, false},
            {"Part name", "campoParteNombre", &FormularioDatosOrden::parteNombre, false},
            {"Client", "campoCliente", &FormularioDatosOrden::cliente, false},
            {"PO", "campoPO", &FormularioDatosOrden::po, false},
            {"Lot (FG / job lot)", "campoLote", &FormularioDatosOrden::lote, false},
            {"Pieces", "campoPiezas", &FormularioDatosOrden::piezas, true},
            {"Cycle time", "campoCiclo", &FormularioDatosOrden::ciclo, false},
            {"Cavities", "campoCavidades", &FormularioDatosOrden::cavidades, true},
            {"Shot weight", "campoDisparo", &FormularioDatosOrden::disparo, false},
            {"Material required (lb)", "campoRequerido", &FormularioDatosOrden::requerido, true},
            {"Work center", "campoWorkCenter", &FormularioDatosOrden::workCenter, false},
        };
        // The table's order is the order on screen and in campos_, so campos_.front() is "Part #",
        // which takes the focus at the end.
        for (const auto& c : campos)
            campos_.push_back({ui::campo(contenido, v, QString::fromLatin1(c.etiqueta), QString::fromLatin1(c.nombre), c.numero,
                                         paso.inicial.*(c.campo)),
                               c.campo});

        // Not pushed into campos_: guardar must not read this text back as a typed value.
        material_campo_ = ui::campo(contenido, v, QStringLiteral("Material"), QStringLiteral("campoMaterialDatosOrden"), false,
                                    paso.textoMaterial);
        // Nobody can type here, so the text changes only together with material_, through a pick
        // or the clear action.
        material_campo_->setReadOnly(true);
        material_campo_->setPlaceholderText(::tr(QStringLiteral("Tap to pick from the catalog"), QStringLiteral("Toca para elegir del catálogo")));
        material_campo_->setCursor(Qt::PointingHandCursor);
        // QLineEdit has no clicked signal, so taps and keys on the field are caught in
        // eventFilter.
        material_campo_->installEventFilter(this);
        QAction* limpiar = material_campo_->addAction(iconos::icono(iconos::Tipo::Cerrar, tema::color(tema::blanco, 0.7)),
                                                      QLineEdit::TrailingPosition);
        limpiar->setObjectName(QStringLiteral("accionQuitarMaterial"));
        limpiar->setToolTip(::tr(QStringLiteral("Clear"), QStringLiteral("Borrar")));
        // The callbacks below hold the dialog through this pointer, which turns null when the
        // dialog is destroyed; each tests it before calling a member.
        QPointer<DialogoDatosOrden> self(this);
        connect(limpiar, &QAction::triggered, this, [self] { if (self) self->quitarMaterial(); });
        v->addStretch(1);

        agregarBoton(paso.textos.cancelar, QStringLiteral("botonCancelar"), QStringLiteral("texto"),
                     [self] { if (self) self->descartar(); });
        agregarBoton(paso.textos.confirmar, QStringLiteral("botonGuardar"), QStringLiteral("coral"),
                     [self] { if (self) self->guardar(); }, true);
        ui::altoDeVentana(this);
        campos_.front().first->setFocus();
    }

protected:
    // A tap on the material field, or Space or Enter in it, opens the catalogue.
    bool eventFilter(QObject* o, QEvent* e) override {
        // Events of other watched objects, and those of this field not handled below, go on to the
        // base class, which may have filters of its own.
        if (o == material_campo_) {
            // It acts on the release, and only of the left button; returning true ends the event
            // here.
            if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                elegirMaterial();
                return true;
            }
            if (e->type() == QEvent::KeyPress) {
                const int k = static_cast<QKeyEvent*>(e)->key();
                // Return is the main key and Enter the keypad's. Both are consumed, so that a key
                // meant to open the catalogue is not also handled as an Enter elsewhere in the
                // dialog.
                if (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter) {
                    elegirMaterial();
                    return true;
                }
            }
        }
        return ui::Dialogo<RespuestaDatosOrden>::eventFilter(o, e);
    }

private:
    // Started from eventFilter without being awaited: it runs as far as the picker's wait, the
    // filter returns, and the rest runs once the picker answers.
    QCoro::Task<> elegirMaterial() {
        // One picker at a time: a second tap or key while the first is still open does nothing.
        if (eligiendo_) co_return;
        eligiendo_ = true;
        QPointer<DialogoDatosOrden> self(this);
        const auto m = co_await elegirMaterialCatalogo(this, material_.material);
        // The dialog may have been destroyed during the wait, so self is tested before any member
        // is touched, eligiendo_ included.
        if (!self) co_return;
        // Reset before the test for an empty choice; otherwise leaving the picker without choosing
        // would block it for the rest of the dialog.
        eligiendo_ = false;
        if (!m) co_return;
        // A pick and a clearing both put true in the second member. A cleared material is
        // therefore {nullptr, true}, a null that the user asked for.
        material_ = {m, true};
        material_campo_->setText(textoMaterial(*m));
    }
    void quitarMaterial() {
        material_ = {nullptr, true};
        material_campo_->clear();
    }
    void guardar() {
        RespuestaDatosOrden r;
        // The texts are passed on as typed, neither trimmed nor converted, numeric fields too.
        for (const auto& [c, miembro] : campos_) r.tecleado.*miembro = c->text();
        r.material = material_;
        // Takes the focus off the field being edited before the answer is given. The texts have
        // already been read above, so nothing a field does on losing focus alters r.
        setFocus();
        responder(std::move(r));
    }

    MaterialDatosOrden material_;
    QLineEdit* material_campo_;
    // The widgets belong to their Qt parents; this list only points at them and lives as long as
    // the dialog.
    std::vector<std::pair<QLineEdit*, QString FormularioDatosOrden::*>> campos_;
    bool eligiendo_ = false;
};

class PreguntasConDialogos : public PreguntasDatosOrden {
public:
    explicit PreguntasConDialogos(QWidget* contexto) : contexto_(contexto) {}
    QCoro::Task<std::optional<RespuestaDatosOrden>> formulario(PasoDatosOrden paso) override {
        // paso was taken by value, so it stays in this coroutine's frame for as long as the dialog
        // waits.
        co_return co_await (new DialogoDatosOrden(contexto_, paso))->respuesta();
    }

private:
    // Reads null once the widget is destroyed, since the flow may hold this object longer than the
    // window lives.
    QPointer<QWidget> contexto_;
};

}  // namespace

std::shared_ptr<PreguntasDatosOrden> preguntasDatosOrdenConDialogos(QWidget* contexto) {
    return std::make_shared<PreguntasConDialogos>(contexto);
}
