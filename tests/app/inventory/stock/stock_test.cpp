// Stock in, stock out and transfer as a person does them from a material card, with what the
// store ends up holding.
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>

#include "almacen.h"
#include "clock/clock.h"
#include "core/formato.h"
#include "core/sesion.h"
#include "core/textos.h"
#include "inventory/stock/stock.h"
#include "ui/avisos.h"

namespace {

using kit::esperarQue;
using prueba::Almacen;
using Zona = Almacen::Zona;

// Fixture with one material in the store, AB0001, with 100 lb and a minimum of 20. Being alone, it
// is card 0 in the tests. They work the dialogs through the screen and then read the result back
// from the store with material() and movs(), apart from the in-memory lists materiales and
// movimientos.
class Stock : public Almacen {
protected:
    void SetUp() override {
        Almacen::SetUp();
        poner("materiales/AB0001", prueba::materialDoc("AB0001", "ABS", "750", 100, 20));
    }
    void TearDown() override {
        // Dialogs a failed test left open are closed, and the event loop is turned once so that
        // they can finish, before the base fixture is taken down.
        DialogoBase::cerrarTodos();
        kit::girar();
        Almacen::TearDown();
    }
    QString error() const {
        // Returns on the first pass: the error line of the first open dialog, or an empty text
        // when none is open.
        for (auto* d : DialogoBase::abiertos()) return d->error();
        return {};
    }
    // Read from the store on each call; a deleted material comes back as an empty map.
    docstore::Map material() { return leer("materiales", "AB0001").value_or(docstore::Map{}); }
    QList<docstore::DocumentSnapshot> movs() { return leer("movimientos"); }
    // Writes the five fields of a stock out in one go. An empty argument leaves its field empty,
    // which is how the tests provoke the errors for missing data.
    void llenarSalida(const QString& q, const QString& maq, const QString& mol, const QString& ord, const QString& req) {
        escribir("campoCantidad", q);
        escribir("campoMaquina", maq);
        escribir("campoMolde", mol);
        escribir("campoOrden", ord);
        escribir("campoRequiere", req);
    }
};

TEST_F(Stock, EntradaSumaLaCantidadYGuardaElMaterialYUnMovimientoIn) {
    entrarComo();
    pulsarTarjeta(0, Zona::Entrada);
    ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoEntrada"); }));
    EXPECT_EQ(buscar<QLabel>("tituloDialogo")->text(), "Stock In - ABS 750");
    EXPECT_EQ(buscar<QLabel>("stockActual")->text(), "Current stock: 100 lb");
    EXPECT_EQ(buscar<QLabel>("usuarioAutomatico")->text(), "User: ana (automatic, cannot be changed)");
    // Zero, a negative number, letters, nothing, a decimal comma and a number too large for a
    // double. They all end in the same message, and the dialog stays open for the next one.
    for (const char* malo : {"0", "-3", "abc", "", "12,5", "1e999"}) {
        escribir("campoCantidad", malo);
        pulsar("botonGuardar");
        EXPECT_EQ(error(), "Enter a valid quantity") << malo;
    }
    // The spaces around the number are ignored: 100 + 12.5 = 112.5.
    escribir("campoCantidad", " 12.5 ");
    reloj.advance(90'000);  // the movement takes the time of applying, not of opening
    // Taken after the clock has moved, so a movement stamped with the time the dialog opened would
    // be 90 seconds off.
    const QString hora = textoIsoLocal(FechaHora::ahora());
    pulsar("botonGuardar");
    // The material and the movement are both awaited, since the stock change is complete when the
    // two are in the store.
    ASSERT_TRUE(esperarQue([&] { return material().value("cantidad").toDouble() == 112.5 && movs().size() == 1; }));
    const docstore::Map m = movs()[0].data();
    EXPECT_EQ(m.value("tipo").toString(), "IN");
    EXPECT_EQ(m.value("cantidad"), docstore::Value(12.5));
    EXPECT_EQ(m.value("codigo").toString(), "AB0001");
    EXPECT_EQ(m.value("material").toString(), "ABS 750");
    EXPECT_EQ(m.value("usuario").toString(), "ana");
    // The first 19 characters of the ISO text run from the year to the seconds; fractions are left
    // out of the comparison.
    EXPECT_EQ(m.value("fechaHora").toString().left(19), hora.left(19));
    // A stock in has no order, so the required quantity is null and not zero. The other fields
    // that don't apply are still written, as 0 or as empty text.
    EXPECT_TRUE(m.value("ordenRequiere").isNull());
    EXPECT_EQ(m.value("maquinaCapacidad"), docstore::Value(0.0));
    for (const char* k : {"maquina", "destino", "orden", "maquinaId", "maquinaModelo", "moldeCodigo", "nota"})
        EXPECT_EQ(m.value(k), docstore::Value("")) << k;
    EXPECT_EQ(material().value("cantidad"), docstore::Value(112.5));
    // The in-memory list has the movement too, at the front, where the newest goes.
    EXPECT_EQ(movimientos.first()->cantidad, 12.5);

    // Cancel changes nothing.
    pulsarTarjeta(0, Zona::Entrada);
    ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoEntrada"); }));
    escribir("campoCantidad", "5");
    pulsar("botonCancelar");
    // Time is allowed to pass before counting, so that a write set off by mistake would have had
    // the chance to arrive.
    kit::avanzar(300);
    EXPECT_EQ(movs().size(), 1);
    EXPECT_EQ(materiales.first()->cantidad, 112.5);
}

TEST_F(Stock, UnDialogoAbiertoNoEscribeUnRegistroViejo) {
    entrarComo();
    pulsarTarjeta(0, Zona::Entrada);
    ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoEntrada"); }));
    // Another computer takes 30 lb out while the dialog is open: the dialog shows it at once.
    poner("materiales/AB0001", prueba::materialDoc("AB0001", "ABS", "750", 70, 20));
    // Waiting for the label makes sure that the dialog has received the other computer's change
    // before the quantity is saved.
    ASSERT_TRUE(esperarQue([&] { return buscar<QLabel>("stockActual")->text() == "Current stock: 70 lb"; }));
    escribir("campoCantidad", "10");
    pulsar("botonGuardar");
    // 70 + 10 = 80. A dialog that kept the record it was opened with would write 110 and undo the
    // other computer's stock out.
    ASSERT_TRUE(esperarQue([&] { return material().value("cantidad").toDouble() == 80; }));

    // The stock out's figure follows too; then the material leaves the catalogue while the
    // dialog is open: nothing is written.
    pulsarTarjeta(0, Zona::Salida);
    ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoSalida"); }));
    poner("materiales/AB0001", prueba::materialDoc("AB0001", "ABS", "750", 95.5, 20));
    ASSERT_TRUE(esperarQue([&] { return buscar<QLabel>("stockActual")->text() == "Current stock: 95.5 lb"; }));
    auto borrado = col("materiales").document("AB0001").remove().wait();
    ASSERT_TRUE(kit::resultado(borrado, 10, docstore::Status()).ok());
    // The test goes on when the deletion has reached the in-memory list, because saving looks the
    // material up there.
    ASSERT_TRUE(esperarQue([&] { return materiales.isEmpty(); }));
    // The fields are valid and the quantity is within the stock, so the missing material is the
    // one thing that can stop the save.
    llenarSalida("5", "Press 9", "K-1", "P-1", "0");
    pulsar("botonGuardar");
    ASSERT_TRUE(esperarQue([&] { return Avisos::ultimo() == "That material is not in the catalog"; }));
    kit::avanzar(200);
    // The one movement is the stock in from the first half. Mould K-1 would have been new; its
    // absence shows that the check comes before any write.
    EXPECT_EQ(movs().size(), 1);
    EXPECT_TRUE(leer("moldes").isEmpty());
    EXPECT_EQ(movimientos.size(), 1);
}

TEST_F(Stock, SinConexionNadaDeUnCambioDeStockSeHaceYSeDice) {
    entrarComo();
    // Offline, or connected while the session still waits for the user list: the store drops
    // saves either way, so nothing changes and the notice says so (each case in its own language,
    // so the second notice is not the first one still shown).
    struct Caso {
        bool enLinea, esperandoUsuarios;
        const char* idioma;
        const char* aviso;
    };
    for (const Caso& c : {Caso{false, false, "en", "Not connected: the change was not saved."},
                          Caso{true, true, "es", "Sin conexión: el cambio no se guardó."}}) {
        SCOPED_TRACE(c.idioma);
        // The two conditions are set after signing in and before the dialog opens, so the session
        // starts normally.
        Nube::enLinea = c.enLinea;
        Sesion::porConfirmar = c.esperandoUsuarios;
        idiomaActual = c.idioma;
        pulsarTarjeta(0, Zona::Entrada);
        ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoEntrada"); }));
        escribir("campoCantidad", "5");
        pulsar("botonGuardar");
        // The outcome is kept and the flag cleared before the assertion, because a failing ASSERT
        // leaves the test at once and would leave the flag set for the tests that follow.
        const bool avisado = esperarQue([&] { return Avisos::ultimo() == QString::fromUtf8(c.aviso); });
        Sesion::porConfirmar = false;
        ASSERT_TRUE(avisado);
        // The in-memory records stay as they were as well, so the screen doesn't show a change
        // that was never saved.
        EXPECT_EQ(materiales.first()->cantidad, 100);
        EXPECT_TRUE(movimientos.isEmpty());
    }
    idiomaActual = "en";
}

TEST_F(Stock, SalidaAUnaMaquinaNoRegistradaConUnMoldeNuevo) {
    entrarComo();
    // Noted before the dialog opens. The clock moves two minutes before saving and the movement
    // must still carry this time, unlike a stock in, which takes the time of saving.
    const QString apertura = textoIsoLocal(FechaHora::ahora());
    pulsarTarjeta(0, Zona::Salida);
    ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoSalida"); }));
    EXPECT_EQ(buscar<QLabel>("tituloDialogo")->text(), "Stock Out - ABS 750");
    auto* campoMaquina = buscar<QLineEdit>("campoMaquina");
    campoMaquina->setFocus();
    // The machine isn't in the registry and the mould isn't in the catalogue. The status lines
    // under the fields say what saving will do in each case, and neither stops the save.
    llenarSalida("30", "Press 9", "Tapa 38", "P-7", "40");
    EXPECT_EQ(buscar<QLabel>("estadoMaquina")->text(), "Not in the Machines registry yet: it will be saved as typed.");
    EXPECT_EQ(buscar<QLabel>("estadoMolde")->text(), "New mold: it will be created in Molds, already On machine.");
    // The pointer is the same as before typing: replacing the field on an update would lose the
    // cursor and the focus.
    EXPECT_EQ(buscar<QLineEdit>("campoMaquina"), campoMaquina);  // redrawn, not made again
    reloj.advance(120'000);
    pulsar("botonGuardar");
    ASSERT_TRUE(esperarQue([&] { return material().value("cantidad").toDouble() == 70 && movs().size() == 1; }));
    const docstore::Map m = movs()[0].data();
    EXPECT_EQ(m.value("tipo").toString(), "OUT");
    EXPECT_EQ(m.value("fechaHora").toString().left(19), apertura.left(19));  // the dialog's opening time
    EXPECT_EQ(m.value("maquina").toString(), "Press 9");
    EXPECT_EQ(m.value("maquinaId").toString(), "");
    // The code is made from the typed name: its first two letters in capitals and a four-digit
    // number, so Tapa 38 becomes TA0001.
    EXPECT_EQ(m.value("moldeCodigo").toString(), "TA0001");
    EXPECT_EQ(m.value("orden").toString(), "P-7");
    EXPECT_EQ(m.value("ordenRequiere"), docstore::Value(40.0));
    // The mould is written as a document of its own, so it is awaited separately from the
    // movement.
    const auto k = esperarDoc("moldes", [](const docstore::Map& d) { return d.value("codigo").toString() == "TA0001"; });
    ASSERT_TRUE(k);
    EXPECT_EQ(k->value("nombre").toString(), "Tapa 38");
    EXPECT_EQ(k->value("numeroMolde").toString(), "Tapa 38");
    EXPECT_EQ(k->value("estado").toString(), "On machine");
    EXPECT_EQ(k->value("maquina").toString(), "Press 9");
    EXPECT_EQ(k->value("creadoPor").toString(), "ana");
    // An unregistered machine is kept as text in the movement and the mould, and its movement has
    // an empty machine id; no registry entry is made for it.
    EXPECT_TRUE(leer("maquinas").isEmpty());
}

TEST_F(Stock, UnaMaquinaQueCorreOtraOrdenRechazaLaSalida) {
    // M-01 is in use on order A-100 with mould K-9.
    poner("maquinas/M-01", prueba::maquinaDoc("M-01", true, "A-100", "K-9"));
    entrarComo();
    idiomaActual = "es";
    pulsarTarjeta(0, Zona::Salida);
    ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoSalida"); }));
    // Spaces and lower case don't hide the match with M-01. The typed order, B-200, differs from
    // the running one, and that is what leads to the refusal.
    llenarSalida("30", " m-01 ", "K-1", "B-200", "0");
    EXPECT_EQ(buscar<QLabel>("estadoMaquina")->text(), "In use · Order #A-100 · Mold K-9");
    pulsar("botonGuardar");
    // The refusal comes as an error in the dialog and not as a question, so there is no way to
    // accept it and go on.
    EXPECT_EQ(error(), "La máquina M-01 corre la orden #A-100. No se puede entregar material para la orden #B-200 sin "
                       "completar esa corrida o liberar la máquina primero.");
    ASSERT_NE(dialogo("dialogoSalida"), nullptr);
    // Leaves time for a stray write before checking that no movement exists and that the stock is
    // still 100.
    kit::avanzar(200);
    EXPECT_TRUE(movs().isEmpty());
    EXPECT_EQ(material().value("cantidad").toDouble(), 100);
}

TEST_F(Stock, LasPreguntasSeHacenUnaVezYSoloSiSeAceptanSigue) {
    // Machine and mould name each other, so accepting the move has to update both documents.
    poner("maquinas/M-02", prueba::maquinaDoc("M-02", true, "A-100", "K-1"));
    poner("moldes/K-1", prueba::moldeDoc("K-1", "Lid", "On machine", "M-02"));
    entrarComo();
    pulsarTarjeta(0, Zona::Salida);
    ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoSalida"); }));
    // Several obstacles at once: 150 lb against 100 in stock, a mould mounted on another machine,
    // and no order. They come up one at a time, in the order the test meets them.
    llenarSalida("150", "Press 9", "k-1", "", "");
    EXPECT_EQ(buscar<QLabel>("estadoMolde")->text(), "Already in use on machine M-02");
    pulsar("botonGuardar");
    ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoPregunta"); }));
    // A second press while the question is open asks nothing more.
    dialogo("dialogoSalida")->findChild<QPushButton*>("botonGuardar")->click();
    kit::girar();
    // The stock out and one question. The second click goes straight to the stock out's own
    // button, since a search by name would look at the question first.
    EXPECT_EQ(DialogoBase::abiertos().size(), 2);
    EXPECT_EQ(buscar<QLabel>("textoPregunta")->text(),
              "You are taking out 150 lb but only 100 lb are in stock. Continue anyway?");
    pulsar("botonNo");
    // Answering No returns to the stock out with the reason as its error, and the entered data is
    // still there.
    ASSERT_TRUE(esperarQue([&] { return error() == "Not enough stock"; }));
    pulsar("botonGuardar");
    ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoPregunta"); }));
    pulsar("botonSi");
    // With the shortage accepted, the checks go on to the next one, the missing order number.
    ASSERT_TRUE(esperarQue([&] { return error() == "Order number is required"; }));
    escribir("campoOrden", "P-1");
    escribir("campoRequiere", "0");
    pulsar("botonGuardar");
    ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoPregunta"); }));
    // The question that comes up now is the mould's: the shortage accepted before isn't asked
    // about again on the new save.
    EXPECT_EQ(buscar<QPushButton>("botonSi")->text(), "Transfer mold to machine Press 9");
    pulsar("botonSi");
    ASSERT_TRUE(esperarQue([&] { return movs().size() == 1; }));
    const docstore::Map m = movs()[0].data();
    // The accepted move leaves a trace in the movement's note, with both machines named.
    EXPECT_EQ(m.value("nota").toString(),
              QStringLiteral("[Mold transferred from machine M-02 to machine Press 9 \u2014 confirmed by the user.]"));
    // Taken off the machine it was on, mounted on the typed one.
    ASSERT_TRUE(esperarQue([&] { return leer("maquinas", "M-02")->value("usoMoldeCodigo").toString().isEmpty(); }));
    EXPECT_EQ(leer("moldes", "K-1")->value("maquina").toString(), "Press 9");
    // 100 - 150 = -50: an accepted shortage is written as negative stock, not cut off at zero.
    EXPECT_EQ(material().value("cantidad").toDouble(), -50);
}

// Enter in a field saves, and a second Enter on the question that follows never lets a risky
// stock out through: each question's go-ahead is not the button Enter presses.
TEST_F(Stock, EnterNuncaAceptaUnaPreguntaDeRiesgo) {
    // K-1 is recorded as mounted on M-02; K-2, used in the other cases, doesn't exist yet and so
    // raises no mould question.
    poner("moldes/K-1", prueba::moldeDoc("K-1", "Lid", "On machine", "M-02"));
    entrarComo();
    struct Caso {
        const char *cantidad, *molde, *requiere, *rechazo;
    } casos[] = {
        {"150", "K-2", "0", "Not enough stock"},
        {"10", "K-2", "500", "Order requires more than the stock available"},
        {"10", "K-1", "0", "Mold K-1 is on machine M-02"},
    };
    for (const Caso& c : casos) {
        pulsarTarjeta(0, Zona::Salida);
        ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoSalida"); }));
        llenarSalida(c.cantidad, "Press 9", c.molde, "P-1", c.requiere);
        // Enter in the last field does what the save button does, and the question opens as a
        // result.
        QTest::keyClick(buscar<QLineEdit>("campoRequiere"), Qt::Key_Return);
        ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoPregunta"); })) << c.rechazo;
        auto* seguir = buscar<QPushButton>("botonSi");
        // The go-ahead is neither the default button nor the focused one, so neither of the usual
        // routes for Enter leads to it. Its coral variant also sets it apart by colour.
        EXPECT_FALSE(seguir->isDefault()) << c.rechazo;
        EXPECT_FALSE(seguir->hasFocus()) << c.rechazo;
        EXPECT_EQ(seguir->property("variante").toString(), "coral");
        QTest::keyClick(dialogo("dialogoPregunta"), Qt::Key_Return);
        // Enter on the question counts as a refusal: the stock out shows the reason and the
        // question is gone.
        ASSERT_TRUE(esperarQue([&] { return error() == c.rechazo; })) << c.rechazo;
        EXPECT_EQ(dialogo("dialogoPregunta"), nullptr);
        pulsar("botonCancelar");
        // Lets the cancelled dialog finish closing, so the next case doesn't find the old one by
        // name.
        kit::avanzar(300);
    }
    EXPECT_TRUE(movs().isEmpty());
    EXPECT_EQ(material().value("cantidad").toDouble(), 100);
}

// In the program's window at its first size every field of the stock out shows without
// scrolling, a mould typed (its list open) included; in a smaller one the field a person moves
// to is scrolled into view.
TEST_F(Stock, LaSalidaCabeEnLaVentanaYElCampoEnFocoSeVe) {
    poner("moldes/K-1", prueba::moldeDoc("K-1", "Lid"));
    // Signs in with the window at 1280 by 720, the size the promise about fitting refers to.
    entrarComo(QStringLiteral("Admin"), {1280, 720});
    pulsarTarjeta(0, Zona::Salida);
    ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoSalida"); }));
    // One letter brings up the mould list, the tallest state of the form, so that is the state
    // measured.
    escribir("campoMolde", "K");
    kit::avanzar(100);
    auto* formulario = buscar<QScrollArea>("formularioSalida");
    ASSERT_TRUE(formulario);
    // Maps the field's rectangle into the form's viewport and asks for all of it to be inside; a
    // field cut off at the edge counts as not seen.
    auto seVe = [&](const char* nombre) {
        QWidget* w = buscar<QWidget>(nombre);
        const QRect r(w->mapTo(formulario->viewport(), QPoint(0, 0)), w->size());
        return formulario->viewport()->rect().contains(r);
    };
    const char* campos[] = {"campoCantidad", "campoMaquina", "campoMolde", "listaMoldes", "campoOrden", "campoRequiere"};
    for (const char* c : campos) EXPECT_TRUE(seVe(c)) << c;
    EXPECT_LE(dialogo("dialogoSalida")->frameGeometry().height(), 720);

    DialogoBase* d = dialogo("dialogoSalida");
    // At a height of 420 the form no longer fits. The window is activated so that the focus
    // changes below take effect.
    d->resize(d->width(), 420);
    d->activateWindow();
    kit::avanzar(100);
    // The last field has to be out of view to begin with; otherwise the loop would pass without
    // any scrolling.
    ASSERT_FALSE(seVe("campoRequiere"));
    // From the bottom field to the top one and back down, so scrolling is tried in both
    // directions.
    for (const char* c : {"campoRequiere", "campoCantidad", "campoOrden"}) {
        buscar<QWidget>(c)->setFocus();
        kit::avanzar(50);
        EXPECT_TRUE(seVe(c)) << c;
    }
    pulsar("botonCancelar");
}

TEST_F(Stock, TransferenciaSoloBajaElStockYNombraElDestino) {
    entrarComo();
    pulsarTarjeta(0, Zona::Salida);
    ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoSalida"); }));
    pulsar("segmentoTransferencia");
    // A transfer has no machine or mould, so the section that asks for them is hidden and their
    // checks don't apply.
    EXPECT_FALSE(buscar<QWidget>("seccionMaquina")->isVisible());
    escribir("campoCantidad", "5");
    escribir("campoOrden", "T-1");
    escribir("campoRequiere", "500");  // no shortfall question for a transfer
    pulsar("botonGuardar");
    // The destination takes the machine's place as the required field. It is saved without its
    // surrounding spaces.
    EXPECT_EQ(error(), "Transferred to is required");
    escribir("campoDestino", " Plant 3 ");
    pulsar("botonGuardar");
    ASSERT_TRUE(esperarQue([&] { return movs().size() == 1; }));
    const docstore::Map m = movs()[0].data();
    EXPECT_EQ(m.value("tipo").toString(), "TRANSFER");
    EXPECT_EQ(m.value("destino").toString(), "Plant 3");
    EXPECT_EQ(m.value("maquina").toString(), "");
    EXPECT_EQ(m.value("moldeCodigo").toString(), "");
    // The 500 lb are recorded although they exceed the stock; in a transfer they just don't raise
    // a question.
    EXPECT_EQ(m.value("ordenRequiere"), docstore::Value(500.0));
    // 100 - 5 = 95. The quantity leaves this stock and is not added to any other material.
    ASSERT_TRUE(esperarQue([&] { return material().value("cantidad").toDouble() == 95; }));
    EXPECT_TRUE(leer("moldes").isEmpty());
}

// The floor's own dialogs after the stock out: the set-up form (cancelled, or "Mark in use"),
// then running or paused.
TEST_F(Stock, UnaMaquinaLibreRegistradaPasaALaConfiguracionYLaPausa) {
    poner("maquinas/M-01", prueba::maquinaDoc("M-01"));
    // Covers the ways through the dialogs after a stock out. A null respuesta means that the
    // running-or-paused question is not expected, because the set-up was cancelled; the empty text
    // means that it appears and is dismissed.
    struct Caso {
        bool configurada;
        const char* respuesta;  // the button of the running-or-paused question, or "" to dismiss it
        bool pausada;
    } casos[] = {{false, nullptr, false}, {true, "botonCorriendo", false}, {true, "", false}, {true, "botonPausada", true}};
    entrarComo();
    int n = 0;
    for (const Caso& c : casos) {
        // Idle again for each stock out.
        poner("maquinas/M-01", prueba::maquinaDoc("M-01"));
        // The reset has to reach the in-memory registry before the dialog opens. Otherwise the
        // machine would still look busy from the previous round.
        ASSERT_TRUE(esperarQue([] { return maquinaPorNombre("M-01") && !maquinaPorNombre("M-01")->enUso; }));
        pulsarTarjeta(0, Zona::Salida);
        ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoSalida"); }));
        llenarSalida("10", "M-01", "New one", "P-1", "40");
        EXPECT_EQ(buscar<QLabel>("estadoMaquina")->text(), "Available");
        pulsar("botonGuardar");
        ++n;
        // The set-up form comes after the stock out is saved, so the movement is there before the
        // form is answered, and cancelling the form doesn't take it back.
        ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoConfiguracion") && movs().size() == n; }));
        EXPECT_EQ(buscar<QLabel>("tituloDialogo")->text(), "Mark M-01 in use");
        // The form starts with the order and the required quantity given in the stock out.
        EXPECT_EQ(buscar<QLineEdit>("campoOrdenConfiguracion")->text(), "P-1");
        EXPECT_EQ(buscar<QLineEdit>("campoRequerido")->text(), "40");
        // Cancelling ends the sequence here and leaves the machine idle; marking it in use leads
        // to the next question.
        pulsar(c.configurada ? "botonMarcarEnUso" : "botonCancelar");
        if (c.respuesta) {
            ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoCorriendoOPausa"); }));
            EXPECT_EQ(buscar<QLabel>("tituloDialogo")->text(), "Machine M-01 is set up");
            // The pointer was tested above; here the first character tells a button name from the
            // empty text. Dismissing the question leaves the machine running, the same as
            // answering that it runs.
            if (*c.respuesta) pulsar(c.respuesta);
            else dialogo("dialogoCorriendoOPausa")->descartar();
        }
        ASSERT_TRUE(esperarQue([&] { return !dialogo("dialogoConfiguracion") && !dialogo("dialogoCorriendoOPausa"); }));
        kit::avanzar(100);
        const auto maq = leer("maquinas", "M-01");
        ASSERT_TRUE(maq);
        EXPECT_EQ(maq->value("enUso").toBool(), c.configurada) << n;
        EXPECT_EQ(maq->value("pausada").toBool(), c.pausada) << n;
        if (c.pausada) {
            // A pause chosen here gets a default reason, an empty detail and the current time as
            // its start.
            EXPECT_EQ(maq->value("pausaMotivo").toString(), "No operator");
            EXPECT_EQ(maq->value("pausaDetalle").toString(), "");
            EXPECT_EQ(maq->value("pausaDesde").toString(), fmtFechaHora(qclock::now()));
        }
    }
    // The movements name the registry machine; the first two name the mould as typed (the first
    // set-up was cancelled, the second made the mould), the others the code it was given.
    QStringList moldes;
    for (const auto& d : movs()) {
        const docstore::Map m = d.data();
        // A registered machine's id, model and capacity are copied into the movement, while an
        // unregistered one leaves them blank.
        EXPECT_EQ(m.value("maquinaId").toString(), "M-01");
        EXPECT_EQ(m.value("maquinaModelo").toString(), "X200");
        EXPECT_EQ(m.value("maquinaCapacidad"), docstore::Value(150.0));
        moldes << m.value("moldeCodigo").toString();
    }
    // Sorted because the order in which the store returns documents doesn't matter here. Capital E
    // sorts before small e, so NE0001 comes before New one.
    moldes.sort();
    EXPECT_EQ(moldes, QStringList({"NE0001", "NE0001", "New one", "New one"}));
    // The name was typed four times but there is one mould: once the second round has created it,
    // the later ones find it by its name.
    ASSERT_EQ(leer("moldes").size(), 1);
    EXPECT_EQ(leer("moldes")[0].data().value("nombre").toString(), "New one");
    EXPECT_EQ(leer("ordenes").size(), 1);  // one order P-1, synchronised after it was made
    // Four stock outs of 10 lb: 100 - 40 = 60. The cancelled set-up counts too, since its material
    // had already left.
    EXPECT_EQ(material().value("cantidad").toDouble(), 60);
}

TEST_F(Stock, ElCatalogoDeMoldesEscribeElCodigoElegido) {
    poner("moldes/CA0001", prueba::moldeDoc("CA0001", "Cap"));
    // This mould is on a machine, so its row and the status line have something to show besides
    // code and name.
    poner("moldes/TA0001", prueba::moldeDoc("TA0001", "Tabla", "On machine", "M-04"));
    entrarComo();
    pulsarTarjeta(0, Zona::Salida);
    ASSERT_TRUE(esperarQue([&] { return dialogo("dialogoSalida"); }));
    escribir("campoMolde", "ca0001");
    pulsar("botonCatalogoMoldes");
    ASSERT_TRUE(esperarQue([&] { return dialogo("selectorMoldes"); }));
    auto* lista = buscar<QListView>("listaCatalogoMoldes");
    // Both moulds are listed although ca0001 is already typed: the catalogue opens unfiltered and
    // has a search field of its own.
    ASSERT_EQ(lista->model()->rowCount(), 2);
    EXPECT_EQ(lista->model()->index(1, 0).data(Qt::AccessibleTextRole).toString(), "TA0001 - Tabla, On machine: M-04");
    // The search ignores case and looks at the name as well: TAB is found in Tabla but not in the
    // code TA0001.
    escribir("busquedaMoldes", "TAB");
    ASSERT_EQ(lista->model()->rowCount(), 1);
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(lista->model()->index(0, 0)).center());
    ASSERT_TRUE(esperarQue([&] { return !dialogo("selectorMoldes"); }));
    // The chosen code replaces the typed text, and the status line then describes the new mould as
    // if it had been typed.
    EXPECT_EQ(buscar<QLineEdit>("campoMolde")->text(), "TA0001");
    EXPECT_EQ(buscar<QLabel>("estadoMolde")->text(), "Already in use on machine M-04");

    pulsar("botonCatalogoMoldes");
    ASSERT_TRUE(esperarQue([&] { return dialogo("selectorMoldes"); }));
    // Closing the catalogue without choosing leaves the field as it was.
    dialogo("selectorMoldes")->descartar();
    ASSERT_TRUE(esperarQue([&] { return !dialogo("selectorMoldes"); }));
    EXPECT_EQ(buscar<QLineEdit>("campoMolde")->text(), "TA0001");
}

}  // namespace
