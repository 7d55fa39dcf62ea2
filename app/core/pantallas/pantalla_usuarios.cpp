#include "core/pantallas/pantalla_usuarios.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/barra_app.h"
#include "core/pantallas/encabezado_empresa.h"
#include "ui/iconos.h"
#include "core/modelo.h"
#include "core/nube.h"
#include "core/pantallas/pantalla_accesos.h"
#include "core/reglas/usuarios.h"
#include "core/roles.h"
#include "core/textos.h"
#include "ui/avisos.h"
#include "ui/dialogo.h"
#include "ui/navegador.h"

namespace {

const char* kEstilo = R"(
#PantallaUsuarios { background: #0A141F; }
#PantallaUsuarios QScrollArea, #PantallaUsuarios #listaUsuarios { background: transparent; border: none; }
#PantallaUsuarios QPushButton[tarjeta="true"] { background: #16283D; border: none; border-radius: 12px; min-height: 64px;
  text-align: left; padding: 0; }
#PantallaUsuarios QPushButton[tarjeta="true"]:hover { background: #1C3350; }
#PantallaUsuarios QLabel#nombreTarjeta { color: #FFFFFF; font-size: 12pt; font-weight: 600; background: transparent; }
#PantallaUsuarios QLabel#rolTarjeta { color: rgba(255,255,255,0.65); background: transparent; }
#PantallaUsuarios #botonAgregarUsuario { background: #F0564C; border: none; border-radius: 28px; }
#PantallaUsuarios #botonAgregarUsuario:hover { background: #F26B62; }
)";


QWidget* tarjetaUsuario(const Usuario& u, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QStringLiteral("tarjetaUsuario"));
    b->setProperty("tarjeta", true);
    b->setProperty("usuario", u.nombre);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(64);
    auto* h = new QHBoxLayout(b);
    h->setContentsMargins(14, 10, 14, 10);
    h->setSpacing(14);
    h->addWidget(iconos::avatar(iconos::Tipo::Persona, b));
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* nombre = new QLabel(u.nombre, b);
    nombre->setObjectName(QStringLiteral("nombreTarjeta"));
    nombre->setTextFormat(Qt::PlainText);
    nombre->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* rol = new QLabel(u.rol, b);
    rol->setObjectName(QStringLiteral("rolTarjeta"));
    rol->setTextFormat(Qt::PlainText);
    rol->setAttribute(Qt::WA_TransparentForMouseEvents);
    textos->addWidget(nombre);
    textos->addWidget(rol);
    h->addLayout(textos, 1);
    auto* chev = new QLabel(b);
    chev->setPixmap(iconos::icono(iconos::Tipo::Chevron, QColor(255, 255, 255, 150)).pixmap(20, 20));
    chev->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(chev);
    return b;
}

void avisar(const QString& t) { Avisos::mostrar(t); }

// The user as the list has them now (a snapshot may have brought a newer record of the same
// name); null when they are no longer listed.
std::shared_ptr<Usuario> vigenteDe(const std::shared_ptr<Usuario>& u) {
    for (const auto& x : listaUsuarios)
        if (x == u) return x;
    for (const auto& x : listaUsuarios)
        if (x->nombre == u->nombre) return x;
    return {};
}

// Changes the user and saves the current record of them, so that a change made elsewhere to
// their other fields is not undone; a user deleted elsewhere is not brought back.
template <class Cambio>
bool cambiarYGuardar(const std::shared_ptr<Usuario>& objetivo, Cambio cambio) {
    auto actual = vigenteDe(objetivo);
    if (!actual) {
        avisar(::tr("That user is no longer in the user list", "Ese usuario ya no está en la lista de usuarios"));
        return false;
    }
    cambio(*objetivo);
    if (actual != objetivo) cambio(*actual);
    Nube::guardarUsuario(*actual);
    return true;
}

}  // namespace

