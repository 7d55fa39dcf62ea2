// One computer of a trial of two on one PostgreSQL server: the store and its lists as the app
// runs them (this computer's copy and outbox), driven by lines on standard input the way its
// screens drive it, and telling on standard output what its screens would show.
//   quarnel_computadora NAME COMPANY PG_PORT [COPY_FILE]     (QUARNEL_TEST_PG_HOST/DATABASE/USER)
// Lines: semilla CODE STOCK | entrada CODE Q | salida CODE Q | ubicacion CODE TEXT | nota CODE TEXT
//        | codigo CODE NEW | borrar CODE | entrar USER PASS | rol USER ROLE | pantalla | servidor
//        | espera MS | calma | fin
// Each line is answered with one line that starts with "> ".
#include "core/listas.h"
#include "core/nube.h"
#include "core/nube_interno.h"
#include "core/sesion.h"
#include "core/textos.h"
#include "docstore/docstore.h"
#include "inventory/reglas/aplicar_salida.h"
#include "inventory/reglas/borrado.h"
#include "inventory/reglas/entrada.h"
#include "inventory/reglas/material.h"
#if __has_include("core/avisar.h")
#include "core/avisar.h"
#include "core/cambios.h"
// NUEVO picks the calls this program is compiled against. With core/avisar.h present, a session
// takes the user's data, deletions and roles go through plans, and notices arrive through
// alAvisar; otherwise the direct calls in the other branches are used.
#define NUEVO 1
#else
#define NUEVO 0
#endif

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <unistd.h>

