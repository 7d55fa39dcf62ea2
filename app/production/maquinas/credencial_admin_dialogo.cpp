/*
 * Asks for an administrator's name and password in a dialog and suspends the caller until it is
 * answered. The confirm button checks the pair and answers true only when it is valid, while
 * cancelling ends the wait with no value, which counts as false.
 */
#include "production/produccion.h"

#include "core/textos.h"
#include "ui/dialogo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

QCoro::Task<bool> pedirCredencialAdmin(QWidget* contexto) {
    // The button handlers hold this QPointer, which turns null if the dialog is destroyed, so they
    // test it before use.
    QPointer<ui::Dialogo<bool>> d = new ui::Dialogo<bool>(contexto);
    d->setObjectName(QStringLiteral("dialogoCredencialAdmin"));
    d->setTitulo(::tr("Administrator required", "Se requiere administrador"));
    auto* texto = new QLabel(QStringLiteral("Enter an administrator user and password to confirm the deletion."), d);
    texto->setWordWrap(true);
    d->cuerpo()->addWidget(texto);
    auto* usuario = new QLineEdit(d);
    usuario->setObjectName(QStringLiteral("campoUsuarioAdmin"));
    usuario->setPlaceholderText(::tr("Admin user", "Usuario admin"));
    auto* clave = new QLineEdit(d);
    clave->setObjectName(QStringLiteral("campoClaveAdmin"));
    clave->setPlaceholderText(::tr("Admin password", "Contraseña admin"));
    clave->setEchoMode(QLineEdit::Password);
    d->cuerpo()->addWidget(usuario);
    d->cuerpo()->addWidget(clave);
    // Enter goes on to the password; the deletion itself is never taken by Enter.
    QObject::connect(usuario, &QLineEdit::returnPressed, clave, [clave] { clave->setFocus(); });

    d->agregarBoton(::tr("Cancel", "Cancelar"), QStringLiteral("botonCancelar"), QStringLiteral("texto"),
                    [d] { if (d) d->descartar(); });
    d->agregarBoton(::tr("Confirm delete", "Confirmar eliminación"), QStringLiteral("botonConfirmarEliminar"),
                    QStringLiteral("coral"), [d, usuario, clave] {
                        if (!d) return;
                        // Spaces around the name are dropped but the password is compared as
                        // typed, since a space may belong to it. On a wrong pair no answer is
                        // given, so the coroutine keeps waiting and the user can retry.
                        if (credencialAdminValida(usuario->text().trimmed(), clave->text())) d->responder(true);
                        else d->mostrarError(QStringLiteral("Wrong administrator user or password"));
                    });
    usuario->setFocus();
    const auto r = co_await d->respuesta();
    co_return r.value_or(false);
}
