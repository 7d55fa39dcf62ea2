/*
 * Builds the application root inside a plain host widget and checks what it sets up, which screen
 * comes first, what counts as user activity and how long notices last. The stored company decides
 * the first screen: without one, the first-run form validates an identifier, saves it, announces
 * it and gives way to sign-in. Tests therefore set Nube::empresaActual before calling crear. Time
 * comes from a manual clock, so transitions and notices move on when a test advances it, while
 * kit::girar lets pending events run. Several hooks are static and must be cleared before the
 * locals they capture go.
 */
#include "clock/clock.h"
#include "core/pantallas/my_app.h"
#include "core/nube.h"
#include "core/pantallas/pantalla_login.h"
#include "core/pantallas/pantalla_primer_uso.h"
#include "core/reglas/primer_uso.h"
#include "prefs/prefs.h"
#include "ui/actividad.h"
#include "ui/avisos.h"
#include "ui/dialogo.h"
#include "ui/navegador.h"
#include "espera.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The root inside a host-like parent, as the module's entry builds it.
class RaizTest : public ::testing::Test {
protected:
    // The company lives both in the preferences and in a static variable. Both are emptied, or a
    // company stored by an earlier test would skip the first-run screen.
    void SetUp() override {
        prefs::remove("empresaId");
        Nube::empresaActual.clear();
    }
    // The host is shown at 1000x600 and then enlarged to 1280x720, so the root has to follow a
    // resize that comes after its construction. Tests that measure pixels rely on the final size.
    void crear() {
        host = new QWidget;
        host->setObjectName("host");
        host->setWindowTitle("quarnel");
        host->resize(1000, 600);
        app = new MyApp(host);
        host->show();
        host->resize(1280, 720);
        kit::girar();
    }
    // Deleting the host also destroys the root, its child. A test that has already deleted the
    // host leaves a null pointer, for which delete does nothing.
    void TearDown() override {
        delete host;
        kit::girar();
        Nube::empresaActual.clear();
    }
    // Lets the running transition of the top screen finish.
    void terminarTransicion() {
        // The clock is moved by the whole entry duration, and the events that this causes are then
        // run.
        reloj.advance(RutaAnimada::duracionEntrada);
        kit::girar();
    }
    // Declared before enUso, which points to it: members are destroyed in reverse order, so the
    // clock outlives its use. Both outlast TearDown, where the host is deleted.
    qclock::ManualClock reloj;
    qclock::ScopedClock enUso{&reloj};
    QWidget* host = nullptr;
    MyApp* app = nullptr;
};

}  // namespace

TEST_F(RaizTest, RootFillsItsParentWithTitleLocaleAndNavigator) {
    crear();
    EXPECT_EQ(app->geometry(), host->rect());
    EXPECT_EQ(app->windowTitle(), "Corvane Warehouse");
    EXPECT_EQ(host->windowTitle(), "quarnel") << "the host keeps its own window title";
    EXPECT_EQ(QLocale().name(), "en_US");
    ASSERT_NE(navKey(), nullptr);
    EXPECT_EQ(navKey(), app->navegador());
    // The colour is read from the application's palette, not from the root, so widgets outside the
    // root's tree get it too.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x0A, 0x14, 0x1F));
}

TEST_F(RaizTest, NavKeyIsEmptyBeforeTheRootAndAfterIt) {
    EXPECT_EQ(navKey(), nullptr);
    crear();
    EXPECT_NE(navKey(), nullptr);
    delete host;
    // Without this, TearDown would delete the host a second time.
    host = nullptr;
    EXPECT_EQ(navKey(), nullptr);
}

TEST_F(RaizTest, WithAStoredCompanyTheFirstScreenIsSignIn) {
    Nube::empresaActual = "acme";
    crear();
    ASSERT_NE(navKey()->pantallaActual(), nullptr);
    EXPECT_NE(qobject_cast<PantallaLogin*>(navKey()->pantallaActual()), nullptr);
    EXPECT_EQ(navKey()->profundidad(), 1);
}

