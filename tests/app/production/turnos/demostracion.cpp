// turnos_demostracion <folder>: the correction of a shift record and the order data of a machine
// on the embedded SQLite database, for a look under a display server. Another computer writes a
// plant to a fresh database file; Ana, an Editor, signs in; she edits the second shift of 7 March
// 2025 on INY-07 (a refused check first, then the start moved to 07:30 and the accepted pieces to
// 3900), then the order data of INY-07 (client and material). Pictures of each step go to the
// folder; historial.txt holds the edit history's lines and documentos.txt what the database then
// holds.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QTextStream>

#include "core/formato.h"
#include "core/nube_interno.h"
#include "core/pantallas/my_app.h"
#include "core/pantallas/pantalla_login.h"
#include "docstore/docstore.h"
#include "empresa.h"
#include "production/maquinas/datos_orden.h"
#include "production/produccion.h"
#include "production/reglas/edicion_turno.h"
#include "registros.h"
#include "ui/dialogo.h"
#include "ui/navegador.h"

namespace {

QString carpeta;
MyApp* raiz = nullptr;
int paso = 0;

void esperar(int ms) { kit::avanzar(ms); }
void foto(const QString& nombre) {
    const QString ruta = QStringLiteral("%1/%2_%3.png").arg(carpeta).arg(++paso, 2, 10, QLatin1Char('0')).arg(nombre);
    const QRect r = raiz->geometry();
    QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(ruta);
    std::printf("%s\n", qPrintable(ruta));
}
template <class W = QWidget>
W* buscar(const char* nombre) {
    const auto abiertos = DialogoBase::abiertos();
    for (auto it = abiertos.rbegin(); it != abiertos.rend(); ++it)
        if (auto* w = (*it)->findChild<W*>(QLatin1String(nombre))) return w;
    QWidget* arriba = raiz->navegador()->pantallaActual();
    return arriba ? arriba->findChild<W*>(QLatin1String(nombre)) : nullptr;
}
bool dialogo(const char* nombre) {
    return kit::esperarQue([&] {
        for (auto* d : DialogoBase::abiertos())
            if (d->objectName() == QLatin1String(nombre) && d->isVisible()) return true;
        return false;
    }, 5000);
}
void pulsar(const char* nombre) {
    if (auto* b = buscar<QAbstractButton>(nombre)) b->click();
    else std::printf("no button %s\n", nombre);
    esperar(500);
}
void escribir(const char* nombre, const QString& texto) {
    if (auto* c = buscar<QLineEdit>(nombre)) c->setText(texto);
    else std::printf("no field %s\n", nombre);
}

void sembrar(docstore::Database& db) {
    auto poner = [&](const QString& ruta, const docstore::Map& m) {
        auto w = db.document(QStringLiteral("empresas/acme/") + ruta).set(m).wait();
        kit::resultado(w, 10, docstore::Status(docstore::Code::Internal, QStringLiteral("unfinished")), 10000);
    };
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

QString valor(const docstore::Value& v) {
    if (v.isString()) return QLatin1Char('"') + v.toString() + QLatin1Char('"');
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isNull()) return QStringLiteral("null");
    if (v.isMap()) {
        QStringList partes;
        const docstore::Map m = v.toMap();
        QStringList claves = m.keys();
        claves.sort();
        for (const QString& k : claves) partes << k + QStringLiteral(": ") + valor(m.value(k));
        return QStringLiteral("{") + partes.join(QStringLiteral(", ")) + QStringLiteral("}");
    }
    return Nube::_texto(v);
}
void volcar(QTextStream& out, docstore::Database& db, const QString& coleccion) {
    auto t = db.collection(QStringLiteral("empresas/acme/") + coleccion).get(docstore::Source::Server);
    const auto r = kit::resultado(t, 10, docstore::Result<docstore::QuerySnapshot>(docstore::Status(docstore::Code::Internal, {})), 10000);
    if (!r.ok()) return;
    for (const auto& d : r->documents()) {
        out << coleccion << "/" << d.id() << "\n";
        const docstore::Map m = d.data();
        QStringList claves = m.keys();
        claves.sort();
        for (const QString& k : claves) out << "  " << k << ": " << valor(m.value(k)) << "\n";
    }
}

std::shared_ptr<Usuario> ana() {
    for (const auto& u : listaUsuarios)
        if (u->nombre == QLatin1String("ana")) return u;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication a(argc, argv);
    carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("demostracion");
    QDir().mkpath(carpeta);
    docstore::Settings s;
    s.backend = QStringLiteral("sqlite");
    s.sqlitePath = carpeta + QStringLiteral("/quarnel.db");
    for (const char* f : {"", "-wal", "-shm"}) QFile::remove(s.sqlitePath + QLatin1String(f));
    auto otroComputador = docstore::open(s);
    sembrar(*otroComputador);

    Nube::empresaActual = QStringLiteral("acme");
    Nube::usarBaseDatos(docstore::open(s));
    MyApp app;
    raiz = &app;
    app.resize(1280, 860);
    app.move(0, 0);
    app.show();
    kit::esperarQue([&] {
        auto* l = qobject_cast<PantallaLogin*>(app.navegador()->pantallaActual());
        return l && !l->_cargando;
    }, 10000);
    escribir("campoUsuario", QStringLiteral("ana"));
    escribir("campoClave", QStringLiteral("1"));
    pulsar("botonEntrar");
    kit::esperarQue([] { return produccion.size() == 3 && Nube::_numSubs() == 10; }, 10000);
    esperar(800);
    QWidget* principal = raiz->navegador()->pantallaActual();

    // The second shift of 7 March: a refused check, then the start and the accepted pieces.
    std::shared_ptr<RegistroProduccion> registro;
    for (const auto& r : produccion)
        if (r->docId == QLatin1String("reg1")) registro = r;
    auto edicion = editarTurnoProduccion(principal, ana(), registro);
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
    kit::terminar(edicion, 10, 10000);
    esperar(1500);

    // The order data of INY-07: the client and the material.
    std::shared_ptr<Maquina> iny07 = maquinaPorNombre(QStringLiteral("INY-07"));
    auto datos = editarDatosOrdenConPreguntas(QPointer<QObject>(principal), iny07, preguntasDatosOrdenConDialogos(principal));
    if (!dialogo("dialogoDatosOrden")) std::printf("no order data form\n");
    esperar(400);
    foto(QStringLiteral("datos_orden_abierto"));
    escribir("campoCliente", " Halvorsen Medical AB ");
    escribir("campoPO", "PO-77810");
    esperar(200);
    foto(QStringLiteral("datos_orden_tecleado"));
    pulsar("botonGuardar");
    kit::terminar(datos, 10, 10000);
    esperar(1500);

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
    {
        QFile f(carpeta + QStringLiteral("/documentos.txt"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QTextStream out(&f);
        for (const char* c : {"produccion", "edicionesProduccion", "maquinas", "ordenes"})
            volcar(out, *otroComputador, QString::fromLatin1(c));
    }
    return 0;
}
