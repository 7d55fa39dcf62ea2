/*
 * Builds the main screen from the user's role and keeps it up to date with the shared lists. The
 * static role functions decide which tabs and actions exist, and the constructor turns their
 * answers into the header buttons, the tab bar and the floating button. reconstruir creates the
 * pages on its first call and only refreshes them later; it runs at construction, on every Nube
 * notification and when the help or users screen closes. Tab i and page i belong together, so both
 * are made from _pestanas in the same order. Flows that wait hold a QPointer to the screen,
 * because it can be destroyed before they resume.
 */
#include "inventory/pantalla_inventario.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/encabezado_empresa.h"
#include "core/iconos.h"
#include "core/modelo.h"
#include "core/nube.h"
#include "core/pantalla_ayuda.h"
#include "core/pantalla_usuarios.h"
#include "core/roles.h"
#include "core/sesion.h"
#include "core/textos.h"
#include "inventory/resumen/pestana_maquinas.h"
#include "inventory/resumen/pestana_resumen.h"
#include "ui/avisos.h"
#include "ui/chip_usuario.h"
#include "ui/navegador.h"
#include "ui/tema.h"

bool PantallaInventario::_rolOperador(const QString& rol) { return rol == QLatin1String("Operator"); }
bool PantallaInventario::_rolMecanico(const QString& rol) { return rol == QLatin1String("Mechanic"); }
bool PantallaInventario::_rolQC(const QString& rol) { return rol == QLatin1String("QC"); }
bool PantallaInventario::esAdmin(const QString& rol) { return esAdminRol(rol); }
// Defined by exclusion, so an unknown role sees materials too, while editing is granted by naming
// the roles.
bool PantallaInventario::verMateriales(const QString& rol) { return !_rolOperador(rol) && !_rolMecanico(rol); }
bool PantallaInventario::puedeEditar(const QString& rol) {
    return esAdmin(rol) || rol == QLatin1String("Editor") || rol == QLatin1String("Material Handler");
}
bool PantallaInventario::verMoldes(const QString& rol) { return !_rolOperador(rol); }

// An Operator gets only Maquinas, a Mechanic gets Moldes and Maquinas, and other roles get all
// six. Maquinas is added without a test, so the result is never empty, and it must stay last
// because pestanaInicial counts on it.
std::vector<PestanaInv> PantallaInventario::pestanasDe(const QString& rol) {
    std::vector<PestanaInv> p;
    if (verMateriales(rol)) {
        p.push_back(PestanaInv::Materiales);
        p.push_back(PestanaInv::Resumen);
        p.push_back(PestanaInv::PorMaquina);
    }
    if (verMoldes(rol)) p.push_back(PestanaInv::Moldes);
    // Tested a second time rather than joined to the block above, to keep Ordenes after Moldes.
    if (verMateriales(rol)) p.push_back(PestanaInv::Ordenes);
    p.push_back(PestanaInv::Maquinas);
    return p;
}

int PantallaInventario::pestanaInicial(const QString& rol) {
    // The last index is Maquinas: 0 for an Operator, 1 for a Mechanic, 5 for QC. Other roles open
    // on the first tab.
    if (_rolOperador(rol) || _rolMecanico(rol) || _rolQC(rol)) return int(pestanasDe(rol).size()) - 1;
    return 0;
}

std::vector<AccionInv> PantallaInventario::accionesDe(const QString& rol) {
    std::vector<AccionInv> a;
    if (esAdmin(rol)) a.push_back(AccionInv::Usuarios);
    if (puedeEditar(rol)) a.push_back(AccionInv::Importar);
    // Open to every role that sees materials, including those that cannot edit them.
    if (verMateriales(rol)) a.push_back(AccionInv::Respaldo);
    a.push_back(AccionInv::Ayuda);
    a.push_back(AccionInv::Idioma);
    a.push_back(AccionInv::CerrarSesion);
    return a;
}

