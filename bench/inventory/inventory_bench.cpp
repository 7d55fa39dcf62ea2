// Figures of the warehouse's main road on a large plant (2,000 materials, 500 of them with a
// photo of about 100 KB, 20,000 movements, 500 machines, 5,000 moulds): the materials tab after
// a materials snapshot to the painted frame, a search keystroke, a stock-out dialog keystroke,
// one stock out applied with 100,000 movements listed, and memory over 100 rebuilds.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <thread>
#include <malloc.h>
#include <unistd.h>
#include <vector>

#include "core/nube_interno.h"
#include "docstore/docstore.h"
#include "inventory/materiales/pestana_materiales.h"
#include "inventory/principal/pantalla_inventario.h"
#include "inventory/reglas/aplicar_salida.h"
#include "inventory/stock/stock.h"
#include "planta.h"
#include "ui/dialogo.h"

namespace {

// Takes the samples by value, so sorting them leaves the caller's order alone. With an even count
// it returns the upper of the two middle values: 40 samples give v[20], the 21st smallest. No
// samples give 0.
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
double maximo(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// The target is only printed beside the figures. Nothing compares the two, so a slow run still
// ends with exit code 0.
void informar(const char* que, const std::vector<double>& v, double objetivo) {
    std::printf("%-62s median %7.2f ms  max %7.2f ms  (target < %.0f ms)\n", que, mediana(v), maximo(v), objetivo);
}

double msDesde(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// Lets the event loop run, deferred deletions included (the replaced tab pages).
void girar(int veces = 3) {
    // processEvents on its own leaves DeferredDelete events waiting when no event loop is running,
    // as here, so they are sent by hand. Several passes are made because one deletion or event can
    // post others.
    for (int i = 0; i < veces; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Polls the condition while running the event loop in slices of up to 5 ms. The condition is
// tested before the clock, so one that already holds returns true at once, without handling a
// single event. False means that ms milliseconds went by first.
bool esperarQue(const std::function<bool()>& listo, int ms = 60000) {
    QElapsedTimer t;
    t.start();
    while (!listo()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Resident memory, after handing freed memory back to the system (so it counts what is held).
long residenteKb() {
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // The second field of statm is the resident size in pages, hence the page size in KB as the
    // factor: 25,000 pages of 4,096 bytes give 100,000 KB. A file that can't be opened or split
    // gives 0.
    const auto partes = f.readAll().split(' ');
    return partes.size() > 1 ? partes[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// The documents of the plant in llenarPlanta's lists, written by another computer.
void escribirPlanta(const std::shared_ptr<docstore::Database>& db) {
    // The company in this path has to be the one main puts in Nube::empresaActual, or the screen
    // would listen to other collections and the plant would never arrive.
    auto col = [&](const char* c) { return db->collection(QStringLiteral("empresas/acme/") + c); };
    std::vector<docstore::WriteResult> w;
    for (const auto& m : materiales) {
        w.push_back(col("materiales").document(m->codigo).set(Nube::_matMap(*m)));
        // A photo is a document of its own in fotos, with an id built from the material's code and
        // index 0, and its bytes go in as base64 text. Only the first photo of a material is
        // written, which is all that llenarPlanta gives it.
        if (!m->fotos.isEmpty())
            w.push_back(col("fotos").document(Nube::_idFoto("mat", m->codigo, 0)).set(docstore::Map{
                {"tipo", "mat"}, {"codigo", m->codigo}, {"indice", 0}, {"datos", QString::fromLatin1(m->fotos[0].base64())}}));
    }
    for (const auto& m : listaMaquinas) w.push_back(col("maquinas").document(m->nombre).set(Nube::_maqMap(*m)));
    for (const auto& k : listaMoldes) w.push_back(col("moldes").document(k->codigo).set(Nube::_moldeMap(*k)));
    for (const auto& mv : movimientos) w.push_back(col("movimientos").add(Nube::_movMap(*mv)));
    // The results are collected so that the function can run the event loop until every one
    // reports done, or until the default minute of esperarQue is over.
    esperarQue([&] { return std::all_of(w.begin(), w.end(), [](const auto& x) { return x.isDone(); }); });
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, whose constructor picks the platform plugin. With
    // offscreen no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("cores (nproc): %u\n", std::thread::hardware_concurrency());

    std::printf("memory at start: %ld KB\n", residenteKb());
    banco::llenarPlanta();
    std::printf("memory with the plant in the lists: %ld KB\n", residenteKb());
    auto server = docstore::MemoryServer::create();
    // Two connections to one server: db serves the screen through Nube, and otro plays the other
    // computer, so its writes reach the screen as snapshots rather than as local changes.
    auto db = server->connect();
    auto otro = server->connect();
    Nube::usarBaseDatos(db);
    Nube::empresaActual = QStringLiteral("acme");
    escribirPlanta(otro);
    std::printf("memory with the plant also in the in-memory database: %ld KB\n", residenteKb());
    // The lists are emptied only after escribirPlanta has read them. They must be empty before the
    // screen is built, or the wait below would be met by llenarPlanta's own objects instead of by
    // what the listeners load.
    reiniciarListas();
    materiales.clear();

    auto u = std::make_shared<Usuario>("ana", "1", "Admin");
    auto* p = new PantallaInventario(u);
    p->resize(1280, 800);
    p->show();
    // Counts alone are not enough, because photos live in a separate collection and can come after
    // their materials. The first material's photo stands for the rest here; the line printed
    // further down tells how many really arrived.
    if (!esperarQue([] { return materiales.size() == 2000 && movimientos.size() == 20000 && listaMoldes.size() == 5000 &&
                               listaMaquinas.size() == 500 && !materiales.isEmpty() && !materiales.first()->fotos.isEmpty(); })) {
        std::printf("the plant did not load\n");
        return 1;
    }
    Nube::enLinea = true;
    girar(10);
    std::printf("memory with the plant loaded by the screen's listeners: %ld KB\n", residenteKb());
    // This pointer is taken once and used until the last section, so the code relies on the
    // materials tab outliving each reconstruir().
    auto* pestana = p->findChild<PestanaMateriales*>("pestanaMateriales");
    p->repaint();
    std::printf("plant: %d materials (%d with a photo), %d movements, %d machines, %d moulds\n", int(materiales.size()),
                int(std::count_if(materiales.begin(), materiales.end(), [](const auto& m) { return !m->fotos.isEmpty(); })),
                int(movimientos.size()), int(listaMaquinas.size()), int(listaMoldes.size()));

    // 1. A materials snapshot (another computer changes one material) to the painted frame.
    {
        std::vector<double> v;
        for (int i = 0; i < 40; ++i) {
            // Steps of 37 spread the changes over the list: rows 0, 37, 74 and so on up to 39 * 37
            // = 1443, with no row used twice.
            const int fila = i * 37 % 2000;
            // Holding the old pointer keeps that object alive, so its address can't be reused by
            // the new one and the comparison below can't miss the change.
            const auto viejo = materiales[fila];
            docstore::Map d = Nube::_matMap(*viejo);
            d.insert("cantidad", 500.0 + i);
            QElapsedTimer t;
            t.start();
            auto w = otro->collection("empresas/acme/materiales").document(viejo->codigo).set(d);
            // The snapshot has landed when the row holds a different object. This counts on the
            // material keeping its row. value() gives a null pointer instead of failing if the
            // list is shorter at that moment.
            esperarQue([&] { return materiales.value(fila) != viejo; });
            p->repaint();
            v.push_back(msDesde(t));
        }
        informar("materials snapshot -> tab rebuilt and painted (end to end)", v, 40);
        std::vector<double> r;
        // The second series leaves out the database. Every material is copied to a new object, as
        // if the whole list had been replaced, and the copying is done before the timer starts so
        // that only the swap, the rebuild and the paint are counted.
        for (int i = 0; i < 40; ++i) {
            ListaMateriales copia;
            copia.reserve(materiales.size());
            for (const auto& m : materiales) copia << std::make_shared<MaterialAlmacen>(*m);
            QElapsedTimer t;
            t.start();
            materiales = std::move(copia);
            p->reconstruir();
            p->repaint();
            r.push_back(msDesde(t));
        }
        informar("  of which: the screen's rebuild and paint", r, 40);
        std::printf("  memory after the snapshots: %ld KB\n", residenteKb());
        std::printf("  photos decoded so far: %d\n", pestana->miniaturas().decodificadas());
    }

    // 2. A search keystroke: filter, list and paint.
    {
        QLineEdit* campo = pestana->busqueda();
        campo->setFocus();
        std::vector<double> v;
        const QString texto = QStringLiteral("resina 1");
        // Each round types the 8 characters and deletes them again, so it starts from an empty
        // field and meets the same prefixes. Five rounds of 16 keystrokes give 80 samples, half of
        // them widening the filter.
        for (int vuelta = 0; vuelta < 5; ++vuelta) {
            for (QChar c : texto) {
                QElapsedTimer t;
                t.start();
                QTest::keyClick(campo, c.toLatin1());
                p->repaint();
                v.push_back(msDesde(t));
            }
            for (int i = 0; i < texto.size(); ++i) {
                QElapsedTimer t;
                t.start();
                QTest::keyClick(campo, Qt::Key_Backspace);
                p->repaint();
                v.push_back(msDesde(t));
            }
        }
        informar("search keystroke -> list filtered and painted", v, 25);
        std::printf("  memory after the search: %ld KB\n", residenteKb());
    }

    // 3. A stock-out dialog keystroke: status lines and the mould list over 5,000 moulds.
    {
        auto tarea = dialogoSalida(p, materiales.first(), u);
        // The dialog needs some turns of the event loop before it is looked up. value(0) would
        // give null with no dialog open, and the next lines use d directly.
        girar(5);
        DialogoBase* d = DialogoBase::abiertos().value(0);
        auto* molde = d->findChild<QLineEdit*>("campoMolde");
        auto* maquina = d->findChild<QLineEdit*>("campoMaquina");
        std::vector<double> v;
        for (int vuelta = 0; vuelta < 5; ++vuelta) {
            // Apart from case, the first text begins ten machine names, INY-040 to INY-049, and
            // the second 99 mould codes, MO0001 to MO0099. Five rounds of (6 + 4) * 2 keystrokes
            // give 100 samples.
            for (auto [campo, texto] : {std::pair{maquina, QStringLiteral("iny-04")}, std::pair{molde, QStringLiteral("mo00")}}) {
                campo->setFocus();
                for (QChar c : texto) {
                    QElapsedTimer t;
                    t.start();
                    QTest::keyClick(campo, c.toLatin1());
                    d->repaint();
                    v.push_back(msDesde(t));
                }
                for (int i = 0; i < texto.size(); ++i) {
                    QElapsedTimer t;
                    t.start();
                    QTest::keyClick(campo, Qt::Key_Backspace);
                    d->repaint();
                    v.push_back(msDesde(t));
                }
            }
        }
        informar("stock-out dialog keystroke -> redrawn and painted", v, 16);
        d->descartar();
        girar(5);
    }

    // 4. One stock out applied with 100,000 movements listed (to a machine in use: stock, mould,
    //    machine, movement and their saves).
    {
        // Keeps the real list to put back later. Appending it to itself repeats the same shared
        // pointers, so the list gets long without new movement objects: 20,000 becomes 100,000
        // after four additions, and resize cuts off any excess.
        const auto base = movimientos;
        while (movimientos.size() < 100'000) movimientos += base;
        movimientos.resize(100'000);
        std::vector<double> v;
        for (int i = 0; i < 200; ++i) {
            CapturaSalida c;
            c.tipo = QStringLiteral("OUT");
            c.cantidad = 1;
            // Even positions only, because llenarPlanta puts just the even machines in use. With
            // 200 rounds the positions run from 0 to 398, so no machine comes twice.
            c.maquina = listaMaquinas[(i % 250) * 2]->nombre;
            // Positions 1000 to 1199 are moulds that llenarPlanta left in a rack, since it mounts
            // moulds only below the number of machines, 500.
            c.molde = listaMoldes[1000 + i]->codigo;
            // The order is the one the machine is already running, so the stock out belongs to the
            // work in progress.
            c.orden = listaMaquinas[(i % 250) * 2]->usoOrden;
            c.requiere = 0;
            QElapsedTimer t;
            t.start();
            // The timing covers all three steps: getting the material to change, working out the
            // plan and applying it. Each round takes 1 unit from a different material.
            const auto m = materialParaCambio(materiales[i]);
            const PlanSalida plan = planSalida(c, m, u->nombre, FechaHora::ahora());
            aplicarPlan(plan.plan);
            v.push_back(msDesde(t));
        }
        informar("one stock out applied, 100,000 movements listed", v, 5);
        // The short list goes back before the event loop runs again, so the snapshots of the 200
        // saves are handled here, outside the timings, and not against 100,000 entries.
        movimientos = base;
        girar(20);
        std::printf("  memory after the stock outs and their snapshots: %ld KB\n", residenteKb());
    }

    // 5. Memory over 100 rebuilds after snapshots.
    {
        // Ten rebuilds to warm up, so that caches and first-time allocations are already in the
        // starting figure and don't pass for growth.
        for (int i = 0; i < 10; ++i) {
            p->reconstruir();
            p->repaint();
            girar();
        }
        // Compared with the same count at the end: if replaced widgets were piling up under the
        // screen, the second number would be higher.
        const int hijos = int(p->findChildren<QObject*>().size());
        // Index 0 is the starting point, and 1 and 2 are filled after each batch of 100. Two
        // batches tell a one-time rise from steady growth: a leak per rebuild shows in the second
        // difference too.
        long medidas[3] = {residenteKb(), 0, 0};
        for (int tanda = 1; tanda <= 2; ++tanda) {
            for (int i = 0; i < 100; ++i) {
                ListaMateriales copia;
                for (const auto& m : materiales) copia << std::make_shared<MaterialAlmacen>(*m);
                materiales = std::move(copia);
                p->reconstruir();
                p->repaint();
                girar();
            }
            medidas[tanda] = residenteKb();
        }
        std::printf("memory over rebuilds: %ld KB, after 100 rebuilds %ld KB (%+ld KB), after 200 %ld KB (%+ld KB)\n",
                    medidas[0], medidas[1], medidas[1] - medidas[0], medidas[2], medidas[2] - medidas[1]);
        std::printf("  objects under the screen: %d before, %d after; thumbnails kept %d, decoded %d\n", hijos,
                    int(p->findChildren<QObject*>().size()), int(pestana->miniaturas().tamano()),
                    pestana->miniaturas().decodificadas());
    }
    // The screen goes first, while Nube still has its database. The loop then runs pending
    // deletions, and only after that is Nube reset and the database taken away.
    delete p;
    girar(5);
    Nube::_reiniciar();
    Nube::usarBaseDatos(nullptr);
    return 0;
}
