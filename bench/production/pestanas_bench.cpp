// pestanas_bench: the floor's tabs on the plant of production_bench (300 machines, 5,000 moulds,
// 20,000 orders, 50,000 production records, 100,000 movements), drawn offscreen. Prints, each
// next to its target and its floor (one plain pass over the same records):
//  - the machines tab built whole: made, shown, laid out and drawn, with its indexes made again
//    from the lists (as after the load) and with them kept (as when the main screen is made again);
//  - a keystroke in the orders tab's search over 20,000 orders: the list filtered, changed by rows,
//    laid out and drawn, typing a number in and taking it back.
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QThread>

#include <cstdio>

#include "../mediana.h"
#include "core/indices.h"
#include "core/textos.h"
#include "planta_grande.h"
#include "production/maquinas/pestana_maquinas_registro.h"
#include "production/ordenes/pestana_ordenes.h"
#include "ui/tema.h"

namespace {

using banco::mediana;

void fila(const char* que, double ms, double objetivo, double piso, const char* deQue) {
    std::printf("  %-52s %8.3f ms   target < %4.0f ms: %-7s floor %7.3f ms (%s)\n", que, ms, objetivo,
                ms < objetivo ? "met" : "NOT met", piso, deQue);
}

// Until the widget's window has been laid out and drawn.
void dibujar(QWidget* w) {
    w->repaint();
    QApplication::processEvents();
}

// The orders as the order sheet fills them: a client, a part, a PO, the machine of a running one.
void completarOrdenes() {
    for (int i = 0; i < listaOrdenes.size(); ++i) {
        OrdenProduccion& o = *listaOrdenes[i];
        o.cliente = QStringLiteral("Client %1").arg(i % 137);
        o.parteNumero = QStringLiteral("P-%1").arg(i % 911);
        o.parteNombre = QStringLiteral("Part %1").arg(i % 911);
        o.po = QStringLiteral("PO-%1").arg(70000 + i);
        o.fechaCreacion = QStringLiteral("2025-%1-%2T08:00:00.000").arg(1 + i % 12, 2, 10, QChar('0')).arg(1 + i % 28, 2, 10, QChar('0'));
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tema::aplicarTema(app);
    banco::llenar();
    completarOrdenes();
    idiomaActual = QStringLiteral("en");
    std::printf("cores (nproc): %d\n", QThread::idealThreadCount());
    std::printf("plant: %lld machines, %lld moulds, %lld orders, %lld production records, %lld movements\n",
                qint64(listaMaquinas.size()), qint64(listaMoldes.size()), qint64(listaOrdenes.size()), qint64(produccion.size()),
                qint64(movimientos.size()));
    volatile double sumidero = 0;
    const double pisoProd = mediana(31, [&] {
        double s = 0;
        for (const auto& p : produccion) s += p->piezas;
        sumidero = s;
    });
    const double pisoOrdenes = mediana(31, [&] {
        qsizetype s = 0;
        for (const auto& o : listaOrdenes) s += o->numeroOrden.size() + o->cliente.size() + o->po.size();
        sumidero = double(s);
    });
    auto editor = std::make_shared<Usuario>(QStringLiteral("ana"), QStringLiteral("1"), QStringLiteral("Editor"));

    std::printf("the machines tab built whole (made, shown, laid out and drawn):\n");
    auto construir = [&](bool rehacerIndices) {
        if (rehacerIndices) {
            indices::avisarRehecha<RegistroProduccion>(nullptr);
            indices::avisarRehecha<Maquina>(nullptr);
        }
        auto* p = new PestanaMaquinasRegistro(nullptr, editor);
        p->resize(1100, 760);
        p->show();
        dibujar(p);
        sumidero = p->modelo()->rowCount();
        delete p;
    };
    construir(true);  // the fonts, the style and the first layout once
    fila("with its indexes made again from the lists", mediana(21, [&] { construir(true); }), 30, pisoProd,
         "50,000 records read once");
    fila("with its indexes kept", mediana(21, [&] { construir(false); }), 30, pisoProd, "50,000 records read once");

    // What the tab does with a snapshot, in this process: its figures asked again, its rows
    // changed, the changed card drawn (the store's own work is in bench/live, measured from outside).
    std::printf("the machines tab taking one change (not a target here; bench/live times the whole path):\n");
    {
        auto* p = new PestanaMaquinasRegistro(nullptr, editor);
        p->resize(1100, 760);
        p->show();
        dibujar(p);
        int k = 0;
        const double maquina = mediana(51, [&] {
            auto m = std::make_shared<Maquina>(*listaMaquinas[0]);
            m->operadorActual = QStringLiteral("op-%1").arg(++k);
            std::vector<indices::Cambio<Maquina>> c{{listaMaquinas[0], m, m->nombre}};
            listaMaquinas[0] = m;
            indices::avisarCambios<Maquina>(c, nullptr);
            p->cambiaron();
            dibujar(p);
        });
        const double registro = mediana(51, [&] {
            auto r = std::make_shared<RegistroProduccion>(*produccion[0]);
            r->maquina = listaMaquinas[0]->nombre;
            r->orden = listaMaquinas[0]->usoOrden;
            r->piezas = 1;
            r->docId = QStringLiteral("vivo-%1").arg(++k);
            produccion.prepend(r);
            indices::avisarCambios<RegistroProduccion>({{nullptr, r, r->docId}}, nullptr);
            p->cambiaron();
            dibujar(p);
        });
        fila("a machine replaced, as a snapshot does", maquina, 3, pisoProd, "50,000 records read once");
        fila("a production record of its run added", registro, 3, pisoProd, "50,000 records read once");
        delete p;
    }

    std::printf("a keystroke in the orders tab's search (filtered, changed by rows, laid out and drawn):\n");
    auto* o = new PestanaOrdenes(nullptr, editor);
    o->resize(1100, 760);
    o->show();
    dibujar(o);
    const QString texto = QStringLiteral("or-1234");
    std::vector<double> tecleo, borrado;
    for (int vuelta = 0; vuelta < 5; ++vuelta) {
        for (int n = 1; n <= texto.size(); ++n)
            tecleo.push_back(mediana(1, [&] {
                o->busqueda()->setText(texto.left(n));
                dibujar(o);
            }));
        for (int n = int(texto.size()) - 1; n >= 0; --n)
            borrado.push_back(mediana(1, [&] {
                o->busqueda()->setText(texto.left(n));
                dibujar(o);
            }));
    }
    auto med = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    auto peor = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    fila("typing or-1234, one key at a time (median)", med(tecleo), 16, pisoOrdenes, "20,000 orders read once");
    fila("taking it back, one key at a time (median)", med(borrado), 16, pisoOrdenes, "20,000 orders read once");
    std::printf("  the slowest keystroke: %.3f ms typing, %.3f ms taking back (the first builds the search's texts)\n",
                peor(tecleo), peor(borrado));
    delete o;
    return 0;
}
