/*
 * Shows the company's users as a column of cards and runs the dialogs that add a user or change or
 * delete one. Cards are drawn from the shared listaUsuarios, which can be replaced while a dialog
 * is open. For that reason the dialog methods are coroutines that, after each co_await, first test
 * that the screen still exists and then look up the acting user, and any user being edited, in the
 * list again. Additions and edits go out through aplicarPlan, a deletion through the list and
 * Nube, and reconstruir then redraws the cards.
 */
#include "core/pantallas/pantalla_usuarios.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/pantallas/encabezado_empresa.h"
#include "ui/iconos.h"
#include "core/cambios.h"
#include "core/modelo.h"
#include "core/nube.h"
#include "core/pantallas/pantalla_accesos.h"
#include "core/reglas/usuarios.h"
#include "core/roles.h"
#include "core/sesion.h"
#include "core/textos.h"
#include "ui/avisos.h"
#include "ui/barra_app.h"
#include "ui/botones.h"
#include "ui/dialogo.h"
#include "ui/navegador.h"
#include "ui/tema.h"
#include "ui/texto_acotado.h"

namespace {

// The @ names and the /0.65 suffix are not Qt style sheet syntax, so this text has to go through
// ponerEstilo. The selectors depend on the object names and the "tarjeta" property set in
// tarjetaUsuario; rename them in both places.
const char* kEstilo = R"(
#PantallaUsuarios QScrollArea, #PantallaUsuarios #listaUsuarios { background: transparent; border: none; }
#PantallaUsuarios QPushButton[tarjeta="true"] { background: @tarjeta; border: none; border-radius: 12px; min-height: 64px;
  text-align: left; padding: 0; }
#PantallaUsuarios QPushButton[tarjeta="true"]:hover { background: @tarjetaHover; }
#PantallaUsuarios QLabel#nombreTarjeta { color: @blanco; font-size: 12pt; font-weight: 600; background: transparent; }
#PantallaUsuarios QLabel#rolTarjeta { color: @blanco/0.65; background: transparent; }
)";


// Builds a button whose content is a layout of child widgets rather than its own text. The parent
// owns it, and the caller connects the click.
QWidget* tarjetaUsuario(const Usuario& u, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QStringLiteral("tarjetaUsuario"));
    b->setProperty("tarjeta", true);
    b->setProperty("usuario", u.nombre);
    // What the card shows, for screen readers: its name and role.
    b->setAccessibleName(ui::acotar(u.nombre, 200) + QStringLiteral(", ") + ui::acotar(u.rol, 100));
    b->setCursor(Qt::PointingHandCursor);
    // QPushButton takes its size hint from its own text and icon and ignores the layout inside it,
    // so without this floor the two lines of text could be squeezed.
    b->setMinimumHeight(64);
    auto* h = new QHBoxLayout(b);
    h->setContentsMargins(14, 10, 14, 10);
    h->setSpacing(14);
    h->addWidget(iconos::avatar(iconos::Tipo::Persona, b));
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    // Names and roles come from any computer: one line each, cut to the card.
    auto* nombre = new ui::EtiquetaLinea(u.nombre, b);
    nombre->setObjectName(QStringLiteral("nombreTarjeta"));
    // With an Ignored width a long name does not widen the card; the label takes what the layout
    // leaves it.
    nombre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Presses over the label go to the button beneath, so the whole card is one click target.
    nombre->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* rol = new ui::EtiquetaLinea(u.rol, b);
    rol->setObjectName(QStringLiteral("rolTarjeta"));
    rol->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    rol->setAttribute(Qt::WA_TransparentForMouseEvents);
    textos->addWidget(nombre);
    textos->addWidget(rol);
    h->addLayout(textos, 1);
    auto* chev = new QLabel(b);
    // 150 / 255.0 is about 0.59. The decimal point matters: in integers the division would give 0.
    chev->setPixmap(iconos::icono(iconos::Tipo::Chevron, tema::color(tema::blanco, 150 / 255.0)).pixmap(20, 20));
    chev->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(chev);
    return b;
}