// One first-run screen is taken through refusals, language changes and finally a valid identifier,
// which shows that earlier errors leave nothing behind to block the last step.
TEST_F(RaizTest, FirstRunRefusesWhatCannotNameTheCompanyAndStoresAValidIdentifier) {
    crear();
    auto* primera = qobject_cast<PantallaPrimerUso*>(navKey()->pantallaActual());
    ASSERT_NE(primera, nullptr);
    auto* campo = primera->findChild<QLineEdit*>("campoEmpresa");
    auto* boton = primera->findChild<QPushButton*>("botonContinuar");
    auto* error = primera->findChild<QLabel*>("errorEmpresa");
    ASSERT_TRUE(campo && boton && error);

    auto* tarjeta = primera->findChild<QWidget*>("tarjetaPrimerUso");
    kit::girar();
    const QRect sitio = tarjeta->geometry();
    // The refused values cover emptiness, blanks, a slash, a lone dot, two dots inside blanks,
    // excessive length and an unpaired surrogate, which has no valid UTF-8 form.
    const QString malos[] = {"", "   ", "a/b", "/", ".", " .. ", QString(1501, QChar('x')), QString(QChar(0xD800)) + "acme"};
    for (const QString& malo : malos) {
        campo->setText(malo);
        QTest::mouseClick(boton, Qt::LeftButton);
        kit::girar();
        EXPECT_TRUE(error->isVisible()) << malo.left(20).toStdString();
        // The expected text comes from the rule itself, so this checks that the screen shows the
        // rule's answer. The next check is needed because two empty texts would also be equal.
        EXPECT_EQ(error->text(), validarEmpresaId(malo));
        EXPECT_FALSE(error->text().isEmpty()) << malo.left(20).toStdString();
        EXPECT_EQ(primera->error(), error->text());
        EXPECT_FALSE(prefs::contains("empresaId")) << malo.left(20).toStdString();
        EXPECT_TRUE(Nube::empresaActual.isEmpty());
        EXPECT_EQ(navKey()->pantallaActual(), primera);
        // The card stays where it was: its error line had its room.
        EXPECT_EQ(tarjeta->geometry(), sitio) << malo.left(20).toStdString();
    }
    EXPECT_NE(validarEmpresaId("a/b"), validarEmpresaId(""));

    // The texts follow the EN/ES choice, the error line included.
    QTest::mouseClick(primera->findChild<QPushButton*>("botonIdiomaEs"), Qt::LeftButton);
    kit::girar();
    EXPECT_EQ(boton->text(), "Continuar");
    EXPECT_TRUE(error->text().startsWith("El identificador")) << error->text().toStdString();
    EXPECT_EQ(tarjeta->geometry(), sitio) << "nor when the language changes";
    QTest::mouseClick(primera->findChild<QPushButton*>("botonIdiomaEn"), Qt::LeftButton);
    kit::girar();
    EXPECT_EQ(boton->text(), "Continue");
    EXPECT_EQ(tarjeta->geometry(), sitio);

    // The company is announced before the sign-in screen exists, so its load already runs
    // on the database opened for that company.
    QStringList elegidas;
    bool habiaLogin = false;
    // The hook looks at the navigator at the moment of the announcement, which is the one time
    // when the order of the two steps can be seen.
    Nube::alElegirEmpresa = [&](const QString& e) {
        elegidas << e;
        habiaLogin = qobject_cast<PantallaLogin*>(navKey()->pantallaActual()) != nullptr;
    };
    campo->setText("  planta-norte ");
    QTest::keyClick(campo, Qt::Key_Return);
    // The hook holds references to locals of this test, so it is removed before they go. It must
    // already have run, since the key press is handled synchronously.
    Nube::alElegirEmpresa = nullptr;
    EXPECT_EQ(elegidas, QStringList{"planta-norte"});
    EXPECT_FALSE(habiaLogin);
    // The surrounding blanks are dropped before storing: "  planta-norte " becomes "planta-norte"
    // in the preferences, in memory and in the announcement.
    EXPECT_EQ(prefs::getString("empresaId"), "planta-norte");
    EXPECT_EQ(Nube::empresaActual, "planta-norte");
    terminarTransicion();
    EXPECT_NE(qobject_cast<PantallaLogin*>(navKey()->pantallaActual()), nullptr);
    EXPECT_EQ(navKey()->profundidad(), 1) << "the first-run screen is replaced, not kept under";
}

