/*
 * Builds the main screen for one user and keeps it in step with the shared lists. The role decides
 * in the constructor which actions, tabs and buttons exist; later changes arrive through the Nube
 * listener and reconstruir, which refreshes the widgets already there. Tab bar and page stack run
 * in parallel, so an index must mean the same tab in both. Help and users open through the
 * navigator and refresh this screen when they close, while a change of language replaces it with a
 * new one.
 */
#include "inventory/principal/pantalla_inventario.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QEvent>
#include <QVBoxLayout>

#include "core/pantallas/encabezado_empresa.h"
#include "ui/iconos.h"
#include "clock/clock.h"
#include "core/cambios.h"
#include "core/modelo.h"
#include "core/nube.h"
#include "core/pantallas/pantalla_ayuda.h"
#include "core/pantallas/pantalla_usuarios.h"
#include "core/roles.h"
#include "inventory/inventario.h"
#include "inventory/materiales/pestana_materiales.h"
#include "inventory/reglas/principal.h"
#include "production/produccion.h"
#include "core/sesion.h"
#include "core/textos.h"
#include "inventory/resumen/pestana_maquinas.h"
#include "inventory/resumen/pestana_resumen.h"
#include "ui/avisos.h"
#include "ui/barra_app.h"
#include "ui/botones.h"
#include "ui/chip_usuario.h"
#include "ui/navegador.h"
#include "ui/pestana.h"
#include "ui/tema.h"
#include "ui/texto_acotado.h"
#include "ui/dialogo.h"

QWidget* nuevaPantallaInventario(std::shared_ptr<Usuario> usuario) { return new PantallaInventario(std::move(usuario)); }

// These seven wrappers hold no rule of their own: who may see or edit what is changed in the
// functions they call.
bool PantallaInventario::_rolOperador(const QString& rol) { return esRolOperador(rol); }
bool PantallaInventario::_rolMecanico(const QString& rol) { return esRolMecanico(rol); }
bool PantallaInventario::_rolQC(const QString& rol) { return esRolQC(rol); }
bool PantallaInventario::esAdmin(const QString& rol) { return esAdminRol(rol); }
bool PantallaInventario::verMateriales(const QString& rol) { return rolVeMateriales(rol); }
bool PantallaInventario::puedeEditar(const QString& rol) { return rolEditaMateriales(rol); }
bool PantallaInventario::verMoldes(const QString& rol) { return rolVeMoldes(rol); }

namespace {

// Like any text with @ names, this must be resolved before Qt can read it, here by ponerEstilo.
// The tab rules hang on the container pestanasInventario, so the bar must stay inside it.
const char* kEstilo = R"(
#franjaUsuario { background: @barra; color: @blanco/0.78; font-size: 12px; padding: 4px 14px; }
#botonIdiomaInv { background: transparent; border: none; color: @blanco; font-weight: bold; font-size: 11pt;
  padding: 6px 10px; border-radius: 6px; }
#botonIdiomaInv:hover { background: @blanco/0.10; }
#pestanasInventario { background: @fondo; }
#pestanasInventario QTabBar::tab { background: transparent; color: @blanco/0.75; padding: 8px 14px;
  margin: 6px 3px; border: none; border-radius: 10px; font-weight: 600; }
#pestanasInventario QTabBar::tab:selected { background: @blanco/0.09; color: @coral; border: none; border-bottom: none; }
#pestanasInventario QTabBar::tab:hover:!selected { background: @blanco/0.05; }
)";

// There is no default case, so a compiler that checks enum switches can point out a tab without a
// name. The empty return serves only values outside the enum.
QString nombrePestana(PestanaInv p) {
    switch (p) {
    case PestanaInv::Materiales: return ::tr("Materials", "Materiales");
    case PestanaInv::Resumen: return ::tr("Summary", "Resumen");
    case PestanaInv::PorMaquina: return ::tr("By Machine", "Por máquina");
    case PestanaInv::Moldes: return ::tr("Molds", "Moldes");
    case PestanaInv::Ordenes: return ::tr("Orders", "Órdenes");
    case PestanaInv::Maquinas: return ::tr("Machines", "Máquinas");
    }
    return {};
}

// Unlike the names above, these keys do not pass through tr, so they are the same in both
// languages. They go into the tab data and into the object names of pages.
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

}  // namespace

