// ordenes_demostracion <folder>: an order sent to a machine and completed from its detail, on the
// embedded SQLite database, for a look under a display server. Another computer writes a plant to
// a fresh database file; Ana, an Admin, signs in; the order 24120 is made on the orders tab (when
// the main screen has one; else another computer writes it pending), its card opened, sent to the
// idle INY-01 through the machine picker, completed with 12.5 lb returned to B-4, and seen again on
// the main screen. The plans are noted as they are applied (guardados.txt: the exact save sequence
// of each action) and the documents the database then holds are written to documentos.txt.
// Pictures of each step go to the folder.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QTabBar>
#include <QTextStream>

#include "demostracion.h"
#include "empresa.h"
#include "core/pantallas/pantalla_login.h"
#include "plan_texto.h"
#include "production/ordenes/pantalla_detalle_orden.h"
#include "production/produccion.h"
#include "registros.h"

namespace {

using namespace demo;
QStringList guardados;

// The app's own dialogs, every plan noted as it is applied.
struct Anotadas : PreguntasOrden {
    std::shared_ptr<PreguntasOrden> base;
    explicit Anotadas(QWidget* contexto) : base(preguntasOrdenConDialogos(contexto)) {}
    void aplicar(const Plan& plan) override {
        for (const QString& l : kit::lineas(plan)) guardados << QStringLiteral("  ") + l;
        base->aplicar(plan);
    }
    void avisar(const QString& t) override { base->avisar(t); }
    QCoro::Task<std::optional<SobranteOrden>> sobrante(PasoOrden p) override {
        auto t = base->sobrante(std::move(p));
        co_return co_await std::move(t);
    }
    QCoro::Task<bool> cancelar(PasoOrden p) override {
        auto t = base->cancelar(std::move(p));
        co_return co_await std::move(t);
    }
    QCoro::Task<std::optional<QString>> maquina(PasoOrden p) override {
        auto t = base->maquina(std::move(p));
        co_return co_await std::move(t);
    }
    QCoro::Task<> aviso(PasoOrden p) override {
        auto t = base->aviso(std::move(p));
        co_await std::move(t);
    }
    QCoro::Task<std::optional<QString>> autorizacion(PasoOrden p) override {
        auto t = base->autorizacion(std::move(p));
        co_return co_await std::move(t);
    }
    QCoro::Task<std::optional<QString>> vigilante(PasoOrden p) override {
        auto t = base->vigilante(std::move(p));
        co_return co_await std::move(t);
    }
};

void sembrar(docstore::Database& db) {
    auto poner = [&](const QString& ruta, const docstore::Map& m) { escribirDocumento(db, ruta, m); };
    poner("usuarios/ana", kit::usuarioDoc("ana", "1", "Admin"));
    poner("usuarios/vic", kit::usuarioDoc("Vic Ortega", "1", "Operator"));
    auto pc = kit::material("PC0001", "Polycarbonate", "Makrolon 2405", 1200);
    pc->ubicacion = "A-3";
    poner("materiales/PC0001", kit::doc(*pc));
    auto m1 = kit::maquina("INY-01");
    m1->modelo = "NX-180";
    m1->capacidadToneladas = 180;
    m1->esperaMotivo = "Waiting for order";  // idle, waiting: the send clears it
    m1->esperaDesde = "2025-03-03 05:40 AM";
    poner("maquinas/INY-01", kit::doc(*m1));
    auto m2 = kit::maquina("INY-02", "24117", "BX0011");
    m2->modelo = "NX-120";
    m2->capacidadToneladas = 120;
    m2->usoMaterial = "Polycarbonate Makrolon 2405";
    m2->usoMaterialCodigo = "PC0001";
    m2->usoDesde = "2025-03-03 06:10 AM";
    poner("maquinas/INY-02", kit::doc(*m2));
    auto tapa = kit::molde("TA0003", "Inhaler cap", "In rack");
    tapa->numeroMolde = "417";
    tapa->cliente = "Halvorsen Medical";
    tapa->cavidades = 4;
    tapa->rack = "R2";
    tapa->posicion = "4";
    poner("moldes/TA0003", kit::doc(*tapa));
    poner("moldes/BX0011", kit::doc(*kit::molde("BX0011", "Box lid", "On machine", "INY-02")));
}

// Without an orders tab: the order made there, as another computer stored it.
void sembrarOrden(docstore::Database& db) {
    auto poner = [&](const QString& ruta, const docstore::Map& m) { escribirDocumento(db, ruta, m); };
    auto o = kit::orden("ORD-1740990000000", "24120", "Pending");
    o->cliente = "Halvorsen Medical";
    o->parteNumero = "HM-5521-C";
    o->parteNombre = "Inhaler cap, clear";
    o->po = "PO-77810";
    o->lote = "L2503-07";
    o->cantidadPiezas = 40000;
    o->moldeCodigo = "TA0003";
    o->materialCodigo = "PC0001";
    o->materialNombre = "Polycarbonate Makrolon 2405";
    o->ciclo = "14 s";
    o->cavidades = 4;
    o->disparoGramos = 38.5;
    o->requeridoLb = 3395.1;
    o->creadaPor = "ana";
    o->fechaCreacion = "2025-03-01T09:15:00.000";
    poner("ordenes/" + o->id, kit::doc(*o));
}

PantallaDetalleOrden* detalle() { return qobject_cast<PantallaDetalleOrden*>(arriba()); }

void elegirEn(const char* combo, const QString& clave) {
    auto* c = buscar<QComboBox>(combo);
    const int i = c ? c->findData(clave) : -1;
    if (i >= 0) c->setCurrentIndex(i);
    else std::printf("no %s in %s\n", qPrintable(clave), combo);
    esperar(100);
}

// The orders tab of the main screen, when it has one: a new order made through its dialog, then
// its card tapped. False when the main screen has no orders tab.
bool nuevaOrdenEnLaPestana() {
    auto* barra = arriba()->findChild<QTabBar*>(QStringLiteral("barraPestanas"));
    int pestana = -1;
    for (int i = 0; barra && i < barra->count(); ++i)
        if (barra->tabData(i).toString() == QLatin1String("Ordenes")) pestana = i;
    if (pestana < 0) return false;
    barra->setCurrentIndex(pestana);
    esperar(700);
    if (!buscar<QAbstractButton>("botonNuevaOrden")) return false;
    foto(QStringLiteral("pestana_ordenes"));
    pulsar("botonNuevaOrden");
    dialogo("dialogoOrdenNueva");
    teclear("campoNumeroOrden", QStringLiteral("24120"));
    teclear("campoClienteOrden", QStringLiteral("Halvorsen Medical"));
    teclear("campoParteNumero", QStringLiteral("HM-5521-C"));
    teclear("campoParteNombre", QStringLiteral("Inhaler cap, clear"));
    teclear("campoPO", QStringLiteral("PO-77810"));
    teclear("campoLote", QStringLiteral("L2503-07"));
    teclear("campoPiezas", QStringLiteral("40000"));
    elegirEn("campoMoldeOrden", QStringLiteral("TA0003"));
    elegirEn("campoMaterialOrden", QStringLiteral("PC0001"));
    teclear("campoCiclo", QStringLiteral("14 s"));
    teclear("campoCavidades", QStringLiteral("4"));
    teclear("campoDisparo", QStringLiteral("38.5"));
    esperar(300);
    foto(QStringLiteral("orden_nueva"));
    pulsar("botonCrearOrden");
    esperar(900);
    foto(QStringLiteral("pestana_con_la_nueva"));
    // Its card, first in the list.
    auto* lista = buscar<QListView>("listaOrdenes");
    if (!lista || lista->model()->rowCount() == 0) return false;
    const QModelIndex primera = lista->model()->index(0, 0);
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(primera).center());
    return kit::esperarQue([] { return detalle() != nullptr; }, 5000);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication a(argc, argv);
    const Abierta abierta = abrirYEntrar(carpetaPedida(argc, argv), sembrar, QStringLiteral("ana"), QStringLiteral("1"),
                                         [] { return listaMaquinas.size() == 2; });
    docstore::Database* otroComputador = abierta.otro.get();
    auto ana = usuarioDeLaLista(QStringLiteral("ana"));
    if (!ana) ana = kit::usuario("ana", "1", "Admin");

