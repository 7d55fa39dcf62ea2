// turnos_demostracion <folder>: the correction of a shift record and the order data of a machine
// on the embedded SQLite database, for a look under a display server. Another computer writes a
// plant to a fresh database file; Ana, an Editor, signs in; she edits the second shift of 7 March
// 2025 on INY-07 from the pencil beside it on the machine detail (a refused check first, then the
// start moved to 07:30 and the accepted pieces to 3900), and the detail then shows the edit in its
// history; then the order data of INY-07 from the detail's "Edit order data" (client and PO).
// Pictures of each step go to the folder; historial.txt holds the edit history's lines and
// documentos.txt what the database then holds.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTextStream>

#include "core/formato.h"
#include "core/nube_interno.h"
#include "core/pantallas/my_app.h"
#include "core/pantallas/pantalla_login.h"
#include "docstore/docstore.h"
#include "empresa.h"
#include "demostracion.h"
#include "production/produccion.h"
#include "production/reglas/edicion_turno.h"
#include "registros.h"
#include "ui/dialogo.h"
#include "ui/navegador.h"

namespace {

using namespace demo;

void sembrar(docstore::Database& db) {
    auto poner = [&](const QString& ruta, const docstore::Map& m) { escribirDocumento(db, ruta, m); };
    poner("usuarios/ana", kit::usuarioDoc("ana", "1", "Editor"));
    auto pc = kit::material("PC0001", "Polycarbonate", "Makrolon 2405 clear", 1200);
    poner("materiales/PC0001", kit::doc(*pc));
    poner("materiales/AB0009", kit::doc(*kit::material("AB0009", "ABS", "Lustran 348 white", 800)));
    auto m = kit::maquina("INY-07", "24117", "TA0003");
    m->usoMaterial = "Polycarbonate Makrolon 2405 clear";
    m->usoMaterialCodigo = "PC0001";
    m->usoCliente = "Halvorsen Medical";
    m->usoParteNumero = "HM-5521-C";
    m->usoParteNombre = "Inhaler cap, clear";
    m->usoPiezas = 120000;
    m->usoCavidades = 4;
    m->usoDisparo = "12.5 g";
    m->usoRequerido = 1250;
    poner("maquinas/INY-07", kit::doc(*m));
    auto o = kit::orden("ORD-24117", "24117", "Running", "INY-07");
    o->cliente = "Halvorsen Medical";
    o->materialNombre = "Polycarbonate Makrolon 2405 clear";
    o->cantidadPiezas = 120000;
    poner("ordenes/ORD-24117", kit::doc(*o));
    for (int i = 0; i < 3; ++i) {
        RegistroProduccion r;
        r.fechaHora = QDateTime(QDate(2025, 3, 6 + i), QTime(6, 0));
        r.maquina = "INY-07";
        r.orden = "24117";
        r.moldeCodigo = "TA0003";
        r.materialCodigo = "PC0001";
        r.shots = 1000;
        r.disparoGramos = 12.5;
        r.cavidades = 4;
        r.piezas = 3980;
        r.scrap = 20;
        r.razonScrap = "Short shots at start-up";
        r.consumidoLb = 1000 * 12.5 / 453.592;
        r.turno = "2nd";
        r.operador = "Marta Ruiz";
        r.horaInicio = "06:00";
        r.horaFin = "14:00";
        r.usuario = "marta";
        poner(QStringLiteral("produccion/reg%1").arg(i), Nube::_prodMap(r));
    }
}

std::shared_ptr<Usuario> ana() { return usuarioDeLaLista(QStringLiteral("ana")); }

}  // namespace

int main(int argc, char** argv) {
    QApplication a(argc, argv);
    const Abierta abierta = abrirYEntrar(carpetaPedida(argc, argv), sembrar, QStringLiteral("ana"), QStringLiteral("1"),
                                         [] { return produccion.size() == 3; });
    // The machine detail of INY-07, its records with their pencils.
    raiz->navegador()->abrir(nuevaPantallaDetalleMaquina(maquinaPorNombre(QStringLiteral("INY-07")), ana()));
    esperar(900);
    foto(QStringLiteral("detalle_antes"));

    // The second shift of 7 March (the second line): a refused check, then the start and the
    // accepted pieces.
    const auto lapices = raiz->navegador()->pantallaActual()->findChildren<QAbstractButton*>("botonEditarTurno");
    if (lapices.size() < 2) std::printf("no pencils\n");
    else lapices[1]->click();
    if (!dialogo("dialogoEdicionTurno")) std::printf("no edit form\n");
    esperar(400);
    foto(QStringLiteral("edicion_abierta"));
    escribir("campoShotsEdicion", "0");
    pulsar("botonGuardarTurno");
    esperar(300);
    foto(QStringLiteral("edicion_sin_shots"));
    escribir("campoShotsEdicion", "1000");
    escribir("campoInicioEdicion", "07:30");
    escribir("campoPiezasEdicion", "3900");
    esperar(300);
    foto(QStringLiteral("edicion_tecleada"));
    pulsar("botonGuardarTurno");
    if (!dialogo("dialogoTurnoGuardado")) std::printf("not saved\n");
    esperar(300);
    foto(QStringLiteral("edicion_guardada"));
    pulsar("botonAceptar");
    esperar(1500);
    // Down to the edit history.
    QWidget* detalle = raiz->navegador()->pantallaActual();
    if (auto* area = detalle->findChild<QScrollArea*>(); area && detalle->findChild<QLabel*>("lineaEdicion"))
        area->ensureWidgetVisible(detalle->findChild<QLabel*>("lineaEdicion"), 0, 200);
    else std::printf("no edit history\n");
    esperar(400);
    foto(QStringLiteral("detalle_con_historial"));
    if (auto* area = detalle->findChild<QScrollArea*>()) area->ensureVisible(0, 0);
    esperar(300);

    // The order data of INY-07 from the detail: the client and the PO.
    pulsar("tileEditarDatos");
    if (!dialogo("dialogoDatosOrden")) std::printf("no order data form\n");
    esperar(400);
    foto(QStringLiteral("datos_orden_abierto"));
    escribir("campoCliente", " Halvorsen Medical AB ");
    escribir("campoPO", "PO-77810");
    esperar(200);
    foto(QStringLiteral("datos_orden_tecleado"));
    pulsar("botonGuardar");
    esperar(1500);
    foto(QStringLiteral("detalle_tras_datos_orden"));

    {
        QFile f(carpeta + QStringLiteral("/historial.txt"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QTextStream out(&f);
        for (const auto& e : edicionesTurnos) {
            const QString linea = fmtFechaHora(e->editadoEn) + QStringLiteral(" · ") + e->editadoPor + QStringLiteral(" · ") +
                                  resumenCambiosEdicion(*e);
            out << linea << "\n";
            std::printf("%s\n", qPrintable(linea));
        }
    }
    volcarDocumentos(*abierta.otro, {"produccion", "edicionesProduccion", "maquinas", "ordenes"});
    return 0;
}
