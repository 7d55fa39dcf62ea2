/*
 * Asks the questions that stand between choosing an order and starting its run, each as a
 * coroutine that suspends until its dialog answers. The wording and the decisions come from the
 * rules, so the code here only builds widgets and turns a press into a value. One administrator
 * dialog serves the shared order and other callers, who pass their own texts and object names. The
 * button callbacks hold the dialog through a QPointer and test it first, because it may be gone
 * when they run.
 */
#include "production/maquinas/dialogos_arranque.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/textos.h"
#include "production/reglas/arranque.h"
#include "ui/campos.h"
#include "ui/dialogo.h"
#include "ui/filas.h"

QCoro::Task<> avisarOrdenCerrada70(QWidget* contexto, OrdenProduccion orden) {
    const TextosDialogo t = avisoOrdenCerrada(orden);
    co_await informar(contexto, t.titulo, t.texto);
}

// The wait ends only with a matching pair or a cancel: the answer is the name that
// autorizanteOrdenCompartida returns, not the text typed. The parameters are taken by value
// because they must last through the wait.
QCoro::Task<std::optional<QString>> autorizarConAdministrador(QWidget* contexto, TextosAutorizacion t, QString nombre,
                                                               QString nombreTexto) {
    QPointer<ui::Dialogo<QString>> d = new ui::Dialogo<QString>(contexto);
    d->setObjectName(nombre);
    d->setTitulo(t.dialogo.titulo);
    d->cuerpo()->addWidget(ui::textoLlano(d, t.dialogo.texto, nombreTexto));
    auto* usuario = new QLineEdit(d);
    usuario->setObjectName(QStringLiteral("campoUsuarioSupervisor"));
    usuario->setPlaceholderText(t.campoUsuario);
    auto* clave = new QLineEdit(d);
    clave->setObjectName(QStringLiteral("campoClaveSupervisor"));
    clave->setPlaceholderText(t.campoContrasena);
    clave->setEchoMode(QLineEdit::Password);
    d->cuerpo()->addWidget(usuario);
    d->cuerpo()->addWidget(clave);
    // Enter goes on to the password; what needs an administrator is never taken by Enter.
    QObject::connect(usuario, &QLineEdit::returnPressed, clave, [clave] { clave->setFocus(); });
    d->agregarBoton(t.dialogo.cancelar, QStringLiteral("botonCancelar"), QStringLiteral("texto"),
                    [d] { if (d) d->descartar(); });
    // t is captured by copy, as the error text is needed at each failed press.
    d->agregarBoton(t.dialogo.confirmar, QStringLiteral("botonAutorizar"), QStringLiteral("coral"), [d, usuario, clave, t] {
        if (!d) return;
        // The user list is searched anew at every press, with both texts exactly as typed. Without
        // a match nothing is answered, so the coroutine keeps waiting and the fields keep their
        // text for another try.
        if (const auto quien = autorizanteOrdenCompartida(listaUsuarios, usuario->text(), clave->text())) d->responder(*quien);
        else d->mostrarError(t.error);
    });
    usuario->setFocus();
    co_return co_await d->respuesta();
}

// Adds only the texts, which name the order and the machine, and the object names; the matching is
// that of autorizarConAdministrador.
QCoro::Task<std::optional<QString>> autorizarOrdenCompartida(QWidget* contexto, QString orden, QString maquina) {
    auto tarea = autorizarConAdministrador(contexto, textosAutorizacionCompartida(orden, maquina),
                                           QStringLiteral("dialogoOrdenCompartida"), QStringLiteral("textoOrdenCompartida"));
    co_return co_await std::move(tarea);
}

QCoro::Task<bool> confirmarTransferenciaMolde70(QWidget* contexto, std::shared_ptr<Molde> molde, QString destino) {
    // molde may be null only if this call answers true for it, since *molde is dereferenced right
    // below.
    if (transferenciaSinPregunta(molde.get(), destino)) co_return true;
    const TextosDialogo t = preguntaTransferenciaMolde(*molde, destino);
    QCoro::Task<bool> pregunta = confirmarRiesgo(contexto, t.titulo, t.texto, t.confirmar, t.cancelar);
    co_return co_await std::move(pregunta);
}

QCoro::Task<std::optional<QString>> elegirVigilante78(QWidget* contexto) {
    // Taken once on opening. The rows and tomar work from this same copy, so a user list that
    // changes meanwhile cannot shift the row numbers.
    const QList<QString> nombres = vigilantesPosibles(listaUsuarios);
    QPointer<ui::Dialogo<QString>> d = new ui::Dialogo<QString>(contexto);
    d->setObjectName(QStringLiteral("dialogoVigilante"));
    d->setCierraAlTocarFuera(false);
    d->setTitulo(::tr(QStringLiteral("Who watches this machine?"), QStringLiteral("¿Quién vigila esta máquina?")));
    d->cuerpo()->addWidget(ui::textoLlano(d,
                                          ::tr(QStringLiteral("An automatic machine needs a watcher"),
                                               QStringLiteral("Una máquina automática necesita un vigilante")),
                                          QStringLiteral("textoVigilante")));
    // With nobody to choose, the dialog still opens to say why. Cancel is then its only button, so
    // the answer can only be none.
    if (nombres.isEmpty()) {
        d->cuerpo()->addWidget(ui::textoLlano(d,
                                              ::tr(QStringLiteral("There are no users with the Operator role to watch it."),
                                                   QStringLiteral("No hay usuarios con el rol Operator para vigilarla.")),
                                              QStringLiteral("sinVigilantes")));
    } else {
        auto* modelo = new ModeloFilas(d);
        QList<FilaLista> filas;
        // Rows follow the order of nombres, which lets tomar turn a row number back into a name.
        for (const QString& n : nombres) {
            FilaLista f;
            f.titulo = n;
            filas << f;
        }
        modelo->poner(std::move(filas));
        auto* lista = vistaFilas(d, QStringLiteral("listaVigilantes"), d->windowTitle(), modelo);
        lista->setUniformItemSizes(true);
        // Room for six rows at most, at 48 pixels each plus 8: three names give 152, six or more
        // give 296 and the rest is reached by scrolling. The list is not empty here, so the least
        // is 56.
        lista->setFixedHeight(std::min<int>(int(nombres.size()), 6) * 48 + 8);
        auto tomar = [d, nombres](const QModelIndex& i) {
            if (d && i.isValid() && i.row() < nombres.size()) d->responder(nombres[i.row()]);
        };
        QObject::connect(lista, &QListView::clicked, d, tomar);
        // clicked covers a tap; activated also covers the keyboard, such as Enter on the current
        // row.
        QObject::connect(lista, &QListView::activated, d, tomar);
        d->cuerpo()->addWidget(lista);
    }
    d->agregarBoton(::tr(QStringLiteral("Cancel"), QStringLiteral("Cancelar")), QStringLiteral("botonCancelar"),
                    QStringLiteral("texto"), [d] { if (d) d->descartar(); });
    co_return co_await d->respuesta();
}
