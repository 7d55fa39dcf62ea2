// Shows the first-run, sign-in, main (two material cards), users and New User screens one after
// the other for an outside accessibility check (scripts/atspi-check.sh; not a test). At each screen it prints
// "SCREEN <name>" and waits for a line on its standard input before going on.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTabBar>
#include <QToolButton>

#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <tuple>

#include "core/nube.h"
#include "core/pantallas/my_app.h"
#include "core/pantallas/pantalla_login.h"
#include "core/textos.h"
#include "docstore/docstore.h"
#include "empresa.h"
#include "ui/dialogo.h"
#include "ui/navegador.h"

namespace {

// Tells the checker which screen is up and waits, the event loop turning, for its go-ahead.
void anunciarYEsperar(const char* nombre) {
    kit::avanzar(800);
    std::printf("SCREEN %s\n", nombre);
    std::fflush(stdout);
    bool seguir = false;
    QSocketNotifier lectura(0, QSocketNotifier::Read);
    QObject::connect(&lectura, &QSocketNotifier::activated, [&] {
        std::string linea;
        std::getline(std::cin, linea);
        seguir = true;
    });
    kit::esperarQue([&] { return seguir; }, 120'000);
}

QWidget* buscar(MyApp& app, const char* nombre) {
    for (auto* d : DialogoBase::abiertos())
        if (auto* w = d->findChild<QWidget*>(QLatin1String(nombre))) return w;
    return app.navegador()->pantallaActual()->findChild<QWidget*>(QLatin1String(nombre));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication a(argc, argv);
    a.setApplicationName(QStringLiteral("quarnel-atspi"));
    auto server = docstore::MemoryServer::create();
    auto db = server->connect();
    Nube::usarBaseDatos(db);
    (void)db->document("empresas/acme/usuarios/admin").set(kit::usuarioDoc("admin", "9", "Super Admin"));
    (void)db->document("empresas/acme/usuarios/luis").set(kit::usuarioDoc("luis", "2", "Editor"));
    // Two materials: their cards and their buttons on the main screen.
    for (const auto& [codigo, nombre, grado, lb] : {std::tuple{"AB0001", "ABS", "750", 120.0},
                                                     std::tuple{"PP0001", "PP", "H110", 8.5}}) {
        (void)db->document(QStringLiteral("empresas/acme/materiales/") + QLatin1String(codigo))
            .set(docstore::Map{{"codigo", codigo}, {"nombre", nombre}, {"grado", grado}, {"lote", "L-7"},
                               {"ubicacion", "Rack 2"}, {"cantidad", lb}, {"stockMinimo", 10.0}});
    }
    // The floor's tabs: a machine in use, a mould on it, an order.
    (void)db->document("empresas/acme/maquinas/M-01")
        .set(docstore::Map{{"nombre", "M-01"}, {"marca", "Norpress"}, {"enUso", true}, {"usoOrden", "100"}});
    (void)db->document("empresas/acme/moldes/CA0001")
        .set(docstore::Map{{"codigo", "CA0001"}, {"nombre", "Cap"}, {"estado", "On machine"}, {"maquina", "M-01"}, {"rack", "A1"}});
    (void)db->document("empresas/acme/ordenes/ORD-1")
        .set(docstore::Map{{"numeroOrden", "100"}, {"cliente", "Acme"}, {"estado", "Running"}, {"maquina", "M-01"}});
    kit::avanzar(100);
    {
        MyApp primera;
        primera.resize(1100, 760);
        primera.show();
        anunciarYEsperar("first-run");
    }
    Nube::empresaActual = QStringLiteral("acme");
    MyApp app;
    app.resize(1100, 760);
    app.show();
    kit::esperarQue([&] {
        auto* l = qobject_cast<PantallaLogin*>(app.navegador()->pantallaActual());
        return l && !l->_cargando;
    });
    auto entrar = [&](const char* u, const char* c) {
        qobject_cast<QLineEdit*>(buscar(app, "campoUsuario"))->setText(QString::fromLatin1(u));
        qobject_cast<QLineEdit*>(buscar(app, "campoClave"))->setText(QString::fromLatin1(c));
        qobject_cast<QPushButton*>(buscar(app, "botonEntrar"))->click();
    };
    entrar("admin", "wrong");
    anunciarYEsperar("sign-in");
    entrar("admin", "9");
    anunciarYEsperar("main");
    // The floor's tabs, each chosen on the tab bar.
    auto* barra = qobject_cast<QTabBar*>(buscar(app, "barraPestanas"));
    for (const auto& [clave, pantalla] : {std::pair{"Maquinas", "machines-tab"}, {"Moldes", "molds-tab"}, {"Ordenes", "orders-tab"}}) {
        for (int i = 0; i < barra->count(); ++i)
            if (barra->tabData(i).toString() == QLatin1String(clave)) barra->setCurrentIndex(i);
        anunciarYEsperar(pantalla);
    }
    barra->setCurrentIndex(0);
    qobject_cast<QToolButton*>(buscar(app, "accionUsuarios"))->click();
    anunciarYEsperar("users");
    qobject_cast<QPushButton*>(buscar(app, "botonAgregarUsuario"))->click();
    anunciarYEsperar("new-user");
    DialogoBase::cerrarTodos();
    kit::girar();
    return 0;
}