// The user must not be null, as it is read at once, and through _usuario because the parameter has
// been moved from. The order matters: strip and pages first, then the first reconstruir that fills
// them, then the listener that may call it again.
PantallaInventario::PantallaInventario(std::shared_ptr<Usuario> usuario, QWidget* parent)
    : ui::Pantalla(QStringLiteral("PantallaInventario"), parent), _usuario(std::move(usuario)) {
    ponerEstilo(QString::fromLatin1(kEstilo));
    const QString rol = _usuario->rol;
    usuarioActual = _usuario->nombre;

    // The bar: the company's logo, its name over the user's chip, then the role's actions.
    auto* barra = new BarraApp({}, false, this);
    barra->agregarInicio(logoEncabezado85(logoBytes(), 30, barra));
    auto* encabezado = new QWidget(barra);
    encabezado->setObjectName(QStringLiteral("encabezadoInventario"));
    auto* pila = new QVBoxLayout(encabezado);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(3);
    EstiloNombreEmpresa estilo;
    estilo.px = 12;
    estilo.peso = QFont::DemiBold;
    estilo.color = tema::color(tema::blanco, 178 / 255.0);
    pila->addWidget(nombreEmpresa85(estilo, encabezado));
    auto* chip = chipUsuarioActual(_usuario->nombre);
    chip->setParent(encabezado);
    // The whole name unless it is very long; a long one is cut with an ellipsis.
    chip->setMinimumWidth(std::min(chip->sizeHint().width(), 260));
    pila->addWidget(chip, 0, Qt::AlignLeft);
    barra->agregarInicio(encabezado, 1);

    // For the Nube listener at the end, which is not a Qt connection. The button lambdas can hold
    // plain this, because connect has the screen as context and drops them with it.
    QPointer<PantallaInventario> self(this);
    for (AccionInv a : accionesInventario(rol)) {
        QWidget* w = nullptr;
        // Each case must set w, since it goes into the bar and into _acciones right after the
        // switch.
        switch (a) {
        case AccionInv::Usuarios: {
            auto* b = ui::botonAccion(barra, QStringLiteral("accionUsuarios"), iconos::Tipo::Personas,
                                      ::tr("Users", "Usuarios"));
            // Nobody awaits the task: the coroutine runs on alone and checks for itself whether
            // the screen still exists.
            connect(b, &QToolButton::clicked, this, [this] { _abrirUsuarios(); });
            w = b;
            break;
        }
        case AccionInv::Importar: {
            auto* b = ui::botonAccion(barra, QStringLiteral("accionImportar"), iconos::Tipo::Subir,
                                      ::tr("Import from Excel / CSV", "Importar de Excel / CSV"));
            connect(b, &QToolButton::clicked, this, [this] { _importarMateriales(); });
            w = b;
            break;
        }
        case AccionInv::Respaldo: {
            auto* b = ui::botonAccion(barra, QStringLiteral("accionRespaldo"), iconos::Tipo::Bajar,
                                      ::tr("Download backup", "Descargar respaldo"));
            connect(b, &QToolButton::clicked, this, [this] { _mostrarRespaldo(); });
            w = b;
            break;
        }
        case AccionInv::Ayuda: {
            auto* b = ui::botonAccion(barra, QStringLiteral("accionAyuda"), iconos::Tipo::Ayuda, ::tr("Help", "Ayuda"));
            connect(b, &QToolButton::clicked, this, [this] { _abrirAyuda(); });
            w = b;
            break;
        }
        case AccionInv::Idioma: {
            // Any language other than "en" is treated as Spanish and offers EN, the same test that
            // _cambiarIdioma makes when the button is pressed.
            _botonIdioma = new QPushButton(idiomaActual == QLatin1String("en") ? QStringLiteral("ES")
                                                                               : QStringLiteral("EN"),
                                           barra);
            _botonIdioma->setObjectName(QStringLiteral("botonIdiomaInv"));
            // It shows the language it switches to.
            _botonIdioma->setAccessibleName(idiomaActual == QLatin1String("en") ? QStringLiteral("Español")
                                                                                 : QStringLiteral("English"));
            _botonIdioma->setAccessibleDescription(::tr("Change language", "Cambiar idioma"));
            _botonIdioma->setCursor(Qt::PointingHandCursor);
            connect(_botonIdioma, &QPushButton::clicked, this, [this] { _cambiarIdioma(); });
            w = _botonIdioma;
            break;
        }
        case AccionInv::CerrarSesion: {
            auto* b = ui::botonAccion(barra, QStringLiteral("accionCerrarSesion"), iconos::Tipo::Salir,
                                      ::tr("Sign out", "Cerrar sesión"));
            connect(b, &QToolButton::clicked, this, [] { Sesion::cerrar(); });
            w = b;
            break;
        }
        }
        barra->agregarWidget(w);
        _acciones.emplace_back(a, w);
    }
    ponerBarra(barra);

    _franja = new ui::EtiquetaLinea({}, this);
    _franja->setObjectName(QStringLiteral("franjaUsuario"));
    _franja->setAttribute(Qt::WA_StyledBackground);
    // Ignored makes the layout disregard the width the text asks for, so a long name and role
    // cannot widen the screen.
    _franja->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    cuerpo()->addWidget(_franja);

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
    cuerpo()->addWidget(zonaPestanas);

    _paginas = new QStackedWidget(this);
    _paginas->setObjectName(QStringLiteral("paginasInventario"));
    cuerpo()->addWidget(_paginas, 1);

    _pestanas = pestanasInventario(rol);
    // Each round adds one tab and one page, so tab i always belongs to page i. Skipping either
    // would shift the pages after it.
    for (PestanaInv p : _pestanas) {
        const int i = _barra->addTab(iconos::icono(iconoPestana(p), tema::color(tema::blanco, 200 / 255.0)), nombrePestana(p));
        _barra->setTabData(i, claveDePestana(p));
        ui::Pestana* pagina = _crearPestana(p);
        // A page that named itself keeps its name; an unnamed one gets the prefix and its key,
        // such as pestanaResumen.
        if (pagina->objectName().isEmpty()) pagina->setObjectName(QStringLiteral("pestana") + claveDePestana(p));
        _paginas->addWidget(pagina);
    }
    _barra->setCurrentIndex(pestanaInicialInventario(rol));
    // The connection below does not exist yet, so the stack is set by hand this first time. The
    // index is read back from the bar because QTabBar ignores one out of range, and the two must
    // agree.
    _paginas->setCurrentIndex(_barra->currentIndex());
    connect(_barra, &QTabBar::currentChanged, _paginas, &QStackedWidget::setCurrentIndex);

    // For roles without this button _nuevoMaterial stays null.
    if (muestraNuevoMaterial(rol)) {
        _nuevoMaterial = ui::botonFlotante(this, QStringLiteral("botonNuevoMaterial"), iconos::Tipo::Mas,
                                           ::tr("New Material", "Nuevo material"));
        ponerBotonFlotante(_nuevoMaterial);
        connect(_nuevoMaterial, &QPushButton::clicked, this, [this] { _nuevoMaterialPulsado(); });
    }

    // The strip was created without text; this call gives it the name and role.
    reconstruir();

    // Every change of the store rebuilds the screen while it is there, then gives the
    // replenishment reminder its chance.
    Nube::escuchar(this, [self] {
        // The listener may be called only while the screen lives, hence the test first. The screen
        // is brought up to date before the open dialogs, and the reminder comes last, when both
        // show the new data.
        if (!self) return;
        self->reconstruir();
        DialogoBase::refrescarAbiertos();
        self->_revisarReposicion();
    });
}

