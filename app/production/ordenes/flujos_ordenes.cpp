// "New order": its dialog and the flow that stores what it gives.
#include "production/ordenes/flujos_ordenes.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QVBoxLayout>

#include "clock/clock.h"
#include "core/textos.h"
#include "ui/campos.h"
#include "ui/dialogo.h"

// The new-order form is turned into a stored order in two halves that meet at PreguntasOrdenNueva.
// DialogoOrdenNueva collects the boxes and drop-downs into one CamposOrdenNueva and answers only
// once revisarOrdenNueva finds no error in it. nuevaOrden waits for that answer, takes the
// material's name from the current list, checks the fields again, passes the write gate and hands
// the plan to aplicar. The flow itself touches no widget, so a scripted PreguntasOrdenNueva can
// drive it without a window.
void PreguntasOrdenNueva::aplicar(const Plan& plan) { aplicarPlan(plan); }

namespace {

// Fields 1 to 13 of the form; the three drop-downs give the chosen record's key.
class DialogoOrdenNueva : public ui::Dialogo<CamposOrdenNueva> {
public:
    // The build order matters: campos() reads the text boxes and all three drop-downs, and
    // ponerLinea() also writes to linea_, so its first call comes after all of them exist. The
    // textChanged connections are made earlier, but no box is given a text during construction, so
    // they do not run too soon.
    explicit DialogoOrdenNueva(QWidget* padre) : ui::Dialogo<CamposOrdenNueva>(padre) {
        setObjectName(QStringLiteral("dialogoOrdenNueva"));
        setMinimumWidth(460);
        setTitulo(::tr(QStringLiteral("New order"), QStringLiteral("Nueva orden")));
        QVBoxLayout* v = ui::formularioLargo(this, cuerpo(), QStringLiteral("formularioOrden"), 4);
        QWidget* c = v->parentWidget();
        // Makes a box and pairs it with the member of CamposOrdenNueva it fills, which is all
        // campos() needs to read it back. A new text field therefore takes one more call here and
        // no change there. The box is returned so that a caller can connect to it.
        auto texto = [&](QString CamposOrdenNueva::*m, const QString& en, const QString& es, const char* nombre, bool numero = false) {
            QLineEdit* e = ui::campo(c, v, ::tr(en, es), QString::fromLatin1(nombre), numero);
            textos_.push_back({e, m});
            return e;
        };
        texto(&CamposOrdenNueva::numero, QStringLiteral("Order # *"), QStringLiteral("Orden # *"), "campoNumeroOrden");
        texto(&CamposOrdenNueva::cliente, QStringLiteral("Client *"), QStringLiteral("Cliente *"), "campoClienteOrden");
        texto(&CamposOrdenNueva::parteNumero, QStringLiteral("Part # *"), QStringLiteral("Parte # *"), "campoParteNumero");
        texto(&CamposOrdenNueva::parteNombre, QStringLiteral("Part name"), QStringLiteral("Nombre de la parte"), "campoParteNombre");
        texto(&CamposOrdenNueva::po, QStringLiteral("PO"), QStringLiteral("PO"), "campoPO");
        texto(&CamposOrdenNueva::lote, QStringLiteral("Lot (FG / job lot)"), QStringLiteral("Lote (FG / lote de trabajo)"), "campoLote");
        connect(texto(&CamposOrdenNueva::piezas, QStringLiteral("Pieces *"), QStringLiteral("Piezas *"), "campoPiezas", true),
                &QLineEdit::textChanged, this, [this] { ponerLinea(); });

        // Every machine, mould and material, whatever its state, in list order.
        QList<std::pair<QString, QString>> maquinas, moldes, materialesLista;
        // The machine's name is both the key and the text shown, while moulds and materials are
        // keyed by their code.
        for (const auto& m : listaMaquinas) maquinas.push_back({m->nombre, m->nombre});
        for (const auto& k : listaMoldes) moldes.push_back({k->codigo, k->codigo + QStringLiteral(" - ") + k->nombre});
        // campos() cuts the name back out of this text by skipping the code and the three
        // characters of the separator, so both places must change together. With code "AB12" and
        // text "AB12 - Nylon", it skips 4 + 3 = 7 characters and gets "Nylon".
        for (const auto& m : materiales) materialesLista.push_back({m->codigo, m->codigo + QStringLiteral(" - ") + m->nombreCompleto()});
        maquina_ = lista(c, v, ::tr(QStringLiteral("Machine (optional)"), QStringLiteral("Máquina (opcional)")), "campoMaquinaOrden",
                         ::tr(QStringLiteral("Not assigned"), QStringLiteral("Sin asignar")), maquinas);
        molde_ = lista(c, v, ::tr(QStringLiteral("Mold (optional)"), QStringLiteral("Molde (opcional)")), "campoMoldeOrden",
                       ::tr(QStringLiteral("No mold"), QStringLiteral("Sin molde")), moldes);
        material_ = lista(c, v, ::tr(QStringLiteral("Material (optional)"), QStringLiteral("Material (opcional)")),
                          "campoMaterialOrden", ::tr(QStringLiteral("No material"), QStringLiteral("Sin material")), materialesLista);

        texto(&CamposOrdenNueva::ciclo, QStringLiteral("Cycle time"), QStringLiteral("Tiempo de ciclo"), "campoCiclo");
        texto(&CamposOrdenNueva::cavidades, QStringLiteral("Cavities"), QStringLiteral("Cavidades"), "campoCavidades", true);
        connect(texto(&CamposOrdenNueva::disparo, QStringLiteral("Shot weight (grams)"), QStringLiteral("Peso del disparo (gramos)"),
                      "campoDisparo", true),
                &QLineEdit::textChanged, this, [this] { ponerLinea(); });

        linea_ = new QLabel(this);
        linea_->setObjectName(QStringLiteral("lineaMaterialRequerido"));
        linea_->setTextFormat(Qt::PlainText);
        linea_->setProperty("rol", "error");  // bold, coral
        cuerpo()->addWidget(linea_);
        ponerLinea();

        // The buttons hold a guarded pointer, so a click handled after the dialog is destroyed
        // does nothing.
        QPointer<DialogoOrdenNueva> self(this);
        agregarBoton(::tr(QStringLiteral("Cancel"), QStringLiteral("Cancelar")), QStringLiteral("botonCancelarOrden"),
                     QStringLiteral("texto"), [self] { if (self) self->descartar(); });
        agregarBoton(::tr(QStringLiteral("Create order"), QStringLiteral("Crear orden")), QStringLiteral("botonCrearOrden"),
                     QStringLiteral("coral"), [self] { if (self) self->crear(); }, true);
        ui::altoDeVentana(this);
        // The first box made is the order number, so typing starts there.
        if (!textos_.empty()) textos_.front().first->setFocus();
    }

