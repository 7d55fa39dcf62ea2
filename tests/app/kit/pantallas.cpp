/*
 * Opens the root window and works it through widgets found by object name. abrir must run first,
 * because nav() goes through app.
 */
#include "pantallas.h"

namespace kit {

void Pantallas::TearDown() {
    // The result is ignored, so teardown goes on after 5000 ms even if photos are still loading.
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
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_NE(login(), nullptr);
    escribir("campoUsuario", nombre);
    escribir("campoClave", clave);
    pulsar("botonEntrar");
}

DialogoBase* Pantallas::dialogo(const char* nombre) {
    const auto dialogos = DialogoBase::abiertos();
    // Walked from the back, where the newest dialog is.
    for (auto it = dialogos.rbegin(); it != dialogos.rend(); ++it)
        if ((*it)->objectName() == QLatin1String(nombre)) return *it;
    return nullptr;
}

void Pantallas::pulsar(const char* nombre) {
    auto* b = buscar<QAbstractButton>(nombre);
    ASSERT_NE(b, nullptr) << "no button " << nombre;
    b->click();
}

void Pantallas::escribir(const char* nombre, const QString& texto) {
    auto* c = buscar<QLineEdit>(nombre);
    ASSERT_NE(c, nullptr) << "no field " << nombre;
    c->setText(texto);
}

}  // namespace kit
