/*
 * Drives the app as a person would in a test: a window opens over the fixture's in-memory company,
 * sign-in goes through the named fields and button, and waits turn the event loop until a
 * condition holds. The window has to be opened before anything looks for a widget.
 */
#include "pantallas.h"

namespace kit {

void Pantallas::TearDown() {
    // The app goes while the base fixture still stands, and girar() runs its deferred deletions
    // before that is torn down. The wait's result is ignored, so photos still loading after 5 s do
    // not fail the test.
    esperarQue([] { return !Nube::_cargandoFotos; });
    app.reset();
    girar();
    Empresa::TearDown();
}

void Pantallas::abrir(QSize tam) {
    app = std::make_unique<MyApp>();
    app->resize(tam);
    app->show();
}

bool Pantallas::en(const char* pantalla) const {
    return arriba() && arriba()->objectName() == QLatin1String(pantalla);
}

void Pantallas::entrar(const QString& nombre, const QString& clave) {
    ASSERT_NE(login(), nullptr);
    escribir("campoUsuario", nombre);
    escribir("campoClave", clave);
    pulsar("botonEntrar");
}

void Pantallas::entrarComo(const QString& rol, QSize ventana, const QString& nombre) {
    poner(QStringLiteral("usuarios/") + nombre, usuarioDoc(nombre, QStringLiteral("1"), rol));
    abrir(ventana);
    ASSERT_TRUE(esperarQue([&] { return alDia(); }));
    entrar(nombre, QStringLiteral("1"));
    ASSERT_TRUE(esperarQue([&] { return en("PantallaInventario") && Nube::_numSubs() == 10; }));
    avanzar(400);  // the screen's opening transition
}

void Pantallas::mostrar(QWidget* pantalla) {
    nav()->abrir(pantalla);
    ASSERT_TRUE(esperarQue([&] { return arriba() == pantalla; }));
    avanzar(400);
}

// Reads the collection anew on each turn and keeps the first match; empty after 5 s without one.
std::optional<docstore::Map> Pantallas::esperarDoc(const QString& coleccion,
                                                   const std::function<bool(const docstore::Map&)>& es) {
    std::optional<docstore::Map> r;
    esperarQue([&] {
        for (const auto& d : leer(coleccion))
            if (es(d.data())) {
                r = d.data();
                return true;
            }
        return false;
    });
    return r;
}

DialogoBase* Pantallas::dialogo(const char* nombre) {
    const auto dialogos = DialogoBase::abiertos();
    for (auto it = dialogos.rbegin(); it != dialogos.rend(); ++it)
        if ((*it)->objectName() == QLatin1String(nombre)) return *it;
    return nullptr;
}

void Pantallas::pulsar(const char* nombre) {
    auto* b = buscar<QAbstractButton>(nombre);
    ASSERT_NE(b, nullptr) << "no button " << nombre;
    // click() does nothing on a disabled button.
    b->click();
}

void Pantallas::escribir(const char* nombre, const QString& texto) {
    auto* c = buscar<QLineEdit>(nombre);
    ASSERT_NE(c, nullptr) << "no field " << nombre;
    // Replaces the whole text and emits textChanged, not textEdited.
    c->setText(texto);
}

}  // namespace kit
