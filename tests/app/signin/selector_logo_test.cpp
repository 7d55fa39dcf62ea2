// The logo upload with the real file dialog: whatever the dialog's answer, the screen's
// buttons come back and a picked file reaches the database.
#include <QBuffer>
#include <QFileDialog>
#include <QImage>
#include <QTemporaryDir>

#include "core/pantallas/encabezado_empresa.h"
#include "entorno.h"
#include "ui/espera.h"

namespace {

using prueba::esperarQue;

QCoro::Task<> guardarEn(QCoro::Task<QString> t, std::shared_ptr<std::optional<QString>> out) {
    *out = co_await std::move(t);
}

class SelectorLogo : public prueba::Empresa {
protected:
    QFileDialog* dialogo() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("selectorLogo") && w->isVisible()) return qobject_cast<QFileDialog*>(w);
        return nullptr;
    }
};

TEST_F(SelectorLogo, ButtonsComeBackAfterEveryAnswerAndAPickedFileIsSaved) {
    Nube::enLinea = true;
    auto pantalla = std::make_unique<PantallaEmpresa>();
    pantalla->show();
    auto* subir = pantalla->findChild<QPushButton*>(QStringLiteral("botonSubirLogo"));
    auto* quitar = pantalla->findChild<QPushButton*>(QStringLiteral("botonQuitarLogo"));
    ASSERT_TRUE(subir && quitar);

    // Cancelled.
    subir->click();
    ASSERT_TRUE(esperarQue([&] { return dialogo() != nullptr; }));
    EXPECT_FALSE(subir->isEnabled());
    dialogo()->reject();
    EXPECT_TRUE(esperarQue([&] { return subir->isEnabled() && quitar->isEnabled(); }));

    // Closed with its window: the flow still ends.
    subir->click();
    ASSERT_TRUE(esperarQue([&] { return dialogo() != nullptr; }));
    delete dialogo();
    EXPECT_TRUE(esperarQue([&] { return subir->isEnabled() && quitar->isEnabled(); }));

    // A picked picture is stored as the company logo.
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("logo.png"));
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(ruta));
    subir->click();
    ASSERT_TRUE(esperarQue([&] { return dialogo() != nullptr; }));
    dialogo()->selectFile(ruta);
    static_cast<QDialog*>(dialogo())->accept();
    EXPECT_TRUE(esperarQue([&] { return subir->isEnabled() && quitar->isEnabled(); }));
    bool guardado = false;
    for (const auto& d : leer(QStringLiteral("fotos")))
        if (d.id() == QLatin1String("logo_empresa")) guardado = !d.get(QStringLiteral("datos")).toString().isEmpty();
    EXPECT_TRUE(guardado);
}

// The screen that asked for the logo goes (the session closed) while the picker is open: the
// dialog leaves with it, and a picture chosen afterwards is not saved.
TEST_F(SelectorLogo, NothingIsSavedOnceTheAskingScreenIsGone) {
    Nube::enLinea = true;
    const auto commits = server->commitCount();
    // As in the app: the screen inside a window that stays, the dialog on that window.
    QWidget ventana;
    auto* pantalla = new PantallaEmpresa(&ventana);
    ventana.show();
    pantalla->findChild<QPushButton*>(QStringLiteral("botonSubirLogo"))->click();
    ASSERT_TRUE(esperarQue([&] { return dialogo() != nullptr; }));
    EXPECT_EQ(dialogo()->parentWidget(), &ventana);
    delete pantalla;
    EXPECT_TRUE(esperarQue([&] { return dialogo() == nullptr; }));

    // A picker that answers only after the screen has gone.
    auto respuesta = std::make_shared<ui::Promesa<QByteArray>>();
    const auto antes = elegirImagenLogo;
    elegirImagenLogo = [respuesta](QWidget*, int, int) -> QCoro::Task<std::optional<QByteArray>> {
        auto r = respuesta;  // the lambda may be replaced while this waits
        co_return co_await r->futuro();
    };
    auto otra = std::make_unique<QWidget>();
    auto r = std::make_shared<std::optional<QString>>();
    guardarEn(_subirLogo85(otra.get()), r);
    otra.reset();
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray png;
    {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
    }
    respuesta->cumplir(png);
    EXPECT_TRUE(esperarQue([&] { return r->has_value(); }));
    EXPECT_EQ(r->value_or("(nothing)"), QString());
    elegirImagenLogo = antes;
    prueba::esperar(50);
    EXPECT_EQ(server->commitCount(), commits);
}

}  // namespace
