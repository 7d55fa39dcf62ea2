#include "production/maquinas/credencial_admin_dialogo.h"

#include "core/textos.h"
#include "production/reglas/credencial_admin.h"
#include "ui/dialogo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

QCoro::Task<bool> pedirCredencialAdmin(QWidget* contexto) {
    auto* d = new DialogoBase(contexto);
    d->setObjectName(QStringLiteral("dialogoCredencialAdmin"));
    d->setTitulo(::tr("Administrator required", "Se requiere administrador"));
    auto* texto = new QLabel(QStringLiteral("Enter an administrator user and password to confirm the deletion."), d);
    texto->setWordWrap(true);
    d->cuerpo()->addWidget(texto);
    auto* usuario = new QLineEdit(d);
    usuario->setObjectName(QStringLiteral("campoUsuarioAdmin"));
    usuario->setPlaceholderText(::tr("Admin user", "Usuario admin"));
    usuario->setAccessibleName(usuario->placeholderText());
    auto* clave = new QLineEdit(d);
    clave->setObjectName(QStringLiteral("campoClaveAdmin"));
    clave->setPlaceholderText(::tr("Admin password", "Contraseña admin"));
    clave->setAccessibleName(clave->placeholderText());
    clave->setEchoMode(QLineEdit::Password);
    d->cuerpo()->addWidget(usuario);
    d->cuerpo()->addWidget(clave);
    // Enter goes on to the password; the deletion itself is never taken by Enter.
    QObject::connect(usuario, &QLineEdit::returnPressed, clave, [clave] { clave->setFocus(); });

    QPointer<DialogoBase> p(d);
    d->agregarBoton(::tr("Cancel", "Cancelar"), QStringLiteral("botonCancelar"), QStringLiteral("texto"),
                    [p] { if (p) p->descartar(); });
    d->agregarBoton(::tr("Confirm delete", "Confirmar eliminación"), QStringLiteral("botonConfirmarEliminar"),
                    QStringLiteral("coral"), [p, usuario, clave] {
                        if (!p) return;
                        if (credencialAdminValida(usuario->text().trimmed(), clave->text())) {
                            p->responder(true);
                            return;
                        }
                        p->mostrarError(QStringLiteral("Wrong administrator user or password"));
                    });
    usuario->setFocus();
    const auto r = co_await d->respuesta();
    co_return r.has_value() && r->toBool();
}
