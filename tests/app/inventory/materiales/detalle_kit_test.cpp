// The pieces the detail and the production floor share: the photo strip and its viewer, the
// catalogue pickers, and the administrator confirmation.
#include "core/listas.h"
#include "core/textos.h"
#include "entorno.h"
#include "inventory/materiales/seccion_fotos.h"
#include "inventory/inventario.h"
#include "inventory/resumen/recordatorio_reposicion.h"
#include "ui/filas.h"
#include "production/produccion.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

using namespace prueba;

namespace {

// Gives each test a shown window to hang widgets and dialogs on, English texts and freshly reset
// global lists. The lists and the language are globals, so a test may fill them freely, but must
// not count on what another one left.
class Kit : public ::testing::Test {
protected:
    QWidget ventana;
    void SetUp() override {
        reiniciarListas();
        idiomaActual = QStringLiteral("en");
        ventana.resize(900, 700);
        ventana.show();
    }
    void TearDown() override {
        // Dialogs are closed first and the event loop then runs, so that whatever waits on them
        // ends while the lists still hold this test's records; the reset comes last.
        DialogoBase::cerrarTodos();
        girar();
        reiniciarListas();
    }
    // Looks the thumbnails up by object name. The tests take index 0 as the first photo of the
    // list, so the strip has to create its buttons in photo order.
    QList<QToolButton*> miniaturas(QWidget* s) const {
        return s->findChildren<QToolButton*>(QStringLiteral("miniaturaFoto"));
    }
};

TEST_F(Kit, LaTiraMuestraLoQueSusEntradasDicen) {
    const ListaFotos tres{png(Qt::red), png(Qt::green), png(Qt::blue)};
    // The table fixes two rules. The add button needs an editable strip with room left: two photos
    // show it, three do not. The "no photos" label appears just for an empty strip that cannot be
    // edited, since an editable one offers the add button instead.
    struct Caso {
        ListaFotos fotos;
        bool editable;
        int miniaturas;
        bool agregar;
        bool sinFotos;
    } casos[] = {
        {tres, true, 3, false, false},
        {{png(Qt::red), png(Qt::green)}, false, 2, false, false},
        {{png(Qt::red), png(Qt::green)}, true, 2, true, false},
        {{}, false, 0, false, true},
        {{}, true, 0, true, false},
    };
    for (const auto& c : casos) {
        // The strip lives on the stack although it has a parent: it is destroyed at the end of the
        // iteration, before the window, and takes itself off the window's children.
        SeccionFotos s(c.fotos, c.editable, {}, {}, &ventana);
        EXPECT_EQ(miniaturas(&s).size(), c.miniaturas);
        EXPECT_EQ(hijo<QToolButton>(&s, "botonAgregarFoto") != nullptr, c.agregar);
        EXPECT_EQ(hijo<QLabel>(&s, "sinFotos") != nullptr, c.sinFotos);
    }
    idiomaActual = QStringLiteral("es");
    SeccionFotos vacia({}, false, {}, {}, &ventana);
    EXPECT_EQ(hijo<QLabel>(&vacia, "sinFotos")->text(), "Sin fotos");
    SeccionFotos conAgregar({}, true, {}, {}, &ventana);
    EXPECT_EQ(hijo<QToolButton>(&conAgregar, "botonAgregarFoto")->text(), "Agregar");
}

TEST_F(Kit, AgregarLlamaAlAnfitrion) {
    int llamadas = 0;
    SeccionFotos s({png(Qt::red)}, true, [&] { ++llamadas; }, {}, &ventana);
    hijo<QToolButton>(&s, "botonAgregarFoto")->click();
    EXPECT_EQ(llamadas, 1);
}

TEST_F(Kit, ElVisorSinEdicionSoloCierra) {
    SeccionFotos s({png(Qt::red)}, false, {}, {}, &ventana);
    miniaturas(&s)[0]->click();
    auto* v = dialogo("visorFoto");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(hijo<QPushButton>(v, "botonQuitarFoto"), nullptr);
    auto* cerrar = hijo<QPushButton>(v, "botonCerrarVisor");
    ASSERT_NE(cerrar, nullptr);
    EXPECT_FALSE(hijo<QLabel>(v, "fotoGrande")->pixmap().isNull());
    cerrar->click();
    EXPECT_TRUE(sinDialogo("visorFoto"));
}

TEST_F(Kit, QuitarCierraElVisorYLuegoAvisaLaFoto) {
    // The flag starts as true, so it can become false only if the callback ran and found no viewer
    // among the open dialogs.
    ListaFotos fotos{png(Qt::red), png(Qt::green), png(Qt::blue)};
    std::optional<Foto> quitada;
    bool visorAbiertoAlAvisar = true;
    auto s = std::make_unique<SeccionFotos>(fotos, true, [] {}, [&](const Foto& f) {
        quitada = f;
        visorAbiertoAlAvisar = false;
        for (auto* d : DialogoBase::abiertos())
            if (d->objectName() == QLatin1String("visorFoto")) visorAbiertoAlAvisar = true;
    }, &ventana);
    miniaturas(s.get())[0]->click();
    auto* v = dialogo("visorFoto");
    ASSERT_NE(v, nullptr);
    // The host may rebuild the strip away while the viewer is open.
    s.reset();
    // The strip is already destroyed here, so the viewer has to reach the photo and the callback
    // without it.
    hijo<QPushButton>(v, "botonQuitarFoto")->click();
    // The callback is expected after the viewer has closed, possibly on a later turn of the event
    // loop, hence the wait before the photo is compared.
    ASSERT_TRUE(esperarQue([&] { return quitada.has_value(); }));
    EXPECT_TRUE(*quitada == fotos[0]);
    EXPECT_FALSE(visorAbiertoAlAvisar);
}

std::shared_ptr<MaterialAlmacen> material(const QString& codigo, const QString& nombre, const QString& grado,
                                          const QString& lote = {}) {
    auto m = std::make_shared<MaterialAlmacen>(codigo, nombre, 10, "2026-01-01");
    m->grado = grado;
    m->lote = lote;
    return m;
}

TEST_F(Kit, ElSelectorDeMaterialesDevuelveElRegistroDeLaLista) {
    auto abs = material("M001", "ABS", "750"), pp = material("M002", "PP", "H5", "L1");
    materiales = {abs, pp};
    // The picker is a coroutine: it stays pending in r while the test works the dialog, and r
    // holds the choice once the dialog has closed. Passing pp as the current material is what
    // marks row 1 below.
    auto r = correr(elegirMaterialCatalogo(&ventana, pp));
    auto* d = dialogo("dialogoElegirMaterial");
    ASSERT_NE(d, nullptr);
    auto* lista = hijo<QListView>(d, "listaMaterial");
    auto* buscar = hijo<QLineEdit>(d, "campoBuscarMaterial");
    ASSERT_TRUE(lista && buscar);
    EXPECT_EQ(d->focusWidget(), buscar);
    EXPECT_EQ(lista->model()->rowCount(), 2);
    const auto& filas = static_cast<const ModeloFilas*>(lista->model())->filas();
    EXPECT_FALSE(filas[0].marca);
    EXPECT_TRUE(filas[1].marca);  // the current one is marked
    // The search runs across name and grade together: "abs 7" fits "ABS 750" and leaves out "PP
    // H5".
    buscar->setText("abs 7");
    ASSERT_EQ(lista->model()->rowCount(), 1);
    EXPECT_EQ(lista->model()->index(0, 0).data().toString(), "M001 - ABS 750");
    buscar->setText("zzz");
    EXPECT_TRUE(hijo<QLabel>(d, "sinResultados")->isVisible());
    // Clearing the search brings both rows back, so row 0 is the ABS record again for the click.
    buscar->setText("");
    // Item views take mouse events on their viewport, and visualRect gives coordinates relative to
    // it; a click sent to the list itself would miss the row.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(lista->model()->index(0, 0)).center());
    ASSERT_TRUE(esperarQue([&] { return r.listo(); }));
    // Comparing shared pointers compares addresses, so an equal copy of the record would fail
    // here.
    EXPECT_EQ(*r, abs);  // the very object of the list
}

TEST_F(Kit, LosSelectoresCerradosSinEleccionNoDanNada) {
    materiales.clear();
    auto r = correr(elegirMaterialCatalogo(&ventana, nullptr));
    auto* d = dialogo("dialogoElegirMaterial");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(hijo<QLabel>(d, "sinResultados")->isVisible());  // even before anything is typed
    QTest::keyClick(d, Qt::Key_Escape);
    ASSERT_TRUE(esperarQue([&] { return r.listo(); }));
    // A finished picker with a null pointer means nothing was chosen; callers have to test for it
    // before using the result.
    EXPECT_EQ(*r, nullptr);

    auto o = std::make_shared<OrdenProduccion>();
    o->numeroOrden = "77";
    o->estado = "Canceled";
    listaOrdenes = {o};
    auto ro = correr(elegirOrdenExistente(&ventana));
    auto* dOrden = dialogo("dialogoElegirOrden");
    ASSERT_NE(dOrden, nullptr);
    EXPECT_EQ(hijo<QListView>(dOrden, "listaOrden")->model()->rowCount(), 1);  // closed orders are listed too
    hijo<QPushButton>(dOrden, "botonCancelar")->click();
    ASSERT_TRUE(esperarQue([&] { return ro.listo(); }));
    EXPECT_EQ(*ro, nullptr);
}

TEST_F(Kit, LaCredencialAdminReintentaHastaUnaBuena) {
    listaUsuarios = {std::make_shared<Usuario>("Ana", "1234", "Admin"), std::make_shared<Usuario>("Eva", "ed", "Editor")};
    listaUsuariosLeida = true;
    auto r = correr(pedirCredencialAdmin(&ventana));
    auto* d = dialogo("dialogoCredencialAdmin");
    ASSERT_NE(d, nullptr);
    auto* usuario = hijo<QLineEdit>(d, "campoUsuarioAdmin");
    auto* clave = hijo<QLineEdit>(d, "campoClaveAdmin");
    auto* confirmar = hijo<QPushButton>(d, "botonConfirmarEliminar");
    EXPECT_EQ(clave->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(confirmar->isDefault());
    // Three ways to fail: Eva's password is right but her role is Editor, "1234 " shows that
    // blanks in a password count, and "x" is plainly wrong. After each one the dialog stays open
    // with its error and the coroutine is still pending.
    for (auto [n, c] : {std::pair{"Eva", "ed"}, {"Ana", "1234 "}, {"Ana", "x"}}) {
        usuario->setText(n);
        clave->setText(c);
        confirmar->click();
        girar();
        EXPECT_EQ(d->error(), "Wrong administrator user or password") << n;
        EXPECT_FALSE(r.listo());
    }
    // The user name is matched without regard to case or outer blanks, unlike the password.
    usuario->setText("  ANA ");
    clave->setText("1234");
    confirmar->click();
    ASSERT_TRUE(esperarQue([&] { return r.listo(); }));
    EXPECT_TRUE(*r);

    auto cancelada = correr(pedirCredencialAdmin(&ventana));
    auto* d2 = dialogo("dialogoCredencialAdmin");
    ASSERT_NE(d2, nullptr);
    hijo<QPushButton>(d2, "botonCancelar")->click();
    ASSERT_TRUE(esperarQue([&] { return cancelada.listo(); }));
    // Cancelling completes the coroutine with false, so the caller is not left waiting.
    EXPECT_FALSE(*cancelada);
}

TEST_F(Kit, ElRecordatorioAbreElMaterialTocadoOMasTarde) {
    auto pp = material("P1", "PP", "H5"), abs = material("A1", "ABS", "");
    auto m1 = std::make_shared<Maquina>("M-1", "", "", 0, 0, "", ""), m2 = std::make_shared<Maquina>("M-2", "", "", 0, 0, "", "");
    m1->usoOrden = "A";
    m2->usoOrden = "B";
    const QList<PendienteReposicion> l{{pp, m1, 1, 50}, {abs, m2, 0, 10}};
    auto r = correr(recordatorioReposicion(&ventana, l));
    auto* d = dialogo("dialogoReposicion");
    ASSERT_NE(d, nullptr);
    auto* lista = hijo<QListView>(d, "listaReposicion");
    ASSERT_EQ(lista->model()->rowCount(), 2);
    // The ABS record has an empty grade, and its row shows the bare name with no trailing blank.
    EXPECT_EQ(lista->model()->index(1, 0).data().toString(), "ABS");
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(lista->model()->index(1, 0)).center());
    ASSERT_TRUE(esperarQue([&] { return r.listo(); }));
    // The clicked row decides the result: row 1 belongs to the second pending entry, so its
    // material comes back and not the first one's.
    EXPECT_EQ(*r, abs);

    auto luego = correr(recordatorioReposicion(&ventana, l));
    auto* d2 = dialogo("dialogoReposicion");
    ASSERT_NE(d2, nullptr);
    QTest::keyClick(d2, Qt::Key_Return);  // Enter is "Later"
    ASSERT_TRUE(esperarQue([&] { return luego.listo(); }));
    EXPECT_EQ(*luego, nullptr);
}

}  // namespace
