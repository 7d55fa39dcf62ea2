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
#include "demostracion.h"
#include "docstore/docstore.h"
#include "empresa.h"
#include "inventory/materiales/pestana_materiales.h"
#include "muestra.h"
#include "printing/printing.h"
#include "ui/dialogo.h"
#include "ui/navegador.h"

namespace {

using namespace demo;

template <class T>
T fin(QCoro::Task<T>& t) {
    return kit::resultado(t, 10, T(docstore::Status(docstore::Code::Internal, QStringLiteral("unfinished"))), 10000);
}
// Writes the plant's documents through the other client.
void sembrar(docstore::Database& db, const muestra::Planta& p) {
    auto poner = [&](const QString& ruta, const docstore::Map& m) { escribirDocumento(db, ruta, m); };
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
void volcarMaterial(docstore::Database& db, QTextStream& out, const QString& titulo) {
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
    pausaPulsar = 600;
    QFile f;
    QTextStream out;
    // The database file stays in the folder, for a look with sqlite3 after the walk.
    const Abierta abierta = abrir(carpetaPedida(argc, argv), [&](docstore::Database& otro) {
        const QString db = carpeta + QStringLiteral("/quarnel.db");
        const auto planta = muestra::llenar();
        planta.material->tempSecado = 180;
        auto ajeno = muestra::mov(6, QStringLiteral("IN"), 80);
        ajeno->codigo = QStringLiteral("ABS-1");
        movimientos.push_back(ajeno);
        sembrar(otro, planta);
        f.setFileName(carpeta + QStringLiteral("/documentos.txt"));
        f.open(QIODevice::WriteOnly | QIODevice::Text);
        out.setDevice(&f);
        out << "SQLite file: " << db << "\n";
        volcarMaterial(otro, out, QStringLiteral("before, written by the other computer"));
        // A copy as the other computer left it, before this one signs in.
        for (const char* f : {"", "-wal"}) {
            QFile::remove(carpeta + QStringLiteral("/antes.db") + QLatin1String(f));
            QFile::copy(db + QLatin1String(f), carpeta + QStringLiteral("/antes.db") + QLatin1String(f));
        }
        reiniciarListas();
    }, {1100, 900});
    entrar(QStringLiteral("Maria"), QStringLiteral("x"));
    kit::esperarQue([] { return Nube::_fotosRecibidas && !materiales.isEmpty(); }, 10000);
    esperar(800);
    foto(QStringLiteral("principal"));

    // A tap on the material's card on the materials tab.
    auto* pestana = raiz->navegador()->pantallaActual()->findChild<PestanaMateriales*>(QStringLiteral("pestanaMateriales"));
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
    for (auto* b : raiz->navegador()->pantallaActual()->findChildren<QToolButton*>(QStringLiteral("botonHistorial")))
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
    raiz->navegador()->pop();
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
    volcarMaterial(*abierta.otro, out, QStringLiteral("after the delete, read by the other computer"));
    std::printf("%s\n", qPrintable(f.fileName()));
    return 0;
}
