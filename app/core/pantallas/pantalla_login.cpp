/*
 * Shows the sign-in screen over a gradient, loads the company's records and takes a matching user
 * on to the inventory. _construir makes the widgets once, mostly without words; _reconstruir then
 * writes texts, notices and the visible page from the state fields and idiomaActual, so code that
 * changes those calls it afterwards. _colocar sets the form and picture by hand from the window
 * size and the entry animation's offset. _cargar and _entrar are coroutines started without being
 * awaited, and they hold a QPointer to the screen because it can be destroyed while they are
 * suspended.
 */
#include "core/pantallas/pantalla_login.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "core/pantallas/encabezado_empresa.h"
#include "ui/campos.h"
#include "ui/iconos.h"
#include "core/nube.h"
#include "core/pantallas/pantalla_ayuda.h"
#include "core/reglas/login.h"
#include "core/sesion.h"
#include "core/textos.h"
#include "inventory/inventario.h"
#include "production/produccion.h"
#include "ui/accesible.h"
#include "ui/navegador.h"
#include "ui/reserva.h"
#include "ui/tema.h"

namespace {

// The plant picture, cropped to cover whatever box it gets.
class VistaPlanta final : public QWidget {
public:
    // The picture is decoded once here, so repaints and resizes only scale it.
    explicit VistaPlanta(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("plantaLogin"));
        img_ = QImage::fromData(plantaBytes());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Bytes that do not decode leave a null image, and the widget then paints nothing.
        if (img_.isNull()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF caja = size();
        // Expanding keeps the proportions and makes the picture at least as large as the box; the
        // excess is split evenly and clipped. A 400x200 picture in a 300x300 box becomes 600x300
        // and is drawn from x = -150.
        const QSizeF s = QSizeF(img_.size()).scaled(caja, Qt::KeepAspectRatioByExpanding);
        const QRectF destino((caja.width() - s.width()) / 2, (caja.height() - s.height()) / 2, s.width(), s.height());
        p.drawImage(destino, img_);
    }

private:
    QImage img_;
};

// The selectors match object names and the dynamic properties "campo" and "idioma" set in the code
// below, so renaming one there without changing it here silently drops its style. The @ names are
// not Qt syntax: the text must pass through tema::hoja before setStyleSheet.
const char* kEstilo = R"(
#PantallaLogin QLabel { color: @casiNegro; background: transparent; }
#PantallaLogin QScrollArea, #PantallaLogin #columnaLogin, #PantallaLogin #contenidoLogin { background: transparent; border: none; }
#PantallaLogin #tituloLogin { color: @barra; font-size: 22pt; font-weight: bold; }
#PantallaLogin #barraCoral { background: @coral; border-radius: 1px; }
#PantallaLogin #tarjetaLogin { background: @blanco; border-radius: 14px; border: 1px solid @claroBorde; }
#PantallaLogin #tarjetaLogin QLabel[campo="true"] { color: @claroEtiqueta; font-size: 10pt; font-weight: 600; }
#PantallaLogin QLineEdit { background: @claroCampo; color: @casiNegro; border: 1px solid @claroBordeCampo; border-radius: 8px;
  padding: 8px 8px; font-size: 12pt; selection-background-color: @coral; lineedit-password-character: 8226; }
#PantallaLogin QLineEdit:focus { border: 1px solid @barra; }
#PantallaLogin #textoError { color: @coral; font-weight: 600; }
#PantallaLogin #avisoSinConexion { color: @naranja; font-weight: 600; }
#PantallaLogin #detalleErrorCarga { color: @claroDetalle; font-size: 8pt; }
#PantallaLogin #botonEntrar { background: @coral; color: @blanco; border: none; border-radius: 8px;
  padding: 11px; font-size: 12pt; font-weight: bold; }
#PantallaLogin #botonEntrar:hover { background: @coralHover; }
#PantallaLogin #botonEntrar:pressed { background: @coralPulsado; }
#PantallaLogin QPushButton[idioma="true"], #PantallaLogin #botonAyuda { background: transparent; border: none;
  color: @barra; padding: 4px 6px; font-size: 11pt; }
#PantallaLogin QPushButton[idioma="true"]:hover, #PantallaLogin #botonAyuda:hover { color: @coral; }
#PantallaLogin #separadorIdioma { color: @claroSeparador; }
#PantallaLogin #textoCarga { color: @claroEtiqueta; font-size: 12pt; }
#PantallaLogin QProgressBar { border: none; background: @claroPista; border-radius: 3px; max-height: 6px; }
#PantallaLogin QProgressBar::chunk { background: @coral; border-radius: 3px; }
)";

