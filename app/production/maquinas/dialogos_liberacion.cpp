/*
 * Asks why a machine is released, where its mould goes and where the leftover material is kept.
 * Each function has nuevo build a dialog from the step's texts, adds its own fields, then the
 * cancel button and the one that continues, and suspends until an answer comes. The reason and the
 * leftover location pass through a rule that gives back either a text or an error, and an error
 * leaves the dialog open. The mould's destination is answered as chosen, with no such check.
 */
#include "production/maquinas/dialogos_liberacion.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/textos.h"
#include "production/maquinas/dialogos_maquina.h"
#include "ui/campos.h"
#include "ui/dialogo.h"

namespace {
// T is the type of the dialog's answer. texto is the object name of the text line; the words shown
// come from paso.textos. The result is a QPointer so that the callbacks capturing it can tell when
// the dialog is gone.
template <class T>
QPointer<ui::Dialogo<T>> nuevo(QWidget* contexto, const char* nombre, const PasoLiberacion& paso, const char* texto) {
    QPointer<ui::Dialogo<T>> d = new ui::Dialogo<T>(contexto);
    d->setObjectName(QLatin1String(nombre));
    d->setTitulo(paso.textos.titulo);
    d->cuerpo()->addWidget(lineaDeDialogo(d, paso.textos.texto, QLatin1String(texto)));
    return d;
}
// T is deduced from d. It is called before the confirm button is added, so all three dialogs get
// their buttons in the same order.
template <class T>
void cancelar(const QPointer<ui::Dialogo<T>>& d, const PasoLiberacion& paso) {
    d->agregarBoton(paso.textos.cancelar, QStringLiteral("botonCancelar"), QStringLiteral("texto"), [d] { if (d) d->descartar(); });
}
}  // namespace

QCoro::Task<std::optional<QString>> dialogoMotivoLiberacion73(QWidget* contexto, PasoLiberacion paso) {
    auto d = nuevo<QString>(contexto, "dialogoMotivoLiberacion", paso, "textoMotivoLiberacion");
    QList<std::pair<QString, QString>> opciones;
    // The stored value goes first and its label second, as campoLista expects; the value comes
    // back later through currentData.
    for (const QString& m : MotivoLiberacion::todos()) opciones.append({m, MotivoLiberacion::etiqueta(m)});
    QComboBox* motivo = campoLista(d, d->cuerpo(), ::tr(QStringLiteral("Release reason"), QStringLiteral("Motivo de la liberación")),
                                   QStringLiteral("campoMotivoLiberacion"), opciones, MotivoLiberacion::cambioOrden);
    QLineEdit* nota = ui::campo(d, d->cuerpo(), ::tr(QStringLiteral("Note"), QStringLiteral("Nota")),
                                QStringLiteral("campoNotaLiberacion"));
    cancelar(d, paso);
    d->agregarBoton(paso.textos.confirmar, QStringLiteral("botonContinuar"), {}, [d, motivo, nota] {
        if (!d) return;
        // The rule gets the stored reason and the note as typed. It fills motivo when the pair is
        // acceptable; otherwise error says what is lacking and the user can correct it in place.
        const MotivoOError r = textoMotivoLiberacion({motivo->currentData().toString(), nota->text()});
        if (r.motivo) d->responder(*r.motivo);
        else d->mostrarError(r.error);
    }, true);
    motivo->setFocus();
    co_return co_await d->respuesta();
}

QCoro::Task<std::optional<DestinoElegido>> dialogoDestinoMolde73(QWidget* contexto, PasoLiberacion paso) {
    auto d = nuevo<DestinoElegido>(contexto, "dialogoDestinoMolde", paso, "textoDestinoMolde");
    QList<std::pair<QString, QString>> opciones;
    for (const QString& x : DestinoMolde::todos()) opciones.append({x, DestinoMolde::etiqueta(x)});
    // Starts on montado, so the rack and the position are hidden at first.
    QComboBox* destino = campoLista(d, d->cuerpo(), ::tr(QStringLiteral("Mold destination"), QStringLiteral("Destino del molde")),
                                    QStringLiteral("campoDestinoMolde"), opciones, DestinoMolde::montado);
    // The rack and the position show only while the mould goes back to its location.
    auto* lugar = new QWidget(d);
    // Both fields sit in one widget, so a single setVisible shows or hides them with their labels.
    auto* v = new QVBoxLayout(lugar);
    v->setContentsMargins(0, 0, 0, 0);
    // A step without a mould leaves both fields empty.
    QLineEdit* rack = ui::campo(lugar, v, QStringLiteral("Rack"), QStringLiteral("campoRackMolde"), false,
                                paso.molde ? paso.molde->rack : QString());
    QLineEdit* posicion = ui::campo(lugar, v, ::tr(QStringLiteral("Position"), QStringLiteral("Posición")),
                                    QStringLiteral("campoPosicionMolde"), false, paso.molde ? paso.molde->posicion : QString());
    d->cuerpo()->addWidget(lugar);
    // The dialog takes the height of the fields it shows, so that they are not squeezed.
    auto mostrar = [d, lugar, destino] {
        lugar->setVisible(destino->currentData().toString() == DestinoMolde::rack);
        if (d) d->adjustSize();
    };
    // Run once by hand: the starting choice was made before the connection below, so no signal
    // would hide the fields for it.
    mostrar();
    // lugar is the context object, so the connection ends with it and mostrar does not run on a
    // destroyed widget.
    QObject::connect(destino, &QComboBox::currentIndexChanged, lugar, mostrar);
    cancelar(d, paso);
    d->agregarBoton(paso.textos.confirmar, QStringLiteral("botonContinuar"), {}, [d, destino, rack, posicion] {
        if (!d) return;
        DestinoElegido r;
        r.destino = destino->currentData().toString();
        // Text left in hidden fields is not passed on: type rack A3, switch back to mounted, and
        // the answer has an empty rack and position.
        if (r.destino == DestinoMolde::rack) {
            r.rack = rack->text().trimmed();
            r.posicion = posicion->text().trimmed();
        }
        // An empty rack or position is accepted here.
        d->responder(r);
    }, true);
    destino->setFocus();
    co_return co_await d->respuesta();
}

QCoro::Task<std::optional<QString>> dialogoSobranteLiberacion73(QWidget* contexto, PasoLiberacion paso) {
    auto d = nuevo<QString>(contexto, "dialogoSobranteLiberacion", paso, "textoSobranteLiberacion");
    QLineEdit* ubicacion = ui::campo(d, d->cuerpo(), ::tr(QStringLiteral("Leftover location"), QStringLiteral("Ubicación del sobrante")),
                                     QStringLiteral("campoUbicacionSobrante"));
    cancelar(d, paso);
    d->agregarBoton(paso.textos.confirmar, QStringLiteral("botonContinuar"), {}, [d, ubicacion] {
        if (!d) return;
        // The same result type as for the reason: here motivo holds the location to store, and an
        // unacceptable one leaves it empty and fills error.
        const MotivoOError r = ubicacionSobrante(ubicacion->text());
        if (r.motivo) d->responder(*r.motivo);
        else d->mostrarError(r.error);
    }, true);
    ubicacion->setFocus();
    co_return co_await d->respuesta();
}