namespace {

// The selectors match object names set in this file, so renaming a widget there silently drops its
// style.
const char* kEstilo = R"(
#barraInventario, #franjaUsuario { background: #0A1F3C; }
#franjaUsuario { color: rgba(255,255,255,0.78); font-size: 9pt; padding: 4px 14px; }
#barraInventario QToolButton { background: transparent; border: none; border-radius: 18px; padding: 6px; }
#barraInventario QToolButton:hover { background: rgba(255,255,255,0.10); }
#botonIdiomaInv { background: transparent; border: none; color: #FFFFFF; font-weight: bold; font-size: 11pt;
  padding: 6px 10px; border-radius: 6px; }
#botonIdiomaInv:hover { background: rgba(255,255,255,0.10); }
#pestanasInventario { background: #0A141F; }
#pestanasInventario QTabBar::tab { background: transparent; color: rgba(255,255,255,0.75); padding: 8px 14px;
  margin: 6px 3px; border: none; border-radius: 10px; font-weight: 600; }
#pestanasInventario QTabBar::tab:selected { background: rgba(255,255,255,0.09); color: #F0564C; border: none; border-bottom: none; }
#pestanasInventario QTabBar::tab:hover:!selected { background: rgba(255,255,255,0.05); }
#botonNuevoMaterial { background: #F0564C; color: #FFFFFF; border: none; border-radius: 16px;
  padding: 12px 18px; font-weight: bold; font-size: 11pt; }
#botonNuevoMaterial:hover { background: #F26B62; }
)";

QString nombrePestana(PestanaInv p) {
    switch (p) {
    case PestanaInv::Materiales: return ::tr("Materials", "Materiales");
    case PestanaInv::Resumen: return ::tr("Summary", "Resumen");
    case PestanaInv::PorMaquina: return ::tr("By Machine", "Por máquina");
    case PestanaInv::Moldes: return ::tr("Molds", "Moldes");
    case PestanaInv::Ordenes: return ::tr("Orders", "Órdenes");
    case PestanaInv::Maquinas: return ::tr("Machines", "Máquinas");
    }
    // Reached only by a value outside the enum. With no default case, a compiler can warn when a
    // new tab is not handled.
    return {};
}

// A key that does not change with the language, unlike nombrePestana. It is stored as the tab's
// data and ends the object name of the plain pages.
QString claveDePestana(PestanaInv p) {
    switch (p) {
    case PestanaInv::Materiales: return QStringLiteral("Materiales");
    case PestanaInv::Resumen: return QStringLiteral("Resumen");
    case PestanaInv::PorMaquina: return QStringLiteral("PorMaquina");
    case PestanaInv::Moldes: return QStringLiteral("Moldes");
    case PestanaInv::Ordenes: return QStringLiteral("Ordenes");
    case PestanaInv::Maquinas: return QStringLiteral("Maquinas");
    }
    return {};
}

iconos::Tipo iconoPestana(PestanaInv p) {
    switch (p) {
    case PestanaInv::Materiales: return iconos::Tipo::Caja;
    case PestanaInv::Resumen: return iconos::Tipo::Hoja;
    case PestanaInv::PorMaquina: return iconos::Tipo::Brazo;
    case PestanaInv::Moldes: return iconos::Tipo::Formas;
    case PestanaInv::Ordenes: return iconos::Tipo::Portapapeles;
    case PestanaInv::Maquinas: return iconos::Tipo::Fabrica;
    }
    return iconos::Tipo::Caja;
}

