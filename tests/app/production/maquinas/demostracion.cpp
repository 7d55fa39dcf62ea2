// maquinas_demostracion <folder>: the set-up after a stock out and the machine and mould dialogs
// on the embedded SQLite database, for a look under a display server. Another computer writes a
// plant to a fresh database file; Ana, an Admin, signs in; a stock out to the idle INY-01 opens
// "Mark INY-01 in use", answered "Mark in use" and "Running"; a stock out to the idle automatic
// INY-02 asks for its watcher and is answered "Paused". The floor's plans are noted as they are
// applied (guardados.txt: the exact save sequence of each run) and the documents the database then
// holds are written to documentos.txt. Then the machine dialog (new, and an edit of the machine in
// use from its detail) and the mould dialog (new, an edit to a code that is taken). Pictures of
// each step go to the folder.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QTest>
#include <QTextStream>

#include "core/nube_interno.h"
#include "demostracion.h"
#include "core/pantallas/my_app.h"
#include "core/pantallas/pantalla_login.h"
#include "docstore/docstore.h"
#include "empresa.h"
#include "inventory/stock/stock.h"
#include "plan_texto.h"
#include "production/produccion.h"
#include "registros.h"
#include "ui/dialogo.h"
#include "ui/navegador.h"

namespace {

using namespace demo;

QStringList guardados;

// The app's own dialogs, every plan noted as it is applied.
struct Anotadas : PreguntasConfiguracion {
    std::shared_ptr<PreguntasConfiguracion> base;
    explicit Anotadas(QWidget* contexto) : base(preguntasConDialogos(contexto)) {}
    QCoro::Task<std::optional<ValoresConfiguracion>> formulario(SalidaAMaquina s) override {
        co_return co_await base->formulario(std::move(s));
    }
    QCoro::Task<> ordenCerrada(PasoConfiguracion p) override { co_await base->ordenCerrada(std::move(p)); }
    QCoro::Task<std::optional<QString>> autorizacion(PasoConfiguracion p) override {
        co_return co_await base->autorizacion(std::move(p));
    }
    QCoro::Task<bool> transferencia(PasoConfiguracion p, QString d) override {
        co_return co_await base->transferencia(std::move(p), std::move(d));
    }
    QCoro::Task<std::optional<QString>> vigilante(PasoConfiguracion p) override {
        co_return co_await base->vigilante(std::move(p));
    }
    QCoro::Task<bool> corriendoOPausa(std::shared_ptr<Maquina> m) override { co_return co_await base->corriendoOPausa(m); }
    void aplicar(const Plan& plan) override {
        for (const QString& l : kit::lineas(plan)) guardados << QStringLiteral("  ") + l;
        base->aplicar(plan);
    }
};

void sembrar(docstore::Database& db) {
    auto poner = [&](const QString& ruta, const docstore::Map& m) { escribirDocumento(db, ruta, m); };
    poner("usuarios/ana", kit::usuarioDoc("ana", "1", "Admin"));
    poner("usuarios/vic", kit::usuarioDoc("Vic Ortega", "1", "Operator"));
    poner("usuarios/luis", kit::usuarioDoc("Luis Ruiz", "1", "Operator"));
    auto pc = kit::material("PC0001", "Polycarbonate", "Makrolon 2405", 1200);
    poner("materiales/PC0001", kit::doc(*pc));
    auto m1 = kit::maquina("INY-01");
    m1->modelo = "NX-180";
    m1->capacidadToneladas = 180;
    m1->numeroSerie = "NP-18-0442";
    m1->esperaMotivo = "Waiting for order";  // idle, waiting: the set-up clears it
    m1->esperaDesde = "2025-03-03 05:40 AM";
    poner("maquinas/INY-01", kit::doc(*m1));
    auto m2 = kit::maquina("INY-02");
    m2->modelo = "NX-120";
    m2->capacidadToneladas = 120;
    m2->modoTrabajo = "automatica";
    poner("maquinas/INY-02", kit::doc(*m2));
    auto tapa = kit::molde("TA0003", "Inhaler cap", "In rack");
    tapa->numeroMolde = "417";
    tapa->cliente = "Halvorsen Medical";
    tapa->cavidades = 4;
    tapa->rack = "R2";
    tapa->posicion = "4";
    poner("moldes/TA0003", kit::doc(*tapa));
    auto caja = kit::molde("BX0011", "Box lid", "In rack");
    caja->numeroMolde = "88";
    caja->rack = "R1";
    caja->posicion = "1";
    poner("moldes/BX0011", kit::doc(*caja));
    // An order made on the orders tab, pending: the second set-up brings it up to date.
    auto o = kit::orden("ORD-1740990000000", "24118", "Pending");
    o->cliente = "Nordvik Packaging";
    o->parteNumero = "NV-220";
    o->parteNombre = "Box lid, white";
    o->cantidadPiezas = 40000;
    o->cavidades = 2;
    o->creadaPor = "ana";
    o->fechaCreacion = "2025-03-01T09:15:00.000";
    poner("ordenes/" + o->id, kit::doc(*o));
}

// A stock out of the material through its dialog, the floor's questions noted.
QCoro::Task<> salida(const QString& cantidad, const QString& maquina, const QString& molde, const QString& orden,
                     const QString& requiere, const QString& nombre) {
    auto usuario = kit::usuario("ana", "1", "Admin");
    QWidget* principal = raiz->navegador()->pantallaActual();
    auto tarea = dialogoSalida(principal, materiales.first(), usuario, std::make_shared<Anotadas>(principal));
    if (!dialogo("dialogoSalida")) std::printf("no stock out\n");
    escribir("campoCantidad", cantidad);
    escribir("campoMaquina", maquina);
    escribir("campoMolde", molde);
    escribir("campoOrden", orden);
    escribir("campoRequiere", requiere);
    esperar(300);
    foto(nombre + QStringLiteral("_salida"));
    pulsar("botonGuardar");
    co_await std::move(tarea);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication a(argc, argv);
    const Abierta abierta = abrirYEntrar(carpetaPedida(argc, argv), sembrar, QStringLiteral("ana"), QStringLiteral("1"),
                                         [] { return listaMaquinas.size() == 2 && listaMoldes.size() == 2; });

    // 1. INY-01: "Mark INY-01 in use" with what the stock out delivered locked, then "Running".
    guardados << QStringLiteral("Stock out of 150 lb PC0001 to INY-01, mould TA0003, order 24117:");
    auto uno = salida("150", "INY-01", "TA0003", "24117", "300", "iny01");
    dialogo("dialogoConfiguracion");
    esperar(400);
    foto(QStringLiteral("iny01_marcar_en_uso"));
    escribir("campoParteNumero", "HM-5521-C");
    escribir("campoParteNombre", "Inhaler cap, clear");
    escribir("campoCliente", "Halvorsen Medical");
    escribir("campoPO", "PO-77810");
    escribir("campoLote", "L2503-07");
    escribir("campoPiezas", "120000");
    escribir("campoCiclo", "14 s");
    escribir("campoCavidades", "4");
    escribir("campoDisparo", "38.5 g");
    escribir("campoWorkCenter", "WC-INY");
    escribir("campoNota", "Dry the material 4 h at 250 F");
    esperar(200);
    foto(QStringLiteral("iny01_marcar_en_uso_lleno"));
    pulsar("botonMarcarEnUso");
    dialogo("dialogoCorriendoOPausa");
    esperar(300);
    foto(QStringLiteral("iny01_corriendo_o_pausa"));
    pulsar("botonCorriendo");
    kit::terminar(uno, 10, 10000);

    // 2. INY-02, automatic: its watcher, then "Paused"; the pending order 24118 is brought up to date.
    guardados << QStringLiteral("Stock out of 80 lb PC0001 to INY-02 (automatic), mould BX0011, order 24118:");
    auto dos = salida("80", "INY-02", "BX0011", "24118", "120", "iny02");
    dialogo("dialogoConfiguracion");
    esperar(400);
    foto(QStringLiteral("iny02_marcar_en_uso"));
    pulsar("botonMarcarEnUso");
    dialogo("dialogoVigilante");
    esperar(300);
    foto(QStringLiteral("iny02_vigilante"));
    tocarFila("listaVigilantes", "Vic Ortega");
    dialogo("dialogoCorriendoOPausa");
    esperar(300);
    foto(QStringLiteral("iny02_corriendo_o_pausa"));
    pulsar("botonPausada");
    kit::terminar(dos, 10, 10000);
    esperar(1500);

    escribirGuardados(guardados);
    volcarDocumentos(*abierta.otro, {"maquinas", "moldes", "ordenes", "eventosOperador", "materiales", "movimientos"});

    // The machine dialog: new, then the machine in use from its detail (its work mode locked).
    auto ana = kit::usuario("ana", "1", "Admin");
    auto nueva = dialogoMaquina(raiz->navegador()->pantallaActual(), nullptr, ana);
    dialogo("dialogoMaquina");
    escribir("campoNombreMaquina", "iny-03");
    escribir("campoMarca", "Norpress");
    escribir("campoModelo", "NX-250");
    escribir("campoCapacidad", "250");
    esperar(300);
    foto(QStringLiteral("maquina_nueva"));
    pulsar("botonCancelar");
    kit::terminar(nueva, 10, 5000);
    raiz->navegador()->abrir(nuevaPantallaDetalleMaquina(maquinaPorNombre("INY-01"), ana));
    esperar(900);
    foto(QStringLiteral("detalle_maquina"));
    pulsar("accionEditarMaquina");
    dialogo("dialogoMaquina");
    esperar(300);
    foto(QStringLiteral("maquina_editar_en_uso"));
    pulsar("botonCancelar");
    raiz->navegador()->pop();
    esperar(700);

    // The mould dialog: new with the automatic code left empty, then an edit.
    auto molde = dialogoMolde(raiz->navegador()->pantallaActual(), nullptr, ana);
    dialogo("dialogoMolde");
    escribir("campoNombreMolde", "Cap 38mm");
    escribir("campoNumeroMolde", "512");
    escribir("campoClienteMolde", "Halvorsen Medical");
    escribir("campoCavidadesMolde", "8");
    escribir("campoRack", "R3");
    escribir("campoPosicion", "2");
    esperar(300);
    foto(QStringLiteral("molde_nuevo"));
    pulsar("botonCancelar");
    kit::terminar(molde, 10, 5000);
    auto editar = dialogoMolde(raiz->navegador()->pantallaActual(), moldePorCodigo("TA0003"), ana);
    dialogo("dialogoMolde");
    esperar(300);
    foto(QStringLiteral("molde_editar"));
    escribir("campoCodigoMolde", "bx0011");
    pulsar("botonGuardar");
    esperar(300);
    foto(QStringLiteral("molde_editar_codigo_tomado"));
    pulsar("botonCancelar");
    kit::terminar(editar, 10, 5000);
    return 0;
}
