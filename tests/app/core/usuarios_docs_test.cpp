// The store against what other clients leave in the database: a session signed in with the
// built-in administrator while the users could not be read, and records kept under identifiers
// that other clients chose.
#include "tienda.h"

#include "core/avisar.h"
#include "core/cambios.h"
#include "core/reglas/login.h"
#include "core/sesion.h"
#include "core/textos.h"
#include "production/vocabulario.h"
#include "settings/settings.h"

using docstore::Map;
using docstore::Value;

namespace {

class SesionSinUsuarios : public Tienda {
protected:
    QObject pantalla;
    const QString clave = settings::adminPassword();

    // The database cannot be reached at start: the load fails, the built-in administrator signs
    // in with the deployment's password, as the sign-in screen does, and the listeners wait.
    void entrarSinBase(std::function<void()> alCambiar = [] {}) {
        docstore::Faults sinRed;
        sinRed.unreachable = true;
        servidor->setFaults(*db, sinRed);
        auto carga = Nube::cargarTodo();
        ASSERT_TRUE(terminar(carga));
        ASSERT_FALSE(Nube::enLinea);
        ASSERT_FALSE(listaUsuariosLeida);
        auto u = buscarUsuario(listaUsuarios, "admin", clave);
        ASSERT_TRUE(u);
        Sesion::iniciarPorConfirmar(u->nombre, clave, u->rol);
        Nube::escuchar(&pantalla, std::move(alCambiar));
        girar();
    }
    // Everything a session might write while it waits.
    void escribirDeTodo() {
        Nube::guardarAcceso("Super Admin", "admin");
        Nube::guardarUsuario(Usuario("ana", "nueva", "Admin"));
        Nube::borrarUsuario("luis");
        Nube::guardarMaterial(MaterialAlmacen("AB0001", "PP", 1, "2026-12-09"));
    }
};

TEST_F(SesionSinUsuarios, TheRealListWithAnotherPasswordClosesTheSessionWithNothingWritten) {
    poner("usuarios", "admin", kit::usuarioDoc("admin", clave + "9", "Super Admin"));
    poner("usuarios", "luis", kit::usuarioDoc("luis", "1", "Viewer"));
    const auto antes = servidor->commitCount();
    // The screen's callback writes as soon as the users are in, before the close can run.
    int tras = 0;
    entrarSinBase([&] {
        if (listaUsuariosLeida && Sesion::abierta) {
            ++tras;
            escribirDeTodo();
        }
    });
    escribirDeTodo();
    girar();
    EXPECT_TRUE(Sesion::abierta);
    EXPECT_TRUE(Sesion::porConfirmar);

    // The database answers again: the users arrive with the others, and the session goes.
    servidor->clearFaults(*db);
    for (int i = 0; i < 20 && !listaUsuariosLeida; ++i) {
        reloj.advance(100);
        girar();
    }
    ASSERT_TRUE(listaUsuariosLeida);
    girar();
    EXPECT_GT(tras, 0);
    EXPECT_FALSE(Sesion::abierta);
    EXPECT_FALSE(Sesion::porConfirmar);
    EXPECT_TRUE(Nube::enLinea);
    EXPECT_EQ(servidor->commitCount(), antes);
    EXPECT_EQ((*leer("usuarios", "admin"))["contrasena"], Value(clave + "9"));
    EXPECT_TRUE(leer("usuarios", "luis"));
    EXPECT_TRUE(leer("accesos").isEmpty());
}

TEST_F(SesionSinUsuarios, TheSameUserPasswordAndRoleConfirmIt) {
    struct {
        const char* caso;
        std::optional<Map> admin;  // none: the company has no users at all
        bool sigue;
    } casos[] = {
        {"the same account", kit::usuarioDoc(" Admin ", clave, "Super Admin"), true},
        {"demoted", kit::usuarioDoc("admin", clave, "Admin"), false},
        {"no password", Map{{"nombre", "admin"}, {"rol", "Super Admin"}}, false},
        {"no users in the database", std::nullopt, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        for (const auto& d : leer("usuarios")) {
            auto w = col("usuarios").document(d.id()).remove().wait();
            ASSERT_TRUE(resultadoDe(w).ok());
        }
        if (c.admin) poner("usuarios", "u7Hq2", *c.admin);
        Nube::_reiniciar();
        reiniciarListas();
        entrarSinBase();
        servidor->clearFaults(*db);
        for (int i = 0; i < 20 && !(listaUsuariosLeida && Nube::enLinea); ++i) {
            reloj.advance(100);
            girar();
        }
        girar();
        EXPECT_EQ(Sesion::abierta, c.sigue);
        EXPECT_FALSE(Sesion::porConfirmar);
        if (!c.sigue) continue;
        // Confirmed: the writes go from now on.
        const auto antes = servidor->commitCount();
        Nube::guardarAcceso("Super Admin", "admin");
        girar();
        EXPECT_EQ(servidor->commitCount(), antes + 1);
        Sesion::cerrar();
        Nube::dejarDeEscuchar(&pantalla);
    }
}

TEST_F(SesionSinUsuarios, NoCredentialCheckTrustsTheBuiltInUserBeforeTheListIsRead) {
    entrarSinBase();
    EXPECT_FALSE(credencialAdminValida(*listaUsuarios[0], "admin", clave));
}

// A record of each kind whose identifier another client may choose: its collection, the document
// that client wrote, and how this client saves, renames and deletes it.
// A session signed in against the company's list stands only while the list, as other
// computers change it, still holds its user with that password and a role as high.
TEST_F(Tienda, ASessionFollowsItsUserInTheList) {
    struct {
        const char* caso;
        std::function<void()> cambio;
        const char* aviso;  // nullptr: the session stands
    } casos[] = {
        {"deleted",
         [this] {
             auto w = col("usuarios").document("ana").remove().wait();
             ASSERT_TRUE(resultadoDe(w).ok());
         },
         "Your session was closed: your user was deleted on another computer."},
        {"demoted", [this] { poner("usuarios", "ana", kit::usuarioDoc("ana", "1", "Editor")); },
         "Your session was closed: your role was changed on another computer."},
        {"another password", [this] { poner("usuarios", "ana", kit::usuarioDoc("ana", "2", "Admin")); },
         "Your session was closed: your password was changed on another computer."},
        {"promoted", [this] { poner("usuarios", "ana", kit::usuarioDoc("ana", "1", "Super Admin")); }, nullptr},
        {"another field", [this] { poner("usuarios", "ana", kit::usuarioDoc("ana", "1", "Admin", "es", "INY-2")); }, nullptr},
        {"a new password given here",
         [] {
             const auto ana = listaUsuarios[0]->nombre == "ana" ? listaUsuarios[0] : listaUsuarios[1];
             Usuario v = *ana;
             v.contrasena = "nueva";
             aplicarPlan({cambio::PonerUsuario{ana, v}, cambio::GuardarUsuario{ana}});
         },
         nullptr},
    };
    QStringList avisos;
    alAvisar = [&](const QString& texto, TonoAviso) { avisos << texto; };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        avisos.clear();
        poner("usuarios", "ana", kit::usuarioDoc("ana", "1", "Admin"));
        poner("usuarios", "luis", kit::usuarioDoc("luis", "3", "Viewer"));  // the list is never empty here
        auto carga = Nube::cargarTodo();
        ASSERT_TRUE(terminar(carga));
        QObject pantalla;
        Nube::escuchar(&pantalla, [] {});
        girar();
        Sesion::iniciar("ana", "1", "Admin");
        c.cambio();
        girar();
        girar();
        EXPECT_EQ(Sesion::abierta, c.aviso == nullptr);
        EXPECT_EQ(avisos, c.aviso ? QStringList{QString::fromUtf8(c.aviso)} : QStringList{});
        Sesion::cerrar();
        Nube::dejarDeEscuchar(&pantalla);
        Nube::_reiniciar();
        reiniciarListas();
    }
    idiomaActual = "es";
    avisos.clear();
    poner("usuarios", "ana", kit::usuarioDoc("ana", "1", "Admin"));
    auto carga = Nube::cargarTodo();
    ASSERT_TRUE(terminar(carga));
    QObject pantalla;
    Nube::escuchar(&pantalla, [] {});
    Sesion::iniciar("ana", "1", "Admin");
    poner("usuarios", "ana", kit::usuarioDoc("ana", "1", "Viewer"));
    girar();
    girar();
    EXPECT_FALSE(Sesion::abierta);
    EXPECT_EQ(avisos, QStringList{"Tu sesión se cerró: tu rol se cambió en otra computadora."});
    alAvisar = nullptr;
    idiomaActual = "en";
}

struct Tipo {
    const char* coleccion;
    const char* campo;  // the key: code or name
    std::function<void(const QString& clave)> guardarLeido;  // saves the listed record under a new key
    std::function<void(const QString& clave)> borrar;
};

TEST_F(Tienda, RecordsAreSavedAndDeletedInTheDocumentTheyWereReadFrom) {
    // The users first: the loads of the others find no users and seed the built-in one.
    const Tipo tipos[] = {
        {"usuarios", "nombre",
         [](const QString& c) { listaUsuarios[0]->nombre = c; Nube::guardarUsuario(*listaUsuarios[0]); },
         [](const QString& c) { Nube::borrarUsuario(c); }},
        {"materiales", "codigo",
         [](const QString& c) { materiales[0]->codigo = c; Nube::guardarMaterial(*materiales[0]); },
         [](const QString& c) { Nube::borrarSoloMaterial(c); }},
        {"maquinas", "nombre",
         [](const QString& c) { listaMaquinas[0]->nombre = c; Nube::guardarMaquina(*listaMaquinas[0]); },
         [](const QString& c) { Nube::borrarSoloMaquina(c); }},
        {"moldes", "codigo",
         [](const QString& c) { listaMoldes[0]->codigo = c; Nube::guardarMolde(*listaMoldes[0]); },
         [](const QString& c) { Nube::borrarMolde(c); }},
    };
    for (const Tipo& t : tipos) {
        SCOPED_TRACE(t.coleccion);
        poner(t.coleccion, "kq81ZcA0", Map{{t.campo, "PP/01"}, {"deOtroCliente", true}});
        auto carga = Nube::cargarTodo();
        ASSERT_TRUE(terminar(carga));
        ASSERT_TRUE(Nube::enLinea);

        // Saved where it was read from: no second document for the same record.
        t.guardarLeido("PP/01");
        girar();
        auto docs = leer(t.coleccion);
        ASSERT_EQ(docs.size(), 1);
        EXPECT_EQ(docs[0].id(), "kq81ZcA0");
        // Only what changed is written: a key this system does not know stays as another client left it.
        EXPECT_TRUE(docs[0].contains("deOtroCliente")) << "the whole record was written";
        EXPECT_EQ(docs[0].get(t.campo), Value("PP/01"));

        // A new key is a new document, and the old one goes by the old key.
        t.guardarLeido("PP/02");
        t.borrar("PP/01");
        girar();
        docs = leer(t.coleccion);
        ASSERT_EQ(docs.size(), 1);
        EXPECT_EQ(docs[0].id(), "PP-02");

        // Deleting a key no document holds leaves another record's document alone.
        t.borrar("PP-02 ");
        girar();
        EXPECT_EQ(leer(t.coleccion).size(), 1);
        t.borrar("PP/02");
        girar();
        EXPECT_TRUE(leer(t.coleccion).isEmpty());
        Nube::_reiniciar();
        reiniciarListas();
    }
}

TEST_F(Tienda, AUserReadTwiceUnderOneNameIsDeletedWhole) {
    // Two documents for "ana": another client's and this system's own.
    poner("usuarios", "x1", kit::usuarioDoc("ana", "1", "Editor"));
    poner("usuarios", "ana", kit::usuarioDoc("ana", "2", "Editor"));
    poner("usuarios", "luis", kit::usuarioDoc("luis", "3", "Viewer"));
    auto carga = Nube::cargarTodo();
    ASSERT_TRUE(terminar(carga));
    // A password change goes to the document of the record changed.
    std::shared_ptr<Usuario> ana;
    for (const auto& u : listaUsuarios)
        if (u->docId == "x1") ana = u;
    ASSERT_TRUE(ana);
    ana->contrasena = "nueva";
    Nube::guardarUsuario(*ana);
    girar();
    EXPECT_EQ((*leer("usuarios", "x1"))["contrasena"], Value("nueva"));
    EXPECT_EQ((*leer("usuarios", "ana"))["contrasena"], Value("2"));
    Nube::borrarUsuario("ana");
    girar();
    const auto docs = leer("usuarios");
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].id(), "luis");
    // Made here: under the name's own identifier.
    Nube::guardarUsuario(Usuario(" eva/2 ", "9", "Viewer"));
    girar();
    EXPECT_TRUE(leer("usuarios", "eva-2"));
}

}  // namespace
