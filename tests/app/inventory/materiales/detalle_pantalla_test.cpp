// The material detail on the in-memory database: what each role is offered, the figures and
// history it shows, the delete, the drying temperature, the photos and the label, and the
// record looked up again after a snapshot replaced it.
#include "core/nube_interno.h"
#include "empresa.h"
#include "core/sesion.h"
#include "core/textos.h"
#include "entorno.h"
#include "inventory/documentos/pantalla_etiqueta.h"
#include "inventory/inventario.h"
#include "core/pantallas/my_app.h"
#include "inventory/materiales/pantalla_detalle.h"
#include "ui/tarjetas_pintadas.h"
#include "muestra.h"
#include "poppler.h"
#include "printing/printing.h"
#include "ui/avisos.h"
#include "ui/navegador.h"
#include "ui/tema.h"
#include "ui/texto_acotado.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPrintDialog>
#include <QScrollArea>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

using namespace prueba;

namespace {

// Builds a small application around the detail screen: a root widget with a navigator and notices,
// a plain base route, and sample records in the global lists. Tests open the screen with abrir,
// work its dialogs by object name, and then compare the widgets, the global lists and the stored
// documents.
class Detalle : public kit::Empresa {
protected:
    // Owns the navigator, the notices and the screens through Qt parenting, so resetting it tears
    // the whole tree down.
    std::unique_ptr<QWidget> raiz;
    // Not owned here: the root deletes it, and the pointer must not be used after the root is
    // reset.
    Navegador* nav = nullptr;
    // Shares its records with the global lists: changing planta.material changes what the screen
    // reads, until a test replaces the entry in materiales.
    muestra::Planta planta;

    void SetUp() override {
        // The base fixture goes first, as the records and widgets below build on what it prepares;
        // TearDown calls it last for the same reason.
        kit::Empresa::SetUp();
        // A static flag that some tests switch off. Setting it here keeps one test's lost
        // connection from reaching the next.
        Nube::enLinea = true;
        Nube::_fotosRecibidas = true;
        planta = muestra::llenar();
        raiz = std::make_unique<QWidget>();
        raiz->resize(1000, 800);
        auto* l = new QVBoxLayout(raiz.get());
        l->setContentsMargins(0, 0, 0, 0);
        nav = new Navegador(raiz.get());
        l->addWidget(nav);
        new Avisos(raiz.get());
        MyApp::enlazarAvisos();  // the root's part: what the core says goes to the notices
        registrarNavKey(nav);
        auto* base = new QWidget;
        base->setObjectName(QStringLiteral("base"));
        // The base route stays at the bottom of the stack, so that a closed detail screen has
        // somewhere to return to. A depth of 1 therefore means that no other screen is open.
        nav->push(new RutaSimple(base));
        raiz->show();
        girar();
    }
    void TearDown() override {
        DialogoBase::cerrarTodos();
        // Both hooks are static and may hold lambdas that refer to a test's local variables, which
        // are gone by now; they are emptied before the event loop runs again.
        PantallaDetalle::elegirFoto = {};
        printing::setDialogHook({});
        girar();
        raiz.reset();
        // The registered navigator has just been deleted with the root, so the global reference to
        // it is cleared.
        registrarNavKey(nullptr);
        kit::Empresa::TearDown();
    }

