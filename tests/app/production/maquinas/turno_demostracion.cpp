// turno_demostracion <folder>: a shift on the floor on the embedded SQLite database, for a look
// under a display server (turno_demostracion --sembrar <file>: only the plant, into that file). Another computer writes a plant to a fresh database file; Vic, an
// Operator bound to no machine, signs in, picks INY-01 in "Which machine are you on today?" and
// registers a shift's production from its detail; then Rosa, an Editor, marks the idle INY-02
// in use by hand. The documents the database then holds go to documentos.txt; pictures of each
// step go to the folder.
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
#include <QLabel>
#include <QScrollArea>
#include "core/sesion.h"
#include "core/fecha_hora.h"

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

void sembrar(docstore::Database& db) {
    auto poner = [&](const QString& ruta, const docstore::Map& m) { escribirDocumento(db, ruta, m); };
    poner("usuarios/vic", kit::usuarioDoc("vic", "1", "Operator"));
    poner("usuarios/rosa", kit::usuarioDoc("rosa", "1", "Editor"));
    auto pc = kit::material("PC0001", "Polycarbonate", "Makrolon 2405", 1200);
    poner("materiales/PC0001", kit::doc(*pc));
    auto m1 = kit::maquina("INY-01", "24117", "TA0003");
    m1->modelo = "NX-180";
    m1->usoMaterial = "Polycarbonate Makrolon 2405";
    m1->usoMaterialCodigo = "PC0001";
    m1->usoParteNombre = "Inhaler cap, clear";
    m1->usoCliente = "Halvorsen Medical";
    m1->usoPiezas = 120000;
    m1->usoCavidades = 4;
    m1->usoDisparo = "38.5 g";
    m1->usoDesde = "2025-03-03 06:00 AM";
    poner("maquinas/INY-01", kit::doc(*m1));
    auto m2 = kit::maquina("INY-02");
    m2->modelo = "NX-120";
    poner("maquinas/INY-02", kit::doc(*m2));
    // Running, but its operator is of this shift: not offered.
    auto m3 = kit::maquina("INY-03", "24119", "BX0011");
    m3->usoMaterialCodigo = "PC0001";
    m3->operadorActual = "luis";
    m3->operadorDesde = textoIsoLocal(FechaHora::ahora());
    poner("maquinas/INY-03", kit::doc(*m3));
    auto tapa = kit::molde("TA0003", "Inhaler cap", "On machine", "INY-01");
    tapa->numeroMolde = "417";
    poner("moldes/TA0003", kit::doc(*tapa));
    auto caja = kit::molde("BX0011", "Box lid", "On machine", "INY-03");
    poner("moldes/BX0011", kit::doc(*caja));
    auto lid = kit::molde("LD0020", "Jar lid", "In rack");
    lid->rack = "R1";
    poner("moldes/LD0020", kit::doc(*lid));
    // The stock out that delivered the run's material to INY-01.
    Movimiento mv;
    mv.tipo = "OUT";
    mv.codigo = "PC0001";
    mv.cantidad = 150;
    mv.orden = "24117";
    mv.maquina = "INY-01";
    mv.fechaHora = FechaHora::ahora();
    mv.usuario = "rosa";
    poner("movimientos/mv1", Nube::_movMap(mv));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication a(argc, argv);
    // --sembrar FILE: only the plant, written to FILE, for the Windows program to open.
    if (argc > 2 && QByteArray(argv[1]) == "--sembrar") {
        docstore::Settings s;
        s.backend = QStringLiteral("sqlite");
        s.sqlitePath = QString::fromLocal8Bit(argv[2]);
        sembrar(*docstore::open(s));
        return 0;
    }
    const Abierta abierta = abrir(carpetaPedida(argc, argv), sembrar, {1280, 900});

    // 1. Vic signs in and is asked for the machine of the day.
    entrar(QStringLiteral("vic"), QStringLiteral("1"));
    if (!dialogo("dialogoPicker")) std::printf("no picker\n");
    esperar(500);
    foto(QStringLiteral("picker"));
    tocarFila("listaPickerOperador", "INY-01");
    kit::esperarQue([] {
        auto* p = raiz->navegador()->pantallaActual();
        return p && p->objectName() == QLatin1String("PantallaDetalleMaquina");
    }, 5000);
    esperar(900);
    foto(QStringLiteral("detalle_iny01"));

    // 2. A shift's production.
    pulsar("tileTurno");
    dialogo("dialogoTurno");
    escribir("campoShots", "1000");
    escribir("campoScrap", "20");
    escribir("campoRazon", "Short shots at start-up");
    escribir("campoHoraFin", "13:55");
    esperar(300);
    foto(QStringLiteral("turno_formulario"));
    pulsar("botonGuardar");
    dialogo("dialogoAviso");
    esperar(400);
    foto(QStringLiteral("turno_guardado"));
    pulsar("botonAceptar");
    esperar(600);
    if (auto* l = buscar<QLabel>("lineaRegistro")) {
        std::printf("record line: %s\n", qPrintable(l->text()));
        QFile f(carpeta + QStringLiteral("/linea_registro.txt"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(l->text().toUtf8() + "\n");
        if (auto* sc = buscar<QScrollArea>("desplazamientoDetalleMaquina")) {
            l->ensurePolished();
            sc->ensureWidgetVisible(l, 0, 200);
        }
    }
    esperar(400);
    foto(QStringLiteral("detalle_con_registro"));

    // 3. Rosa, an Editor, marks the idle INY-02 in use by hand.
    Sesion::cerrar();
    esperar(800);
    entrar(QStringLiteral("rosa"), QStringLiteral("1"));
    esperar(1200);
    raiz->navegador()->abrir(nuevaPantallaDetalleMaquina(maquinaPorNombre("INY-02"), usuarioDeLaLista(QStringLiteral("rosa"))));
    esperar(900);
    foto(QStringLiteral("iny02_inactiva"));
    pulsar("tileMarcarEnUso");
    dialogo("dialogoMarcarEnUso");
    escribir("campoOrdenMarcar", "24120");
    if (auto* c = buscar<QComboBox>("campoMoldeMarcar")) c->setCurrentIndex(c->findText("LD0020", Qt::MatchStartsWith));
    escribir("campoParteNombre", "Jar lid, amber");
    escribir("campoCliente", "Nordvik Packaging");
    escribir("campoPiezas", "20000");
    escribir("campoCavidades", "2");
    escribir("campoDisparo", "21 g");
    esperar(300);
    foto(QStringLiteral("iny02_marcar_en_uso"));
    pulsar("botonMarcarEnUso");
    esperar(1200);
    foto(QStringLiteral("iny02_en_uso"));
    esperar(1500);

    volcarDocumentos(*abierta.otro, {"produccion", "maquinas", "moldes", "ordenes", "eventosOperador", "usuarios"});
    return 0;
}