// The "campo" property is what the style sheet selects these labels by; it is set at creation,
// before the style is first applied, so no repolish is needed.
QLabel* etiquetaCampo(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setProperty("campo", true);
    return l;
}

}  // namespace

// The order matters: the animation's handler uses _opacidad and the placed widgets, so _construir
// comes first. _reconstruir then shows the loading page with its text before _cargar starts.
PantallaLogin::PantallaLogin(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PantallaLogin"));
    setAttribute(Qt::WA_StyledBackground, false);
    setStyleSheet(tema::hoja(QString::fromLatin1(kEstilo)));
    _construir();

    _anim = new QVariantAnimation(this);
    _anim->setDuration(700);
    _anim->setStartValue(0.0);
    _anim->setEndValue(1.0);
    // Turns linear progress into the two eased values. At half time the opacity is 0.75, while the
    // offset has already fallen from 0.06 to 0.0075 of the height, so the form settles before it
    // is fully opaque.
    connect(_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const double t = v.toDouble();
        _fade = QEasingCurve(QEasingCurve::OutQuad).valueForProgress(t);
        _sube = 0.06 * (1.0 - QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t));
        _opacidad->setOpacity(_fade);
        _colocar();
    });
    _anim->start();

    _reconstruir();
    // The task is dropped on purpose: a QCoro task starts at once and goes on by itself after its
    // first suspension.
    _cargar();
}

PantallaLogin::~PantallaLogin() = default;

