// interrupciones_demostracion <folder>: a running machine stopped for a damaged mould and then
// released with its leftover returned to a location, on the embedded SQLite database, through the
// floor's own dialogs, for a look under a display server. Another computer writes the plant to a
// fresh database file; Ana, an Admin, signs in and opens INY-01's detail; "Stop machine" is
// answered "Mold damaged" with what broke; the release is answered with its reason, the mould back
// to its rack and the leftover's location. Every plan is noted as it is applied (guardados.txt) and
// the documents the database then holds go to documentos.txt; pictures of each dialog go to the
// folder.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTextStream>

#include "core/nube_interno.h"
#include "core/pantallas/my_app.h"
#include "core/pantallas/pantalla_login.h"
#include "docstore/docstore.h"
#include "demostracion.h"
#include "empresa.h"
#include "plan_texto.h"
#include "production/maquinas/flujos_maquina.h"
#include "production/maquinas/pantalla_detalle_maquina.h"
#include "production/produccion.h"
#include "registros.h"
#include "ui/dialogo.h"
#include "ui/navegador.h"

namespace {

using namespace demo;

// Lines for guardados.txt in the order things happen: main adds a heading before each flow and
// Anotadas adds the plans and notices of that flow beneath it. The list goes to disk once, after
// both flows, so a run that returns early leaves its lines unwritten.
QStringList guardados;

// Chooses by the item's stored data, not by the text on display: "rack" for a destination, or the
// full reason for a stop. A missing combo box and a missing value both end at -1 and print the
// same line; the run then carries on with the choice as it was.
void elegir(const char* nombre, const QString& valor) {
    auto* c = buscar<QComboBox>(nombre);
    const int i = c ? c->findData(valor) : -1;
    if (i >= 0) c->setCurrentIndex(i);
    else std::printf("no choice %s in %s\n", qPrintable(valor), nombre);
    esperar(200);
}

// The app's own dialogs over the detail, every plan noted as it is applied.
struct Anotadas : PreguntasMaquina {
    // The dialogs that the screen itself made for the flow. Shared ownership keeps them alive as
    // long as this wrapper, which the flow holds while its questions are open.
    std::shared_ptr<PreguntasMaquina> base;
    explicit Anotadas(std::shared_ptr<PreguntasMaquina> b) : base(std::move(b)) {}
    // The plan's lines are noted before base applies it, so they stand ahead of whatever the
    // applying itself reports. The time covers just the call to base: 1234567 ns is divided by 1e6
    // and written as "1.235".
    void aplicar(const Plan& plan) override {
        for (const QString& l : kit::lineas(plan)) guardados << QStringLiteral("  ") + l;
        QElapsedTimer t;
        t.start();
        base->aplicar(plan);
        guardados << QStringLiteral("  (applied and sent in %1 ms)").arg(double(t.nsecsElapsed()) / 1e6, 0, 'f', 3);
    }
    // Notices go into the same list as the plans, which keeps their order relative to each other
    // visible in guardados.txt.
    void avisar(const QString& texto) override {
        guardados << QStringLiteral("  notice: ") + texto;
        base->avisar(texto);
    }
    // From here on each question is passed to base and its answer handed back unchanged. The step
    // arrives by value, so it lives in this coroutine's frame and is then moved on, and nothing
    // refers to the caller's copy while the dialog waits.
    QCoro::Task<> informar(TextosDialogo t) override { co_await base->informar(std::move(t)); }
    QCoro::Task<std::optional<QString>> pausa(PasoPausa p) override { co_return co_await base->pausa(std::move(p)); }
    QCoro::Task<std::optional<RespuestaEspera>> espera(PasoEspera p) override { co_return co_await base->espera(std::move(p)); }
    QCoro::Task<std::optional<QString>> completarManual(PasoParo p) override {
        co_return co_await base->completarManual(std::move(p));
    }
    QCoro::Task<std::optional<ValoresParo>> paro(PasoParo p) override { co_return co_await base->paro(std::move(p)); }
    QCoro::Task<std::optional<QString>> motivoLiberacion(PasoLiberacion p) override {
        co_return co_await base->motivoLiberacion(std::move(p));
    }
    QCoro::Task<std::optional<DestinoElegido>> destinoMolde(PasoLiberacion p) override {
        co_return co_await base->destinoMolde(std::move(p));
    }
    QCoro::Task<std::optional<QString>> sobranteLiberacion(PasoLiberacion p) override {
        co_return co_await base->sobranteLiberacion(std::move(p));
    }
    QCoro::Task<std::optional<QString>> maquinaOcupada(PasoOperador p) override {
        co_return co_await base->maquinaOcupada(std::move(p));
    }
    QCoro::Task<std::optional<QString>> elegirUsuario(PasoOperador p) override {
        co_return co_await base->elegirUsuario(std::move(p));
    }
    QCoro::Task<bool> confirmar(PasoOperador p) override { co_return co_await base->confirmar(std::move(p)); }
    QCoro::Task<> marcarEnUso(std::shared_ptr<Maquina> m) override { co_await base->marcarEnUso(std::move(m)); }
};

// The records have to agree with each other for the release to ask its three questions: order
// 24117, machine INY-01 and mould TA0003 recur in the machine, mould, order, movement and
// production documents. If the mould's code differed from the machine's, for instance, there would
// be no destination to ask about.
void sembrar(docstore::Database& db) {
    auto poner = [&](const QString& ruta, const docstore::Map& m) { escribirDocumento(db, ruta, m); };
    poner("usuarios/ana", kit::usuarioDoc("ana", "1", "Admin"));
    poner("usuarios/luis", kit::usuarioDoc("Luis Ruiz", "1", "Operator"));
    // The stock starts at 1050 lb. The stop returns nothing, since no leftover is typed there, and
    // the release adds 150 - 37.5 = 112.5 lb, so the material should end at 1162.5 lb.
    auto pc = kit::material("PC0001", "Polycarbonate", "Makrolon 2405", 1050);
    pc->ubicacion = "A-3";
    poner("materiales/PC0001", kit::doc(*pc));
    auto m1 = kit::maquina("INY-01", "24117", "TA0003");
    m1->modelo = "NX-180";
    m1->capacidadToneladas = 180;
    m1->usoMaterial = "Polycarbonate Makrolon 2405";
    m1->usoMaterialCodigo = "PC0001";
    m1->usoParteNumero = "HM-5521-C";
    m1->usoCliente = "Halvorsen Medical";
    m1->usoPiezas = 120000;
    m1->usoCavidades = 4;
    // The start of use and the operator's start are the same moment in two text forms, a 12-hour
    // one here and an ISO one two lines below. Each field keeps its own form.
    m1->usoDesde = "2025-03-03 06:00 AM";
    m1->operadorActual = "Luis Ruiz";
    m1->operadorDesde = "2025-03-03T06:00:00";
    poner("maquinas/INY-01", kit::doc(*m1));
    auto tapa = kit::molde("TA0003", "Inhaler cap", "On machine", "INY-01");
    tapa->numeroMolde = "417";
    tapa->cavidades = 4;
    // The rack the mould came from. The release answers R5, position 1, so the dumped mould
    // document shows whether the typed place replaced this one.
    tapa->rack = "R2";
    tapa->posicion = "4";
    poner("moldes/TA0003", kit::doc(*tapa));
    auto o = kit::orden("ORD-1740990000000", "24117", "Running", "INY-01");
    o->cliente = "Halvorsen Medical";
    o->parteNumero = "HM-5521-C";
    // Against the 9000 pieces recorded below, 111000 are still missing, which is why the release
    // opens with the question for a reason.
    o->cantidadPiezas = 120000;
    o->cargadaPor = "ana";
    o->cargadaEn = "2025-03-03T06:00:00.000";
    poner("ordenes/" + o->id, kit::doc(*o));
    // 150 lb delivered to the run, 37.5 lb of it consumed in the first shift.
    Movimiento s;
    s.fechaHora = QDateTime(QDate(2025, 3, 3), QTime(5, 50));
    s.codigo = "PC0001";
    s.material = pc->nombreCompleto();
    s.tipo = "OUT";
    s.cantidad = 150;
    s.usuario = "ana";
    // The movement names the machine both by name and by id, and here the two hold the same text.
    s.maquina = s.maquinaId = "INY-01";
    s.orden = "24117";
    s.moldeCodigo = "TA0003";
    poner("movimientos/salida1", Nube::_movMap(s));
    RegistroProduccion r;
    r.docId = "turno1";
    r.fechaHora = QDateTime(QDate(2025, 3, 3), QTime(14, 0));
    r.maquina = "INY-01";
    r.orden = "24117";
    r.moldeCodigo = "TA0003";
    r.materialCodigo = "PC0001";
    r.piezas = 9000;
    // 2250 shots of 4 cavities make the 9000 pieces; change these three together.
    r.shots = 2250;
    r.cavidades = 4;
    r.consumidoLb = 37.5;
    r.turno = "1st";
    r.operador = "Luis Ruiz";
    poner("produccion/turno1", Nube::_prodMap(r));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication a(argc, argv);
    const Abierta abierta = abrir(carpetaPedida(argc, argv, "interrupciones"), sembrar);
    entrar(QStringLiteral("ana"), QStringLiteral("1"));
    // The start records arrive after signing in, so the lookups below have to wait for them. The
    // sizes match what sembrar writes, one machine and one mould; another seeded machine would
    // make this condition fail until its limit runs out.
    kit::esperarQue([] { return listaMaquinas.size() == 1 && listaMoldes.size() == 1 && !produccion.isEmpty(); }, 10000);
    esperar(800);

    const auto ana = usuarioDeLaLista(QStringLiteral("ana"));
    raiz->navegador()->abrir(nuevaPantallaDetalleMaquina(maquinaPorNombre("INY-01"), ana));
    esperar(900);
    // The cast gives null when the navigator shows some other screen, and without the detail there
    // is nothing to drive, so the program ends with code 1. Dialogs missing later are just
    // printed.
    auto* pantalla = qobject_cast<PantallaDetalleMaquina*>(raiz->navegador()->pantallaActual());
    if (!pantalla) {
        std::printf("no machine detail\n");
        return 1;
    }
    foto(QStringLiteral("detalle_en_uso"));

    // 1. "Stop machine": the mould is damaged.
    guardados << QStringLiteral("Stop INY-01 for a damaged mould:");
    // The task stays pending while its dialog is open, and the lines below act as the person at
    // the screen. The factory receives the screen's own dialogs and wraps them in Anotadas before
    // the flow sees them; false selects the stop instead of the completion.
    auto paro = correrEnPantalla(pantalla, maquinaPorNombre("INY-01"), ana,
                                 [](QPointer<QObject> d, AccionSobreMaquina x, std::shared_ptr<PreguntasMaquina> p) {
                                     return flujoParo(std::move(d), std::move(x), false, std::make_shared<Anotadas>(p));
                                 });
    if (!dialogo("dialogoParo")) std::printf("no stop dialog\n");
    esperar(300);
    foto(QStringLiteral("paro_vacio"));
    elegir("campoMotivoParo", "Mold damaged");
    // Pressed on purpose with the detail still empty: the dialog stays open and the picture shows
    // what it asks for. The second press, after the detail is typed, is the one that lets the flow
    // go on.
    pulsar("botonConfirmarParo");
    foto(QStringLiteral("paro_falta_detalle"));
    escribir("campoDetalleParo", "Cavity 3 cracked, flash on the parts");
    esperar(200);
    foto(QStringLiteral("paro_lleno"));
    pulsar("botonConfirmarParo");
    kit::terminar(paro, 10, 10000);
    esperar(800);
    foto(QStringLiteral("detalle_detenida"));

    // 2. The release: the order still misses pieces, the mould goes back to its rack, the leftover
    // (150 delivered − 37.5 consumed) is stored at B-07.
    guardados << QStringLiteral("Release INY-01:");
    // The machine is looked up again because a snapshot after the stop may have replaced the
    // record in the list.
    auto liberar = correrEnPantalla(pantalla, maquinaPorNombre("INY-01"), ana,
                                    [](QPointer<QObject> d, AccionSobreMaquina x, std::shared_ptr<PreguntasMaquina> p) {
                                        return flujoLiberar(std::move(d), std::move(x), std::make_shared<Anotadas>(p));
                                    });
    if (!dialogo("dialogoMotivoLiberacion")) std::printf("no reason dialog\n");
    elegir("campoMotivoLiberacion", "Mold damaged or to repair");
    escribir("campoNotaLiberacion", "cavity 3 to the tool room");
    esperar(200);
    foto(QStringLiteral("liberar_motivo"));
    pulsar("botonContinuar");
    if (!dialogo("dialogoDestinoMolde")) std::printf("no destination dialog\n");
    elegir("campoDestinoMolde", "rack");
    escribir("campoRackMolde", "R5");
    escribir("campoPosicionMolde", "1");
    esperar(200);
    foto(QStringLiteral("liberar_destino_molde"));
    pulsar("botonContinuar");
    if (!dialogo("dialogoSobranteLiberacion")) std::printf("no leftover dialog\n");
    esperar(200);
    // Continue without a location leaves this dialog open as well, for the picture of the missing
    // field; the location is typed next and the button pressed again.
    pulsar("botonContinuar");
    foto(QStringLiteral("liberar_sobrante_sin_ubicacion"));
    escribir("campoUbicacionSobrante", "B-07");
    esperar(200);
    foto(QStringLiteral("liberar_sobrante"));
    pulsar("botonContinuar");
    kit::terminar(liberar, 10, 10000);
    esperar(1500);
    foto(QStringLiteral("detalle_liberada"));

    escribirGuardados(guardados);
    // Dumped after both flows have ended, so the documents carry the effects of the stop and the
    // release together.
    volcarDocumentos(*abierta.otro, {"movimientos", "materiales", "ordenes", "moldes", "maquinas", "eventosMaquina", "eventosOperador"});
    return 0;
}
