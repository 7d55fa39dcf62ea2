// The logo upload through the file-selection service, as the host offers it: whatever the
// picker's answer, the screen's buttons come back; a picked file reaches the database; and when
// the screen goes while the picker is open, the picker closes and nothing is saved.
#include <QBuffer>
#include <QFileDialog>
#include <QImage>
#include <QTemporaryDir>

#include <files/files.h>
#include <lumeron/lumeron.h>

#include "core/pantallas/encabezado_empresa.h"
#include "pantallas.h"

namespace {

using kit::esperarQue;

class SelectorLogo : public kit::Pantallas {
protected:
    void SetUp() override {
        kit::Pantallas::SetUp();
        lumeron::Project p = lumeron::Project::fromDataFolder(QStringLiteral("data"));
        p.appModulePath = QStringLiteral("testdata/lumeron/ok_module.so");
        vc_ = std::make_unique<lumeron::ViewController>(400, 300, p);
        ASSERT_TRUE(vc_->engine()) << qPrintable(vc_->error());
        files::registerWithRegistrar(*vc_->engine()->registrar(QStringLiteral("FileSelectorLinux")));
        ASSERT_TRUE(esperarQue([] { return lumeron::Engine::running() != nullptr; }));
        Nube::enLinea = true;
    }
    void TearDown() override {
        vc_.reset();
        kit::Pantallas::TearDown();
    }
    QFileDialog* dialogo() const {
        auto* d = vc_->view()->window()->findChild<QFileDialog*>(QStringLiteral("imagePickerDialog"));
        return d && d->isVisible() ? d : nullptr;
    }
    bool hayLogo() {
        for (const auto& d : leer(QStringLiteral("fotos")))
            if (d.id() == QLatin1String("logo_empresa")) return !d.get(QStringLiteral("datos")).toString().isEmpty();
        return false;
    }
    std::unique_ptr<lumeron::ViewController> vc_;
};

TEST_F(SelectorLogo, ButtonsComeBackAfterEveryAnswerAndAPickedFileIsSaved) {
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
    EXPECT_FALSE(hayLogo());

    // A picked picture is stored as the company logo.
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("logo.png"));
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(ruta));
    subir->click();
    ASSERT_TRUE(esperarQue([&] { return dialogo() != nullptr; }));
    dialogo()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(ruta);
    static_cast<QDialog*>(dialogo())->accept();
    EXPECT_TRUE(esperarQue([&] { return subir->isEnabled() && quitar->isEnabled(); }));
    EXPECT_TRUE(hayLogo());
}

// The screen that asked for the logo goes (the session closed) while the picker is open: the
// picker closes with it, and nothing is saved.
TEST_F(SelectorLogo, NothingIsSavedOnceTheAskingScreenIsGone) {
    const auto commits = server->commitCount();
    auto* pantalla = new PantallaEmpresa;
    pantalla->show();
    pantalla->findChild<QPushButton*>(QStringLiteral("botonSubirLogo"))->click();
    ASSERT_TRUE(esperarQue([&] { return dialogo() != nullptr; }));
    QPointer<QFileDialog> d(dialogo());
    delete pantalla;
    EXPECT_TRUE(esperarQue([&] { return !d || !d->isVisible(); }));

    // A picker that answers only after the screen has gone.
    auto respuesta = std::make_shared<ui::Promesa<QByteArray>>();
    const auto antes = elegirImagenLogo;
    elegirImagenLogo = [respuesta](QWidget*, int, int) -> QCoro::Task<std::optional<QByteArray>> {
        auto r = respuesta;  // the lambda may be replaced while this waits
        co_return co_await r->futuro();
    };
    auto otra = std::make_unique<QWidget>();
    auto r = std::make_shared<std::optional<QString>>();
    [](QCoro::Task<QString> t, std::shared_ptr<std::optional<QString>> out) -> QCoro::Task<> {
        *out = co_await std::move(t);
    }(_subirLogo85(otra.get()), r);
    otra.reset();
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    respuesta->cumplir(png);
    EXPECT_TRUE(esperarQue([&] { return r->has_value(); }));
    EXPECT_EQ(r->value_or("(nothing)"), QString());
    elegirImagenLogo = antes;
    EXPECT_EQ(server->commitCount(), commits);
}

}  // namespace
