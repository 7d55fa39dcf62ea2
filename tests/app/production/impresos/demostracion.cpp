// impresos_demostracion <folder>: the run history, the production sheet and the work order on the
// embedded SQLite database, for a look under a display server. Another computer writes a plant to
// a fresh database file; Ana, an Editor, signs in; the floor's screens are opened above the main
// screen as the machine and mould details open them; both printouts are printed to PDF files
// through the print dialog. Pictures of each step go to the folder, with the two PDF files.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>

#include "docstore/docstore.h"
#include "demostracion.h"
#include "empresa.h"
#include "printing/printing.h"
#include "production/produccion.h"

namespace {

using namespace demo;

// The navigator gets the screen first; the wait then lets it come in and settle, so that the
// picture does not catch it half way.
void abrir(QWidget* pantalla, const QString& nombre) {
    raiz->navegador()->abrir(pantalla);
    esperar(900);
    foto(nombre);
}
// Takes the top screen off and waits for it to go, so that the next abrir starts from the main
// screen again.
void cerrar() {
    raiz->navegador()->pop();
    esperar(700);
}
// Scrolls the first scroll area found in the current screen to its end and takes a picture of it
// there. A screen without one gives no picture.
void alFinal(const QString& nombre) {
    if (auto* s = raiz->navegador()->pantallaActual()->findChild<QScrollArea*>()) {
        // The maximum is right only once the content has been laid out, so this belongs after
        // abrir, which has waited.
        s->verticalScrollBar()->setValue(s->verticalScrollBar()->maximum());
        esperar(300);
        foto(nombre);
    }
}
// Prints through the dialog to a file: a picture of the dialog as it opens, then its answer.
void imprimir(const char* boton, const QString& archivo) {
    const QString pdf = carpeta + QLatin1Char('/') + archivo;
    // The wait below takes any file with bytes in it as the finished printout, so one left by an
    // earlier run has to go first.
    QFile::remove(pdf);
    // The hook has to be in place before the button is pressed, since it is what answers the
    // dialog. It holds its own copies of the path and the name.
    printing::setDialogHook([pdf, archivo](QPrintDialog& d) {
        d.move(40, 40);
        QApplication::processEvents();
        // The picture's name joins the file's base name and the print job's name:
        // hoja_produccion.pdf gives "dialogo_hoja_produccion_" and then the job.
        foto(QStringLiteral("dialogo_") + QFileInfo(archivo).baseName() + QStringLiteral("_") + d.printer()->docName());
        printing::answerPrintToFile(d, pdf);
    });
    pulsar(boton);
    // A new QFile on each check reads the size afresh; a file not there yet counts as 0.
    kit::esperarQue([&] { return QFile(pdf).size() > 0; }, 20000);
    std::printf("%s (%lld bytes)\n", qPrintable(pdf), static_cast<long long>(QFile(pdf).size()));
    // An empty hook takes this one away, so that it does not answer a later dialog with this file.
    printing::setDialogHook({});
}

// Builds the i-th shift with values that follow from i alone, so each run of the program shows the
// same plant.
RegistroProduccion registro(int i, const QString& maquina, const QString& orden, const QString& molde, const QDateTime& t) {
    RegistroProduccion r;
    // Padded to three digits: 7 gives "reg007". The id also ends the document's path, so i must
    // not repeat.
    r.docId = QStringLiteral("reg%1").arg(i, 3, 10, QLatin1Char('0'));
    r.fechaHora = t;
    r.maquina = maquina;
    r.orden = orden;
    r.moldeCodigo = molde;
    r.materialCodigo = QStringLiteral("PC0001");
    r.cavidades = 4;
    r.shots = 600 + (i % 5) * 10;
    r.scrap = i % 4 == 1 ? 12 : 0;
    // Number 1 has 610 shots of 4 cavities less 12 scrap, 2428 pieces, and squares. Number 4 has
    // 640 shots and no scrap, but 2552 pieces instead of 2560. Number 13 has both the scrap and
    // the gap: 2520 - 12 - 8 = 2500.
    r.piezas = double(r.shots * r.cavidades) - r.scrap - (i % 9 == 4 ? 8 : 0);  // every ninth does not square
    r.razonScrap = r.scrap > 0 ? QStringLiteral("Short shots at start-up") : QString();
    r.consumidoLb = 18.5 + (i % 3);
    r.turno = QStringList{"1st", "2nd", "3rd"}[i % 3];
    r.operador = QStringList{"Luis Ortega", "Marta Ruiz", "Ken Adams"}[i % 3];
    if (i % 3 == 1) r.horaFin = QStringLiteral("22:25");
    return r;
}

// Writes the plant as documents, through the store's own converters. The records name one another
// by code, so a code changed here has to change wherever it is used.
void sembrar(docstore::Database& db) {
    auto poner = [&](const QString& ruta, const docstore::Map& m) { escribirDocumento(db, ruta, m); };
    poner(QStringLiteral("usuarios/ana"), kit::usuarioDoc(QStringLiteral("ana"), QStringLiteral("1"), QStringLiteral("Editor")));
    MaterialAlmacen pc(QStringLiteral("PC0001"), QStringLiteral("Polycarbonate"), 1200, QStringLiteral("2025-02-20"));
    pc.grado = QStringLiteral("Makrolon 2405 clear");
    poner(QStringLiteral("materiales/PC0001"), Nube::_matMap(pc));
    Maquina m(QStringLiteral("INY-07"), QStringLiteral("Norpress"), QStringLiteral("NX-180"), 180, 2019, QStringLiteral("ana"), {});
    m.enUso = true;
    m.usoOrden = QStringLiteral("24117");
    m.usoMoldeCodigo = QStringLiteral("TA0003");
    m.usoMaterial = QStringLiteral("Polycarbonate Makrolon 2405 clear");
    m.usoMaterialCodigo = QStringLiteral("PC0001");
    m.usoCliente = QStringLiteral("Halvorsen Medical");
    m.usoParteNumero = QStringLiteral("HM-5521-C");
    m.usoParteNombre = QStringLiteral("Inhaler cap, clear");
    m.usoPO = QStringLiteral("PO-77810");
    m.usoLote = QStringLiteral("L2503-07");
    m.usoPiezas = 120000;
    m.usoCiclo = QStringLiteral("14 s");
    m.usoCavidades = 4;
    m.usoDisparo = QStringLiteral("38.5 g");
    m.usoRequerido = 1250;
    m.usoWorkCenter = QStringLiteral("WC-INY");
    m.usoDesde = QStringLiteral("2025-03-03 06:00 AM");
    m.usoNota = QStringLiteral("Dry material 4 h at 250 F before loading. Check the gate vestige every hour.");
    poner(QStringLiteral("maquinas/INY-07"), Nube::_maqMap(m));
    Maquina otra(QStringLiteral("INY-02"), QStringLiteral("Norpress"), QStringLiteral("NX-120"), 120, 2017, QStringLiteral("ana"), {});
    poner(QStringLiteral("maquinas/INY-02"), Nube::_maqMap(otra));
    Molde tapa(QStringLiteral("TA0003"), QStringLiteral("Inhaler cap"), QStringLiteral("417"), QStringLiteral("On machine"),
               QStringLiteral("ana"));
    // The machine names this mould in usoMoldeCodigo and the mould names the machine here; the two
    // sides have to agree.
    tapa.maquina = QStringLiteral("INY-07");
    poner(QStringLiteral("moldes/TA0003"), Nube::_moldeMap(tapa));

    // The current order's shifts on INY-07; an older order on it; the same mould earlier on INY-02.
    const QDateTime t0(QDate(2025, 3, 3), QTime(6, 0));
    // Counts on through the three loops, so the ids run from reg000 to reg048 without a repeat.
    int n = 0;
    auto turno = [&](const QString& maquina, const QString& orden, const QString& molde, const QDateTime& t) {
        const RegistroProduccion r = registro(n++, maquina, orden, molde, t);
        poner(QStringLiteral("produccion/") + r.docId, Nube::_prodMap(r));
    };
    // Forty shifts, eight hours apart, the last one 312 hours after the first.
    for (int i = 0; i < 40; ++i) turno(m.nombre, m.usoOrden, m.usoMoldeCodigo, t0.addSecs(qint64(i) * 8 * 3600));
    for (int i = 0; i < 6; ++i)
        turno(m.nombre, QStringLiteral("23980"), QStringLiteral("BX0011"), t0.addDays(-10).addSecs(qint64(i) * 8 * 3600));
    for (int i = 0; i < 3; ++i)
        turno(otra.nombre, QStringLiteral("23710"), QStringLiteral("TA0003"), t0.addDays(-20).addSecs(qint64(i) * 8 * 3600));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication a(argc, argv);
    pausaPulsar = 600;
    // The 49 records are the 40, 6 and 3 that sembrar writes. Change a loop there and this number
    // has to follow.
    const Abierta abierta = abrirYEntrar(carpetaPedida(argc, argv), sembrar, QStringLiteral("ana"), QStringLiteral("1"),
                                         [] { return produccion.size() == 49; });

    auto maquina = maquinaPorNombre(QStringLiteral("INY-07"));
    // Looked up by the code the machine carries, TA0003. Both lookups need the lists loaded, and
    // their results are dereferenced below.
    auto molde = moldePorCodigo(maquina->usoMoldeCodigo);
    // INY-07 has 46 of the records, from two orders; the mould below has 43, from two machines.
    abrir(nuevaPantallaHistorialMaquina(*maquina), QStringLiteral("historial_maquina"));
    cerrar();
    abrir(nuevaPantallaHistorialMolde(*molde), QStringLiteral("historial_molde"));
    cerrar();
    abrir(nuevaPantallaHojaProduccion(maquina), QStringLiteral("hoja_produccion"));
    alFinal(QStringLiteral("hoja_produccion_final"));
    imprimir("botonImprimirHoja", QStringLiteral("hoja_produccion.pdf"));
    cerrar();
    abrir(nuevaPantallaOrdenMaquina(maquina, molde), QStringLiteral("orden_maquina"));
    imprimir("botonImprimirOrden", QStringLiteral("orden_maquina.pdf"));
    cerrar();
    return 0;
}