// Runs once, from the constructor. Pages made without a parent are owned by the stack once added
// to it; the words that depend on the language are left to _reconstruir.
void PantallaLogin::_construir() {
    // The stack is in no layout; resizeEvent gives it the size of the screen.
    _paginas = new QStackedWidget(this);
    _paginas->setObjectName(QStringLiteral("paginasLogin"));
    _paginas->setAttribute(Qt::WA_TranslucentBackground);

    // Loading: a spinner over one line of text.
    _vistaCarga = new QWidget;
    _vistaCarga->setObjectName(QStringLiteral("vistaCarga"));
    {
        auto* v = new QVBoxLayout(_vistaCarga);
        v->addStretch();
        auto* giro = iconos::girador(tema::color(tema::coral), _vistaCarga, 44);
        giro->setObjectName(QStringLiteral("spinnerCarga"));
        v->addWidget(giro, 0, Qt::AlignHCenter);
        v->addSpacing(14);
        _textoCarga = new QLabel(_vistaCarga);
        _textoCarga->setObjectName(QStringLiteral("textoCarga"));
        _textoCarga->setAlignment(Qt::AlignCenter);
        v->addWidget(_textoCarga);
        v->addStretch();
    }
    // The first page added becomes the current one, and _reconstruir relies on this to notice the
    // change from loading to form.
    _paginas->addWidget(_vistaCarga);

    // Loaded: the plant picture and the scrollable form, placed by _colocar.
    _vistaForm = new QWidget;
    _vistaForm->setObjectName(QStringLiteral("vistaFormulario"));
    _planta = new VistaPlanta(_vistaForm);
    _scroll = new QScrollArea(_vistaForm);
    _scroll->setObjectName(QStringLiteral("scrollLogin"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _opacidad = new QGraphicsOpacityEffect(_scroll);
    // Starts invisible, so the form does not flash at full strength before the animation's first
    // step.
    _opacidad->setOpacity(0);
    _scroll->setGraphicsEffect(_opacidad);

    auto* contenido = new QWidget;
    contenido->setObjectName(QStringLiteral("contenidoLogin"));
    auto* centro = new QVBoxLayout(contenido);
    centro->setContentsMargins(24, 24, 24, 24);
    centro->addStretch();
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    _columna = new QWidget(contenido);
    _columna->setObjectName(QStringLiteral("columnaLogin"));
    _columna->setMaximumWidth(440);
    _columna->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The column grows with the window up to its maximum width, and the stretches on both sides
    // then keep it centred.
    fila->addWidget(_columna, 1);
    fila->addStretch();
    centro->addLayout(fila);
    centro->addStretch();
    _scroll->setWidget(contenido);

    auto* col = new QVBoxLayout(_columna);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* logo = logoEncabezado85(logoLoginBytes(), 76, _columna);
    col->addWidget(logo, 0, Qt::AlignHCenter);
    col->addSpacing(16);
    auto* titulo = new QLabel(QStringLiteral("Warehouse Materials System"), _columna);
    titulo->setObjectName(QStringLiteral("tituloLogin"));
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setWordWrap(true);
    col->addWidget(titulo);
    col->addSpacing(10);
    auto* barra = new QWidget(_columna);
    barra->setObjectName(QStringLiteral("barraCoral"));
    barra->setAttribute(Qt::WA_StyledBackground);
    barra->setFixedSize(120, 3);
    col->addWidget(barra, 0, Qt::AlignHCenter);
    col->addSpacing(10);
    EstiloNombreEmpresa estilo;
    estilo.px = 15;
    estilo.color = tema::color(tema::grisNombre);
    auto* nombre = nombreEmpresa85(estilo, _columna);
    // The function promises only a QWidget, so the alignment is set just when it really is a
    // label.
    if (auto* l = qobject_cast<QLabel*>(nombre)) l->setAlignment(Qt::AlignCenter);
    col->addWidget(nombre);
    col->addSpacing(22);

    auto* tarjeta = new QWidget(_columna);
    tarjeta->setObjectName(QStringLiteral("tarjetaLogin"));
    tarjeta->setAttribute(Qt::WA_StyledBackground);
    auto* t = new QVBoxLayout(tarjeta);
    t->setContentsMargins(22, 22, 22, 22);
    t->setSpacing(6);
    _etqUsuario = etiquetaCampo(tarjeta);
    _etqUsuario->setObjectName(QStringLiteral("etiquetaUsuario"));
    t->addWidget(_etqUsuario);
    _usuarioCtrl = new QLineEdit(tarjeta);
    _usuarioCtrl->setObjectName(QStringLiteral("campoUsuario"));
    // The buddy links label and field, which lets assistive technology name the field by its
    // label.
    _etqUsuario->setBuddy(_usuarioCtrl);
    _iconoUsuario = ui::iconoDelCampo(_usuarioCtrl, iconos::persona(tema::color(tema::claroEtiqueta)));
    t->addWidget(_usuarioCtrl);
    t->addSpacing(10);
    _etqClave = etiquetaCampo(tarjeta);
    _etqClave->setObjectName(QStringLiteral("etiquetaClave"));
    t->addWidget(_etqClave);
    _claveCtrl = new QLineEdit(tarjeta);
    _claveCtrl->setObjectName(QStringLiteral("campoClave"));
    _claveCtrl->setEchoMode(QLineEdit::Password);
    _etqClave->setBuddy(_claveCtrl);
    _iconoClave = ui::iconoDelCampo(_claveCtrl, iconos::candado(tema::color(tema::claroEtiqueta)));
    t->addWidget(_claveCtrl);
    // Enter in the name field moves on to the password, and Enter there signs in, as the button
    // does. The empty qOverload picks the setFocus that takes no arguments.
    connect(_usuarioCtrl, &QLineEdit::returnPressed, _claveCtrl, qOverload<>(&QWidget::setFocus));
    connect(_claveCtrl, &QLineEdit::returnPressed, this, [this] { _entrar(); });
    t->addSpacing(8);
    _textoError = new QLabel(tarjeta);
    _textoError->setObjectName(QStringLiteral("textoError"));
    _textoError->setWordWrap(true);
    ui::marcarAnuncio(_textoError);
    // The card keeps its size when a wrong password is told.
    ui::reservarLinea(_textoError);
    t->addWidget(_textoError);
    _avisoSinConexion = new QLabel(tarjeta);
    _avisoSinConexion->setObjectName(QStringLiteral("avisoSinConexion"));
    ui::marcarAnuncio(_avisoSinConexion);
    _avisoSinConexion->setAlignment(Qt::AlignCenter);
    _avisoSinConexion->setWordWrap(true);
    t->addWidget(_avisoSinConexion);
    _textoDetalleError = new QLabel(tarjeta);
    _textoDetalleError->setObjectName(QStringLiteral("detalleErrorCarga"));
    _textoDetalleError->setAlignment(Qt::AlignCenter);
    _textoDetalleError->setWordWrap(true);
    // Error text can contain angle brackets or tags; as plain text they are shown as they are and
    // not rendered.
    _textoDetalleError->setTextFormat(Qt::PlainText);
    // Lets the user select and copy the detail, by mouse or keyboard, to pass it on.
    _textoDetalleError->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    t->addWidget(_textoDetalleError);
    t->addSpacing(8);
    _botonEntrar = new QPushButton(tarjeta);
    _botonEntrar->setObjectName(QStringLiteral("botonEntrar"));
    _botonEntrar->setCursor(Qt::PointingHandCursor);
    connect(_botonEntrar, &QPushButton::clicked, this, [this] { _entrar(); });
    t->addWidget(_botonEntrar);
    col->addWidget(tarjeta);
    col->addSpacing(14);

    auto* idiomas = new QHBoxLayout;
    idiomas->addStretch();
    _botonEn = _botonIdiomaLogin(QStringLiteral("EN"), QStringLiteral("en"));
    idiomas->addWidget(_botonEn);
    auto* sep = new QLabel(QStringLiteral("|"), _columna);
    sep->setObjectName(QStringLiteral("separadorIdioma"));
    idiomas->addWidget(sep);
    _botonEs = _botonIdiomaLogin(QStringLiteral("ES"), QStringLiteral("es"));
    idiomas->addWidget(_botonEs);
    idiomas->addSpacing(24);
    _botonAyuda = new QPushButton(_columna);
    _botonAyuda->setObjectName(QStringLiteral("botonAyuda"));
    _botonAyuda->setIcon(iconos::ayuda(tema::color(tema::barra)));
    _botonAyuda->setCursor(Qt::PointingHandCursor);
    connect(_botonAyuda, &QPushButton::clicked, this, [this] { _abrirAyuda(); });
    idiomas->addWidget(_botonAyuda);
    idiomas->addStretch();
    col->addLayout(idiomas);

    _paginas->addWidget(_vistaForm);
}

// Needs _columna to exist already. The "codigo" property is what _reconstruir compares with
// idiomaActual to mark the active button.
QPushButton* PantallaLogin::_botonIdiomaLogin(const QString& etiqueta, const QString& codigo) {
    auto* b = new QPushButton(etiqueta, _columna);
    b->setObjectName(QStringLiteral("boton") + etiqueta);
    b->setProperty("idioma", true);
    b->setProperty("codigo", codigo);
    // The current language is the checked one (bold and underlined to the eye).
    b->setCheckable(true);
    // Each language is named in its own words whatever the current one, since "EN" or "ES" says
    // little when read aloud.
    b->setAccessibleName(codigo == QLatin1String("es") ? QStringLiteral("Español") : QStringLiteral("English"));
    b->setCursor(Qt::PointingHandCursor);
    // A click toggles a checkable button before this runs. _reconstruir sets both checks again
    // from idiomaActual, so clicking the language already in use does not leave it unchecked.
    connect(b, &QPushButton::clicked, this, [this, codigo] {
        idiomaActual = codigo;
        _reconstruir();
    });
    return b;
}

// The help screen is made only when there is a navigator to take it; otherwise the click does
// nothing.
void PantallaLogin::_abrirAyuda() {
    if (auto* nav = Navegador::de(this)) nav->abrir(new PantallaAyuda);
}

// Can be called at any time after _construir: it derives everything shown from the current state
// and leaves what was typed in the fields alone.
void PantallaLogin::_reconstruir() {
    // Has to be worked out before the page is switched on the next line. It is true only on the
    // change from loading to form, so a later language or connection change does not pull the
    // focus out of the password field.
    const bool recienCargado = !_cargando && _paginas->currentWidget() == _vistaCarga;
    _paginas->setCurrentWidget(_cargando ? _vistaCarga : _vistaForm);
    if (recienCargado) _usuarioCtrl->setFocus();
    _textoCarga->setText(::tr("Connecting to the cloud...", "Conectando a la nube..."));
    _etqUsuario->setText(::tr("User", "Usuario"));
    _etqClave->setText(::tr("Password", "Contraseña"));
    _usuarioCtrl->setPlaceholderText(::tr("User", "Usuario"));
    _claveCtrl->setPlaceholderText(::tr("Password", "Contraseña"));
    _iconoUsuario->setText(_etqUsuario->text());
    _iconoClave->setText(_etqClave->text());
    ui::anunciar(_textoError, _error);
    // Headed by what failed: a file on this computer is not the cloud.
    QString avisoEn, avisoEs;
    // The pair is chosen even while online, because the room for the notice is reserved with it
    // below. A kind of failure without a case here would leave both texts empty.
    switch (_tipoFallo) {
    case FalloCarga::Servidor:
        avisoEn = QStringLiteral("Could not reach the cloud. You can sign in, but changes will not sync.");
        avisoEs = QStringLiteral("Sin conexión a la nube. Puedes entrar, pero los cambios no se sincronizarán.");
        break;
    case FalloCarga::Archivo:
        avisoEn = QStringLiteral("The database file could not be opened. You can sign in, but changes will not be saved.");
        avisoEs = QStringLiteral("No se pudo abrir el archivo de la base de datos. Puedes entrar, pero los cambios no se guardarán.");
        break;
    case FalloCarga::Nombre:
        avisoEn = QStringLiteral("This computer's company identifier cannot be used. You can sign in, but changes will not be saved.");
        avisoEs = QStringLiteral("El identificador de empresa de este equipo no se puede usar. Puedes entrar, pero los cambios no se guardarán.");
        break;
    }
    // Both languages are measured, so the room kept does not depend on the one in use.
    ui::reservarAlto(_avisoSinConexion, {avisoEn, avisoEs});
    ui::anunciar(_avisoSinConexion, _sinConexion ? ::tr(avisoEn, avisoEs) : QString());
    _textoDetalleError->setText(_detalleError);
    // The detail keeps its text from the load but is hidden while online, so it can return if the
    // connection drops again.
    _textoDetalleError->setVisible(_sinConexion && !_detalleError.isEmpty());
    _botonEntrar->setText(::tr("Sign In", "Entrar"));
    _botonAyuda->setText(::tr("Help", "Ayuda"));
    // Weight and underline come from the font because the style sheet sets only the size of these
    // buttons. A code other than "en" or "es" leaves both unchecked.
    for (QPushButton* b : {_botonEn, _botonEs}) {
        QFont f = b->font();
        const bool activo = idiomaActual == b->property("codigo").toString();
        f.setBold(activo);
        f.setUnderline(activo);
        b->setFont(f);
        b->setChecked(activo);
    }
    _colocar();
}

// The stack is sized first, since _colocar places widgets inside one of its pages using this
// screen's own width and height.
void PantallaLogin::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    _paginas->setGeometry(rect());
    _colocar();
}

void PantallaLogin::_colocar() {
    if (!_vistaForm) return;
    const int w = width(), h = height();
    // Integer division rounds the form's share down and the picture takes the rest, so no gap is
    // left: a width of 1000 gives 454 and 546.
    if (ladoALado()) {
        // Content 5 parts of the width, the picture the other 6, full height.
        const int izq = w * 5 / 11;
        _columna->setMaximumWidth(440);
        _planta->setGeometry(izq, 0, w - izq, h);
        // The offset moves the form down without shrinking it, so its lower edge is cut off until
        // the animation ends. At a height of 800 it starts 48 pixels down.
        _scroll->setGeometry(0, int(_sube * h), izq, h);
    } else {
        constexpr int altoPlanta = 168;
        _columna->setMaximumWidth(420);
        _planta->setGeometry(0, 0, w, altoPlanta);
        // A window shorter than the picture strip would give a negative height; it is held at 0.
        // With a height of 700 the form gets 532 and starts at 168 + 31 = 199.
        const int resto = std::max(0, h - altoPlanta);
        _scroll->setGeometry(0, altoPlanta + int(_sube * resto), w, resto);
    }
}

// The gradient shows through because the scroll area, column and labels have transparent
// backgrounds in the style sheet.
void PantallaLogin::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, tema::color(tema::claroArriba));
    g.setColorAt(1, tema::color(tema::claroAbajo));
    p.fillRect(rect(), g);
}

