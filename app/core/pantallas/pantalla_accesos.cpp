#include "core/pantallas/pantalla_accesos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/barra_app.h"
#include "core/formato.h"
#include "ui/iconos.h"
#include "core/nube.h"
#include "core/sesion.h"
#include "core/textos.h"

namespace {

const char* kEstilo = R"(
#PantallaAccesos { background: #0A141F; }
#PantallaAccesos QScrollArea, #PantallaAccesos #listaAccesos { background: transparent; border: none; }
#PantallaAccesos #tarjetaAcceso { background: #16283D; border-radius: 12px; }
#PantallaAccesos QLabel { background: transparent; }
#PantallaAccesos QLabel#usuarioAcceso { color: #FFFFFF; font-size: 12pt; font-weight: 600; }
#PantallaAccesos QLabel#detalleAcceso { color: rgba(255,255,255,0.65); }
#PantallaAccesos QLabel#origenAcceso { color: rgba(255,255,255,0.45); font-size: 8pt; }
#PantallaAccesos QLabel#mensajeAccesos { color: rgba(255,255,255,0.75); font-size: 12pt; }
)";

// The text form of a stored value, "" when missing.
QString texto(const docstore::DocumentSnapshot& d, const char* clave) {
    const docstore::Value v = d.get(QString::fromLatin1(clave));
    using T = docstore::Value::Type;
    switch (v.type()) {
    case T::String: return v.toString();
    case T::Int: return QString::number(v.toInt());
    case T::Double: return fmtNum(v.toDouble());
    case T::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case T::Null: return {};
    default: return v.debugString();
    }
}


}  // namespace

PantallaAccesos::PantallaAccesos(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PantallaAccesos"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kEstilo));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(new BarraPantalla(this, ::tr("Access log", "Registro de accesos"), usuarioActual));

    _paginas = new QStackedWidget(this);
    _paginas->setObjectName(QStringLiteral("paginasAccesos"));
    v->addWidget(_paginas, 1);

    _cargando = new QWidget;
    _cargando->setObjectName(QStringLiteral("cargandoAccesos"));
    auto* c = new QVBoxLayout(_cargando);
    c->addStretch();
    c->addWidget(iconos::girador(QColor(0xA9, 0xC7, 0xFF), _cargando), 0, Qt::AlignHCenter);
    c->addStretch();
    _paginas->addWidget(_cargando);

    _mensaje = new QLabel;
    _mensaje->setObjectName(QStringLiteral("mensajeAccesos"));
    _mensaje->setAlignment(Qt::AlignCenter);
    _mensaje->setWordWrap(true);
    _paginas->addWidget(_mensaje);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("scrollAccesos"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    _contenido = new QWidget;
    _contenido->setObjectName(QStringLiteral("listaAccesos"));
    _lista = new QVBoxLayout(_contenido);
    _lista->setContentsMargins(16, 16, 16, 16);
    _lista->setSpacing(8);
    scroll->setWidget(_contenido);
    _paginas->addWidget(scroll);
    _paginas->setCurrentWidget(_cargando);

    _sub = Nube::accesosStream(
        this, [this](const docstore::QuerySnapshot& s) { _mostrar(s); },
        [this](const docstore::Status&) { _mostrarError(); });
}

void PantallaAccesos::_mostrarError() {
    _estado = Estado::Error;
    _mensaje->setText(::tr("Could not load the access log", "No se pudo cargar el registro de accesos"));
    _paginas->setCurrentWidget(_mensaje);
}

void PantallaAccesos::_mostrar(const docstore::QuerySnapshot& s) {
    if (s.empty()) {
        _estado = Estado::Vacio;
        _mensaje->setText(::tr("No accesses recorded yet", "Aún no hay accesos registrados"));
        _paginas->setCurrentWidget(_mensaje);
        return;
    }
    _estado = Estado::Lista;
    while (QLayoutItem* it = _lista->takeAt(0)) {
        if (QWidget* w = it->widget()) w->deleteLater();
        delete it;
    }
    for (const auto& d : s) {
        const QString usuario = texto(d, "usuario");
        const QString rol = texto(d, "rol");
        const QString origen = texto(d, "origen");
        auto* t = new QWidget(_contenido);
        t->setObjectName(QStringLiteral("tarjetaAcceso"));
        t->setAttribute(Qt::WA_StyledBackground);
        auto* h = new QHBoxLayout(t);
        h->setContentsMargins(14, 10, 14, 10);
        h->setSpacing(14);
        h->addWidget(iconos::avatar(origen == QLatin1String("team-page") ? iconos::Tipo::Globo : iconos::Tipo::Entrar, t));
        auto* col = new QVBoxLayout;
        col->setSpacing(2);
        auto* titulo = new QLabel(usuario, t);
        titulo->setObjectName(QStringLiteral("usuarioAcceso"));
        titulo->setTextFormat(Qt::PlainText);
        auto* sub = new QLabel((rol.isEmpty() ? QString() : rol + QStringLiteral(" · ")) +
                                   fmtFechaIso(texto(d, "fechaHora")),
                               t);
        sub->setObjectName(QStringLiteral("detalleAcceso"));
        sub->setTextFormat(Qt::PlainText);
        col->addWidget(titulo);
        col->addWidget(sub);
        h->addLayout(col, 1);
        auto* o = new QLabel(origen, t);
        o->setObjectName(QStringLiteral("origenAcceso"));
        o->setTextFormat(Qt::PlainText);
        h->addWidget(o);
        _lista->addWidget(t);
    }
    _lista->addStretch();
    _paginas->setCurrentIndex(2);
}