PantallaUsuarios::PantallaUsuarios(std::shared_ptr<Usuario> actor, QWidget* parent)
    : QWidget(parent), _actor(std::move(actor)) {
    setObjectName(QStringLiteral("PantallaUsuarios"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kEstilo));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* barra = new BarraPantalla(this, ::tr("Users", "Usuarios"), _actor->nombre);
    if (esAdminRol(_actor->rol)) {
        auto* accesos = barra->agregarAccion(QStringLiteral("botonAccesos"), iconos::Tipo::Historial,
                                             ::tr("Access log", "Registro de accesos"));
        QPointer<PantallaUsuarios> self(this);
        connect(accesos, &QToolButton::clicked, this, [this] {
            if (!_actorConDerechos()) return;
            if (auto* nav = Navegador::de(this)) nav->abrir(new PantallaAccesos);
        });
        auto* empresa = barra->agregarAccion(QStringLiteral("botonEmpresa"), iconos::Tipo::Empresa,
                                             ::tr("Company", "Empresa"));
        connect(empresa, &QToolButton::clicked, this, [this] {
            if (!_actorConDerechos()) return;
            if (auto* nav = Navegador::de(this)) nav->abrir(new PantallaEmpresa);
        });
    }
    v->addWidget(barra);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollUsuarios"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* cont = new QWidget;
    cont->setObjectName(QStringLiteral("listaUsuarios"));
    _lista = new QVBoxLayout(cont);
    _lista->setContentsMargins(16, 16, 16, 96);
    _lista->setSpacing(10);
    scroll->setWidget(cont);
    v->addWidget(scroll, 1);

    _agregar = new QPushButton(this);
    _agregar->setObjectName(QStringLiteral("botonAgregarUsuario"));
    _agregar->setIcon(iconos::icono(iconos::Tipo::Mas, Qt::white));
    _agregar->setIconSize(QSize(26, 26));
    _agregar->setFixedSize(56, 56);
    _agregar->setToolTip(::tr("Add user", "Agregar usuario"));
    _agregar->setCursor(Qt::PointingHandCursor);
    connect(_agregar, &QPushButton::clicked, this, [this] { _agregarUsuario(); });

    reconstruir();
}

void PantallaUsuarios::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    _agregar->move(width() - _agregar->width() - 20, height() - _agregar->height() - 20);
    _agregar->raise();
}

void PantallaUsuarios::reconstruir() {
    while (QLayoutItem* it = _lista->takeAt(0)) {
        if (QWidget* w = it->widget()) w->deleteLater();
        delete it;
    }
    QPointer<PantallaUsuarios> self(this);
    for (const auto& u : listaUsuarios) {
        auto* t = tarjetaUsuario(*u, _lista->parentWidget());
        // The card acts on the user it shows, even when a snapshot has replaced the list since.
        connect(static_cast<QPushButton*>(t), &QPushButton::clicked, this, [this, u] { _tocarUsuario(u); });
        _lista->addWidget(t);
    }
    _lista->addStretch();
}

std::shared_ptr<Usuario> PantallaUsuarios::actorVigente() const {
    for (const auto& u : listaUsuarios)
        if (u == _actor) return u;
    for (const auto& u : listaUsuarios)
        if (u->nombre == _actor->nombre) return u;
    return {};
}

std::shared_ptr<Usuario> PantallaUsuarios::_actorConDerechos() const {
    auto a = actorVigente();
    if (!a) {
        avisar(::tr("Your user is no longer in the user list", "Tu usuario ya no está en la lista de usuarios"));
        return {};
    }
    if (!esAdminRol(a->rol)) {
        avisar(::tr("Your user can no longer manage users", "Tu usuario ya no puede administrar usuarios"));
        return {};
    }
    return a;
}

bool PantallaUsuarios::_esSuperPrincipal83() const {
    auto a = actorVigente();
    return a && esSuperPrincipal(a->nombre, a->rol);
}

QStringList PantallaUsuarios::_itemsRoles() const { return itemsRoles(_esSuperPrincipal83()); }

