// Figures of sign-in and the main screen frame: user look-up in a long user list, the
// machine binding over a large floor, and the rebuild of the main screen after a snapshot.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <thread>

#include "core/listas.h"
#include "core/nube.h"
#include "core/reglas/login.h"
#include "docstore/docstore.h"
#include "core/pantallas/pantalla_usuarios.h"
#include "inventory/principal/pantalla_inventario.h"
#include "ui/texto_acotado.h"

#include <QLabel>

// One timer is restarted for each measurement. The figures divided by vueltas are means over 200
// rounds, not medians, so a single slow round does weigh on them.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("cores: %u\n", std::thread::hardware_concurrency());

    ListaUsuarios usuarios;
    for (int i = 0; i < 5000; ++i)
        usuarios.append(std::make_shared<Usuario>(QStringLiteral("usuario %1").arg(i), QStringLiteral("clave%1").arg(i),
                                                  QStringLiteral("Viewer")));
    QElapsedTimer t;
    t.start();
    int hallados = 0;
    constexpr int vueltas = 200;
    // The worst case for a search from the front: the match is the last user, and the name comes
    // in capitals with spaces around it. hallados should print as 200; anything less means that
    // some searches failed and the time is not that of a match.
    for (int i = 0; i < vueltas; ++i)
        hallados += buscarUsuario(usuarios, QStringLiteral("  USUARIO 4999 "), QStringLiteral("clave4999")) ? 1 : 0;
    std::printf("sign-in look-up, 5000 users, match last: %.3f ms (%d found)\n", t.nsecsElapsed() / 1e6 / vueltas, hallados);

    std::vector<MaquinaParaVinculo> maquinas;
    // Only the last machine carries the user's name, and in lower case while the call below asks
    // for "Ana".
    for (int i = 0; i < 2000; ++i)
        maquinas.push_back({QStringLiteral("INY-%1").arg(i), i % 5 == 0, i == 1999 ? QStringLiteral("ana") : QString()});
    t.restart();
    int indice = 0;
    // Adding up the results, and reading the sum again in the return, keeps the calls from being
    // optimised away as unused.
    for (int i = 0; i < vueltas; ++i) indice += vincularMaquina("Ana", "Operator", "", maquinas).indice;
    std::printf("machine binding, 2000 machines: %.3f ms\n", t.nsecsElapsed() / 1e6 / vueltas);

    // A new database with nothing in it, so the times below are those of the screen's frame and
    // not of its rows.
    auto server = docstore::MemoryServer::create();
    Nube::usarBaseDatos(server->connect());
    Nube::empresaActual = QStringLiteral("acme");
    auto u = std::make_shared<Usuario>("ana", "1", "Admin");
    t.restart();
    auto* p = new PantallaInventario(u);
    p->resize(1280, 720);
    p->show();
    QCoreApplication::processEvents();
    std::printf("main screen first build and show: %.3f ms\n", t.nsecsElapsed() / 1e6);
    t.restart();
    // Events are processed within each round, so the layout and paint work that a rebuild posts is
    // counted with it.
    for (int i = 0; i < vueltas; ++i) {
        p->reconstruir();
        QCoreApplication::processEvents();
    }
    std::printf("main screen rebuild (empty tabs): %.3f ms\n", t.nsecsElapsed() / 1e6 / vueltas);
    delete p;

    // A name of ten megabytes written by another computer: a label laying out all of it, against
    // the kit's label and the users screen that use a bounded prefix.
    const QString enorme = QString(10'000'000, QChar('M'));
    // Ten million letters are 10 MB as UTF-8 but 20 MB in a QString. The string is built before
    // the timer restarts, so its cost is left out.
    t.restart();
    {
        // The inner block destroys the label before the time is read, so the figure covers its
        // whole life. The two blocks after it work the same way, which keeps the three comparable.
        QLabel l(enorme);
        l.resize(300, 30);
        l.show();
        QCoreApplication::processEvents();
    }
    std::printf("a plain label showing a 10 MB name: %.1f ms\n", t.nsecsElapsed() / 1e6);
    t.restart();
    {
        ui::EtiquetaLinea l(enorme);
        l.resize(300, 30);
        l.show();
        QCoreApplication::processEvents();
    }
    std::printf("the kit's one-line label showing it: %.3f ms\n", t.nsecsElapsed() / 1e6);
    // The screen's constructor is given only the signed-in user, so the huge name is placed in the
    // shared user list.
    listaUsuarios = {u, std::make_shared<Usuario>(enorme, "2", "Editor")};
    t.restart();
    {
        PantallaUsuarios usuariosPantalla(u);
        usuariosPantalla.resize(1280, 720);
        usuariosPantalla.show();
        QCoreApplication::processEvents();
    }
    std::printf("users screen with a 10 MB user name, built and shown: %.3f ms\n", t.nsecsElapsed() / 1e6);
    // The exit code is 0 unless the sum of the indexes is exactly -1; no measured time affects it.
    return indice == -1;
}