    // The new order, made on the orders tab; without one, as another computer made it.
    if (!nuevaOrdenEnLaPestana()) {
        std::printf("no orders tab: the order is written by another computer and its detail opened\n");
        sembrarOrden(*otroComputador);
        kit::esperarQue([] { return listaOrdenes.size() == 1; }, 10000);
        raiz->navegador()->abrir(nuevaPantallaDetalleOrden(listaOrdenes.first(), ana));
    }
    esperar(900);
    detalle()->preguntas = std::make_shared<Anotadas>(detalle());
    foto(QStringLiteral("orden_pendiente"));

    // Sent to INY-01 through the picker: the order names no machine.
    guardados << QStringLiteral("Send to machine, INY-01 picked:");
    pulsar("botonEnviarAMaquina");
    dialogo("dialogoEnviarAMaquina");
    esperar(300);
    foto(QStringLiteral("enviar_a_maquina"));
    tocarFila("listaMaquinasEnvio", QStringLiteral("INY-01"));
    esperar(900);
    foto(QStringLiteral("orden_corriendo"));
    // The mould's detail, now on INY-01.
    raiz->navegador()->abrir(nuevaPantallaDetalleMolde(moldePorCodigo(QStringLiteral("TA0003")), ana));
    esperar(900);
    foto(QStringLiteral("molde_en_maquina"));
    raiz->navegador()->pop();
    esperar(700);

    // Completed with 12.5 lb returned to B-4.
    guardados << QStringLiteral("Complete order, 12.5 lb left over to B-4:");
    pulsar("botonCompletarOrden");
    dialogo("dialogoCompletarOrden");
    escribir("campoSobrante", QStringLiteral("-1"));
    pulsar("botonCompletar");
    esperar(300);
    foto(QStringLiteral("completar_negativo"));
    escribir("campoSobrante", QStringLiteral("12.5"));
    escribir("campoUbicacionSobrante", QStringLiteral("B-4"));
    esperar(300);
    foto(QStringLiteral("completar_orden"));
    pulsar("botonCompletar");
    esperar(1500);
    foto(QStringLiteral("orden_completada"));
    // Back on the main screen: the order's card as its list shows it now.
    raiz->navegador()->pop();
    esperar(900);
    foto(QStringLiteral("principal_despues"));

    escribirGuardados(guardados);
    volcarDocumentos(*otroComputador, {"ordenes", "maquinas", "movimientos", "moldes", "materiales"});
    return 0;
}
