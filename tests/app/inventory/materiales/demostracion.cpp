// detalle_demostracion <folder>: the material detail end to end on the embedded SQLite database,
// for a look under a display server. A plant is written to a fresh database file by a second
// client (another computer); Maria, an Admin, signs in, opens the material's detail, its stock-out
// history, prints its dryer label to a PDF file through the print dialog, and deletes it with a
// wrong and then a right administrator. Pictures of each step, and the documents of the material
// before and after the delete (documentos.txt), go to the folder, with the database file
// (quarnel.db) and a copy of it before the sign-in (antes.db).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextStream>
#include <QToolButton>

#include "core/nube_interno.h"
#include "core/pantallas/my_app.h"
#include "core/pantallas/pantalla_login.h"
#include "core/textos.h"
#include "docstore/docstore.h"
#include "empresa.h"
#include "inventory/materiales/pestana_materiales.h"
#include "muestra.h"
#include "printing/printing.h"
#include "ui/dialogo.h"
#include "ui/navegador.h"

namespace {

QString carpeta;
MyApp* raiz = nullptr;
int paso = 0;

void esperar(int ms) { kit::avanzar(ms); }
template <class T>
T fin(QCoro::Task<T>& t) {
    return kit::resultado(t, 10, T(docstore::Status(docstore::Code::Internal, QStringLiteral("unfinished"))), 10000);
}
void foto(const QString& nombre) {
    const QString ruta = QStringLiteral("%1/%2_%3.png").arg(carpeta).arg(++paso, 2, 10, QLatin1Char('0')).arg(nombre);
    raiz->screen()->grabWindow(0, raiz->geometry().x(), raiz->geometry().y(), raiz->width(), raiz->height()).save(ruta);
    std::printf("%s\n", qPrintable(ruta));
}
template <class W = QWidget>
W* buscar(const char* nombre) {
    for (auto* d : DialogoBase::abiertos())
        if (auto* w = d->findChild<W*>(QLatin1String(nombre))) return w;
    QWidget* arriba = raiz->navegador()->pantallaActual();
    return arriba ? arriba->findChild<W*>(QLatin1String(nombre)) : nullptr;
}
void pulsar(const char* nombre) {
    if (auto* b = buscar<QAbstractButton>(nombre)) b->click();
    else std::printf("no button %s\n", nombre);
    esperar(600);
}

// Writes the plant's documents through the other client.
void sembrar(docstore::Database& db, const muestra::Planta& p) {
    auto poner = [&](const QString& ruta, const docstore::Map& m) {
        auto w = db.document(QStringLiteral("empresas/acme/") + ruta).set(m).wait();
        fin(w);
    };
    for (const auto& u : listaUsuarios) poner("usuarios/" + u->nombre, Nube::_usuarioMap(*u));
    // The detail's material under an identifier that computer chose, not one made of its code.
    for (const auto& m : materiales)
        poner("materiales/" + (m == p.material ? QStringLiteral("kq81ZcA0") : Nube::_idSeguro(m->codigo)), Nube::_matMap(*m));
    for (const auto& m : listaMaquinas) poner("maquinas/" + Nube::_idSeguro(m->nombre), Nube::_maqMap(*m));
    for (const auto& m : listaMoldes) poner("moldes/" + Nube::_idSeguro(m->codigo), Nube::_moldeMap(*m));
    int i = 0;
    for (const auto& mv : movimientos) poner(QStringLiteral("movimientos/mov%1").arg(++i), Nube::_movMap(*mv));
    for (const auto& r : produccion) poner("produccion/" + r->docId, Nube::_prodMap(*r));
    auto fotoDoc = [&](const QString& tipo, const QString& codigo, const Foto& f) {
        poner("fotos/" + Nube::_idFoto(tipo, codigo, 0),
              {{"tipo", tipo}, {"codigo", codigo}, {"indice", 0}, {"datos", QString::fromLatin1(f.base64())}});
    };
    fotoDoc("mat", p.material->codigo, p.material->fotos.first());
    fotoDoc("maq", p.maquina->nombre, p.maquina->fotos.first());
}

// The documents that name the material, as the database holds them.
void volcar(docstore::Database& db, QTextStream& out, const QString& titulo) {
    out << "== " << titulo << "\n";
    for (const char* c : {"materiales", "movimientos", "fotos", "solicitudes"}) {
        auto t = db.collection(QStringLiteral("empresas/acme/") + QLatin1String(c)).get(docstore::Source::Server);
        const auto r = fin(t);
        if (!r.ok()) continue;
        for (const auto& d : r->documents()) {
            const auto m = d.data();
            const QString codigo = m.value(QStringLiteral("codigo")).toString();
            out << c << "/" << d.id() << "  codigo=" << codigo;
            if (QLatin1String(c) == QLatin1String("movimientos"))
                out << " tipo=" << m.value(QStringLiteral("tipo")).toString() << " cantidad="
                    << m.value(QStringLiteral("cantidad")).toDouble() << " maquina=" << m.value(QStringLiteral("maquina")).toString();
            if (QLatin1String(c) == QLatin1String("materiales"))
                out << " cantidad=" << m.value(QStringLiteral("cantidad")).toDouble();
            out << "\n";
        }
    }
    out.flush();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication a(argc, argv);
    carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("demostracion");
    QDir().mkpath(carpeta);
    // The database file stays in the folder, for a look with sqlite3 after the walk.
    docstore::Settings s;
    s.backend = QStringLiteral("sqlite");
    s.sqlitePath = carpeta + QStringLiteral("/quarnel.db");
    for (const char* f : {"", "-wal", "-shm"}) QFile::remove(s.sqlitePath + QLatin1String(f));
    auto otroComputador = docstore::open(s);
    const auto planta = muestra::llenar();
    planta.material->tempSecado = 180;
    auto ajeno = muestra::mov(6, QStringLiteral("IN"), 80);
    ajeno->codigo = QStringLiteral("ABS-1");
    movimientos.push_back(ajeno);
    sembrar(*otroComputador, planta);
    QFile f(carpeta + QStringLiteral("/documentos.txt"));
    f.open(QIODevice::WriteOnly | QIODevice::Text);
    QTextStream out(&f);
    out << "SQLite file: " << s.sqlitePath << "\n";
    volcar(*otroComputador, out, QStringLiteral("before, written by the other computer"));
    // A copy as the other computer left it, before this one signs in.
    for (const char* f : {"", "-wal"}) {
        QFile::remove(carpeta + QStringLiteral("/antes.db") + QLatin1String(f));
        QFile::copy(s.sqlitePath + QLatin1String(f), carpeta + QStringLiteral("/antes.db") + QLatin1String(f));
    }
    reiniciarListas();

    Nube::empresaActual = QStringLiteral("acme");
    Nube::usarBaseDatos(docstore::open(s));
    MyApp app;
    raiz = &app;
    app.resize(1100, 900);
    app.move(0, 0);
    app.show();
    kit::esperarQue([&] {
        auto* l = qobject_cast<PantallaLogin*>(app.navegador()->pantallaActual());
        return l && !l->_cargando;
    }, 10000);
    buscar<QLineEdit>("campoUsuario")->setText(QStringLiteral("Maria"));
    buscar<QLineEdit>("campoClave")->setText(QStringLiteral("x"));
    pulsar("botonEntrar");
    kit::esperarQue([] { return Nube::_fotosRecibidas && !materiales.isEmpty(); }, 10000);
    esperar(800);
    foto(QStringLiteral("principal"));

    // A tap on the material's card on the materials tab.
    auto* pestana = app.navegador()->pantallaActual()->findChild<PestanaMateriales*>(QStringLiteral("pestanaMateriales"));
    QListView* vista = pestana->vista();
    for (int i = 0; i < pestana->modelo()->rowCount(); ++i) {
        if (pestana->modelo()->lista()[i]->codigo != QLatin1String("PP-H5")) continue;
        const QModelIndex fila = pestana->modelo()->index(i);
        const auto z = TarjetaMaterial::zonas(vista->visualRect(fila), pestana->tarjeta()->puedeEditar, vista->font());
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, z.caja.adjusted(100, 10, -260, -10).center());
    }
    esperar(900);
    foto(QStringLiteral("detalle"));
    auto* scroll = buscar<QScrollArea>("desplazamientoDetalle");
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    esperar(300);
    foto(QStringLiteral("detalle_uso_e_historial"));
    for (auto* b : app.navegador()->pantallaActual()->findChildren<QToolButton*>(QStringLiteral("botonHistorial")))
        if (b->property("etiqueta").toString() == QLatin1String("Stock Out")) b->click();
    esperar(700);
    foto(QStringLiteral("historial_salidas"));
    pulsar("botonCerrarHistorial");

