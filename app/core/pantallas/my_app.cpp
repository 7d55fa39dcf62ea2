#include "core/pantallas/my_app.h"

#include "core/avisar.h"
#include "core/nube.h"
#include "core/pantallas/pantalla_login.h"
#include "core/pantallas/pantalla_primer_uso.h"
#include "core/sesion.h"
#include "core/textos.h"
#include "ui/accesible.h"
#include "ui/actividad.h"
#include "ui/avisos.h"
#include "ui/dialogo.h"
#include "ui/idioma.h"
#include "ui/navegador.h"
#include "ui/tema.h"

#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QVBoxLayout>

MyApp::MyApp(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MyApp"));
    // The app's own title; the host's window keeps its own.
    setWindowTitle(titulo);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) tema::aplicarTema(*app);
    setAutoFillBackground(true);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    nav_ = new Navegador(this);
    l->addWidget(nav_);
    avisos_ = new Avisos(this);
    gancho_ = new GanchoActividad(&Sesion::tocar, this);
    new ui::NombresAccesibles(this);
    registrarNavKey(nav_);
    // The kit's own words follow the app's language.
    ui::usarTraductor([](const QString& en, const QString& es) { return ::tr(en, es); });
    enlazarAvisos();
    // The session's close ends on a fresh sign-in screen as the only route, every dialog
    // dismissed so that flows waiting on one see a dismissal.
    Sesion::alCerrar = [] {
        Navegador* nav = navKey();
        if (!nav) return;
        DialogoBase::cerrarTodos();
        nav->pushAndRemoveAll(new RutaSimple(new PantallaLogin));
    };

    // The root fills the widget it is given, whatever that one's own layout.
    if (parent && !parent->layout()) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }

    if (Nube::empresaActual.isEmpty()) {
        auto* primera = new PantallaPrimerUso;
        connect(primera, &PantallaPrimerUso::guardada, nav_, [this] {
            nav_->reemplazar(new PantallaLogin);
        });
        nav_->push(new RutaSimple(primera));
    } else {
        nav_->push(new RutaSimple(new PantallaLogin));
    }
}

MyApp::~MyApp() = default;

void MyApp::enlazarAvisos() {
    alAvisar = [](const QString& texto, TonoAviso tono) {
        Avisos::mostrar(texto, tono == TonoAviso::Normal ? Avisos::Tono::Normal : Avisos::Tono::Error,
                        tono == TonoAviso::Grave ? 2 * Avisos::duracionMs : Avisos::duracionMs);
    };
}

bool MyApp::eventFilter(QObject* o, QEvent* e) {
    if (o == parentWidget() && e->type() == QEvent::Resize && !parentWidget()->layout())
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(o, e);
}