QToolButton* botonAccion(QWidget* parent, const QString& nombre, iconos::Tipo icono, const QString& ayuda) {
    auto* b = new QToolButton(parent);
    b->setObjectName(nombre);
    b->setIcon(iconos::icono(icono, Qt::white));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(ayuda);
    // The button shows only an icon, so the tooltip's text also serves as its name for screen
    // readers.
    b->setAccessibleName(ayuda);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace

PantallaInventario::PantallaInventario(std::shared_ptr<Usuario> usuario, QWidget* parent)
    : QWidget(parent), _usuario(std::move(usuario)) {
    setObjectName(QStringLiteral("PantallaInventario"));
    setStyleSheet(QString::fromLatin1(kEstilo));
    // Tabs, actions and the floating button are settled from this one reading of the role;
    // reconstruir does not revisit them.
    const QString rol = _usuario->rol;
    usuarioActual = _usuario->nombre;

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto* barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("barraInventario"));
    barra->setAttribute(Qt::WA_StyledBackground);
    auto* h = new QHBoxLayout(barra);
    h->setContentsMargins(14, 8, 10, 8);
    h->setSpacing(10);
    h->addWidget(logoEncabezado85(logoBytes(), 30, barra), 0, Qt::AlignVCenter);
    auto* pila = new QVBoxLayout;
    pila->setSpacing(3);
    EstiloNombreEmpresa estilo;
    estilo.puntos = 12;
    estilo.peso = QFont::DemiBold;
    estilo.color = QColor(255, 255, 255, 178);
    pila->addWidget(nombreEmpresa85(estilo, barra));
    auto* chip = chipUsuarioActual(_usuario->nombre);
    chip->setParent(barra);
    // The whole name unless it is very long; a long one is cut with an ellipsis.
    chip->setMinimumWidth(std::min(chip->sizeHint().width(), 260));
    pila->addWidget(chip, 0, Qt::AlignLeft);
    h->addLayout(pila, 1);

    // Used by the Nube listener at the end of the constructor. The button connections can capture
    // this directly, as Qt drops them together with the screen.
    QPointer<PantallaInventario> self(this);
    for (AccionInv a : accionesDe(rol)) {
        // Each case must set w, since it goes into the layout after the switch.
        QWidget* w = nullptr;
        switch (a) {
        case AccionInv::Usuarios: {
            // The leading :: is needed in a member function: a plain tr would find QObject::tr
            // instead of the two-language function.
            auto* b = botonAccion(barra, QStringLiteral("accionUsuarios"), iconos::Tipo::Personas,
                                  ::tr("Users", "Usuarios"));
            connect(b, &QToolButton::clicked, this, [this] { _abrirUsuarios(); });
            w = b;
            break;
        }
        case AccionInv::Importar: {
            auto* b = botonAccion(barra, QStringLiteral("accionImportar"), iconos::Tipo::Subir,
                                  ::tr("Import from Excel / CSV", "Importar de Excel / CSV"));
            // The returned task is dropped on purpose of no one waiting for it here: a QCoro
            // coroutine starts at once and goes on by itself.
            connect(b, &QToolButton::clicked, this, [this] { _importarMateriales(); });
            w = b;
            break;
        }
        case AccionInv::Respaldo: {
            auto* b = botonAccion(barra, QStringLiteral("accionRespaldo"), iconos::Tipo::Bajar,
                                  ::tr("Download backup", "Descargar respaldo"));
            connect(b, &QToolButton::clicked, this, [this] { _mostrarRespaldo(); });
            w = b;
            break;
        }
        case AccionInv::Ayuda: {
            auto* b = botonAccion(barra, QStringLiteral("accionAyuda"), iconos::Tipo::Ayuda, ::tr("Help", "Ayuda"));
            connect(b, &QToolButton::clicked, this, [this] { _abrirAyuda(); });
            w = b;
            break;
        }
        case AccionInv::Idioma: {
            // Shows the language a click switches to, not the current one: ES while the screen is
            // in English.
            _botonIdioma = new QPushButton(idiomaActual == QLatin1String("en") ? QStringLiteral("ES")
                                                                               : QStringLiteral("EN"),
                                           barra);
            _botonIdioma->setObjectName(QStringLiteral("botonIdiomaInv"));
            _botonIdioma->setCursor(Qt::PointingHandCursor);
            connect(_botonIdioma, &QPushButton::clicked, this, [this] { _cambiarIdioma(); });
            w = _botonIdioma;
            break;
        }
        case AccionInv::CerrarSesion: {
            auto* b = botonAccion(barra, QStringLiteral("accionCerrarSesion"), iconos::Tipo::Salir,
                                  ::tr("Sign out", "Cerrar sesión"));
            connect(b, &QToolButton::clicked, this, [] { Sesion::cerrar(); });
            w = b;
            break;
        }
        }
        h->addWidget(w, 0, Qt::AlignVCenter);
        _acciones.emplace_back(a, w);
    }
    v->addWidget(barra);

    _franja = new QLabel(this);
    _franja->setObjectName(QStringLiteral("franjaUsuario"));
    _franja->setAttribute(Qt::WA_StyledBackground);
    // The strip holds a user's name, which must appear as typed; with automatic detection, a name
    // containing tags would be shown as rich text.
    _franja->setTextFormat(Qt::PlainText);
    v->addWidget(_franja);

    auto* zonaPestanas = new QWidget(this);
    zonaPestanas->setObjectName(QStringLiteral("pestanasInventario"));
    zonaPestanas->setAttribute(Qt::WA_StyledBackground);
    auto* zp = new QHBoxLayout(zonaPestanas);
    zp->setContentsMargins(8, 0, 8, 0);
    _barra = new QTabBar(zonaPestanas);
    _barra->setObjectName(QStringLiteral("barraPestanas"));
    _barra->setDrawBase(false);
    _barra->setExpanding(false);
    _barra->setUsesScrollButtons(true);
    _barra->setIconSize(QSize(18, 18));
    zp->addWidget(_barra);
    zp->addStretch();
    v->addWidget(zonaPestanas);

    _paginas = new QStackedWidget(this);
    _paginas->setObjectName(QStringLiteral("paginasInventario"));
    v->addWidget(_paginas, 1);

    _pestanas = pestanasDe(rol);
    for (PestanaInv p : _pestanas) {
        const int i = _barra->addTab(iconos::icono(iconoPestana(p), QColor(255, 255, 255, 200)), nombrePestana(p));
        _barra->setTabData(i, claveDePestana(p));
    }
    // Set before the connection below, while the page stack is still empty; reconstruir then
    // brings the stack to this tab.
    _barra->setCurrentIndex(pestanaInicial(rol));
    connect(_barra, &QTabBar::currentChanged, _paginas, &QStackedWidget::setCurrentIndex);

    // The button stays null for roles that cannot edit, which resizeEvent checks. It is in no
    // layout, because it floats over the pages.
    if (muestraNuevoMaterial(rol)) {
        _nuevoMaterial = new QPushButton(iconos::icono(iconos::Tipo::Mas, Qt::white),
                                         ::tr("New Material", "Nuevo material"), this);
        _nuevoMaterial->setObjectName(QStringLiteral("botonNuevoMaterial"));
        _nuevoMaterial->setCursor(Qt::PointingHandCursor);
        _nuevoMaterial->raise();
    }

    // Needs the strip, the tab bar, the stack and _pestanas in place, so it comes after all of
    // them and before notifications can arrive.
    reconstruir();

    // Every snapshot rebuilds the screen while it is shown.
    Nube::escuchar(this, [self] {
        // The pointer is null once the screen is gone, which turns a late notification into
        // nothing.
        if (self) self->reconstruir();
    });
}