TEST_F(RaizTest, OnlyPointerDownsCountAsActivityAndTheyStillReachTheScreens) {
    Nube::empresaActual = "acme";
    crear();
    int toques = 0;
    GanchoActividad::setAlTocar([&] { ++toques; });
    auto* pantalla = navKey()->pantallaActual();
    auto* campo = new QLineEdit(pantalla);
    campo->setObjectName("campoPrueba");
    auto* etiqueta = new QLabel("label", pantalla);
    // The label and the button are moved down to keep the three widgets apart.
    etiqueta->move(0, 100);
    auto* boton = new QPushButton("press", pantalla);
    boton->move(0, 200);
    pantalla->show();
    campo->show();
    etiqueta->show();
    boton->show();
    kit::girar();
    int pulsado = 0;
    QObject::connect(boton, &QPushButton::clicked, [&] { ++pulsado; });

    // The counter is a running total shared by the process, so the test compares a difference at
    // the end.
    const quint64 antes = GanchoActividad::pulsaciones();
    QTest::keyClicks(campo, "typing");
    QTest::mouseMove(campo, QPoint(5, 5));
    QWheelEvent rueda(QPointF(5, 5), campo->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(campo, &rueda);
    EXPECT_EQ(toques, 0) << "keys, moves and the wheel are not activity";
    EXPECT_EQ(campo->text(), "typing");

    QTest::mouseClick(boton, Qt::LeftButton);
    EXPECT_EQ(toques, 1);
    EXPECT_EQ(pulsado, 1) << "the press is not consumed";
    // A label passes the press on to its parents: still one pointer-down.
    QTest::mousePress(etiqueta, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(etiqueta, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(toques, 2);
    // A finger on a touch screen.
    static QPointingDevice* pantallaTactil = QTest::createTouchDevice();
    // Press and release are sent separately, and the press is the one that counts. Qt may follow a
    // touch that no widget accepts with a synthesized mouse press, yet the total may rise by one
    // only.
    QTest::touchEvent(boton, pantallaTactil).press(0, QPoint(3, 3));
    QTest::touchEvent(boton, pantallaTactil).release(0, QPoint(3, 3));
    EXPECT_EQ(toques, 3);

    // Inside an open dialog.
    auto* d = new ui::Dialogo<bool>(pantalla);
    // The button's action is empty, so the dialog stays open after the click and can receive the
    // key press below.
    auto* b = d->agregarBoton("OK", "botonOk", {}, [] {});
    d->respuesta();
    kit::girar();
    ASSERT_TRUE(d->isVisible());
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(toques, 4);
    QTest::keyClick(d, Qt::Key_A);
    EXPECT_EQ(toques, 4);
    EXPECT_EQ(GanchoActividad::pulsaciones() - antes, 4u);
    d->descartar();
    // The callback captures a local counter, so it must not outlive the test.
    GanchoActividad::setAlTocar({});
}

TEST_F(RaizTest, NoticesStayWhenTheScreenIsReplacedAndGoAfterTheirTime) {
    Nube::empresaActual = "acme";
    crear();
    Avisos::mostrar("Saved");
    auto* aviso = app->findChild<Avisos*>("aviso");
    ASSERT_NE(aviso, nullptr);
    EXPECT_TRUE(aviso->isVisible());
    EXPECT_GT(aviso->y() + aviso->height(), app->height() - 100) << "at the foot of the window";
    navKey()->reemplazar(new QWidget);
    terminarTransicion();
    EXPECT_EQ(Avisos::actual(), "Saved");
    EXPECT_TRUE(aviso->isVisible());
    // The transition already used up duracionEntrada, so this step brings the notice to 1 ms
    // before its end. "Second" then replaces it, and advancing 10 ms passes the first deadline by
    // 9 ms: had the old timer survived, it would remove the new notice.
    reloj.advance(Avisos::duracionMs - 1 - RutaAnimada::duracionEntrada);
    EXPECT_EQ(Avisos::actual(), "Saved");
    Avisos::mostrar("Second");  // takes the place, with its own time
    reloj.advance(10);
    EXPECT_EQ(Avisos::actual(), "Second");
    reloj.advance(Avisos::duracionMs);
    EXPECT_EQ(Avisos::actual(), "");
    // The last text can still be read after the notice has gone, which lets other tests check a
    // message without racing its timer.
    EXPECT_EQ(Avisos::ultimo(), "Second");
}

// Renders the first-run screen to a PNG for a look (path in QUARNEL_CAPTURA).
TEST_F(RaizTest, FirstRunScreenRenders) {
    crear();
    auto* campo = navKey()->pantallaActual()->findChild<QLineEdit*>("campoEmpresa");
    // The slash makes the identifier invalid, so the picture includes the error line.
    campo->setText("a/b");
    QTest::keyClick(campo, Qt::Key_Return);
    kit::girar();
    const QImage img = host->grab().toImage();
    ASSERT_EQ(img.size(), QSize(1280, 720));
    EXPECT_EQ(img.pixelColor(5, 5), QColor(0x0A, 0x14, 0x1F)) << "screen background";
    EXPECT_EQ(img.pixelColor(640, 200).rgb() != QColor(0x0A, 0x14, 0x1F).rgb(), true);
    // Without the variable, the pixel checks are the whole test. With it, a second picture showing
    // a valid identifier is saved in the same folder.
    const QString ruta = qEnvironmentVariable("QUARNEL_CAPTURA");
    if (!ruta.isEmpty()) {
        img.save(ruta);
        campo->clear();
        QTest::keyClicks(campo, "planta-norte");
        kit::girar();
        host->grab().save(QFileInfo(ruta).path() + "/primer_uso_escrito.png");
    }
}
