// The logo upload with the real file dialog: whatever the dialog's answer, the screen's
// buttons come back and a picked file reaches the database.
#include <QFileDialog>
#include <QImage>
#include <QTemporaryDir>

#include "core/encabezado_empresa.h"
#include "entorno.h"

namespace {

using prueba::esperarQue;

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

}  // namespace