QCoro::Task<> PantallaUsuarios::_agregarUsuario() {
    QPointer<PantallaUsuarios> self(this);
    if (!_actorConDerechos()) co_return;
    QPointer<DialogoBase> d = new DialogoBase(this);
    d->setObjectName(QStringLiteral("dialogoNuevoUsuario"));
    d->setTitulo(::tr("New User", "Nuevo usuario"));
    auto* nombre = new QLineEdit(d);
    nombre->setObjectName(QStringLiteral("campoNuevoUsuario"));
    nombre->setPlaceholderText(::tr("User", "Usuario"));
    auto* clave = new QLineEdit(d);
    clave->setObjectName(QStringLiteral("campoNuevaClave"));
    clave->setPlaceholderText(::tr("Password", "Contraseña"));
    clave->setEchoMode(QLineEdit::Password);
    auto* rol = new QComboBox(d);
    rol->setObjectName(QStringLiteral("comboRolNuevo"));
    rol->addItems(_itemsRoles());
    rol->setCurrentText(RolUsuario::visor);
    rol->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    d->cuerpo()->addWidget(nombre);
    d->cuerpo()->addWidget(clave);
    d->cuerpo()->addWidget(rol);
    d->agregarBoton(::tr("Cancel", "Cancelar"), QStringLiteral("botonCancelar"), QStringLiteral("texto"),
                    [d] { if (d) d->descartar(); });
    d->agregarBoton(::tr("Save", "Guardar"), QStringLiteral("botonGuardar"), {}, [this, self, d, nombre, clave, rol] {
        if (!d || !self) return;
        const auto actor = actorVigente();
        const bool principal = actor && esSuperPrincipal(actor->nombre, actor->rol);
        QStringList existentes;
        for (const auto& u : listaUsuarios) existentes << u->nombre;
        switch (validarNuevo(nombre->text(), clave->text(), rol->currentText(), principal, existentes)) {
        case ErrorNuevoUsuario::Requeridos: d->mostrarError(QStringLiteral("User and password are required")); return;
        case ErrorNuevoUsuario::SoloPrincipalCreaSuper:
            d->mostrarError(::tr("Only the main Super Admin can create a Super Admin",
                                 "Solo el Super Admin principal puede crear un Super Admin"));
            return;
        case ErrorNuevoUsuario::YaExiste: d->mostrarError(QStringLiteral("That user already exists")); return;
        case ErrorNuevoUsuario::Ninguno: break;
        }
        QVariantList r{nombre->text().trimmed(), clave->text(), rol->currentText()};
        d->responder(r);
    });
    const auto r = co_await d->respuesta();
    if (!self || !r) co_return;
    if (!_actorConDerechos()) co_return;
    const QVariantList v = r->toList();
    auto u = std::make_shared<Usuario>(v.value(0).toString(), v.value(1).toString(), v.value(2).toString());
    listaUsuarios.append(u);
    reconstruir();
    Nube::guardarUsuario(*u);
}

QCoro::Task<std::optional<QString>> PantallaUsuarios::_pedirRol(const QString& actual) {
    const QStringList items = _itemsRoles();
    QPointer<DialogoBase> d = new DialogoBase(this);
    d->setObjectName(QStringLiteral("dialogoPermiso"));
    d->setTitulo(::tr("Permission", "Permiso"));
    auto* combo = new QComboBox(d);
    combo->setObjectName(QStringLiteral("comboRol"));
    combo->addItems(items);
    combo->setCurrentText(rolPreseleccionado(actual, _esSuperPrincipal83()));
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    d->cuerpo()->addWidget(combo);
    d->agregarBoton(::tr("Cancel", "Cancelar"), QStringLiteral("botonCancelar"), QStringLiteral("texto"),
                    [d] { if (d) d->descartar(); });
    d->agregarBoton(::tr("Save", "Guardar"), QStringLiteral("botonGuardar"), {},
                    [d, combo] { if (d) d->responder(combo->currentText()); });
    const auto r = co_await d->respuesta();
    if (!r) co_return std::nullopt;
    co_return r->toString();
}

