// The sample-data offer of a new main screen.
#include "../inventario_solo.h"

#include "prefs/prefs.h"
#include "ui/avisos.h"
#include "ui/navegador.h"

#include <QPushButton>

using kit::esperarQue;

namespace {

class MuestraPantalla : public kit::InventarioSolo {
protected:
    void SetUp() override {
        kit::InventarioSolo::SetUp();
        prefs::remove(QStringLiteral("muestra_ofrecida_acme"));
    }
    void TearDown() override {
        if (!antes_.isEmpty()) qputenv("QUARNEL_PREFS_FILE", antes_);
        kit::InventarioSolo::TearDown();
    }
    DialogoBase* pregunta() {
        DialogoBase* d = nullptr;
        esperarQue([&] { return (d = dialogo("dialogoPregunta")) != nullptr; }, 3000);
        return d;
    }
    // The offer run again by hand ends at once without a question.
    bool sinPregunta() {
        auto t = pantalla->_ofrecerMuestra85();
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
        return t.isReady() && dialogo("dialogoPregunta") == nullptr;
    }
    QByteArray antes_;
};

}  // namespace

TEST_F(MuestraPantalla, LoadAddsTheRecordsAndSavesThem) {
    Maquina real("M-EJ1", "Real", "X-300", 300, 2019, "luis", "");
    real.enUso = true;
    poner("maquinas", "M-EJ1", Nube::_maqMap(real));
    abrirInventario("Operator");  // the offer does not depend on the role
    DialogoBase* d = pregunta();
    ASSERT_NE(d, nullptr);
    // Remembered before the answer.
    EXPECT_TRUE(prefs::getBool("muestra_ofrecida_acme"));
    d->findChild<QPushButton*>("botonSi")->click();
    ASSERT_TRUE(esperarQue([] { return materiales.size() == 3; }));
    EXPECT_EQ(listaMoldes.size(), 3);
    ASSERT_EQ(listaMaquinas.size(), 2);
    EXPECT_EQ(listaMaquinas[0]->marca, "Real");  // the running machine of that name is not overwritten
    EXPECT_EQ(listaMaquinas[1]->nombre, "M-EJ2");
    EXPECT_EQ(Avisos::ultimo(), "Sample data loaded: 3 materials, 3 molds, 2 machines");
    esperarQue([&] { return leer("materiales").size() == 3 && leer("moldes").size() == 3; });
    EXPECT_EQ(leer("materiales").size(), 3);
    EXPECT_EQ(leer("moldes").size(), 3);
    const auto maq = leer("maquinas");
    ASSERT_EQ(maq.size(), 2);
    EXPECT_EQ(maq[0].get("marca").toString(), "Real");
    EXPECT_TRUE(maq[0].get("enUso").toBool());
    EXPECT_EQ(maq[1].id(), "M-EJ2");
    EXPECT_EQ(maq[1].get("notas").toString(), "DATOS DE EJEMPLO / SAMPLE DATA");

    // Offered once: a new main screen does not ask again, even with the list empty.
    materiales.clear();
    abrirInventario();
    EXPECT_TRUE(sinPregunta());
}

TEST_F(MuestraPantalla, StartEmptyWritesOnlyThePreference) {
    abrirInventario();
    DialogoBase* d = pregunta();
    ASSERT_NE(d, nullptr);
    const QString ultimo = Avisos::ultimo();
    d->findChild<QPushButton*>("botonNo")->click();
    for (int i = 0; i < 30; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(materiales.isEmpty());
    EXPECT_TRUE(listaMoldes.isEmpty());
    EXPECT_EQ(Avisos::ultimo(), ultimo);
    EXPECT_TRUE(prefs::getBool("muestra_ofrecida_acme"));
}

TEST_F(MuestraPantalla, NoOfferWithoutCompanyWithMaterialsOrWhenThePreferenceCannotBeKept) {
    Nube::empresaActual.clear();
    abrirInventario("Admin", false);
    EXPECT_TRUE(sinPregunta());

    Nube::empresaActual = "acme";
    // The built-in catalogue: the cloud was never reached.
    Nube::usarBaseDatos(nullptr);
    reiniciarListas();
    abrirInventario();
    EXPECT_TRUE(sinPregunta());
    EXPECT_FALSE(prefs::contains("muestra_ofrecida_acme"));
    pantalla.reset();
    Nube::_reiniciar();
    Nube::empresaActual = "acme";
    Nube::usarBaseDatos(db);

    // A store that cannot be written: asking now would ask again at every start.
    antes_ = qgetenv("QUARNEL_PREFS_FILE");
    qputenv("QUARNEL_PREFS_FILE", "/proc/self/quarnel-sin-escritura/prefs.ini");
    abrirInventario();
    EXPECT_TRUE(sinPregunta());
}

TEST_F(MuestraPantalla, NothingIsAskedOnceTheScreenHasLeftTheNavigator) {
    materiales.clear();
    Navegador nav;
    nav.resize(1000, 700);
    auto* inv = new PantallaInventario(std::make_shared<Usuario>("ana", "1", "Admin"));
    nav.push(new RutaSimple(inv));
    nav.show();
    QPointer<PantallaInventario> p(inv);
    nav.pushReplacement(new RutaSimple(new QWidget));  // signed out before the offer ran
    // The offer still runs (its preference is written) but asks nothing.
    EXPECT_TRUE(esperarQue([] { return prefs::getBool("muestra_ofrecida_acme"); }));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(dialogo("dialogoPregunta"), nullptr);
}
