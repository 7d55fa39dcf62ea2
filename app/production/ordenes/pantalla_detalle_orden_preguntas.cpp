// The order actions' questions as the app asks them: the completion dialog, the cancel question,
// the machine picker, the notices, and the run-start checks' own dialogs.
#include "production/ordenes/pantalla_detalle_orden.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/textos.h"
#include "production/maquinas/dialogos_arranque.h"
#include "ui/campos.h"
#include "ui/dialogo.h"
#include "ui/filas.h"
#include "ui/texto_acotado.h"

namespace {

// Each question of the order actions is answered here by opening a dialog and waiting for its
// result. PreguntasConDialogos is the bridge: the flows hand it a step with its texts, and it
// returns the typed answer, or none when the user backs out. Completion has its own dialog class,
// the machine picker is put together on the spot, and the remaining questions go to shared
// dialogs. Nothing here decides whether an action is allowed or writes to the lists.
QLabel* linea(QWidget* padre, const QString& t, const QString& nombre) {
    auto* l = new QLabel(ui::acotar(t, 500), padre);
    l->setObjectName(nombre);
    // It names records (orders, clients): never read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// "Complete order - <machine>": the leftover to return and where it goes.
class DialogoCompletarOrden : public ui::Dialogo<SobranteOrden> {
public:
    // The title and button texts come from the step, while the two field labels are fixed here.
    // Completing is the main button.
    DialogoCompletarOrden(QWidget* padre, const PasoOrden& paso) : ui::Dialogo<SobranteOrden>(padre) {
        setObjectName(QStringLiteral("dialogoCompletarOrden"));
        setMinimumWidth(420);
        setTitulo(paso.textos.titulo);
        cuerpo()->addWidget(linea(this, paso.linea, QStringLiteral("lineaCompletarOrden")));
        lb_ = ui::campo(this, cuerpo(), ::tr("Leftover material to return (lb)", "Material sobrante a devolver (lb)"),
                        QStringLiteral("campoSobrante"), true);
        ubicacion_ = ui::campo(this, cuerpo(), ::tr("Leftover location", "Ubicación del sobrante"),
                               QStringLiteral("campoUbicacionSobrante"));
        QPointer<DialogoCompletarOrden> self(this);
        agregarBoton(paso.textos.cancelar, QStringLiteral("botonCancelar"), QStringLiteral("texto"),
                     [self] { if (self) self->descartar(); });
        agregarBoton(paso.textos.confirmar, QStringLiteral("botonCompletar"), QStringLiteral("coral"),
                     [self] { if (self) self->completar(); }, true);
        lb_->setFocus();
    }

private:
    // leerSobrante turns both texts into either an error or a leftover. An error leaves the dialog
    // open and unanswered, so the flow goes on waiting and the user can correct the entry.
    void completar() {
        const LecturaSobrante r = leerSobrante(lb_->text(), ubicacion_->text());
        if (r.error) {
            mostrarError(*r.error);
            return;
        }
        setFocus();
        responder(r.sobrante);
    }

    QLineEdit* lb_;
    QLineEdit* ubicacion_;
};

// The window is held by a guarded pointer because the flows may ask long after this object was
// made.
class PreguntasConDialogos : public PreguntasOrden {
public:
    explicit PreguntasConDialogos(QWidget* contexto) : contexto_(contexto) {}

    // The step is taken by value, here and in the other questions, so it lives in the coroutine's
    // own frame across the wait.
    QCoro::Task<std::optional<SobranteOrden>> sobrante(PasoOrden paso) override {
        co_return co_await (new DialogoCompletarOrden(contexto_, paso))->respuesta();
    }
    QCoro::Task<bool> cancelar(PasoOrden paso) override {
        // Enter keeps the order: cancelling it is drawn coral and never the main button.
        auto tarea = preguntar(contexto_, paso.textos.titulo, paso.textos.texto, paso.textos.confirmar, paso.textos.cancelar,
                               true, QStringLiteral("coral"));
        co_return co_await std::move(tarea);
    }
    QCoro::Task<std::optional<QString>> maquina(PasoOrden paso) override {
        QPointer<ui::Dialogo<QString>> d = new ui::Dialogo<QString>(contexto_);
        d->setObjectName(QStringLiteral("dialogoEnviarAMaquina"));
        d->setMinimumWidth(420);
        d->setTitulo(paso.textos.titulo);
        auto* modelo = new ModeloFilas(d);
        QList<FilaLista> filas;
        // Filled in the same loop as the rows, so row i of the list is nombres[i]; skipping a
        // machine in only one of them would return the wrong name.
        QList<QString> nombres;
        for (const OpcionMaquina& m : paso.maquinas) {
            FilaLista f;
            f.clave = m.nombre;
            f.titulo = m.nombre;
            f.linea1 = m.linea;
            f.conImagen = true;
            filas << f;
            nombres << m.nombre;
        }
        modelo->poner(std::move(filas));
        auto* lista = vistaFilas(d, QStringLiteral("listaMaquinasEnvio"), d->windowTitle(), modelo);
        lista->setUniformItemSizes(true);
        // Room for one to seven rows of 58 pixels plus 8, and the list scrolls beyond that: 3
        // machines give 182, 20 give 414, and an empty list still gets 66.
        lista->setFixedHeight(std::clamp<int>(int(nombres.size()), 1, 7) * 58 + 8);
        // Keeps its own copy of the names and a guarded pointer to the dialog, and ignores an
        // invalid row.
        auto tomar = [d, nombres](const QModelIndex& i) {
            if (d && i.isValid() && i.row() < nombres.size()) d->responder(nombres[i.row()]);
        };
        QObject::connect(lista, &QListView::clicked, d, tomar);
        // Activation brings in the keyboard, while clicked lets a single click choose even where
        // the platform activates on a double click.
        QObject::connect(lista, &QListView::activated, d, tomar);
        d->cuerpo()->addWidget(lista);
        d->agregarBoton(paso.textos.cancelar, QStringLiteral("botonCancelar"), QStringLiteral("texto"),
                        [d] { if (d) d->descartar(); });
        lista->setFocus();
        co_return co_await d->respuesta();
    }
    QCoro::Task<> aviso(PasoOrden paso) override { co_await informar(contexto_, paso.textos.titulo, paso.textos.texto); }
    QCoro::Task<std::optional<QString>> autorizacion(PasoOrden paso) override {
        co_return co_await autorizarOrdenCompartida(contexto_, paso.numero, paso.maquinaQueLaCorre);
    }
    QCoro::Task<std::optional<QString>> vigilante(PasoOrden) override { co_return co_await elegirVigilante78(contexto_); }

private:
    QPointer<QWidget> contexto_;
};

}  // namespace

std::shared_ptr<PreguntasOrden> preguntasOrdenConDialogos(QWidget* contexto) {
    return std::make_shared<PreguntasConDialogos>(contexto);
}