    // The label, printed to a file through the print dialog.
    const QString pdf = carpeta + QStringLiteral("/etiqueta_impresa.pdf");
    printing::setDialogHook([pdf](QPrintDialog& d) { printing::answerPrintToFile(d, pdf); });
    pulsar("accionImprimirEtiqueta");
    esperar(600);
    foto(QStringLiteral("etiqueta"));
    pulsar("botonImprimirEtiqueta");
    kit::esperarQue([&] { return QFile(pdf).size() > 0; }, 10000);
    std::printf("%s (%lld bytes)\n", qPrintable(pdf), static_cast<long long>(QFile(pdf).size()));
    app.navegador()->pop();
    esperar(700);

    // The delete: the question, a wrong administrator, then a right one.
    pulsar("accionEliminarMaterial");
    foto(QStringLiteral("eliminar_pregunta"));
    pulsar("botonEliminar");
    buscar<QLineEdit>("campoUsuarioAdmin")->setText(QStringLiteral("Eva"));
    buscar<QLineEdit>("campoClaveAdmin")->setText(QStringLiteral("e"));
    pulsar("botonConfirmarEliminar");
    foto(QStringLiteral("eliminar_admin_equivocado"));
    buscar<QLineEdit>("campoUsuarioAdmin")->setText(QStringLiteral("  jefe "));
    buscar<QLineEdit>("campoClaveAdmin")->setText(QStringLiteral("9876"));
    pulsar("botonConfirmarEliminar");
    esperar(1500);
    foto(QStringLiteral("tras_eliminar"));
    volcar(*otroComputador, out, QStringLiteral("after the delete, read by the other computer"));
    std::printf("%s\n", qPrintable(f.fileName()));
    return 0;
}
