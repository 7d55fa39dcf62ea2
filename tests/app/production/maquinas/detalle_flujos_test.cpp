// The machine detail's own flows end to end on the in-memory database: a shift's production
// whose verification fails once and then passes, marking in use by hand answered by a script,
// and the operator's pick at sign-in with a machine taken on another computer meanwhile.
#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QTest>

#include "core/sesion.h"
#include "pantallas.h"
#include "plan_texto.h"
#include "production/maquinas/pantalla_detalle_maquina.h"
#include "production/produccion.h"
#include "production/reglas/marcar_en_uso.h"
#include "production/reglas/turno.h"
#include "registros.h"

#include <gtest/gtest.h>

namespace {

using kit::avanzar;
using kit::esperarQue;
using kit::usuarioDoc;

// Runs the detail screen with its real dialogs; the lookups here wait for a dialog to be visible,
// because a click only starts the flow that opens it.
class DetalleFlujos : public kit::Pantallas {
protected:
    // A machine running order 100 with mould AB0001. The four cavities matter to the shift's
    // arithmetic: pieces are shots times four.
    std::shared_ptr<Maquina> enUso(const QString& nombre) {
        auto m = kit::maquina(nombre, "100", "AB0001");
        m->usoMaterialCodigo = "PC0001";
        m->usoDisparo = "12.5 g";
        m->usoCavidades = 4;
        return m;
    }
    // Reads the machine and the first user from the lists in memory, so call it only once both
    // have arrived.
    PantallaDetalleMaquina* detalle(const QString& nombre) {
        auto* p = new PantallaDetalleMaquina(maquinaPorNombre(nombre), listaUsuarios.first());
        mostrar(p);
        return p;
    }
    DialogoBase* abierto(const char* nombre) {
        DialogoBase* d = nullptr;
        // The assignment inside the condition keeps the last lookup in d. When the wait runs out,
        // d is null or a dialog still hidden, whichever that lookup gave.
        kit::esperarQue([&] { return (d = dialogo(nombre)) && d->isVisible(); });
        return d;
    }
    QString error(DialogoBase* d) const { return d->error(); }
};

TEST_F(DetalleFlujos, UnTurnoQueNoSeConfirmaSeGuardaDespuesConElMismoDocumento) {
    // Stored before signing in, and waited for below, because the detail is built from the list in
    // memory and not from the database.
    poner("maquinas/M-01", kit::doc(*enUso("M-01")));
    entrarComo("Editor");
    ASSERT_TRUE(esperarQue([] { return listaMaquinas.size() == 1; }));
    auto* p = detalle("M-01");
    pulsar("tileTurno");
    DialogoBase* d = abierto("dialogoTurno");
    ASSERT_TRUE(d);
    escribir("campoShots", "1000");
    escribir("campoScrap", "20");
    pulsar("botonGuardar");
    EXPECT_EQ(error(d), "Enter the reason for the scrap");  // the checks first, nothing written
    escribir("campoRazon", "flash");

    // The server answers too late: the form waits, cannot be dismissed, and then says so.
    docstore::Faults tarde;
    // The delay has to outlast the save's own wait. With a quicker answer the form would succeed
    // and the error expected below would not come.
    tarde.delayMs = 12'000;
    server->setFaults(*db, tarde);
    pulsar("botonGuardar");
    auto* guardar = buscar<QAbstractButton>("botonGuardar");
    EXPECT_EQ(guardar->text(), "Saving...");
    // Both buttons are off while the save is pending, so it can be neither repeated nor abandoned
    // half way.
    EXPECT_FALSE(guardar->isEnabled() || buscar<QAbstractButton>("botonCancelar")->isEnabled());
    // Escape and close() are two separate ways out of a dialog, and both must be ignored. The 200
    // ms let a closing take effect before the check.
    QTest::keyClick(d, Qt::Key_Escape);
    d->close();
    avanzar(200);
    EXPECT_TRUE(d->isVisible());
    ASSERT_TRUE(esperarQue([&] { return error(d) == errorGuardadoTurno(); }, 30000, 500));
    EXPECT_EQ(error(d), errorGuardadoTurno());
    EXPECT_TRUE(d->isVisible());
    // The typed values survive the failure, so the retry needs no typing.
    EXPECT_EQ(buscar<QLineEdit>("campoShots")->text(), "1000");
    // A record that was not confirmed stays out of the list in memory as well.
    EXPECT_TRUE(produccion.isEmpty());

    // Connected again: the same document, once, in the list once, and the summary.
    server->clearFaults(*db);
    // Gives whatever the first attempt left pending time to settle before the retry, the case in
    // which a second document could appear.
    avanzar(1000);
    pulsar("botonGuardar");
    DialogoBase* resumen = nullptr;
    esperarQue([&] { return (resumen = dialogo("dialogoAviso")) && resumen->isVisible(); }, 30000, 100);
    ASSERT_TRUE(resumen);
    // 1000 shots by 4 cavities are 4000 pieces, less 20 of scrap: 3980 good ones. The shift's name
    // comes from the record itself and is not fixed here.
    EXPECT_EQ(resumen->findChild<QLabel*>("textoAviso")->text(), "Machine: M-01\nShift: " + produccion.value(0)->turno +
                                                                     "\nShots: 1000\nGood pieces: 3980");
    pulsar("botonAceptar");
    avanzar(500);
    const auto docs = leer("produccion");
    ASSERT_EQ(docs.size(), 1);
    ASSERT_EQ(produccion.size(), 1);
    // The record in memory must carry the id of the one stored document; a retry that took a new
    // id would break either this or the count above.
    EXPECT_EQ(produccion[0]->docId, docs[0].id());
    EXPECT_EQ(docs[0].data().value("razonScrap").toString(), "flash");
    // The detail shows its line.
    EXPECT_EQ(p->findChildren<QLabel*>("lineaRegistro").size(), 1);
}

// Answers marking in use from a script; closes the screen after the question named cerrarTras.
struct GuionMarcar : PreguntasConfiguracion {
    // Turned into values each time the form is asked for, so a test sets it before pressing the
    // tile.
    FormularioMarcar formularioDado;
    // Compared whole with the name a question is recorded under: to close after the form it would
    // have to be "form M-01".
    QString cerrarTras;
    // Becomes null by itself when the screen is destroyed, so a later question does not touch a
    // dead widget.
    QPointer<QWidget> pantalla;
    QStringList preguntas, guardados;
    void cerrarSi(const QString& q) {
        // Noted before closing, so the question that closes the screen is in the list too.
        preguntas << q;
        // The screen goes away before the answer is returned. The flow therefore receives a good
        // answer with its screen already gone, and has to notice that by itself.
        if (q == cerrarTras && pantalla) Navegador::de(pantalla)->pop();
    }
    QCoro::Task<std::optional<ValoresConfiguracion>> formulario(SalidaAMaquina s) override {
        cerrarSi("form " + s.maquina->nombre);
        co_return valoresMarcar(formularioDado);
    }
    QCoro::Task<> ordenCerrada(PasoConfiguracion) override {
        cerrarSi("closed");
        co_return;
    }
    QCoro::Task<std::optional<QString>> autorizacion(PasoConfiguracion) override {
        cerrarSi("authorisation");
        co_return QString("jefe");
    }
    QCoro::Task<bool> transferencia(PasoConfiguracion, QString) override {
        cerrarSi("transfer");
        co_return true;
    }
    QCoro::Task<std::optional<QString>> vigilante(PasoConfiguracion) override {
        cerrarSi("watcher");
        co_return QString("vic");
    }
    // Answers that the machine is running and leaves no trace in preguntas, which is why the
    // expected lists below do not name it.
    QCoro::Task<bool> corriendoOPausa(std::shared_ptr<Maquina>) override { co_return true; }
    void aplicar(const Plan& plan) override {
        // The plan is written down first and then really applied by the base; the checks on lists
        // and documents depend on that second step.
        guardados << kit::lineas(plan);
        PreguntasConfiguracion::aplicar(plan);
    }
};

TEST_F(DetalleFlujos, MarcarEnUsoAMano) {
    auto otra = enUso("M-02");
    poner("maquinas/M-01", kit::doc(*kit::maquina("M-01")));
    poner("maquinas/M-02", kit::doc(*otra));
    poner("moldes/AB0001", kit::doc(*kit::molde("AB0001", "Cap", "On machine", "M-02")));
    poner("ordenes/ORD-1", kit::doc(*kit::orden("ORD-1", "A-100")));
    entrarComo("Editor");
    ASSERT_TRUE(esperarQue([] { return listaMaquinas.size() == 2 && listaMoldes.size() == 1 && listaOrdenes.size() == 1; }));
    auto guion = std::make_shared<GuionMarcar>();
    // The hook is static and shared by every detail screen. Handing out the same script each time
    // lets the test read its notes afterwards.
    PantallaDetalleMaquina::preguntasMarcar = [guion](QWidget*) { return guion; };
    auto formulario = [] {
        FormularioMarcar f;
        // The spaces and the lower case are on purpose: this has to find the stored order A-100.
        f.textos.orden = " a-100 ";
        f.textos.piezas = "1000";
        f.textos.disparo = "0.5 lb";
        f.molde = listaMoldes.first();
        return f;
    };

    // Closed after the transfer question: nothing is written.
    auto* p = detalle("M-01");
    // Everything in the script is set before the press, since it answers without waiting for
    // anyone.
    guion->formularioDado = formulario();
    guion->cerrarTras = "transfer";
    guion->pantalla = p;
    pulsar("tileMarcarEnUso");
    avanzar(800);
    // Only the transfer follows the form: AB0001 is on M-02, but M-02 runs order 100 and not
    // A-100, so no shared order needs authorising.
    EXPECT_EQ(guion->preguntas, (QStringList{"form M-01", "transfer"}));
    EXPECT_TRUE(guion->guardados.isEmpty());
    EXPECT_FALSE(maquinaPorNombre("M-01")->enUso);

    // Answered through: the stored order's number, by hand, the mould moved, the order synchronised.
    p = detalle("M-01");
    guion->preguntas.clear();
    guion->cerrarTras.clear();
    guion->formularioDado = formulario();
    guion->pantalla = p;
    pulsar("tileMarcarEnUso");
    avanzar(800);
    EXPECT_EQ(guion->preguntas, (QStringList{"form M-01", "transfer"}));
    // Compared in order. M-02 gives up the mould and is saved before the mould and M-01 are, so
    // the stored mould is not on two machines along the way; the order comes last.
    EXPECT_EQ(guion->guardados, (QStringList{"maquina M-01 molde=AB0001", "maquina M-02 molde=", "guardar maquina M-02",
                                             "molde AB0001 = On machine en M-01", "guardar molde AB0001", "guardar maquina M-01",
                                             "orden ORD-1 = Running", "guardar orden ORD-1"}));
    const auto m = maquinaPorNombre("M-01");
    EXPECT_TRUE(m->enUso && m->usoManual);
    // The number as the order has it, not " a-100 " as typed; the count of orders below shows that
    // no second one was created for it.
    EXPECT_EQ(m->usoOrden, "A-100");
    EXPECT_EQ(m->usoRequerido, 0);  // the typed pounds alone
    EXPECT_EQ(m->usoDisparo, "0.5 lb");
    EXPECT_EQ(listaOrdenes.size(), 1);
    // The list in memory was checked above; this waits for the stored document to say the same.
    ASSERT_TRUE(esperarDoc("maquinas", [](const docstore::Map& d) {
        return d.value("nombre").toString() == "M-01" && d.value("usoManual").toBool();
    }));
    // The screen rebuilt on the machine in use.
    EXPECT_TRUE(p->findChild<QWidget*>("tileTurno"));
    // Puts the real dialogs back, because the static hook would outlive this test and its script.
    PantallaDetalleMaquina::preguntasMarcar = [](QWidget* c) { return preguntasConDialogos(c); };
}

TEST_F(DetalleFlujos, ElOperadorEligeSuMaquinaAlEntrar) {
    poner("usuarios/vic", usuarioDoc("vic", "1", "Operator"));
    poner("maquinas/M-01", kit::doc(*enUso("M-01")));
    poner("maquinas/M-02", kit::doc(*enUso("M-02")));
    // Signs in step by step instead of through entrarComo, because the picker under test is part
    // of the sign-in.
    abrir();
    ASSERT_TRUE(esperarQue([&] { return alDia() && listaMaquinas.size() == 2; }));
    entrar("vic", "1");
    ASSERT_TRUE(abierto("dialogoPicker"));
    auto* lista = buscar<QListView>("listaPickerOperador");
    ASSERT_EQ(lista->model()->rowCount(), 2);

    // Another computer registers its operator on M-01 meanwhile: the pick is refused and the
    // picker opens again without it.
    auto tomada = enUso("M-01");
    tomada->operadorActual = "luis";
    tomada->operadorDesde = textoIsoLocal(FechaHora::ahora());
    poner("maquinas/M-01", kit::doc(*tomada));
    // The change has to reach memory before the click. The picker still shows its old rows, so row
    // 0 is M-01, now taken.
    ASSERT_TRUE(esperarQue([] { return maquinaPorNombre("M-01")->operadorActual == "luis"; }));
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(lista->model()->index(0, 0)).center());
    avanzar(300);
    DialogoBase* d = abierto("dialogoPicker");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->error(), "That machine was just taken on another computer. Pick again.");
    // Looked up again because the reopened picker has a list of its own; the old pointer belongs
    // to the first one.
    lista = buscar<QListView>("listaPickerOperador");
    ASSERT_EQ(lista->model()->rowCount(), 1);
    EXPECT_EQ(lista->model()->index(0, 0).data().toString(), "M-02");
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(lista->model()->index(0, 0)).center());

    // Depth 2 is the main screen with the detail on top.
    ASSERT_TRUE(esperarQue([&] { return en("PantallaDetalleMaquina") && nav()->profundidad() == 2; }));
    EXPECT_EQ(arriba()->property("maquina").toString(), "M-02");
    EXPECT_EQ(maquinaOperador, "M-02");
    // One pick leaves three traces in the database: the operator on the machine, the machine as
    // the user's last, and a sign-in event.
    ASSERT_TRUE(esperarDoc("maquinas", [](const docstore::Map& m) {
        return m.value("nombre").toString() == "M-02" && m.value("operadorActual").toString() == "vic";
    }));
    ASSERT_TRUE(esperarDoc("usuarios", [](const docstore::Map& u) { return u.value("ultimaMaquina").toString() == "M-02"; }));
    ASSERT_TRUE(esperarDoc("eventosOperador", [](const docstore::Map& e) {
        return e.value("evento").toString() == "registro" && e.value("maquina").toString() == "M-02";
    }));
}

}  // namespace