// Waits for the first load, then starts listening, records how the load ended and swaps the
// loading page for the form. A failed load also reaches the form, with the offline notice.
QCoro::Task<> PantallaLogin::_cargar() {
    QPointer<PantallaLogin> self(this);
    co_await Nube::cargarTodo();
    // A screen gone meanwhile registers nothing: the one that replaced it loads and listens.
    if (!self) co_return;
    // _cargando is still true at this point, so a call made while registering is ignored and the
    // lines below draw the result. Later calls refresh only the connection state; the kind of
    // failure and its detail stay those of the load.
    Nube::escuchar(this, [self] {
        if (!self || self->_cargando) return;
        self->_sinConexion = !Nube::enLinea;
        self->_reconstruir();
    });
    _cargando = false;
    _sinConexion = !Nube::enLinea;
    _tipoFallo = tipoDeFalloCarga(Nube::errorCarga, Nube::baseDeDatosLocal());
    _detalleError = detalleParaUsuario(Nube::errorCarga);
    _reconstruir();
}

// Checks the typed user, opens the session, settles which machine goes with the user and then
// replaces this screen. Only the machine picker suspends it, and whatever was read before that
// must be looked at again afterwards.
QCoro::Task<> PantallaLogin::_entrar() {
    // Enter and the button both lead here, also while the picker is open; without this a second
    // sign-in would run beside the first.
    if (_entrando) co_return;
    QPointer<PantallaLogin> self(this);
    // Blanks around the name are dropped, but the password is taken exactly as typed because there
    // they count.
    const QString nombre = _usuarioCtrl->text().trimmed();
    const QString clave = _claveCtrl->text();
    std::shared_ptr<Usuario> u = buscarUsuario(listaUsuarios, nombre, clave);
    // An unknown name and a wrong password both come back as null and get the same message.
    // Nothing else has changed yet, so the user can simply try again.
    if (!u) {
        _error = QStringLiteral("Wrong user or password");
        _reconstruir();
        co_return;
    }
    _entrando = true;
    _error.clear();
    // Only the built-in user is in a list never read: the company's users, once read, decide.
    if (listaUsuariosLeida) Sesion::iniciar(u->nombre, u->contrasena, u->rol);
    else Sesion::iniciarPorConfirmar(u->nombre, clave, u->rol);
    // Set before any further screen is made, so the picker and the inventory come up in the user's
    // own language, which replaces the one chosen on this screen.
    usuarioActual = u->nombre;
    idiomaActual = u->idioma;
    // Done before the picker, so the sign-in is logged even if no machine is chosen.
    Nube::guardarAcceso(u->rol, u->nombre);

    // The views are built from this copy in the same order, so v.indice, a position in vistas, is
    // also the position of that machine here.
    const ListaMaquinas maquinas = listaMaquinas;
    std::vector<MaquinaParaVinculo> vistas;
    vistas.reserve(maquinas.size());
    for (const auto& m : maquinas) vistas.push_back({m->nombre, m->esAutomatica78(), m->operadorActual});
    const VinculoLogin v = vincularMaquina(u->nombre, u->rol, u->ultimaMaquina, vistas);
    // Stays null when no machine goes with the user; the inventory then opens alone.
    std::shared_ptr<Maquina> m;
    bool reactivada = false;
    // The rules found a machine, so nobody is asked. It is opened below in either case, but
    // becomes maquinaOperador only when they say so.
    if (v.indice >= 0) {
        m = maquinas[v.indice];
        if (v.fijarOperador) maquinaOperador = m->nombre;
    } else if (v.pedirPicker) {
        const std::optional<QString> elegida = co_await elegirMaquinaOperador(this);
        // Closed meanwhile (an idle close replaces this screen): nothing opens.
        if (!self || !Sesion::abierta) co_return;
        // Another screen has come on top, or there is no navigator, so nothing is opened over it.
        // The flag is released so that signing in works again from here.
        if (auto* n = Navegador::de(this); !n || n->pantallaActual() != this) {
            _entrando = false;
            co_return;
        }
        // The machine as the list has it now: snapshots may have replaced it while the picker was up.
        if (elegida)
            for (const auto& x : listaMaquinas)
                if (x->nombre == *elegida) {
                    m = x;
                    break;
                }
        // Covers both a dismissed picker and a chosen machine that has since left the list. Any
        // earlier maquinaOperador is cleared so that it does not carry over to this user.
        if (!m) {
            maquinaOperador.clear();
        } else {
            // The user, too, as the list has them now.
            if (auto actual = vigente(listaUsuarios, u)) u = actual;
            // Works on the objects now in the lists, not on those read before the picker. A user
            // no longer listed keeps the earlier object.
            reactivada = registrarOperadorDesdePicker76(*m, *u);
            // An automatic machine is still opened below, but does not become the operator's
            // machine.
            if (!m->esAutomatica78()) maquinaOperador = m->nombre;
        }
    }
    // The last use of this screen's members: the replacement below may destroy it, so from here on
    // only locals are used.
    _entrando = false;
    Navegador* nav = Navegador::de(this);
    if (!nav) co_return;
    // The inventory takes the place of the sign-in screen and the machine opens on top of it, so
    // leaving the machine leads to the inventory and not back here.
    nav->reemplazar(nuevaPantallaInventario(u));
    if (m) nav->abrir(nuevaPantallaDetalleMaquina(m, u));
    // Comes last, when the new screens are already in place; only the picker path can have set the
    // flag.
    if (reactivada) avisarReactivacion79();
}
