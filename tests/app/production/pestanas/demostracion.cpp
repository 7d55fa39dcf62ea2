// pestanas_demostracion <folder>: the floor's three tabs on the embedded SQLite database, for a
// look under a display server. Another computer writes a plant to a fresh database file: five
// machines in five states, moulds in racks, orders in every state. Ana, an Editor, signs in and
// goes through the machines tab (its chips, a filter), the moulds tab by rack with a mould's state
// menu, and the orders tab, where she makes a new order through its dialog. Pictures of each step
// go to the folder, with the documents the new order and the mould's change left (documentos.txt).
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "docstore/docstore.h"
#include "demostracion.h"
#include "empresa.h"
#include "production/maquinas/pestana_maquinas_registro.h"
#include "production/moldes/pestana_moldes.h"
#include "production/ordenes/pestana_ordenes.h"
#include "ui/chips.h"

namespace {

using namespace demo;

// Finds the tab by the key in its data, so neither its title nor its place matters. The bar is
// taken from arriba(), so the main screen must be on top. A key with no tab leaves the current
// one. The pause lets the tab settle before a picture.
void elegir(const char* clave) {
    auto* barra = arriba()->findChild<QTabBar*>("barraPestanas");
    for (int i = 0; i < barra->count(); ++i)
        if (barra->tabData(i).toString() == QLatin1String(clave)) barra->setCurrentIndex(i);
    esperar(500);
}

Maquina maquina(const char* nombre, const char* marca, const char* modelo, double t) {
    return Maquina(nombre, marca, modelo, t, 2019, QStringLiteral("ana"), {});
}

// Builds most records as the app's own types and turns them into documents with the Nube maps, so
// the seeded fields have the names and forms the app uses. The orders tab, the machine cards and
// the records refer to each other by plain codes, so a code changed in one place must be changed
// in the others.
void sembrar(docstore::Database& db) {
    auto poner = [&](const QString& ruta, const docstore::Map& m) { escribirDocumento(db, ruta, m); };
    poner(QStringLiteral("usuarios/ana"), kit::usuarioDoc(QStringLiteral("ana"), QStringLiteral("1"), QStringLiteral("Editor")));
    MaterialAlmacen pc(QStringLiteral("PC0001"), QStringLiteral("Polycarbonate"), 1200, QStringLiteral("2025-02-20"));
    pc.grado = QStringLiteral("Makrolon 2405 clear");
    poner(QStringLiteral("materiales/PC0001"), Nube::_matMap(pc));

    // In use, stopped, waiting, under repair, available (this one automatic).
    Maquina usada = maquina("INY-07", "Norpress", "NX-180", 180);
    // Its order, 24117, and its mould, TA0003, are both seeded below with this machine's name, so
    // the two sides agree.
    usada.enUso = true;
    usada.usoOrden = QStringLiteral("24117");
    usada.usoMoldeCodigo = QStringLiteral("TA0003");
    usada.usoMaterial = QStringLiteral("Polycarbonate Makrolon 2405 clear");
    usada.operadorActual = QStringLiteral("Luis Ortega");
    poner(QStringLiteral("maquinas/INY-07"), Nube::_maqMap(usada));
    Maquina parada = maquina("INY-02", "Norpress", "NX-120", 120);
    parada.enUso = true;
    // A stopped machine stays in use and keeps its order and mould; the pause is a flag on top of
    // enUso, with its reason beside it.
    parada.pausada = true;
    parada.pausaMotivo = QStringLiteral("Breakdown");
    parada.usoOrden = QStringLiteral("24090");
    parada.usoMoldeCodigo = QStringLiteral("BX0011");
    poner(QStringLiteral("maquinas/INY-02"), Nube::_maqMap(parada));
    Maquina espera = maquina("INY-10", "Engelmax", "E-200", 200);
    // INY-10 and INY-11 are both idle with a wait reason. In this data the text of the reason and
    // the note are all that set waiting apart from under repair.
    espera.esperaMotivo = QStringLiteral("Waiting for material");
    poner(QStringLiteral("maquinas/INY-10"), Nube::_maqMap(espera));
    Maquina reparacion = maquina("INY-11", "Engelmax", "E-150", 150);
    reparacion.esperaMotivo = QStringLiteral("Machine under repair");
    reparacion.notas = QStringLiteral("Hydraulic leak - fuera de servicio");
    poner(QStringLiteral("maquinas/INY-11"), Nube::_maqMap(reparacion));
    Maquina libre = maquina("AUTO-1", "Sumika", "SE-75", 75);
    libre.modoTrabajo = QStringLiteral("automatica");
    poner(QStringLiteral("maquinas/AUTO-1"), Nube::_maqMap(libre));
    // Two records of the running order that do not square: its card asks for a review.
    for (int i = 0; i < 3; ++i) {
        RegistroProduccion r;
        r.docId = QStringLiteral("reg%1").arg(i);
        r.fechaHora = QDateTime(QDate(2025, 3, 3), QTime(6 + i, 0));
        // The records belong to the running order through its number and its machine, both taken
        // from usada so that they cannot drift apart.
        r.maquina = usada.nombre;
        r.orden = usada.usoOrden;
        r.cavidades = 4;
        r.shots = 600;
        // 4 cavities by 600 shots make 2400 pieces. The first record has just that; the other two
        // say 2390, which is 10 short.
        r.piezas = i == 0 ? 2400 : 2390;
        r.consumidoLb = 19;
        poner(QStringLiteral("produccion/") + r.docId, Nube::_prodMap(r));
    }

    struct M {
        const char *codigo, *nombre, *numero, *cliente, *estado, *maquina, *rack, *posicion;
    };
    // The moulds cover the odd cases of the rack view: GR0004 has no rack or number, HO0005 has no
    // client and writes its rack as "a1" beside the "A1" of others, and PL0006 has a rack but no
    // position.
    for (const M& m : {M{"TA0003", "Inhaler cap", "417", "Halvorsen Medical", "On machine", "INY-07", "A1", "2"},
                       M{"BX0011", "Box lid", "88", "Norda Foods", "On machine", "INY-10", "B2", "1"},
                       M{"CL0002", "Clip 12 mm", "12", "Acme", "Maintenance", "INY-02", "A1", "5"},
                       M{"GR0004", "Grommet", "", "Acme", "In rack", "", "", ""},
                       M{"HO0005", "Hook", "301", "", "In rack", "", "a1", "3"},
                       M{"PL0006", "Plug", "7", "Norda Foods", "In rack", "", "B2", ""}}) {
        Molde k(m.codigo, m.nombre, m.numero, m.estado, QStringLiteral("ana"));
        k.cliente = m.cliente;
        k.maquina = m.maquina;
        k.rack = m.rack;
        k.posicion = m.posicion;
        poner(QStringLiteral("moldes/") + k.codigo, Nube::_moldeMap(k));
    }

    struct O {
        const char *id, *numero, *cliente, *parte, *nombre, *estado, *maquina, *fecha;
        int piezas;
    };
    // Two running orders, one each completed, pending and canceled. The pending one names no
    // machine. main() waits for exactly five orders, so adding or removing one here means changing
    // that count too.
    for (const O& o : {O{"ORD-1740990000001", "24117", "Halvorsen Medical", "HM-5521-C", "Inhaler cap, clear", "Running", "INY-07",
                         "2025-03-03T06:00:00.000", 120000},
                       O{"ORD-1740990000002", "24090", "Norda Foods", "NF-220", "Box lid", "Running", "INY-02",
                         "2025-03-02T09:30:00.000", 40000},
                       O{"ORD-1740990000003", "23980", "Acme", "AC-12", "Clip 12 mm", "Completed", "INY-10",
                         "2025-02-20T07:15:00.000", 15000},
                       O{"ORD-1740990000004", "24130", "Acme", "AC-31", "Hook", "Pending", "", "2025-03-04T11:00:00.000", 8000},
                       O{"ORD-1740990000005", "23810", "Norda Foods", "NF-007", "Plug", "Canceled", "", "2025-02-01T08:00:00.000",
                         5000}}) {
        OrdenProduccion x;
        x.numeroOrden = o.numero;
        x.cliente = o.cliente;
        x.parteNumero = o.parte;
        x.parteNombre = o.nombre;
        x.estado = o.estado;
        x.maquina = o.maquina;
        x.fechaCreacion = o.fecha;
        x.cantidadPiezas = o.piezas;
        x.creadaPor = QStringLiteral("ana");
        // The id goes into the document's path; the order built here is not given one.
        poner(QStringLiteral("ordenes/") + o.id, Nube::_ordenMap(x));
    }
}

// Reads one document, by its path inside the company, as text with a line for each field. It asks
// the server source, so it shows what the database holds and not a cached copy. A failed or late
// read gives an empty map, and then just the path is written.
QString documento(docstore::Database& db, const QString& ruta) {
    auto t = db.document(QStringLiteral("empresas/acme/") + ruta).get(docstore::Source::Server);
    const auto r = kit::resultado(t, 10, docstore::Result<docstore::DocumentSnapshot>(docstore::Status(docstore::Code::Internal, {})), 10000);
    QStringList l;
    const docstore::Map m = r.ok() ? r->data() : docstore::Map{};
    // _texto() is tried first. A value that gives no text that way, such as a number, falls back
    // to its own toString(), so it does not print as blank.
    for (auto it = m.constBegin(); it != m.constEnd(); ++it) l << QStringLiteral("  %1: %2").arg(it.key(), Nube::_texto(it.value()).isEmpty() ? it.value().toString() : Nube::_texto(it.value()));
    return ruta + QStringLiteral("\n") + l.join(QLatin1Char('\n'));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication a(argc, argv);
    pausaPulsar = 600;
    // Signing in is not enough to go on: the pictures need the lists filled, and the five orders
    // of sembrar() are the sign that they have arrived.
    const Abierta abierta = abrirYEntrar(carpetaPedida(argc, argv), sembrar, QStringLiteral("ana"), QStringLiteral("1"),
                                         [] { return listaOrdenes.size() == 5; });

    elegir("Maquinas");
    foto(QStringLiteral("maquinas"));
    auto* maquinas = arriba()->findChild<PestanaMaquinasRegistro*>();
    maquinas->chips()->chip(2)->click();
    esperar(300);
    foto(QStringLiteral("maquinas_pausadas"));
    // Back to the first chip before typing, so that the search is not narrowed by the chip of the
    // stopped machines as well.
    maquinas->chips()->chip(0)->click();
    // Part of a brand in lower case: it is meant to find the two Engelmax machines, INY-10 and
    // INY-11.
    teclear("busquedaMaquinas", QStringLiteral("engel"));
    foto(QStringLiteral("maquinas_busqueda"));
    maquinas->busqueda()->clear();

    elegir("Moldes");
    foto(QStringLiteral("moldes"));
    auto* moldes = arriba()->findChild<PestanaMoldes*>();
    moldes->porRack()->click();
    esperar(300);
    foto(QStringLiteral("moldes_por_rack"));
    // The state menu of GR0004 by the keyboard: its card, then its chip.
    QListView* v = moldes->vista();
    // The window is made active first because a widget in an inactive window does not get the
    // keyboard focus until the window becomes active.
    raiz->activateWindow();
    v->setFocus();
    // Grouped by rack, the model can have rows that carry no mould, so the pointer is tested
    // before its code is read. filas() and the model share the same row numbers.
    for (int i = 0; i < moldes->modelo()->rowCount(); ++i)
        if (const auto& f = moldes->modelo()->filas()[i]; f.molde && f.molde->codigo == QLatin1String("GR0004"))
            v->setCurrentIndex(moldes->modelo()->index(i));
    // Tab moves from the current card to the state chip inside it, and Return then opens the
    // chip's menu. Without the current index set above there would be no card to start from.
    QTest::keyClick(v, Qt::Key_Tab);
    esperar(200);
    foto(QStringLiteral("moldes_chip_en_foco"));
    QTest::keyClick(v, Qt::Key_Return);
    esperar(500);
    foto(QStringLiteral("moldes_menu_estado"));
    // GR0004 is In rack, the first state of the menu, so one Down reaches On machine, and that
    // choice leads to the question of which machine. If the menu did not open, the keys are
    // skipped and the pictures show it.
    if (auto* lista = buscar<QListView>("menuEstadoMoldeLista")) {
        QTest::keyClick(lista, Qt::Key_Down);
        QTest::keyClick(lista, Qt::Key_Return);
    }
    esperar(500);
    foto(QStringLiteral("moldes_montar_en"));
    if (auto* lista = buscar<QListView>("dialogoMontarMoldeLista")) {
        QTest::keyClick(lista, Qt::Key_Down);
        QTest::keyClick(lista, Qt::Key_Return);
    }
    esperar(800);
    foto(QStringLiteral("moldes_cambiado"));

    elegir("Ordenes");
    foto(QStringLiteral("ordenes"));
    pulsar("botonNuevaOrden");
    teclear("campoNumeroOrden", QStringLiteral("24151"));
    teclear("campoClienteOrden", QStringLiteral("Halvorsen Medical"));
    teclear("campoParteNumero", QStringLiteral("HM-5522-B"));
    teclear("campoParteNombre", QStringLiteral("Inhaler base"));
    teclear("campoPO", QStringLiteral("PO-77902"));
    teclear("campoPiezas", QStringLiteral("1000"));
    teclear("campoCavidades", QStringLiteral("4"));
    // 1000 pieces of 12.5 g make 12500 g, and 12500 / 453.592 is about 27.56 lb for the order's
    // required material. The four cavities do not enter into it.
    teclear("campoDisparo", QStringLiteral("12.5"));
    foto(QStringLiteral("orden_nueva_dialogo"));
    pulsar("botonCrearOrden");
    // Time for the dialog to close and the order to be saved; the list and the document are read
    // below without another wait.
    esperar(800);
    foto(QStringLiteral("ordenes_con_la_nueva"));

    QFile out(carpeta + QStringLiteral("/documentos.txt"));
    out.open(QIODevice::WriteOnly | QIODevice::Text);
    // A new order goes to the front of the list, so the first one is the order just made.
    const auto nueva = listaOrdenes.first();
    // Read through the other computer's database, so the file shows what was really stored and not
    // what this app has in memory.
    out.write(documento(*abierta.otro, QStringLiteral("ordenes/") + nueva->id).toUtf8() + "\n\n");
    out.write(documento(*abierta.otro, QStringLiteral("moldes/GR0004")).toUtf8() + "\n");
    std::printf("%s\n", qPrintable(out.fileName()));
    return 0;
}