    // Builds a fresh copy from the widgets at each call, unchecked; it serves both the live line
    // and the final answer.
    CamposOrdenNueva campos() const {
        CamposOrdenNueva r;
        for (const auto& [e, m] : textos_) r.*m = e->text();
        r.maquina = maquina_->currentData().toString();
        r.moldeCodigo = molde_->currentData().toString();
        r.materialCodigo = material_->currentData().toString();
        // The full name as listed when it was chosen; the flow takes the material's own again.
        if (material_->currentIndex() > 0) r.materialNombre = material_->currentText().mid(r.materialCodigo.size() + 3);
        return r;
    }

private:
    // Entry 0 is the "none" choice and the records follow from 1, which is why campos() takes a
    // material name only for an index above 0. The key travels as the entry's data, so a shortened
    // or translated text never affects what is stored.
    QComboBox* lista(QWidget* c, QVBoxLayout* v, const QString& etiqueta, const char* nombre, const QString& ninguno,
                     const QList<std::pair<QString, QString>>& opciones) {
        auto* l = new QLabel(etiqueta, c);
        l->setTextFormat(Qt::PlainText);
        l->setProperty("rol", "secundario");
        auto* b = new QComboBox(c);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setAccessibleName(etiqueta);
        // Long entries are cut, and never widen the dialog.
        b->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        b->setMinimumContentsLength(24);
        b->view()->setTextElideMode(Qt::ElideRight);
        l->setBuddy(b);
        b->addItem(ninguno, QString());
        for (const auto& [clave, texto] : opciones) b->addItem(texto, clave);
        v->addWidget(l);
        v->addWidget(b);
        v->addSpacing(4);
        return b;
    }

    void ponerLinea() { linea_->setText(lineaMaterialRequerido(campos())); }

    // Checks and answers with the same copy of the fields, so what is handed out is exactly what
    // passed. On an error the dialog stays open with its contents, unanswered.
    void crear() {
        const CamposOrdenNueva c = campos();
        // The error stays until the next attempt replaces it.
        if (const auto e = revisarOrdenNueva(c)) {
            mostrarError(*e);
            return;
        }
        if (QWidget* f = focusWidget()) f->clearFocus();
        responder(c);
    }

    // In the order the boxes were made. The pointers don't own the boxes.
    std::vector<std::pair<QLineEdit*, QString CamposOrdenNueva::*>> textos_;
    QComboBox *maquina_, *molde_, *material_;
    QLabel* linea_;
};

// Holds the window by a guarded pointer: if it is gone when the form is asked for, the dialog is
// made with a null parent instead of a dangling one.
class PreguntasConDialogo final : public PreguntasOrdenNueva {
public:
    explicit PreguntasConDialogo(QWidget* contexto) : contexto_(contexto) {}
    QCoro::Task<std::optional<CamposOrdenNueva>> formulario() override {
        auto* d = new DialogoOrdenNueva(contexto_);
        co_return co_await d->respuesta();
    }

private:
    QPointer<QWidget> contexto_;
};

}  // namespace

std::shared_ptr<PreguntasOrdenNueva> preguntasOrdenNuevaConDialogo(QWidget* contexto) {
    return std::make_shared<PreguntasConDialogo>(contexto);
}

// The parameters are taken by value because the coroutine outlives the call that starts it;
// references could dangle once it is suspended in the form.
QCoro::Task<std::shared_ptr<OrdenProduccion>> nuevaOrden(QPointer<QObject> duenio, QString usuario,
                                                        std::shared_ptr<PreguntasOrdenNueva> preguntas) {
    std::optional<CamposOrdenNueva> c = co_await preguntas->formulario();
    // The dialog may have been open for long, so the owner is looked at again before anything
    // else; a cancelled form ends the same way, with null.
    if (!duenio || !c) co_return std::shared_ptr<OrdenProduccion>();
    // The material as listed now under the chosen code.
    for (const auto& m : materiales)
        if (!c->materialCodigo.isEmpty() && m->codigo == c->materialCodigo) {
            // A code that is no longer listed finds no match here and keeps the name the dialog
            // read.
            c->materialNombre = m->nombreCompleto();
            break;
        }
    // Checked again because the name may just have changed and the lists may have moved on while
    // the form was open. The gate is asked only for fields that pass, and there is no wait between
    // it and aplicar.
    if (revisarOrdenNueva(*c) || !cambioGuardable()) co_return std::shared_ptr<OrdenProduccion>();
    const PlanOrdenNueva p = planOrdenNueva(*c, usuario, FechaHora::ahora());
    preguntas->aplicar(p.plan);
    co_return p.orden;
}