namespace {

QString g_nombre;
QStringList g_avisos;  // what this computer's user was told
// The object the live listeners are tied to. It is local to main, which stops the listening before
// that object goes.
QObject* g_pantalla = nullptr;

// Flushed each time, because standard output into a pipe is held back in blocks and whoever waits
// for this answer would not see it.
void decir(const QString& s) {
    std::printf("> %s\n", qPrintable(s));
    std::fflush(stdout);
}

// Waits by running the event loop instead of sleeping, so replies from the store and changes from
// the other computer are still handled meanwhile.
void esperar(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Runs the event loop until listo holds or ms have passed. The condition is tested first, so one
// already met returns at once, and false means that time ran out.
bool hasta(const std::function<bool()>& listo, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (!listo()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

std::shared_ptr<MaterialAlmacen> listado(const QString& codigo) {
    for (const auto& m : materiales)
        if (m->codigo == codigo) return m;
    return nullptr;
}

// The checks of a stock dialog or the material dialog before they write.
std::shared_ptr<MaterialAlmacen> paraCambio(const QString& codigo) {
    // Each refusal has already given the line's answer when null comes back, so callers just
    // return; a second decir would break the rule of one answer per line. The order matters too:
    // with no session, nothing is said about the catalog.
    if (!Sesion::abierta) {
        decir(QStringLiteral("no session: the sign-in screen is shown, nothing can be changed"));
        return nullptr;
    }
    auto m = listado(codigo);
    if (!m) {
        decir(QStringLiteral("That material is not in the catalog"));
        return nullptr;
    }
    if (!Nube::escriturasAbiertas()) {
        decir(QStringLiteral("Not connected: the change was not saved."));
        return nullptr;
    }
    return m;
}

QString movTexto(const Movimiento& m) {
    return m.tipo + u' ' + m.codigo + u' ' + QString::number(m.cantidad);
}

// Reads this process's own lists and asks the server nothing, so next to servidor it shows what
// has not arrived yet. After semilla X1 100 and a load, the material begins X1 ABS (750) 100 lb
// [A1].
QString pantalla() {
    QStringList mats;
    for (const auto& m : materiales)
        mats << QStringLiteral("%1 %2 (%3) %4 lb [%5] {%6}")
                    .arg(m->codigo, m->nombre, m->grado)
                    .arg(m->cantidad)
                    .arg(m->ubicacion, m->nota);
    QStringList movs;
    for (const auto& m : movimientos) movs << movTexto(*m);
    return QStringLiteral("%1 screen: materials: %2 | movements: %3 | notices: %4 | session: %5 | outbox %6")
        .arg(g_nombre, mats.isEmpty() ? QStringLiteral("none") : mats.join(QStringLiteral("; ")),
             movs.isEmpty() ? QStringLiteral("none") : movs.join(QStringLiteral(", ")),
             g_avisos.isEmpty() ? QStringLiteral("none") : g_avisos.join(QStringLiteral(" / ")),
             Sesion::abierta ? QStringLiteral("open") : QStringLiteral("closed"))
        .arg(Nube::escriturasPendientes());
}

// What the server holds, read from it alone.
QString servidor() {
    // Turns an asynchronous read into a plain call: the coroutine puts the result in r while hasta
    // runs the loop. guardar has a name because the coroutine goes on using its captures through
    // the lambda object after it suspends, so that object has to outlive the wait. An error or a
    // wait past 30 seconds gives nullopt.
    auto leer = [](const QString& c) -> std::optional<docstore::QuerySnapshot> {
        auto t = Nube::col(c).get(docstore::Source::Server);
        std::optional<docstore::Result<docstore::QuerySnapshot>> r;
        auto guardar = [&]() -> QCoro::Task<> { r.emplace(co_await t); };
        auto g = guardar();
        if (!hasta([&] { return r.has_value(); }) || !r->ok()) return std::nullopt;
        return r->value();
    };
    const auto mats = leer(QStringLiteral("materiales"));
    const auto movs = leer(QStringLiteral("movimientos"));
    if (!mats || !movs) return QStringLiteral("server: cannot be read");
    QStringList m, v;
    std::map<QString, double> suma;
    for (const auto& d : *mats) {
        const MaterialAlmacen x = Nube::_matDe(d, d.id());
        m << QStringLiteral("%1 %2 (%3) %4 lb [%5] {%6}").arg(x.codigo, x.nombre, x.grado).arg(x.cantidad).arg(x.ubicacion, x.nota);
    }
    for (const auto& d : *movs) {
        const Movimiento x = Nube::_movDe(d);
        v << movTexto(x);
        // IN adds and other types subtract: an IN of 50 and a TRANSFER of 20 give +30. semilla
        // writes no movement, so the stock to compare with is the seeded amount plus this sum.
        suma[x.codigo] += x.tipo == QLatin1String("IN") ? x.cantidad : -x.cantidad;
    }
    QStringList s;
    for (const auto& [c, n] : suma) s << QStringLiteral("%1 %2%3").arg(c, n >= 0 ? QStringLiteral("+") : QString()).arg(n);
    return QStringLiteral("server: materials: %1 | movements: %2 | movements add up to: %3")
        .arg(m.isEmpty() ? QStringLiteral("none") : m.join(QStringLiteral("; ")), v.isEmpty() ? QStringLiteral("none") : v.join(QStringLiteral(", ")),
             s.isEmpty() ? QStringLiteral("nothing") : s.join(QStringLiteral(", ")));
}

// campo names the one field to change, as a pointer to member. The rest of c stays as read from
// the material, and inicial goes along unchanged, so the check and the plan both get the state
// before and after. If revisarMaterial objects, its message is the answer and nothing is applied.
void editar(const QString& codigo, QString CamposMaterial::*campo, const QString& valor) {
    auto m = paraCambio(codigo);
    if (!m) return;
    const CamposMaterial inicial = camposDe(*m);
    CamposMaterial c = inicial;
    c.*campo = valor;
    if (const auto error = revisarMaterial(c, inicial, m->codigo, materiales)) return decir(*error);
    aplicarPlan(planMaterial(c, inicial, m, g_nombre, QDate::currentDate(), materiales).plan);
    decir(QStringLiteral("saved"));
}

void orden(const QString& linea) {
    const QStringList p = linea.split(u' ', Qt::SkipEmptyParts);
    if (p.isEmpty()) return;
    const QString que = p[0];
    // Text after the second space is kept whole, spaces included: nota AB0001 near the door gives
    // near the door. Missing words read through p.value come out empty, and as numbers 0.
    const QString resto = linea.section(u' ', 2);
    if (que == QLatin1String("semilla")) {
        MaterialAlmacen m(p.value(1), QStringLiteral("ABS"), p.value(2).toDouble(), QStringLiteral("2026-12-09"));
        m.grado = QStringLiteral("750");
        m.ubicacion = QStringLiteral("A1");
        // Written straight as documents, without the checks and plans of the screens. The two
        // users are written again with every seed.
        auto w1 = Nube::col(QStringLiteral("materiales")).document(Nube::_idSeguro(m.codigo)).set(Nube::_matMap(m));
        Usuario ana(QStringLiteral("ana"), QStringLiteral("1"), QStringLiteral("Admin"));
        Usuario luis(QStringLiteral("luis"), QStringLiteral("2"), QStringLiteral("Admin"));
        auto w2 = Nube::col(QStringLiteral("usuarios")).document(QStringLiteral("ana")).set(Nube::_usuarioMap(ana));
        auto w3 = Nube::col(QStringLiteral("usuarios")).document(QStringLiteral("luis")).set(Nube::_usuarioMap(luis));
        hasta([&] { return w1.isDone() && w2.isDone() && w3.isDone(); });
        return decir(QStringLiteral("seeded"));
    }
    if (que == QLatin1String("carga")) {
        auto c = Nube::cargarTodo();
        hasta([&] { return c.isReady(); });
        Nube::escuchar(g_pantalla, [] {});
        // Waits for exactly 10 subscriptions. If Nube comes to open another number, it has to
        // change here too, or each load sits out the 30 seconds of hasta. The 300 ms after it
        // leave time for first results to come in.
        hasta([&] { return Nube::_numSubs() == 10; });
        esperar(300);
        return decir(Nube::enLinea ? QStringLiteral("loaded") : QStringLiteral("load failed: ") + Nube::errorCarga);
    }
    if (que == QLatin1String("entrar")) {
        // Searches this computer's own list of users, so one that has not arrived yet gets the
        // same answer as a wrong password.
        for (const auto& u : listaUsuarios)
            if (u->nombre == p.value(1) && u->contrasena == p.value(2)) {
#if NUEVO
                Sesion::iniciar(u->nombre, u->contrasena, u->rol);
#else
                Sesion::iniciar();
#endif
                usuarioActual = u->nombre;
                return decir(QStringLiteral("signed in as ") + u->nombre + QStringLiteral(" (") + u->rol + u')');
            }
        return decir(QStringLiteral("Wrong user or password"));
    }
    if (que == QLatin1String("entrada") || que == QLatin1String("salida")) {
        auto m = paraCambio(p.value(1));
        if (!m) return;
        const double q = p.value(2).toDouble();
        if (que == QLatin1String("entrada")) {
            aplicarPlan(planEntrada(m, q, usuarioActual, FechaHora::ahora()));
        } else {
            CapturaSalida c;
            c.tipo = QStringLiteral("TRANSFER");
            c.cantidad = q;
            c.destino = QStringLiteral("Plant 3");
            aplicarPlan(planSalida(c, m, usuarioActual, FechaHora::ahora()).plan);
        }
        return decir(QStringLiteral("%1 %2: %3 lb on this screen").arg(que, m->codigo).arg(m->cantidad));
    }
    if (que == QLatin1String("ubicacion")) return editar(p.value(1), &CamposMaterial::ubicacion, resto);
    if (que == QLatin1String("nota")) return editar(p.value(1), &CamposMaterial::nota, resto);
    if (que == QLatin1String("codigo")) return editar(p.value(1), &CamposMaterial::codigo, p.value(2));
    if (que == QLatin1String("borrar")) {
        if (!paraCambio(p.value(1))) return;
#if NUEVO
        aplicarPlan(planBorrado(p.value(1)));
#else
        eliminarMaterial(p.value(1));
#endif
        return decir(QStringLiteral("deleted ") + p.value(1));
    }
    if (que == QLatin1String("rol")) {
        for (const auto& u : listaUsuarios)
            if (u->nombre == p.value(1)) {
#if NUEVO
                // The new role goes on a copy, and u keeps the old one until the plan is applied.
                // Unlike the stock commands, this one asks for no open session.
                Usuario v = *u;
                v.rol = p.value(2);
                aplicarPlan({cambio::PonerUsuario{u, v}, cambio::GuardarUsuario{u}});
#else
                u->rol = p.value(2);
                Nube::guardarUsuario(*u);
#endif
                return decir(QStringLiteral("role of %1: %2").arg(u->nombre, p.value(2)));
            }
        return decir(QStringLiteral("no such user"));
    }
    if (que == QLatin1String("pantalla")) return decir(pantalla());
    if (que == QLatin1String("servidor")) return decir(servidor());
    if (que == QLatin1String("espera")) {
        esperar(p.value(1).toInt());
        return decir(QStringLiteral("waited"));
    }
    if (que == QLatin1String("calma")) {
        // After the outbox empties, events run for another 500 ms, so changes coming back from the
        // server can still reach the lists before the answer.
        const bool ok = hasta([] { return Nube::escriturasPendientes() == 0; }, 60000);
        esperar(500);
        return decir(ok ? QStringLiteral("outbox empty") : QStringLiteral("outbox still holds %1").arg(Nube::escriturasPendientes()));
    }
    if (que == QLatin1String("fin")) {
        decir(QStringLiteral("bye"));
        QCoreApplication::quit();
        return;
    }
    decir(QStringLiteral("unknown: ") + linea);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4) {
        std::fprintf(stderr, "usage: %s NAME COMPANY PG_PORT [COPY_FILE]\n", argv[0]);
        return 2;
    }
    g_nombre = a[1];
    QObject pantallaViva;
    g_pantalla = &pantallaViva;
    docstore::Settings s;
    s.backend = QStringLiteral("postgres");
    s.pgHost = qEnvironmentVariable("QUARNEL_TEST_PG_HOST");
    s.pgPort = a[3];
    s.pgDatabase = qEnvironmentVariable("QUARNEL_TEST_PG_DATABASE");
    s.pgUser = qEnvironmentVariable("QUARNEL_TEST_PG_USER");
    s.localCopyPath = a.value(4);
    Nube::empresaActual = a[2];
    Nube::usarBaseDatos(docstore::open(s));
#if NUEVO
    alAvisar = [](const QString& texto, TonoAviso) { g_avisos << texto; };
#endif
    QSocketNotifier entrada(STDIN_FILENO, QSocketNotifier::Read);
    std::string pendiente;
    QObject::connect(&entrada, &QSocketNotifier::activated, [&] {
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            // At end of input the descriptor stays readable, so an enabled notifier would keep
            // firing.
            entrada.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        // A read can end in the middle of a line. If it brings one whole line and the start of the
        // next, the first runs and the rest stays in pendiente until its newline comes.
        pendiente.append(buf, std::size_t(n));
        for (std::size_t fin; (fin = pendiente.find('\n')) != std::string::npos;) {
            const std::string linea = pendiente.substr(0, fin);
            // Removed before it runs, since orden can run the event loop and come back into this
            // handler, which would otherwise find the same line again.
            pendiente.erase(0, fin + 1);
            orden(QString::fromStdString(linea).trimmed());
        }
    });
    const int r = app.exec();
    // The listeners go first, while pantallaViva is alive, and the store last, while app still
    // exists.
    Nube::dejarDeEscuchar(&pantallaViva);
    Nube::_reiniciar();
    Nube::usarBaseDatos(nullptr);
    return r;
}