bool PantallaInventario::event(QEvent* e) {
    const bool r = ui::Pantalla::event(e);
    // The sample data is offered once the first frame is on the screen; should the pages cover
    // the whole screen so that it never paints itself, a moment after it is shown.
    auto ofrecer = [this] {
        // Paint and timer both end up here, and the flag lets only the first one through. If the
        // paint comes before the 250 are over, the timer finds the flag set and does nothing; if
        // the timer is first, a later paint does nothing.
        if (_primerCuadro) return;
        _primerCuadro = true;
        QPointer<PantallaInventario> self(this);
        // Queued, so that the offer, which may open a dialog, does not start in the middle of a
        // paint event. The screen may be gone by the time the queue is served, hence the guarded
        // pointer.
        QMetaObject::invokeMethod(this, [self] { if (self) self->_ofrecerMuestra85(); }, Qt::QueuedConnection);
    };
    if (e->type() == QEvent::Paint) ofrecer();
    // Showing the screen again after the first frame starts no new timer.
    if (e->type() == QEvent::Show && !_primerCuadro) qclock::clock().schedule(250, this, ofrecer);
    return r;
}

// Takes back the listener that the constructor registered under this same pointer.
PantallaInventario::~PantallaInventario() { Nube::dejarDeEscuchar(this); }