    // Hands the new screen to the navigator and waits until it is the current one. The returned
    // pointer does not own the screen: once the screen is popped it may dangle, which is why tests
    // that delete the material watch it through a QPointer.
    PantallaDetalle* abrir(const std::shared_ptr<Usuario>& u) {
        auto* p = new PantallaDetalle(planta.material, u);
        nav->abrir(p);
        esperarQue([&] { return nav->pantallaActual() == p; });
        return p;
    }
    // What the server holds: "coleccion/documento".
    std::optional<docstore::Map> leerDoc(const QString& rutaDoc) {
        // Lets pending work run first, so that a write just started has a chance to reach the
        // database before it is read.
        girar();
        const auto partes = rutaDoc.split(QLatin1Char('/'));
        // The path needs its slash: the part before it is the collection, the part after it the
        // document, and both are indexed without a check. A missing document comes back as an
        // empty optional, so callers test has_value or already know that it exists.
        return leer(partes[0], partes[1]);
    }
    QList<docstore::DocumentSnapshot> coleccion(const QString& c) {
        girar();
        return leer(c);
    }
    // The delete asked for on the screen and answered yes: the administrator's dialog.
    DialogoBase* pedirBorrado(PantallaDetalle* p) {
        // Goes through the two dialogs without checking the lookups, so the screen must have been
        // opened by a user who is offered the delete button. The caller gets the credentials
        // dialog still open and unanswered.
        hijo<QToolButton>(p, "accionEliminarMaterial")->click();
        hijo<QPushButton>(dialogo("dialogoEliminarMaterial"), "botonEliminar")->click();
        return dialogo("dialogoCredencialAdmin");
    }
    // Fills in and confirms once, without waiting for the outcome. A refused attempt leaves the
    // dialog open, so the same pointer can be used for another try.
    static void confirmarComo(DialogoBase* cred, const QString& usuario, const QString& clave) {
        hijo<QLineEdit>(cred, "campoUsuarioAdmin")->setText(usuario);
        hijo<QLineEdit>(cred, "campoClaveAdmin")->setText(clave);
        hijo<QPushButton>(cred, "botonConfirmarEliminar")->click();
    }
    QStringList textos(QWidget* w, const QString& nombre) const {
        QStringList r;
        for (auto* l : w->findChildren<QLabel*>(nombre)) {
            // A one-line label shows what fits of its text; the text itself is what is checked.
            if (auto* e = dynamic_cast<ui::EtiquetaLinea*>(l)) r << e->texto();
            else r << l->text();
        }
        return r;
    }
};

TEST_F(Detalle, CadaRolVeLoQueLeToca) {
    // Editing and deleting are separate rights: the administrator has both, the editor can change
    // the record but not delete it, and the viewer has neither.
    struct Caso {
        std::shared_ptr<Usuario> usuario;
        bool borrar, editar;
    } casos[] = {{planta.admin, true, true}, {planta.editor, false, true}, {planta.visor, false, false}};
    for (const auto& c : casos) {
        auto* p = abrir(c.usuario);
        // A right that is missing means the button does not exist at all, rather than being
        // disabled, so the lookup's null is compared with the expected value.
        EXPECT_EQ(hijo<QToolButton>(p, "accionEliminarMaterial") != nullptr, c.borrar) << c.usuario->rol.toStdString();
        EXPECT_EQ(hijo<QToolButton>(p, "accionEditarMaterial") != nullptr, c.editar);
        EXPECT_NE(hijo<QToolButton>(p, "accionImprimirEtiqueta"), nullptr);
        EXPECT_EQ(hijo<QPushButton>(p, "botonTemperatura") != nullptr, c.editar);
        EXPECT_EQ(hijo<QPushButton>(p, "botonEntrada") != nullptr, c.editar);
        EXPECT_EQ(hijo<QPushButton>(p, "botonSalida") != nullptr, c.editar);
        EXPECT_EQ(hijo<QToolButton>(p, "botonAgregarFoto") != nullptr, c.editar);
        // Everyone sees where it is used, "View machine" included, and the history.
        EXPECT_NE(hijo<QPushButton>(p, "botonVerMaquina"), nullptr);
        EXPECT_EQ(p->findChildren<QToolButton*>("botonHistorial").size(), 3);
        // Back to the base before the next role: the wait makes sure that the next screen is
        // opened from the same starting point.
        nav->pop();
        esperarQue([&] { return nav->pantallaActual()->objectName() == QLatin1String("base"); });
    }
}

TEST_F(Detalle, UnNombreYUnaNotaEnormesNoEnsanchanLaPantalla) {
    planta.material->nombre = QString(10'000'000, QLatin1Char('W'));
    planta.material->nota = QString(10'000'000, QLatin1Char('n'));
    auto* p = abrir(planta.admin);
    auto* scroll = hijo<QScrollArea>(p, "desplazamientoDetalle");
    girar();
    // Compares the content with the visible part of the scroll area; a wider content would mean
    // that the long text had stretched the page sideways.
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    // Of the ten million characters at most 301 reach the label, so the text is cut before it is
    // laid out.
    EXPECT_LE(hijo<QLabel>(p, "nombreDetalle")->text().size(), 301);
}

TEST_F(Detalle, LasCifrasEnLasMaquinasYElUso) {
    auto* p = abrir(planta.admin);
    // 250 lb delivered to M-01 for A-100, 180 consumed; the requirement is 400: amber.
    EXPECT_EQ(textos(p, "restanteMaquina"), QStringList({"\u25CF  At M-01: 70.0 lb"}));
    EXPECT_EQ(hijo<QLabel>(p, "restanteMaquina")->styleSheet(), "color: " + tema::css(tema::ambar) + ";");
    // The total adds what is still at the machine to the stock: 1250.5 + 70 = 1320.5.
    EXPECT_EQ(hijo<QLabel>(p, "totalDisponible")->text(), "Total available: 1320.5 lb");
    EXPECT_EQ(hijo<QLabel>(p, "nombreDetalle")->text(), "POLYPROPYLENE H5");
    EXPECT_EQ(hijo<QLabel>(p, "stockDetalle")->text(), "1250.5 lb in stock");
    EXPECT_EQ(hijo<QLabel>(p, "insigniaStockBajo"), nullptr);  // 1250.5 is above the minimum of 300

    auto* enUso = hijo<QWidget>(p, "tarjetaEnUso");
    ASSERT_NE(enUso, nullptr);
    QStringList valores;
    for (auto* v : enUso->findChildren<QLabel*>("valorFila")) valores << v->text();
    EXPECT_EQ(valores, QStringList({"M-01", "A-100", "Mold #17 Cap 38mm", "250.0 lb", "180.0 lb", "70.0 lb"}));
    auto* uso = hijo<ListaTarjetas>(p, "tarjetasUso");
    ASSERT_NE(uso, nullptr);
    ASSERT_EQ(uso->cantidad(), 2);  // the two deliveries to M-01 for A-100 are one entry
    EXPECT_EQ(uso->tarjeta(0).filas[0].second, "M-01");
    EXPECT_EQ(uso->tarjeta(0).filas[3].second, "2026-03-05 09:30 AM");
    EXPECT_EQ(uso->tarjeta(1).filas[2].second, "Z-7");

    QStringList botones;
    for (auto* b : p->findChildren<QToolButton*>("botonHistorial")) botones << b->accessibleName();
    // The counts add up to the sample's five movements, 1 + 3 + 1, one button for each kind.
    EXPECT_EQ(botones, QStringList({"Stock In: 1", "Stock Out: 3", "Transfer: 1"}));

    // Below its minimum: the badge, and the stock line marked low.
    planta.material->stockMinimo = 2000;
    // The record is a plain object that announces no change, so the screen has to be rebuilt by
    // hand. With 1250.5 in stock against a minimum of 2000 the badge appears. Widgets are looked
    // up again afterwards, because pointers fetched before the rebuild may no longer be valid.
    p->reconstruir();
    EXPECT_NE(hijo<QLabel>(p, "insigniaStockBajo"), nullptr);
    EXPECT_TRUE(hijo<QLabel>(p, "stockDetalle")->property("bajo").toBool());

    // "View machine" opens the machine's screen; back on the detail, it is built again.
    planta.material->stockMinimo = 0;
    hijo<QPushButton>(p, "botonVerMaquina")->click();
    ASSERT_TRUE(esperarQue([&] { return nav->pantallaActual()->objectName() == QLatin1String("PantallaDetalleMaquina"); }));
    EXPECT_EQ(nav->pantallaActual()->property("maquina").toString(), "M-01");
    nav->pop();
    // The minimum was set to 0 without a rebuild, so the badge can disappear only if returning to
    // the screen builds it again.
    ASSERT_TRUE(esperarQue([&] { return nav->pantallaActual() == p && hijo<QLabel>(p, "insigniaStockBajo") == nullptr; }));
}

TEST_F(Detalle, ElHistorialSeTomaAlAbrirYMuestraCadaMovimiento) {
    auto* p = abrir(planta.admin);
    // Opens the history directly by the movement code, without going through the history button.
    // The same codes "IN", "OUT" and "TRANSFER" select the records and the title.
    p->_mostrarHistorial("OUT");
    auto* d = dialogo("dialogoHistorial");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Stock Out history");
    auto* vista = hijo<QListView>(d, "listaMovimientos");
    ASSERT_NE(vista, nullptr);
    // The cast is unchecked and holds as long as this list is fed by a ModeloTarjetas.
    auto* modelo = static_cast<const ModeloTarjetas*>(vista->model());
    ASSERT_EQ(modelo->rowCount(), 3);
    const TarjetaPintada& primera = modelo->tarjeta(0);  // newest first
    EXPECT_EQ(primera.derecha, "-100 lb");
    EXPECT_TRUE(primera.foto.has_value());  // M-01 has a photo
    // This is the delivery of 150 lb; with the 100 lb of the newer one it makes the 250.0 lb shown
    // as delivered to M-01.
    const TarjetaPintada& conRequisito = modelo->tarjeta(1);
    QStringList filas;
    // Rows with an empty value are left out of the comparison, so the list below names just the
    // facts this movement has.
    for (const auto& [e, v] : conRequisito.filas)
        if (!v.isEmpty()) filas << e + "=" + v;
    EXPECT_EQ(filas, QStringList({"Quantity out=150 lb", "Order requires=400 lb", "Machine=M-01",
                                  "Machine model=NP 200 - 200 t", "Mold=CA0001", "Order=A-100", "By=Maria",
                                  "Date & time=2026-03-03 09:30 AM"}));
    // A movement arriving while it is open does not change it.
    movimientos.prepend(muestra::mov(9, "OUT", 5, "M-01", "A-100"));
    girar();
    // The dialog works on the movements taken when it was opened: the global list has grown by
    // one, the view still has three.
    EXPECT_EQ(vista->model()->rowCount(), 3);
    hijo<QPushButton>(d, "botonCerrarHistorial")->click();
    // The next history dialog has the same object name, so this one must be gone before the lookup
    // below, or the old one could be found.
    ASSERT_TRUE(sinDialogo("dialogoHistorial"));

    p->_mostrarHistorial("TRANSFER");
    auto* t = dialogo("dialogoHistorial");
    ASSERT_NE(t, nullptr);
    // A reference into the dialog's model, valid while the dialog exists; that is why the dialogs
    // are closed after the checks on it.
    const auto& trans = static_cast<const ModeloTarjetas*>(hijo<QListView>(t, "listaMovimientos")->model())->tarjeta(0);
    EXPECT_EQ(trans.titulo, "Transfer");
    EXPECT_EQ(trans.filas[0].first, "Quantity out");
    // The index counts rows with an empty value too, unlike the filtered list above, so adding or
    // moving a row in the card shifts it.
    EXPECT_EQ(trans.filas[6], std::pair(QString("Transferred to"), QString("Plant 2")));
    // A transfer carries no machine photo, in contrast to the delivery checked earlier.
    EXPECT_FALSE(trans.foto.has_value());
    DialogoBase::cerrarTodos();
    girar();

    movimientos.clear();
    p->_mostrarHistorial("IN");
    auto* vacio = dialogo("dialogoHistorial");
    ASSERT_NE(vacio, nullptr);
    EXPECT_NE(hijo<QLabel>(vacio, "sinMovimientos"), nullptr);
    // With no movements the list is not built at all; the label takes its place.
    EXPECT_EQ(hijo<QListView>(vacio, "listaMovimientos"), nullptr);
}

TEST_F(Detalle, BorrarPideAdministradorYQuitaTodo) {
    // The sample records are also written to the database, so the delete can be checked on both
    // sides: the lists in memory and the stored documents.
    poner("materiales/PP-H5", Nube::_matMap(*planta.material));
    poner("fotos/mat_PP-H5_0", {{"tipo", "mat"}, {"codigo", "PP-H5"}, {"indice", 0}, {"datos", "eA=="}});
    for (int i = 0; i < 3; ++i) poner("movimientos", QStringLiteral("m%1").arg(i), Nube::_movMap(*movimientos[i]));
    // A movement of another material that exists only in the database. It has to survive, which
    // shows that the stored movements are removed by material code and not wholesale.
    auto ajeno = muestra::mov(1, "IN", 5);
    ajeno->codigo = "ABS-1";
    poner("movimientos", "m9", Nube::_movMap(*ajeno));

    auto* p = abrir(planta.admin);
    // Turns null when the screen is deleted. The waits below accept either that or another current
    // screen, and compare p only as an address, so a deleted screen is never touched.
    QPointer<PantallaDetalle> guardia(p);
    hijo<QToolButton>(p, "accionEliminarMaterial")->click();
    auto* pregunta = dialogo("dialogoEliminarMaterial");
    ASSERT_NE(pregunta, nullptr);
    EXPECT_EQ(hijo<QLabel>(pregunta, "textoEliminar")->text(),
              "Are you sure you want to delete \"POLYPROPYLENE H5\"?\n\nThis will permanently delete the material and "
              "its movement history. This cannot be undone.");
    // The delete button is not the default one, so Enter alone does not confirm the loss.
    EXPECT_FALSE(hijo<QPushButton>(pregunta, "botonEliminar")->isDefault());
    hijo<QPushButton>(pregunta, "botonCancelar")->click();
    ASSERT_TRUE(sinDialogo("dialogoEliminarMaterial"));
    EXPECT_EQ(materiales.size(), 2);

    auto* cred = pedirBorrado(p);
    ASSERT_NE(cred, nullptr);
    confirmarComo(cred, "Eva", "e");  // an Editor
    girar();
    // The refusal leaves the dialog open, and both materials are still there for the second
    // attempt.
    EXPECT_EQ(cred->error(), "Wrong administrator user or password");
    EXPECT_EQ(materiales.size(), 2);
    // Another administrator than the one signed in, typed in another case and with blanks.
    confirmarComo(cred, "  jefe ", "9876");
    ASSERT_TRUE(esperarQue([&] { return guardia.isNull() || nav->pantallaActual() != p; }));
    ASSERT_EQ(materiales.size(), 1);
    EXPECT_EQ(materiales[0]->codigo, "ABS-1");
    // The list in memory held movements of PP-H5 alone, so it ends up empty; the foreign one was
    // never in it.
    EXPECT_TRUE(movimientos.isEmpty());
    // The documents may disappear later than the list entries, so they are waited for separately.
    ASSERT_TRUE(esperarQue([&] { return !leerDoc("materiales/PP-H5").has_value(); }));
    EXPECT_FALSE(leerDoc("fotos/mat_PP-H5_0").has_value());
    // Four movements were stored, three of PP-H5 and one of ABS-1; one must be left.
    ASSERT_TRUE(esperarQue([&] { return coleccion("movimientos").size() == 1; }));
    EXPECT_EQ(coleccion("movimientos")[0].data().value("codigo").toString(), "ABS-1");
}

TEST_F(Detalle, BorrarCuandoUnaInstantaneaYaQuitoElRegistro) {
    auto* p = abrir(planta.admin);
    QPointer<PantallaDetalle> guardia(p);
    auto* cred = pedirBorrado(p);
    ASSERT_NE(cred, nullptr);
    // Meanwhile another computer's snapshot brings new objects for the same materials.
    auto copia = std::make_shared<MaterialAlmacen>(*planta.material);
    // The screen still holds the old object while the list has a copy with the same code at
    // another address. A delete that looked for the pointer would find nothing, so the record has
    // to be matched by its code.
    materiales = {copia, materiales[1]};
    confirmarComo(cred, "Maria", "x");
    ASSERT_TRUE(esperarQue([&] { return guardia.isNull() || nav->pantallaActual() != p; }));
    ASSERT_EQ(materiales.size(), 1);
    EXPECT_EQ(materiales[0]->codigo, "ABS-1");
}

TEST_F(Detalle, LasEscriturasVanAlDocumentoDelQueSeLeyo) {
    // Another computer stored the material under an identifier of its own.
    poner("materiales", "kq81ZcA0", Nube::_matMap(*planta.material));
    // Maria has to be among the stored users, because her credentials confirm the delete further
    // down.
    poner("usuarios", "u1", kit::usuarioDoc("Maria", "x", "Admin"));
    auto carga = Nube::cargarTodo();
    ASSERT_TRUE(kit::terminar(carga));
    // Loading replaces the sample: the two materials in memory give way to the single stored one,
    // whose docId is the document's name and differs from its code PP-H5.
    ASSERT_EQ(materiales.size(), 1);
    ASSERT_EQ(materiales[0]->docId, "kq81ZcA0");
    // The screen is opened with planta.material, so it has to point to the loaded record, the one
    // that knows its document.
    planta.material = materiales[0];
    planta.material->fotos = {muestra::imagen(Qt::gray, Qt::white)};  // the request asks for a photo

    auto* p = abrir(planta.admin);
    QPointer<PantallaDetalle> guardia(p);
    hijo<QPushButton>(p, "botonTemperatura")->click();
    hijo<QPushButton>(dialogo("dialogoInvestigar"), "botonManual")->click();
    hijo<QLineEdit>(dialogo("dialogoTemperaturaManual"), "campoTemperatura")->setText("185");
    hijo<QPushButton>(dialogo("dialogoTemperaturaManual"), "botonGuardarTemperatura")->click();
    // The optional can be dereferenced at once because the document was stored at the start; the
    // wait is for the new value in it.
    ASSERT_TRUE(esperarQue([&] { return leerDoc("materiales/kq81ZcA0")->value("tempSecado").toDouble() == 185; }));
    EXPECT_EQ(coleccion("materiales").size(), 1);  // no second document for the same material

    auto* cred = pedirBorrado(p);
    ASSERT_NE(cred, nullptr);
    confirmarComo(cred, "maria", "x");
    ASSERT_TRUE(esperarQue([&] { return guardia.isNull() || nav->pantallaActual() != p; }));
    // The delete must go to the same document too; addressing it by the code PP-H5 would leave
    // kq81ZcA0 behind.
    EXPECT_TRUE(esperarQue([&] { return coleccion("materiales").isEmpty(); }));
}

TEST_F(Detalle, FaltanDatosParaInvestigar) {
    planta.material->fotos.clear();
    // A supplier made up of blanks counts as missing, like an empty one.
    planta.material->proveedor = "  ";
    auto* p = abrir(planta.admin);
    hijo<QPushButton>(p, "botonTemperatura")->click();
    auto* d = dialogo("dialogoAviso");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Faltan datos para investigar");
    // Both gaps are named in one notice, one line for each, so the user need not find them one
    // after the other.
    EXPECT_TRUE(hijo<QLabel>(d, "textoAviso")->text().contains(
        "\n\n- a photo of the material / bag\n- the supplier / manufacturer\n\n"));
    // With data missing, the notice replaces the request dialog instead of coming before it.
    EXPECT_EQ(dialogo("dialogoInvestigar", 200), nullptr);
}

TEST_F(Detalle, LaSolicitudDeTemperaturaYSinConexion) {
    auto* p = abrir(planta.admin);
    hijo<QPushButton>(p, "botonTemperatura")->click();
    auto* d = dialogo("dialogoInvestigar");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(hijo<QPushButton>(d, "botonEnviarSolicitud")->isDefault());
    hijo<QPushButton>(d, "botonEnviarSolicitud")->click();
    ASSERT_TRUE(esperarQue([&] { return coleccion("solicitudes").size() == 1; }));
    const auto s = coleccion("solicitudes")[0];
    // The identifier starts with the material code; the rest of it is left open here, so the test
    // finds the request through the collection.
    EXPECT_TRUE(s.id().startsWith("temp_PP-H5_"));
    EXPECT_EQ(s.data().value("material").toString(), "POLYPROPYLENE");  // the name alone
    EXPECT_EQ(s.data().value("grado").toString(), "H5");
    EXPECT_EQ(s.data().value("proveedor").toString(), "Sabic");
    EXPECT_EQ(s.data().value("solicitadoPor").toString(), "Maria");
    EXPECT_EQ(s.data().value("estado").toString(), "pendiente");
    EXPECT_EQ(Avisos::ultimo(), "Request sent. ZAVEL will investigate and the temperature will appear here.");
    // Sending the request alone sets no temperature; the field stays empty.
    EXPECT_FALSE(planta.material->tempSecado.has_value());

    Nube::enLinea = false;
    // Changing the language along with the connection also makes the expected notice differ from
    // the one still held by Avisos::ultimo.
    idiomaActual = "es";
    hijo<QPushButton>(p, "botonTemperatura")->click();
    hijo<QPushButton>(dialogo("dialogoInvestigar"), "botonEnviarSolicitud")->click();
    ASSERT_TRUE(esperarQue([&] { return Avisos::ultimo() == "Sin conexión: la solicitud no se envió."; }));
    EXPECT_EQ(coleccion("solicitudes").size(), 1);

    // Connected, but the session still waits for the user list: no write goes, and none is told of.
    Nube::enLinea = true;
    Sesion::porConfirmar = true;
    idiomaActual = "en";
    hijo<QPushButton>(p, "botonTemperatura")->click();
    hijo<QPushButton>(dialogo("dialogoInvestigar"), "botonEnviarSolicitud")->click();
    // The outcome is kept in a variable and checked after the flag is restored: an ASSERT here
    // would leave the function with porConfirmar still set for the tests that follow.
    const bool avisado = esperarQue([&] { return Avisos::ultimo() == "Not connected: the request was not sent."; });
    Sesion::porConfirmar = false;
    EXPECT_TRUE(avisado);
    EXPECT_EQ(coleccion("solicitudes").size(), 1);
}

TEST_F(Detalle, LaTemperaturaAMano) {
    planta.material->nota = "Keep dry ";
    auto* p = abrir(planta.editor);
    hijo<QPushButton>(p, "botonTemperatura")->click();
    hijo<QPushButton>(dialogo("dialogoInvestigar"), "botonManual")->click();
    auto* d = dialogo("dialogoTemperaturaManual");
    ASSERT_NE(d, nullptr);
    auto* campo = hijo<QLineEdit>(d, "campoTemperatura");
    EXPECT_EQ(campo->text(), "");
    // Zero, a negative number, a word and an empty field get the same error, so a temperature must
    // be a number above zero. The dialog stays open after each of them.
    for (const char* malo : {"0", "-4", "abc", ""}) {
        campo->setText(malo);
        hijo<QPushButton>(d, "botonGuardarTemperatura")->click();
        girar();
        EXPECT_EQ(d->error(), "Enter the verified temperature") << malo;
    }
    campo->setText(" 185 ");
    QTest::keyClick(campo, Qt::Key_Return);  // Enter saves
    ASSERT_TRUE(esperarQue([&] { return planta.material->tempSecado.has_value(); }));
    EXPECT_EQ(*planta.material->tempSecado, 185);
    // The note loses its trailing blank before the new line is added. The sentence is stored in
    // Spanish even though the screen is in English, since it is part of the record and not of the
    // interface.
    EXPECT_EQ(planta.material->nota, "Keep dry\nTemperatura de secado investigada: 185 F (hoja de datos oficial).");
    ASSERT_TRUE(esperarQue([&] { return leerDoc("materiales/PP-H5").has_value(); }));
    EXPECT_EQ(leerDoc("materiales/PP-H5")->value("tempSecado").toDouble(), 185);
    // A whole number is shown without decimals: 185, not 185.0.
    EXPECT_EQ(hijo<QPushButton>(p, "botonTemperatura")->text(), "Drying temp: 185 F - investigate");

    // The field opens with the stored value; a second entry adds a second sentence.
    hijo<QPushButton>(p, "botonTemperatura")->click();
    hijo<QPushButton>(dialogo("dialogoInvestigar"), "botonManual")->click();
    auto* d2 = dialogo("dialogoTemperaturaManual");
    ASSERT_NE(d2, nullptr);
    EXPECT_EQ(hijo<QLineEdit>(d2, "campoTemperatura")->text(), "185");
    hijo<QLineEdit>(d2, "campoTemperatura")->setText("180.5");
    hijo<QPushButton>(d2, "botonGuardarTemperatura")->click();
    // An empty optional never equals a number, so this comparison is well defined whether or not a
    // value is present; here it waits for 185 to become 180.5.
    ASSERT_TRUE(esperarQue([&] { return planta.material->tempSecado == 180.5; }));
    EXPECT_EQ(planta.material->nota.count("Temperatura de secado investigada"), 2);
}

TEST_F(Detalle, ElRegistroSeBuscaDeNuevoAntesDeEscribir) {
    auto* p = abrir(planta.admin);
    hijo<QPushButton>(p, "botonTemperatura")->click();
    hijo<QPushButton>(dialogo("dialogoInvestigar"), "botonManual")->click();
    auto* d = dialogo("dialogoTemperaturaManual");
    ASSERT_NE(d, nullptr);
    // A snapshot replaces the record while the dialog is open, with a change of its own.
    auto nuevo = std::make_shared<MaterialAlmacen>(*planta.material);
    // The new amount tells the two objects apart: 999 in the stored document can come only from
    // the replacement, since the old record has 1250.5.
    nuevo->cantidad = 999;
    materiales[0] = nuevo;
    hijo<QLineEdit>(d, "campoTemperatura")->setText("190");
    hijo<QPushButton>(d, "botonGuardarTemperatura")->click();
    // The temperature has to land in the record that is in the list at the moment of saving, not
    // in the one the dialog was opened for.
    ASSERT_TRUE(esperarQue([&] { return nuevo->tempSecado.has_value(); }));
    EXPECT_FALSE(planta.material->tempSecado.has_value());
    ASSERT_TRUE(esperarQue([&] { return leerDoc("materiales/PP-H5").has_value(); }));
    EXPECT_EQ(leerDoc("materiales/PP-H5")->value("cantidad").toDouble(), 999);
    // After saving, the screen has moved to the new object and shows its stock.
    EXPECT_EQ(p->material(), nuevo);
    EXPECT_EQ(hijo<QLabel>(p, "stockDetalle")->text(), "999 lb in stock");

    // Gone from the catalogue: the notice, and nothing written.
    hijo<QPushButton>(p, "botonTemperatura")->click();
    hijo<QPushButton>(dialogo("dialogoInvestigar"), "botonManual")->click();
    auto* d2 = dialogo("dialogoTemperaturaManual");
    ASSERT_NE(d2, nullptr);
    materiales.clear();
    // A marker document: any write of the material would replace the code "borrado", so finding it
    // unchanged shows that nothing was written.
    poner("materiales/PP-H5", {{"codigo", "borrado"}});
    hijo<QLineEdit>(d2, "campoTemperatura")->setText("200");
    hijo<QPushButton>(d2, "botonGuardarTemperatura")->click();
    ASSERT_TRUE(esperarQue([&] { return Avisos::ultimo() == "That material is not in the catalog"; }));
    EXPECT_EQ(leerDoc("materiales/PP-H5")->value("codigo").toString(), "borrado");
    // The record that left the list keeps its earlier 190; the refused 200 did not reach it.
    EXPECT_EQ(*nuevo->tempSecado, 190);
}

TEST_F(Detalle, FotosAgregadasYQuitadasConSusDocumentos) {
    // What the photo picker returns next. The hook reads it by reference on each call, so the test
    // changes the answer by assigning to it.
    std::optional<QByteArray> siguiente = png(Qt::green);
    // A coroutine lambda reads its captures through the function object stored here, so the hook
    // must not be replaced while a pick is running.
    PantallaDetalle::elegirFoto = [&](QWidget*) -> QCoro::Task<std::optional<QByteArray>> {
        std::optional<QByteArray> copia = siguiente;
        co_return copia;
    };
    auto* p = abrir(planta.admin);
    // Taken before anything changes, to check that adding a second photo leaves the first one in
    // slot 0.
    const QByteArray primera = planta.material->fotos[0].bytes();
    hijo<QToolButton>(p, "botonAgregarFoto")->click();
    ASSERT_TRUE(esperarQue([&] { return planta.material->fotos.size() == 2; }));
    EXPECT_EQ(planta.material->fotos[1], *siguiente);
    ASSERT_TRUE(esperarQue([&] { return leerDoc("fotos/mat_PP-H5_1").has_value(); }));
    EXPECT_EQ(leerDoc("fotos/mat_PP-H5_0")->value("datos").toString(), QString::fromLatin1(primera.toBase64()));
    EXPECT_EQ(p->findChildren<QToolButton*>("miniaturaFoto").size(), 2);

    // Cancelled: nothing. Too large and no image: the notice, and nothing added.
    siguiente.reset();
    hijo<QToolButton>(p, "botonAgregarFoto")->click();
    // A cancelled pick produces nothing to wait for, so the test lets a fixed time pass and then
    // checks that nothing changed.
    kit::avanzar(200);
    EXPECT_EQ(planta.material->fotos.size(), 2);
    // 800,000 bytes become 1,066,668 Base64 characters, above the limit, and since they are no
    // image they cannot be re-encoded smaller either.
    siguiente = QByteArray(800'000, 'z');
    hijo<QToolButton>(p, "botonAgregarFoto")->click();
    ASSERT_TRUE(esperarQue([&] { return Avisos::ultimo() == "The photo is too large to store"; }));
    EXPECT_EQ(planta.material->fotos.size(), 2);

    // Removing slot 0: slot 0 holds the former slot 1, slot 1 is deleted.
    p->findChildren<QToolButton*>("miniaturaFoto")[0]->click();
    auto* visor = dialogo("visorFoto");
    ASSERT_NE(visor, nullptr);
    hijo<QPushButton>(visor, "botonQuitarFoto")->click();
    ASSERT_TRUE(esperarQue([&] { return planta.material->fotos.size() == 1; }));
    // The slots have to stay without gaps: with one photo left just slot 0 may exist, otherwise
    // the removed slot would bring a photo back on the next load.
    ASSERT_TRUE(esperarQue([&] { return !leerDoc("fotos/mat_PP-H5_1").has_value(); }));
    EXPECT_EQ(leerDoc("fotos/mat_PP-H5_0")->value("datos").toString(), QString::fromLatin1(png(Qt::green).toBase64()));
    EXPECT_EQ(p->findChildren<QToolButton*>("miniaturaFoto").size(), 1);
}

TEST_F(Detalle, SinConexionNadaCambiaNiParece) {
    PantallaDetalle::elegirFoto = [](QWidget*) -> QCoro::Task<std::optional<QByteArray>> {
        co_return std::optional<QByteArray>(png(Qt::green));
    };
    auto* p = abrir(planta.admin);
    // A copy by value: planta.material is the live record, so its old note could not be compared
    // with itself afterwards.
    const MaterialAlmacen antes = *planta.material;
    const QString aviso = "Not connected: the change was not saved.";
    // The connection is cut after the screen was opened, so its buttons are all in place and the
    // refusal has to come from the action itself.
    Nube::enLinea = false;

    hijo<QToolButton>(p, "botonAgregarFoto")->click();
    ASSERT_TRUE(esperarQue([&] { return Avisos::ultimo() == aviso; }));
    EXPECT_EQ(planta.material->fotos.size(), 1);

    // The same notice is expected four times. Overwriting the last one makes each wait depend on a
    // new notice; without it the earlier text would satisfy the wait at once.
    Avisos::mostrar("-");
    p->findChildren<QToolButton*>("miniaturaFoto")[0]->click();
    hijo<QPushButton>(dialogo("visorFoto"), "botonQuitarFoto")->click();
    ASSERT_TRUE(esperarQue([&] { return Avisos::ultimo() == aviso; }));
    EXPECT_EQ(planta.material->fotos.size(), 1);

    Avisos::mostrar("-");
    hijo<QPushButton>(p, "botonTemperatura")->click();
    hijo<QPushButton>(dialogo("dialogoInvestigar"), "botonManual")->click();
    hijo<QLineEdit>(dialogo("dialogoTemperaturaManual"), "campoTemperatura")->setText("185");
    hijo<QPushButton>(dialogo("dialogoTemperaturaManual"), "botonGuardarTemperatura")->click();
    ASSERT_TRUE(esperarQue([&] { return Avisos::ultimo() == aviso; }));
    EXPECT_FALSE(planta.material->tempSecado.has_value());
    // The note is checked as well because saving a temperature changes both; neither may be
    // altered when the write is refused.
    EXPECT_EQ(planta.material->nota, antes.nota);

    Avisos::mostrar("-");
    QPointer<PantallaDetalle> guardia(p);
    confirmarComo(pedirBorrado(p), "Maria", "x");
    ASSERT_TRUE(esperarQue([&] { return Avisos::ultimo() == aviso; }));
    // A refused delete, even with valid credentials, keeps the screen open and leaves both lists
    // whole.
    EXPECT_FALSE(guardia.isNull());
    EXPECT_EQ(materiales.size(), 2);
    EXPECT_EQ(movimientos.size(), 5);
}

TEST_F(Detalle, EditarYEntradaDesdeElDetalle) {
    // The stored photo of the old code has to exist beforehand, or its absence after the change of
    // code would prove nothing.
    poner("fotos/mat_PP-H5_0", {{"tipo", "mat"}, {"codigo", "PP-H5"}, {"indice", 0},
                                {"datos", QString::fromLatin1(planta.material->fotos[0].base64())}});
    auto* p = abrir(planta.admin);
    // A new code takes the photos along and frees the old code's slots.
    hijo<QToolButton>(p, "accionEditarMaterial")->click();
    auto* d = dialogo("dialogoMaterial");
    ASSERT_NE(d, nullptr);
    hijo<QLineEdit>(d, "campoCodigo")->setText("PP-H6");
    hijo<QPushButton>(d, "botonGuardar")->click();
    // The photo under the new code is the signal that the change went through; the old documents
    // are then expected to be gone already.
    ASSERT_TRUE(esperarQue([&] { return leerDoc("fotos/mat_PP-H6_0").has_value(); }));
    EXPECT_EQ(leerDoc("fotos/mat_PP-H6_0")->value("codigo").toString(), "PP-H6");
    EXPECT_FALSE(leerDoc("fotos/mat_PP-H5_0").has_value());
    EXPECT_FALSE(leerDoc("materiales/PP-H5").has_value());
    EXPECT_TRUE(leerDoc("materiales/PP-H6").has_value());
    // The screen follows the edited record, so the actions that come next work on the new code.
    EXPECT_EQ(p->material()->codigo, "PP-H6");
    QStringList valores;
    for (auto* v : p->findChildren<QLabel*>("valorFila")) valores << v->text();
    EXPECT_TRUE(valores.contains("PP-H6"));
    // The old code's movements no longer count for it.
    for (auto* b : p->findChildren<QToolButton*>("botonHistorial")) EXPECT_TRUE(b->accessibleName().endsWith(": 0"));

    // Stock in: the screen shows the new stock once the dialog has closed.
    hijo<QPushButton>(p, "botonEntrada")->click();
    auto* e = dialogo("dialogoEntrada");
    ASSERT_NE(e, nullptr);
    hijo<QLineEdit>(e, "campoCantidad")->setText("49.5");
    QTest::keyClick(hijo<QLineEdit>(e, "campoCantidad"), Qt::Key_Return);
    // 1250.5 + 49.5 = 1300, shown without decimals. The wait is on the label itself, because the
    // rebuild comes after the dialog has closed.
    ASSERT_TRUE(esperarQue([&] { return hijo<QLabel>(p, "stockDetalle")->text() == "1300 lb in stock"; }));
}

TEST_F(Detalle, LaEtiquetaSeImprimeEnUnArchivoPorElDialogo) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("etiqueta.pdf");
    QString trabajo;
    // The hook answers the print dialog in place of a user: it notes the job name and then directs
    // the output to the file.
    printing::setDialogHook([&](QPrintDialog& d) {
        trabajo = d.printer()->docName();
        printing::answerPrintToFile(d, ruta);
    });
    planta.material->tempSecado = 180;
    // Opened as the viewer, the role with the fewest rights, so the test also shows that printing
    // a label needs no right to edit.
    auto* p = abrir(planta.visor);
    hijo<QToolButton>(p, "accionImprimirEtiqueta")->click();
    ASSERT_TRUE(esperarQue([&] { return qobject_cast<PantallaEtiqueta*>(nav->pantallaActual()) != nullptr; }));
    hijo<QToolButton>(nav->pantallaActual(), "botonImprimirEtiqueta")->click();
    // The file may exist before its content is written, so the size is checked too; the wait gets
    // a larger limit than the others.
    ASSERT_TRUE(esperarQue([&] { return QFile::exists(ruta) && QFile(ruta).size() > 0; }, 8000));
    EXPECT_EQ(trabajo, "Document");
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_EQ(pdftest::pageCount(pdf), 1);
    // The label takes the temperature from the record, so the 180 set above must appear in the
    // text of the page.
    EXPECT_TRUE(pdftest::text(pdf).contains("DRYING TEMP: 180 F"));
}

TEST_F(Detalle, FichaSinMaterial) {
    auto r = correr([this]() -> QCoro::Task<bool> {
        // The wrapper returns a value once the call has ended, which lets the test wait for the
        // end of a coroutine whose own result is not needed.
        co_await abrirFichaMaterial(nav, nullptr, planta.admin);
        co_return true;
    }());
    ASSERT_TRUE(esperarQue([&] { return r.listo(); }));
    EXPECT_EQ(Avisos::ultimo(), "That material is not in the catalog");
    // Just the base route is on the stack: a null material gives the notice and opens no screen.
    EXPECT_EQ(nav->profundidad(), 1);
}

}  // namespace