// Removes the listener under the same pointer it was registered with.
PantallaInventario::~PantallaInventario() { Nube::dejarDeEscuchar(this); }

// The page is returned without a parent; adding it to the stack in reconstruir gives it its owner.
QWidget* PantallaInventario::_crearPestana(PestanaInv p) {
    switch (p) {
    case PestanaInv::Resumen: return new PestanaResumen;
    case PestanaInv::PorMaquina: return new PestanaMaquinas;
    default: break;
    }
    // The tabs' contents arrive with their own screens; until then each is an empty page.
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("pestana") + claveDePestana(p));
    return w;
}

void PantallaInventario::reconstruir() {
    _franja->setText(_usuario->nombre + QStringLiteral(" - ") + _usuario->rol);
    // The pages are made once and take the current lists at every rebuild, so what the
    // user opened or scrolled stays; the selection is kept.
    const int actual = _barra->currentIndex();
    // Follows the order of _pestanas, which is what lets the tab bar's index select the page
    // directly.
    if (_paginas->count() == 0)
        for (PestanaInv p : _pestanas) _paginas->addWidget(_crearPestana(p));
    for (int i = 0; i < _paginas->count(); ++i) {
        QWidget* w = _paginas->widget(i);
        // Pages are recognised by type because the set depends on the role: a Mechanic has two
        // pages and neither of these. Plain pages have nothing to refresh.
        if (auto* r = qobject_cast<PestanaResumen*>(w))
            r->actualizar();
        else if (auto* m = qobject_cast<PestanaMaquinas*>(w))
            m->actualizar();
    }
    // Matters most on the first call: for QC the tab bar is already at 5, while a freshly filled
    // stack shows page 0.
    _paginas->setCurrentIndex(actual);
}