// Pages made here with new have no parent; the stack takes ownership when the constructor adds
// them. The three register pages also get this screen and its user.
ui::Pestana* PantallaInventario::_crearPestana(PestanaInv p) {
    switch (p) {
    case PestanaInv::Materiales: return _pestanaMateriales();
    case PestanaInv::Resumen: return new PestanaResumen;
    case PestanaInv::PorMaquina: return new PestanaMaquinas;
    case PestanaInv::Moldes: return nuevaPestanaMoldes(this, _usuario);
    case PestanaInv::Ordenes: return nuevaPestanaOrdenes(this, _usuario);
    case PestanaInv::Maquinas: return nuevaPestanaMaquinasRegistro(this, _usuario);
    }
    // An empty page and not null, because the constructor reads the object name of the result at
    // once.
    return new ui::Pestana;
}

// Runs at construction, at each store change and after help or users close, so it must be
// repeatable and creates no widgets. Only the strip would follow a changed role: tabs and actions
// stay as they were built.
void PantallaInventario::reconstruir() {
    // Set again only when it differs: a label set again is laid out and drawn again.
    if (const QString franja = _usuario->nombre + QStringLiteral(" - ") + _usuario->rol; _franja->texto() != franja)
        _franja->setTexto(franja);
    // Every tab was made once with the screen and stays: the one shown takes the change now, in
    // place (the search keeps its text, focus and cursor, the lists their scroll and what was
    // opened); the hidden ones catch up when they are shown.
    for (int i = 0; i < _paginas->count(); ++i)
        if (auto* p = qobject_cast<ui::Pestana*>(_paginas->widget(i))) p->cambiaron();
}

// Climbs the parents to the nearest Navegador and asks whether it still has a route for this
// screen. Coroutines need this besides their QPointer, which only tells that the object exists,
// not that it is still on the stack. Without a navigator above it the screen counts as shown.
bool PantallaInventario::_sigueMostrada() const {
    for (const QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (auto* n = qobject_cast<const Navegador*>(p)) return n->rutaDe(this) != nullptr;
    return true;
}

void PantallaInventario::_cambiarIdioma() {
    // "en" becomes "es", and anything else becomes "en". The global is set first because the texts
    // of the new screen are made from it through tr.
    const QString nuevo = idiomaActual == QLatin1String("en") ? QStringLiteral("es") : QStringLiteral("en");
    idiomaActual = nuevo;
    // The language goes onto the user as the list has them now, and only the language is saved.
    if (const auto actual = vigente(listaUsuarios, _usuario)) {
        // The change is made on a copy and handed over as a plan: first put the new values in
        // place of the record, then save it. A user no longer in the list skips this whole block,
        // so nothing is saved.
        Usuario v = *actual;
        v.idioma = nuevo;
        aplicarPlan({cambio::PonerUsuario{actual, std::move(v)}, cambio::GuardarUsuario{actual}});
    }
    // Set even when the list has no such user, because the new screen receives this object and not
    // the one from the list.
    _usuario->idioma = nuevo;
    // Texts are fixed when the widgets are made, so only a new screen shows the other language; it
    // opens on the role's initial tab. This screen may be on its way out after the call, so
    // nothing of it is used below.
    if (auto* nav = Navegador::de(this)) nav->reemplazar(new PantallaInventario(_usuario));
}

// Does nothing without a navigator. The wait may last as long as the help is open, and this screen
// may be destroyed meanwhile, so self is tested before the refresh.
QCoro::Task<> PantallaInventario::_abrirAyuda() {
    QPointer<PantallaInventario> self(this);
    auto* nav = Navegador::de(this);
    if (!nav) co_return;
    co_await nav->abrir(new PantallaAyuda(_usuario));
    if (self) self->reconstruir();
}

// Follows the same steps as _abrirAyuda: the screen is refreshed after the wait, and only if it
// still exists.
QCoro::Task<> PantallaInventario::_abrirUsuarios() {
    QPointer<PantallaInventario> self(this);
    auto* nav = Navegador::de(this);
    if (!nav) co_return;
    co_await nav->abrir(new PantallaUsuarios(_usuario));
    if (self) self->reconstruir();
}
