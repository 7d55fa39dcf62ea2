/*
 * Shows the access log as three stacked pages: a spinner, a centred message and a list of cards.
 * The constructor builds them, leaves the spinner in front and only then subscribes to the log. A
 * delivery of entries goes to _mostrar and a failure to _mostrarError; both set _estado and the
 * page in front together. Neither is final: a delivery after an error brings the list back.
 */
#include "core/pantallas/pantalla_accesos.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/formato.h"
#include "core/sesion.h"
#include "core/textos.h"
#include "ui/barra_app.h"
#include "ui/iconos.h"
#include "ui/tema.h"

namespace {

const char* kEstilo = R"(
#PantallaAccesos QLabel#mensajeAccesos { color: @blanco/0.75; font-size: 12pt; }
)";

// One card per entry: the avatar tells this system's sign-ins from the other clients'.
ui::FilaTarjeta filaDe(const Acceso& a) {
    // Built on the first call and shared by the cards after that; a list of many rows draws no
    // icon of its own.
    static const QIcon globo = iconos::icono(iconos::Tipo::Globo, tema::color(tema::barra));
    static const QIcon entrar = iconos::icono(iconos::Tipo::Entrar, tema::color(tema::barra));
    return {a.origen == QLatin1String("team-page") ? globo : entrar, a.usuario,
            (a.rol.isEmpty() ? QString() : a.rol + QStringLiteral(" · ")) + fmtFechaIso(a.fechaHora), a.origen};
}

}  // namespace

PantallaAccesos::PantallaAccesos(QWidget* parent) : ui::Pantalla(QStringLiteral("PantallaAccesos"), parent) {
    ponerEstilo(QString::fromLatin1(kEstilo));
    ponerBarra(::tr("Access log", "Registro de accesos"))->agregarChip(usuarioActual);

    _paginas = new QStackedWidget(this);
    _paginas->setObjectName(QStringLiteral("paginasAccesos"));
    cuerpo()->addWidget(_paginas, 1);

    _cargando = new QWidget;
    _cargando->setObjectName(QStringLiteral("cargandoAccesos"));
    auto* c = new QVBoxLayout(_cargando);
    c->addStretch();
    c->addWidget(iconos::girador(tema::color(tema::primary), _cargando), 0, Qt::AlignHCenter);
    c->addStretch();
    _paginas->addWidget(_cargando);

    _mensaje = new QLabel;
    _mensaje->setObjectName(QStringLiteral("mensajeAccesos"));
    _mensaje->setAlignment(Qt::AlignCenter);
    _mensaje->setWordWrap(true);
    _paginas->addWidget(_mensaje);

    _modelo = new ui::ModeloLista<Acceso>(filaDe, this);
    _vista = new ui::VistaTarjetas(false);
    _vista->setObjectName(QStringLiteral("listaAccesos"));
    _vista->setAccessibleName(::tr("Access log", "Registro de accesos"));
    _vista->setModel(_modelo);
    _paginas->addWidget(_vista);
    _paginas->setCurrentWidget(_cargando);

    // Subscribed last: both handlers use _mensaje, _modelo and _paginas, which have to exist when
    // the first answer comes.
    _escucha = Nube::accesosStream(
        this, [this](const QList<Acceso>& l) { _mostrar(l); }, [this] { _mostrarError(); });
}

void PantallaAccesos::_mostrarError() {
    // The model is left alone here and on an empty delivery, so estado() tells whether its entries
    // are the ones in front.
    _estado = Estado::Error;
    _mensaje->setText(::tr("Could not load the access log", "No se pudo cargar el registro de accesos"));
    _paginas->setCurrentWidget(_mensaje);
}

void PantallaAccesos::_mostrar(const QList<Acceso>& accesos) {
    if (accesos.isEmpty()) {
        _estado = Estado::Vacio;
        _mensaje->setText(::tr("No accesses recorded yet", "Aún no hay accesos registrados"));
        _paginas->setCurrentWidget(_mensaje);
        return;
    }
    _estado = Estado::Lista;
    // The model holds shared pointers, so an entry is copied into an object of its own that
    // outlives the list passed in.
    ui::ModeloLista<Acceso>::Lista l;
    l.reserve(accesos.size());
    for (const Acceso& a : accesos) l << std::make_shared<Acceso>(a);
    _modelo->poner(std::move(l));
    _paginas->setCurrentWidget(_vista);
}