QCoro::Task<> PantallaUsuarios::_tocarUsuario(std::shared_ptr<Usuario> objetivo) {
    QPointer<PantallaUsuarios> self(this);
    auto actor = _actorConDerechos();
    if (!actor) co_return;
    const auto permisos = permisosSobre(actor->nombre, actor->rol, objetivo->nombre, objetivo->rol);
    if (!permisos.abreMenu) {
        avisar(::tr("Only the main Super Admin can edit that account",
                    "Solo el Super Admin principal puede editar esa cuenta"));
        co_return;
    }
    enum Eleccion { Permiso = 1, Clave, Borrar };
    QPointer<DialogoBase> menu = new DialogoBase(this);
    menu->setObjectName(QStringLiteral("menuUsuario"));
    menu->setTitulo(objetivo->nombre);
    auto opcion = [&](const QString& texto, const QString& nombre, int valor, bool rojo) {
        auto* b = new QPushButton(texto, menu);
        b->setObjectName(nombre);
        b->setProperty("variante", rojo ? QStringLiteral("peligro") : QStringLiteral("texto"));
        if (rojo) b->setStyleSheet(QStringLiteral("color: #F0564C;"));
        QPointer<DialogoBase> m = menu;
        connect(b, &QPushButton::clicked, menu, [m, valor] { if (m) m->responder(valor); });
        menu->cuerpo()->addWidget(b);
    };
    if (permisos.cambiarPermiso)
        opcion(::tr("Change permission", "Cambiar permiso"), QStringLiteral("opcionPermiso"), Permiso, false);
    opcion(::tr("Change password", "Cambiar contraseña"), QStringLiteral("opcionClave"), Clave, false);
    opcion(::tr("Delete user", "Eliminar usuario"), QStringLiteral("opcionBorrar"), Borrar, true);
    const auto eleccion = co_await menu->respuesta();
    if (!self || !eleccion) co_return;
    // Rights are read again: the list may have changed while the menu was open.
    actor = _actorConDerechos();
    if (!actor) co_return;
    const auto ahora = permisosSobre(actor->nombre, actor->rol, objetivo->nombre, objetivo->rol);
    if (!ahora.abreMenu) {
        avisar(::tr("Only the main Super Admin can edit that account",
                    "Solo el Super Admin principal puede editar esa cuenta"));
        co_return;
    }

    switch (eleccion->toInt()) {
    case Permiso: {
        if (!ahora.cambiarPermiso) co_return;
        if (validarCambioRol(objetivo->nombre, {}, true) == ResultadoCambioRol::RolAdminFijo) {
            avisar(::tr("The main Super Admin role cannot be changed",
                        "El rol del Super Admin principal no se puede cambiar"));
            co_return;
        }
        const auto nuevo = co_await _pedirRol(objetivo->rol);
        if (!self || !nuevo) co_return;
        actor = _actorConDerechos();
        if (!actor) co_return;
        const bool principal = esSuperPrincipal(actor->nombre, actor->rol);
        if (!permisosSobre(actor->nombre, actor->rol, objetivo->nombre, objetivo->rol).cambiarPermiso) co_return;
        switch (validarCambioRol(objetivo->nombre, *nuevo, principal)) {
        case ResultadoCambioRol::RolAdminFijo:
            avisar(::tr("The main Super Admin role cannot be changed",
                        "El rol del Super Admin principal no se puede cambiar"));
            co_return;
        case ResultadoCambioRol::SoloPrincipalDaSuper:
            avisar(::tr("Only the main Super Admin can grant Super Admin",
                        "Solo el Super Admin principal puede dar Super Admin"));
            co_return;
        case ResultadoCambioRol::Aplicar: break;
        }
        const QString rol = *nuevo;
        if (cambiarYGuardar(objetivo, [&](Usuario& u) { u.rol = rol; })) reconstruir();
        co_return;
    }
    case Clave: {
        QPointer<DialogoBase> d = new DialogoBase(this);
        d->setObjectName(QStringLiteral("dialogoClave"));
        d->setTitulo(QStringLiteral("New password for ") + objetivo->nombre);
        auto* campo = new QLineEdit(d);
        campo->setObjectName(QStringLiteral("campoClaveNueva"));
        campo->setPlaceholderText(::tr("Password", "Contraseña"));
        campo->setEchoMode(QLineEdit::Password);
        d->cuerpo()->addWidget(campo);
        d->agregarBoton(::tr("Cancel", "Cancelar"), QStringLiteral("botonCancelar"), QStringLiteral("texto"),
                        [d] { if (d) d->descartar(); });
        d->agregarBoton(::tr("Save", "Guardar"), QStringLiteral("botonGuardar"), {}, [d, campo] {
            if (d && !campo->text().isEmpty()) d->responder(campo->text());
        });
        const auto r = co_await d->respuesta();
        if (!self || !r) co_return;
        actor = _actorConDerechos();
        if (!actor || !permisosSobre(actor->nombre, actor->rol, objetivo->nombre, objetivo->rol).cambiarClave)
            co_return;
        const QString clave = r->toString();
        if (cambiarYGuardar(objetivo, [&](Usuario& u) { u.contrasena = clave; })) reconstruir();
        co_return;
    }
    case Borrar: {
        if (objetivo->nombre == actor->nombre) {
            avisar(::tr("You cannot delete your own user", "No puedes eliminar tu propio usuario"));
            co_return;
        }
        listaUsuarios.removeAll(objetivo);
        if (auto actual = vigenteDe(objetivo)) listaUsuarios.removeAll(actual);
        reconstruir();
        Nube::borrarUsuario(objetivo->nombre);
        co_return;
    }
    }
}
