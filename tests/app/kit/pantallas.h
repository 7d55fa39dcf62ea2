#pragma once
// The app on the in-memory database under the scripted clock: the root with its navigator, and
// drivers that find the widgets a person drives by their object names, on the screen shown or in
// the dialogs open over it.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSize>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

#include "core/pantallas/my_app.h"
#include "core/pantallas/pantalla_login.h"
#include "core/sesion.h"
#include "core/textos.h"
#include "empresa.h"
#include "ui/dialogo.h"
#include "ui/navegador.h"

namespace kit {

class Pantallas : public Empresa {
protected:
    std::unique_ptr<MyApp> app;

    void TearDown() override;

    // The root in a window of that size, showing the sign-in screen (or the first run).
    void abrir(QSize tam = {1100, 760});
    Navegador* nav() const { return app->navegador(); }
    QWidget* arriba() const { return nav()->pantallaActual(); }
    bool en(const char* pantalla) const;
    PantallaLogin* login() const { return qobject_cast<PantallaLogin*>(arriba()); }
    // The sign-in screen has loaded the company.
    bool cargado() const { return login() && !login()->_cargando; }
    // The sign-in screen loaded and the live listeners open.
    bool escuchando() const { return cargado() && Nube::_numSubs() == 10; }
    // Listening, and every list has had its first snapshot.
    bool alDia() const { return escuchando() && Nube::_primerasRecibidas(); }
    // Types the name and password on the sign-in screen and presses "Sign In".
    void entrar(const QString& nombre, const QString& clave);
    // The user (password "1") stored with the role, the root opened in a window of that size, and
    // that user signed in on the main screen with every listener open and the lists loaded.
    void entrarComo(const QString& rol = QStringLiteral("Admin"), QSize ventana = {1100, 760},
                    const QString& nombre = QStringLiteral("ana"));
    // A detail screen opened above the one shown, as the details open one another, once it is in.
    void mostrar(QWidget* pantalla);
    // The first document of the collection that passes es, as the server holds it, once there is one.
    std::optional<docstore::Map> esperarDoc(const QString& coleccion, const std::function<bool(const docstore::Map&)>& es);

    // The open dialog of that name, newest first; null when none.
    static DialogoBase* dialogo(const char* nombre);
    // The widget of that name: in the newest open dialog that has one, else on the screen shown.
    template <class W = QWidget>
    W* buscar(const char* nombre) const {
        const auto dialogos = DialogoBase::abiertos();
        for (auto it = dialogos.rbegin(); it != dialogos.rend(); ++it)
            if (auto* w = (*it)->findChild<W*>(QLatin1String(nombre))) return w;
        return arriba() ? arriba()->findChild<W*>(QLatin1String(nombre)) : nullptr;
    }
    // Presses the button of that name; a failure when there is none.
    void pulsar(const char* nombre);
    // Types into the field of that name (its text replaced).
    void escribir(const char* nombre, const QString& texto);
};

}  // namespace kit