void avisar(const QString& t) { Avisos::mostrar(t); }

// Changes the user and saves the current record of them, so that a change made elsewhere to
// their other fields is not undone; a user deleted elsewhere is not brought back.
template <class Cambiar>
bool cambiarYGuardar(const std::shared_ptr<Usuario>& objetivo, Cambiar cambiar) {
    // The change is applied to the record the list holds now, found from the one the caller
    // remembers. cambiar may run twice, on two different objects, so it must set values and not
    // add to them.
    auto actual = vigente(listaUsuarios, objetivo);
    if (!actual) {
        avisar(::tr("That user is no longer in the user list", "Ese usuario ya no está en la lista de usuarios"));
        return false;
    }
    // A newer list may have replaced objetivo with another object while callers still hold the old
    // one, so the old one gets the change too. When both are the same object, the change is left
    // to the plan below.
    if (actual != objetivo) cambiar(*objetivo);
    // The change is made on a copy and handed to the plan. PonerUsuario comes before
    // GuardarUsuario so that the record is saved with the new values in it.
    Usuario v = *actual;
    cambiar(v);
    aplicarPlan({cambio::PonerUsuario{actual, std::move(v)}, cambio::GuardarUsuario{actual}});
    return true;
}

}  // namespace

// The actor must not be null, since the role and name are read here. The body uses _actor because
// the parameter has been moved from. reconstruir comes last, as it needs _lista.
PantallaUsuarios::PantallaUsuarios(std::shared_ptr<Usuario> actor, QWidget* parent)
    : ui::Pantalla(QStringLiteral("PantallaUsuarios"), parent), _actor(std::move(actor)) {
    ponerEstilo(QString::fromLatin1(kEstilo));
    auto* barra = ponerBarra(::tr("Users", "Usuarios"));
    // The role at opening time decides whether these buttons exist. It can change while the screen
    // stays open, so each click asks _actorConDerechos again.
    if (esAdminRol(_actor->rol)) {
        auto* accesos = barra->agregarAccion(QStringLiteral("botonAccesos"), iconos::Tipo::Historial,
                                             ::tr("Access log", "Registro de accesos"));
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
    barra->agregarChip(_actor->nombre);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollUsuarios"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* cont = new QWidget;
    cont->setObjectName(QStringLiteral("listaUsuarios"));
    _lista = new QVBoxLayout(cont);
    // The larger bottom margin, 96 against 16, lets the last card scroll clear of the floating
    // button.
    _lista->setContentsMargins(16, 16, 16, 96);
    _lista->setSpacing(10);
    // The scroll area takes ownership of cont here. Qt wants the layout to be in place before this
    // call, or the content may not show.
    scroll->setWidget(cont);
    cuerpo()->addWidget(scroll, 1);

    _agregar = ui::botonFlotante(this, QStringLiteral("botonAgregarUsuario"), iconos::Tipo::Mas, {},
                                 ::tr("Add user", "Agregar usuario"));
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    connect(_agregar, &QPushButton::clicked, this, [this] { _agregarUsuario(); });
    ponerBotonFlotante(_agregar);

    reconstruir();
}

// Throws away every card and draws the list again in its own order. Call it after a change to
// listaUsuarios that the screen must show.
void PantallaUsuarios::reconstruir() {
    while (QLayoutItem* it = _lista->takeAt(0)) {
        // takeAt hands over the layout item but not its widget, so each is released separately.
        // deleteLater waits for the event loop, in case a card is still handling an event. The
        // stretch at the end has no widget.
        if (QWidget* w = it->widget()) w->deleteLater();
        delete it;
    }
    QPointer<PantallaUsuarios> self(this);
    // Each click handler keeps its own shared pointer, so the record outlives its removal from the
    // list for as long as the card exists.
    for (const auto& u : listaUsuarios) {
        auto* t = tarjetaUsuario(*u, _lista->parentWidget());
        // The card acts on the user it shows, even when a snapshot has replaced the list since.
        connect(static_cast<QPushButton*>(t), &QPushButton::clicked, this, [this, u] { _tocarUsuario(u); });
        _lista->addWidget(t);
    }
    // Keeps a few cards at the top instead of spread over the height. The next rebuild takes it
    // out with the cards, so stretches do not pile up.
    _lista->addStretch();
}

std::shared_ptr<Usuario> PantallaUsuarios::actorVigente() const { return vigente(listaUsuarios, _actor); }

// The order of the checks matters: until the users have been read, absence from the list proves
// nothing, so porConfirmar is tested first. The result is the record in the list now, which may
// differ from _actor.
std::shared_ptr<Usuario> PantallaUsuarios::_actorConDerechos() const {
    // Signed in with the built-in user while the company's users are unknown: nobody's rights
    // can be told yet.
    if (Sesion::porConfirmar) {
        avisar(::tr("The company's users have not been read yet; try again when the database answers",
                    "Aún no se han leído los usuarios de la empresa; inténtalo cuando responda la base de datos"));
        return {};
    }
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

std::shared_ptr<Usuario> PantallaUsuarios::_objetivoVigente(const std::shared_ptr<Usuario>& objetivo) const {
    auto actual = vigente(listaUsuarios, objetivo);
    if (!actual)
        avisar(::tr("That user is no longer in the user list", "Ese usuario ya no está en la lista de usuarios"));
    return actual;
}

// Answers from the current list, so it turns false once the acting user is demoted or removed. It
// shows no notice.
bool PantallaUsuarios::_esSuperPrincipal83() const {
    auto a = actorVigente();
    return a && esSuperPrincipal(a->nombre, a->rol);
}

// Only decides what the role pickers offer; the choice is validated again when it is saved.
QStringList PantallaUsuarios::_itemsRoles() const { return itemsRoles(_esSuperPrincipal83()); }

namespace {
// The answer of the New User dialog.
struct NuevoUsuario {
    QString nombre;
    QString clave;
    QString rol;
};
enum class OpcionUsuario { Permiso, Clave, Borrar };
}  // namespace

// Nothing is created until the dialog has an answer. Rights are checked before it opens and again
// after it closes.
QCoro::Task<> PantallaUsuarios::_agregarUsuario() {
    QPointer<PantallaUsuarios> self(this);
    if (!_actorConDerechos()) co_return;
    // The dialog is a child of this screen and can go away with it, so the button handlers test
    // the pointer before using it.
    QPointer<ui::Dialogo<NuevoUsuario>> d = new ui::Dialogo<NuevoUsuario>(this);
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
    rol->setAccessibleName(::tr("Role", "Rol"));
    d->cuerpo()->addWidget(nombre);
    d->cuerpo()->addWidget(clave);
    d->cuerpo()->addWidget(rol);
    d->agregarBoton(::tr("Cancel", "Cancelar"), QStringLiteral("botonCancelar"), QStringLiteral("texto"),
                    [d] { if (d) d->descartar(); });
    d->agregarBoton(::tr("Save", "Guardar"), QStringLiteral("botonGuardar"), {}, [this, self, d, nombre, clave, rol] {
        if (!d || !self) return;
        // The actor's standing and the existing names are read at the moment of saving, so a user
        // who arrived from another computer while the dialog was open still counts as a duplicate.
        const auto actor = actorVigente();
        const bool principal = actor && esSuperPrincipal(actor->nombre, actor->rol);
        QStringList existentes;
        for (const auto& u : listaUsuarios) existentes << u->nombre;
        // A refused entry returns without calling responder, so the dialog stays open with what
        // was typed.
        switch (validarNuevo(nombre->text(), clave->text(), rol->currentText(), principal, existentes)) {
        case ErrorNuevoUsuario::Requeridos: d->mostrarError(QStringLiteral("User and password are required")); return;
        case ErrorNuevoUsuario::SoloPrincipalCreaSuper:
            d->mostrarError(::tr("Only the main Super Admin can create a Super Admin",
                                 "Solo el Super Admin principal puede crear un Super Admin"));
            return;
        case ErrorNuevoUsuario::YaExiste: d->mostrarError(QStringLiteral("That user already exists")); return;
        case ErrorNuevoUsuario::Ninguno: break;
        }
        // The name loses its surrounding blanks, so " ana " is stored as "ana". The password is
        // kept as typed, because contrasenaCoincide counts blanks.
        d->responder({nombre->text().trimmed(), clave->text(), rol->currentText()});
    }, true);
    const auto r = co_await d->respuesta();
    // self goes first, because no member may be touched once the screen is gone. An empty r means
    // the dialog gave no answer.
    if (!self || !r) co_return;
    if (!_actorConDerechos()) co_return;
    auto u = std::make_shared<Usuario>(r->nombre, r->clave, r->rol);
    // Both steps share one object: it joins the list first and is then saved.
    aplicarPlan({cambio::AgregarUsuario{u}, cambio::GuardarUsuario{u}});
    reconstruir();
}

// Returns the role picked, or nothing if cancelled, and applies nothing; the caller validates it.
// actual is a reference, so it is read only before the co_await, while the caller's string is sure
// to exist.
QCoro::Task<std::optional<QString>> PantallaUsuarios::_pedirRol(const QString& actual) {
    const QStringList items = _itemsRoles();
    QPointer<ui::Dialogo<QString>> d = new ui::Dialogo<QString>(this);
    d->setObjectName(QStringLiteral("dialogoPermiso"));
    d->setTitulo(::tr("Permission", "Permiso"));
    auto* combo = new QComboBox(d);
    combo->setObjectName(QStringLiteral("comboRol"));
    combo->addItems(items);
    // The user's present role may not be among the items offered, and setCurrentText ignores a
    // text the list lacks, so rolPreseleccionado supplies the one to select.
    combo->setCurrentText(rolPreseleccionado(actual, _esSuperPrincipal83()));
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    combo->setAccessibleName(::tr("Role", "Rol"));
    d->cuerpo()->addWidget(combo);
    d->agregarBoton(::tr("Cancel", "Cancelar"), QStringLiteral("botonCancelar"), QStringLiteral("texto"),
                    [d] { if (d) d->descartar(); });
    d->agregarBoton(::tr("Save", "Guardar"), QStringLiteral("botonGuardar"), {},
                    [d, combo] { if (d) d->responder(combo->currentText()); }, true);
    co_return co_await d->respuesta();
}

// objetivo is taken by value so that the coroutine holds its own reference. The card that passed
// it can be deleted by a rebuild while a dialog is open.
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
    QPointer<ui::Dialogo<OpcionUsuario>> menu = new ui::Dialogo<OpcionUsuario>(this);
    menu->setObjectName(QStringLiteral("menuUsuario"));
    menu->setTitulo(objetivo->nombre);
    // This helper captures by reference because it is used only before the co_await. The click
    // handler inside it runs later, so it captures its values by copy.
    auto opcion = [&](const QString& texto, const QString& nombre, OpcionUsuario valor, bool rojo) {
        auto* b = new QPushButton(texto, menu);
        b->setObjectName(nombre);
        b->setProperty("variante", rojo ? QStringLiteral("peligro") : QStringLiteral("texto"));
        // Enter chooses the option that has the focus, never the destructive one.
        b->setAutoDefault(!rojo);
        QPointer<ui::Dialogo<OpcionUsuario>> m = menu;
        connect(b, &QPushButton::clicked, menu, [m, valor] { if (m) m->responder(valor); });
        menu->cuerpo()->addWidget(b);
    };
    if (permisos.cambiarPermiso)
        opcion(::tr("Change permission", "Cambiar permiso"), QStringLiteral("opcionPermiso"), OpcionUsuario::Permiso, false);
    opcion(::tr("Change password", "Cambiar contraseña"), QStringLiteral("opcionClave"), OpcionUsuario::Clave, false);
    opcion(::tr("Delete user", "Eliminar usuario"), QStringLiteral("opcionBorrar"), OpcionUsuario::Borrar, true);
    const auto eleccion = co_await menu->respuesta();
    if (!self || !eleccion) co_return;
    // Rights are read again, on the records as the list has them now: it may have changed while
    // the menu was open.
    actor = _actorConDerechos();
    if (!actor) co_return;
    auto actual = _objetivoVigente(objetivo);
    if (!actual) co_return;
    const auto ahora = permisosSobre(actor->nombre, actor->rol, actual->nombre, actual->rol);
    if (!ahora.abreMenu) {
        avisar(::tr("Only the main Super Admin can edit that account",
                    "Solo el Super Admin principal puede editar esa cuenta"));
        co_return;
    }

    switch (*eleccion) {
    case OpcionUsuario::Permiso: {
        // The menu was built from the earlier rights; this tests the ones just read.
        if (!ahora.cambiarPermiso) co_return;
        // With an empty role and principal given as true, only the target's name can cause a
        // refusal, so a fixed role is reported before the picker opens.
        if (validarCambioRol(objetivo->nombre, {}, true) == ResultadoCambioRol::RolAdminFijo) {
            avisar(::tr("The main Super Admin role cannot be changed",
                        "El rol del Super Admin principal no se puede cambiar"));
            co_return;
        }
        const auto nuevo = co_await _pedirRol(actual->rol);
        if (!self || !nuevo) co_return;
        // The picker was another wait, so actor, target and rights are all read once more, and the
        // chosen role is validated against them.
        actor = _actorConDerechos();
        if (!actor) co_return;
        actual = _objetivoVigente(objetivo);
        if (!actual) co_return;
        const bool principal = esSuperPrincipal(actor->nombre, actor->rol);
        if (!permisosSobre(actor->nombre, actor->rol, actual->nombre, actual->rol).cambiarPermiso) co_return;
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
        // The lambda may capture rol by reference because cambiarYGuardar calls it before
        // returning.
        if (cambiarYGuardar(objetivo, [&](Usuario& u) { u.rol = rol; })) reconstruir();
        co_return;
    }
    case OpcionUsuario::Clave: {
        QPointer<ui::Dialogo<QString>> d = new ui::Dialogo<QString>(this);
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
            // An empty password keeps the dialog open. Stored, it would lock the user out, as
            // contrasenaCoincide matches nothing against an empty one.
            if (d && !campo->text().isEmpty()) d->responder(campo->text());
        }, true);
        const auto r = co_await d->respuesta();
        if (!self || !r) co_return;
        actor = _actorConDerechos();
        if (!actor) co_return;
        actual = _objetivoVigente(objetivo);
        if (!actual || !permisosSobre(actor->nombre, actor->rol, actual->nombre, actual->rol).cambiarClave) co_return;
        const QString clave = *r;
        if (cambiarYGuardar(objetivo, [&](Usuario& u) { u.contrasena = clave; })) reconstruir();
        co_return;
    }
    case OpcionUsuario::Borrar: {
        // Without their own record in the list the acting user would fail _actorConDerechos at the
        // next step.
        if (objetivo->nombre == actor->nombre) {
            avisar(::tr("You cannot delete your own user", "No puedes eliminar tu propio usuario"));
            co_return;
        }
        // removeAll compares pointers, not names. objetivo may come from an older list and actual
        // is the object found now, so both are removed; if they are the same, the second call
        // finds nothing.
        listaUsuarios.removeAll(objetivo);
        listaUsuarios.removeAll(actual);
        reconstruir();
        // The stored record is addressed by name, and the card is already gone from the screen
        // when this is called.
        Nube::borrarUsuario(objetivo->nombre);
        co_return;
    }
    }
}