// Asks the nearest Navegador among the ancestors whether it still has a route for this screen. An
// object can outlive its route, so a live pointer alone does not answer this. Call it only after
// checking that the screen still exists.
bool PantallaInventario::_sigueMostrada() const {
    for (const QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (auto* n = qobject_cast<const Navegador*>(p)) return n->rutaDe(this) != nullptr;
    return true;
}

bool PantallaInventario::event(QEvent* e) {
    // The sample-data offer waits for the screen's first frame; should the pages cover the
    // whole screen so that it never paints itself, for a moment after it is shown.
    auto programar = [this] {
        // The first trigger to arrive wins. If the screen paints 30 ms after being shown, the
        // timer of 250 ms later finds the flag set and does nothing.
        if (_muestraProgramada) return;
        _muestraProgramada = true;
        QPointer<PantallaInventario> self(this);
        // The zero delay lets the current event finish before the flow starts, so nothing is
        // opened from inside a paint. With this as context, the timer does not fire for a
        // destroyed screen.
        QTimer::singleShot(0, this, [self] {
            if (self) self->_ofrecerMuestra85();
        });
    };
    if (e->type() == QEvent::Paint) programar();
    if (e->type() == QEvent::Show && !_muestraProgramada) QTimer::singleShot(250, this, programar);
    return QWidget::event(e);
}

void PantallaInventario::_cambiarIdioma() {
    // Anything other than "en" switches to "en", so an unexpected value also ends in a known
    // language.
    const QString nuevo = idiomaActual == QLatin1String("en") ? QStringLiteral("es") : QStringLiteral("en");
    // Has to change before the new screen is built below, because its texts are chosen in the
    // constructor.
    idiomaActual = nuevo;
    _usuario->idioma = nuevo;
    // The language goes onto the user as the list has them now: saving the object this screen
    // was opened with would bring back a password or role changed meanwhile on another
    // computer, or a user deleted there.
    std::shared_ptr<Usuario> vigente;
    // The same object is looked for first; only when the list no longer holds it does the name
    // decide.
    for (const auto& u : listaUsuarios)
        if (u == _usuario) vigente = u;
    if (!vigente)
        for (const auto& u : listaUsuarios)
            if (u->nombre == _usuario->nombre) {
                vigente = u;
                break;
            }
    // A user no longer in the list is not saved, so a deleted one is not created again. The
    // language still changes on this screen.
    if (vigente) {
        vigente->idioma = nuevo;
        Nube::guardarUsuario(*vigente);
    }
    // Kept as the last step, since this screen is being replaced. The new one is built from
    // scratch and opens on the role's initial tab, not the one that was selected.
    if (auto* nav = Navegador::de(this)) nav->reemplazar(new PantallaInventario(_usuario));
}

QCoro::Task<> PantallaInventario::_abrirAyuda() {
    QPointer<PantallaInventario> self(this);
    auto* nav = Navegador::de(this);
    // A screen outside any navigator has nowhere to open another, so the click does nothing.
    if (!nav) co_return;
    co_await nav->abrir(new PantallaAyuda(_usuario));
    // The wait lasts as long as the other screen is open, and this one may have been destroyed in
    // the meantime.
    if (self) self->reconstruir();
}

QCoro::Task<> PantallaInventario::_abrirUsuarios() {
    QPointer<PantallaInventario> self(this);
    auto* nav = Navegador::de(this);
    if (!nav) co_return;
    co_await nav->abrir(new PantallaUsuarios(_usuario));
    // Users may have been edited there, so the strip's name and role are read again.
    if (self) self->reconstruir();
}

void PantallaInventario::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (_nuevoMaterial) {
        const QSize s = _nuevoMaterial->sizeHint();
        // Keeps the button 20 from the right and bottom edges: in a 1000 by 700 screen, a button
        // of 160 by 44 goes to 820, 636.
        _nuevoMaterial->setGeometry(width() - s.width() - 20, height() - s.height() - 20, s.width(), s.height());
        // The button overlaps the page stack, its sibling, and has to stay above it to be seen and
        // clicked.
        _nuevoMaterial->raise();
    }
}
