// Decision tables of sign-in and the users screen.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "core/reglas/contrasenas.h"
#include "core/reglas/login.h"
#include "core/reglas/primer_uso.h"
#include "docstore/docstore.h"
#include "core/reglas/usuarios.h"
#include "core/textos.h"

namespace {

TEST(Contrasenas, ExactComparisonOnlyAndAnEmptyStoredOneMatchesNothing) {
    EXPECT_TRUE(contrasenaCoincide("Abc 1", "Abc 1"));
    EXPECT_TRUE(contrasenaCoincide(" ", " "));
    // Plain equality would accept this pair. The empty password is refused on its own, so a user
    // stored without one cannot be entered by leaving the field blank.
    EXPECT_FALSE(contrasenaCoincide("", ""));
    EXPECT_FALSE(contrasenaCoincide("Abc 1", "abc 1"));
    EXPECT_FALSE(contrasenaCoincide("Abc 1", "Abc 1 "));
    EXPECT_FALSE(contrasenaCoincide("Abc", "Ab"));
    EXPECT_FALSE(contrasenaCoincide("", "x"));
    EXPECT_FALSE(contrasenaCoincide("x", ""));
}

TEST(PrimerUso, ACompanyIdentifierIsWhatTheDatabaseTakesAsADocumentsName) {
    // The length limit counts bytes: U+4E2D takes three in UTF-8, so 500 of them make exactly
    // 1,500 and 501 make 1,503. The last two entries hold half a surrogate pair, which has no
    // UTF-8 form.
    const QString casos[] = {"acme", "planta norte", "Ñandú-7", QStringLiteral("\U0001F3ED"), "", " ", "a/b/c", "/", ".",
                             "..", "...", QString(1500, QChar('x')), QString(1501, QChar('x')),
                             QString(500, QChar(0x4E2D)), QString(501, QChar(0x4E2D)), QString(QChar(0xDC00)),
                             QString("ab") + QChar(0xD83C)};
    for (const QString& c : casos) {
        // The expected answer comes from docstore itself, so the rule fails here if it drifts from
        // what the database accepts.
        const bool vale = docstore::validateId(c).ok();
        EXPECT_EQ(empresaIdUtilizable(c), vale) << c.left(12).toStdString();
        // Typed: the blanks around it do not count.
        EXPECT_EQ(validarEmpresaId(c).isEmpty(), docstore::validateId(c.trimmed()).ok()) << c.left(12).toStdString();
    }
    idiomaActual = "en";
    EXPECT_EQ(validarEmpresaId(".."), "The company identifier cannot be \".\" or \"..\"");
    EXPECT_EQ(validarEmpresaId(QString(1501, QChar('x'))), "The company identifier is too long (at most 1,500 bytes)");
    EXPECT_EQ(validarEmpresaId(QString(QChar(0xD800))), "The company identifier holds a character that cannot be stored");
}

struct U {
    QString nombre, contrasena;
};

TEST(LoginMatch, NameIgnoresCaseAndBlanksPasswordIsExact) {
    std::vector<std::shared_ptr<U>> lista{std::make_shared<U>(U{"Maria", "uno"}),
                                          std::make_shared<U>(U{"MARIA", "dos"}),
                                          std::make_shared<U>(U{" pedro ", "x y"})};
    // Shared pointers compare by address, so the result has to be the list's own element and not
    // an equal copy.
    EXPECT_EQ(buscarUsuario(lista, "  maria ", "uno"), lista[0]);
    // Same name in other case: the first whose password matches wins.
    EXPECT_EQ(buscarUsuario(lista, "maria", "dos"), lista[1]);
    // The stored name is " pedro ", so blanks and case are dropped from the stored side as well as
    // from the typed one.
    EXPECT_EQ(buscarUsuario(lista, "PEDRO", "x y"), lista[2]);
    EXPECT_EQ(buscarUsuario(lista, "maria", "UNO"), nullptr);
    EXPECT_EQ(buscarUsuario(lista, "maria", "uno "), nullptr);
    EXPECT_EQ(buscarUsuario(lista, "mari", "uno"), nullptr);
    // A user document without a password signs nobody in, not even with an empty one.
    lista.push_back(std::make_shared<U>(U{"sinclave", ""}));
    EXPECT_EQ(buscarUsuario(lista, "sinclave", ""), nullptr);
}

struct UR {
    QString nombre, contrasena, rol;
};

// Each row is what the user list holds for a session opened as admin, 1234, Super Admin. The name
// is matched loosely, but the password and the spelling of the role are exact.
TEST(SesionPorConfirmar, TheReadListMustHoldTheUserWithItsPasswordAndARoleAsHigh) {
    struct {
        const char* caso;
        UR leido;
        bool confirma;
    } casos[] = {
        {"unchanged", {"admin", "1234", "Super Admin"}, true},
        {"name in other case and blanks", {" Admin ", "1234", "Super Admin"}, true},
        {"password changed", {"admin", "9999", "Super Admin"}, false},
        {"password missing", {"admin", "", "Super Admin"}, false},
        {"demoted to Admin", {"admin", "1234", "Admin"}, false},
        {"role in other case", {"admin", "1234", "super admin"}, false},
        {"another user", {"ana", "1234", "Super Admin"}, false},
    };
    for (const auto& c : casos) {
        // The first record makes the search go past a non-match. In the last row the right
        // password and role sit under another name, which is not enough.
        std::vector<std::shared_ptr<UR>> lista{std::make_shared<UR>(UR{"ana", "x", "Viewer"}), std::make_shared<UR>(c.leido)};
        EXPECT_EQ(sesionConfirmada(lista, "admin", "1234", "Super Admin"), c.confirma) << c.caso;
    }
}

// Admin meets a requirement of Editor, but below Admin the rows show no ladder: Editor meets
// Editor, while Viewer does not meet Editor and QC does not meet Operator.
TEST(SesionPorConfirmar, RolesRankSuperAdminAdminThenTheRest) {
    struct {
        const char *rol, *requerido;
        bool basta;
    } casos[] = {
        {"Super Admin", "Super Admin", true}, {"Admin", "Super Admin", false}, {"Super Admin", "Admin", true},
        {"Admin", "Admin", true},             {"Editor", "Admin", false},      {"Editor", "Editor", true},
        {"Admin", "Editor", true},            {"Viewer", "Editor", false},     {"QC", "Operator", false},
    };
    for (const auto& c : casos) EXPECT_EQ(rolAlMenos(c.rol, c.requerido), c.basta) << c.rol << " / " << c.requerido;
}

TEST(DetalleError, ConnectionDetailsAndAccountsNeverReachTheScreen) {
    idiomaActual = "en";
    // These two texts replace messages that carry a host, port, account or password; messages
    // without such details pass through unchanged.
    const QString red = "The database server cannot be reached. Check the network connection.";
    const QString acceso =
        "The database refused this computer's access. Ask your administrator to check the database settings.";
    // A refused login wins over an unreachable server: the row with FATAL also says "cannot be
    // reached", yet it gives acceso. A key=value connection string with a password gives acceso
    // too, while the URL form gives red.
    struct {
        QString entrada, salida;
    } casos[] = {
        {"", ""},
        {"The database server cannot be reached. Check the network connection.", red},
        {"The connection to the database server was lost", "The connection to the database server was lost"},
        {"The database server 10.0.0.5:5432 cannot be reached: connection to server at \"10.0.0.5\", port 5432 "
         "failed: Connection refused",
         red},
        {"The database server db:5432 cannot be reached: FATAL: password authentication failed for user \"quarnel\"",
         acceso},
        {"postgresql://quarnel:secret@db/quarnel unreachable", red},
        {"host=db user=quarnel password=secret", acceso},
        // The database's words for a bad name are the real reason, quotes and all.
        {"A document or collection name may not contain \"/\"", "A document or collection name may not contain \"/\""},
        {"\".\" and \"..\" are not valid names", "\".\" and \"..\" are not valid names"},
    };
    for (const auto& c : casos) EXPECT_EQ(detalleParaUsuario(c.entrada), c.salida) << c.entrada.toStdString();
}

TEST(DetalleError, TheNoticeIsHeadedByWhatFailed) {
    // Name errors are recognised whichever kind of database is in use: the last row has
    // archivoLocal true and still gives Nombre. Otherwise a local file gives Archivo, even for the
    // text about an unreachable server. With a server the text decides, since its local copy can
    // fail as a file.
    struct {
        const char* error;
        bool archivoLocal;
        FalloCarga tipo;
    } casos[] = {
        {"The database file could not be used (/home/ana/quarnel.db): database is locked", true, FalloCarga::Archivo},
        {"The documents could not be read (/home/ana/quarnel.db): file is not a database", true, FalloCarga::Archivo},
        {"The database server cannot be reached. Check the network connection.", true, FalloCarga::Archivo},
        {"The database server db:5432 cannot be reached: Connection refused", false, FalloCarga::Servidor},
        {"The local copy cannot be opened (/home/ana/.local/x.sqlite): disk I/O error", false, FalloCarga::Archivo},
        {"A name holds an invalid character", false, FalloCarga::Nombre},
        {"A document or collection name is longer than 1500 bytes", true, FalloCarga::Nombre},
    };
    for (const auto& c : casos) EXPECT_EQ(tipoDeFalloCarga(c.error, c.archivoLocal), c.tipo) << c.error;
}

// indice is a position in maquinas, or -1 when no machine is bound. A row expects either a fixed
// operator or the picker, or neither, but not both.
struct CasoVinculo {
    const char* caso;
    QString nombre, rol, ultima;
    std::vector<MaquinaParaVinculo> maquinas;
    int indice;
    bool fijar, picker;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasoVinculo. Without it, the parameter would be printed as raw bytes.
void PrintTo(const CasoVinculo& c, std::ostream* os) { *os << c.caso; }

class Vinculo : public ::testing::TestWithParam<CasoVinculo> {};

TEST_P(Vinculo, Rules) {
    const auto& c = GetParam();
    const VinculoLogin v = vincularMaquina(c.nombre, c.rol, c.ultima, c.maquinas);
    EXPECT_EQ(v.indice, c.indice) << c.caso;
    EXPECT_EQ(v.fijarOperador, c.fijar) << c.caso;
    EXPECT_EQ(v.pedirPicker, c.picker) << c.caso;
}

// The fields are the machine's name, whether it is automatic, and its current operator; an empty
// operator means it is free.
const MaquinaParaVinculo iny1{"INY-1", false, ""};
const MaquinaParaVinculo iny2Ana{"INY-2", false, " ANA "};
const MaquinaParaVinculo iny3Ana{"INY-3", false, "ana"};
const MaquinaParaVinculo autoAna{"AUTO-1", true, "ana"};
const MaquinaParaVinculo iny4Luis{"INY-4", false, "Luis"};

// A machine the user already operates binds whatever the role, unless it is automatic;
// fijarOperador is set only for Operator. When two match, the last machine decides: " INY-3 " is
// trimmed and picks index 1 of INY-2 and INY-3. When none match, an Operator gets the last machine
// if it is free, not automatic and spelled in the same case. An Operator left unbound gets the
// picker, provided there is a machine to pick.
INSTANTIATE_TEST_SUITE_P(
    Tabla, Vinculo,
    ::testing::Values(
        CasoVinculo{"operated machine, any role", "Ana", "Viewer", "", {iny1, iny2Ana}, 1, false, false},
        CasoVinculo{"operated machine, Operator", "ana ", "Operator", "", {iny1, iny2Ana}, 1, true, false},
        CasoVinculo{"automatic machines do not bind", "Ana", "Operator", "", {autoAna, iny1}, -1, false, true},
        CasoVinculo{"two operated: last machine decides", "Ana", "Operator", " INY-3 ", {iny2Ana, iny3Ana}, 1,
                    true, false},
        CasoVinculo{"two operated, no last machine: picker", "Ana", "Operator", "", {iny2Ana, iny3Ana}, -1, false,
                    true},
        CasoVinculo{"last machine free", "Ana", "Operator", "INY-1", {iny4Luis, iny1}, 1, true, false},
        CasoVinculo{"last machine name exact", "Ana", "Operator", "iny-1", {iny1}, -1, false, true},
        CasoVinculo{"last machine taken by another", "Ana", "Operator", "INY-4", {iny4Luis}, -1, false, true},
        CasoVinculo{"last machine automatic", "Ana", "Editor", "AUTO-1", {autoAna}, -1, false, false},
        CasoVinculo{"valmiro never bound by rules", " VALMIRO ", "Operator", "INY-1",
                    {{"INY-1", false, "valmiro"}}, -1, false, true},
        CasoVinculo{"valmiro not Operator", "valmiro", "Admin", "INY-1", {{"INY-1", false, "valmiro"}}, -1, false,
                    false},
        CasoVinculo{"Operator with no machines", "Ana", "Operator", "INY-1", {}, -1, false, false},
        CasoVinculo{"lower-case operator role is not Operator", "Ana", "operator", "", {iny1}, -1, false, false},
        CasoVinculo{"blank name binds nothing", "  ", "Viewer", "", {iny1}, -1, false, false}));

struct CasoPermiso {
    const char* caso;
    QString actor, actorRol, objetivo, objetivoRol;
    bool menu, permiso, clave, borrar;
};

void PrintTo(const CasoPermiso& c, std::ostream* os) { *os << c.caso; }

class PermisosUsuarios : public ::testing::TestWithParam<CasoPermiso> {};

TEST_P(PermisosUsuarios, WhoMayDoWhatToWhom) {
    const auto& c = GetParam();
    const auto p = permisosSobre(c.actor, c.actorRol, c.objetivo, c.objetivoRol);
    EXPECT_EQ(p.abreMenu, c.menu) << c.caso;
    EXPECT_EQ(p.cambiarPermiso, c.permiso) << c.caso;
    EXPECT_EQ(p.cambiarClave, c.clave) << c.caso;
    EXPECT_EQ(p.borrar, c.borrar) << c.caso;
}

// The principal is the user named admin, ignoring case and outer blanks, who also holds the role
// Super Admin. It may do everything here except delete itself. Another Super Admin has full rights
// over an Editor but none over itself or a fellow Super Admin. An Admin may change passwords and
// delete others, but not change roles, and cannot touch a Super Admin or the user named admin,
// even one whose role is Viewer.
INSTANTIATE_TEST_SUITE_P(
    Tabla, PermisosUsuarios,
    ::testing::Values(
        CasoPermiso{"Admin on editor", "ana", "Admin", "luis", "Editor", true, false, true, true},
        CasoPermiso{"Admin on another Admin", "ana", "Admin", "eva", "Admin", true, false, true, true},
        CasoPermiso{"Admin on self", "ana", "Admin", "ana", "Admin", true, false, true, false},
        CasoPermiso{"Admin on a Super Admin", "ana", "Admin", "jefe", "Super Admin", false, false, false, false},
        CasoPermiso{"Admin on admin named Viewer", "ana", "Admin", " ADMIN ", "Viewer", false, false, false, false},
        CasoPermiso{"Super Admin not principal on editor", "jefe", "Super Admin", "luis", "Editor", true, true, true,
                    true},
        CasoPermiso{"Super Admin not principal on self", "jefe", "Super Admin", "jefe", "Super Admin", false, false,
                    false, false},
        CasoPermiso{"Super Admin not principal on admin", "jefe", "Super Admin", "admin", "Super Admin", false,
                    false, false, false},
        CasoPermiso{"principal on a Super Admin", "admin", "Super Admin", "jefe", "Super Admin", true, true, true,
                    true},
        CasoPermiso{"principal on self", "admin", "Super Admin", "admin", "Super Admin", true, true, true, false},
        CasoPermiso{"principal in other case and blanks", " Admin ", "Super Admin", "luis", "Viewer", true, true,
                    true, true},
        CasoPermiso{"admin demoted to Admin is no principal", "admin", "Admin", "jefe", "Super Admin", false, false,
                    false, false},
        CasoPermiso{"a Viewer acts on nobody", "vera", "Viewer", "luis", "Editor", false, false, false, false}));

// GoogleTest registers the table's cases as Tabla/PermisosUsuarios, so these plain tests can share
// the suite name without clashing over the fixture class.
TEST(PermisosUsuarios, RoleChoicesAndPreset) {
    // With true the list gains Super Admin at its head, which makes 8 entries against 7.
    EXPECT_EQ(itemsRoles(true).first(), "Super Admin");
    EXPECT_EQ(itemsRoles(true).size(), 8);
    EXPECT_FALSE(itemsRoles(false).contains("Super Admin"));
    EXPECT_EQ(itemsRoles(false).size(), 7);
    EXPECT_EQ(rolPreseleccionado("QC", false), "QC");
    // A role the list does not offer falls back to Admin, or to Super Admin when that may be
    // given: Jefe yields one or the other by the flag alone.
    EXPECT_EQ(rolPreseleccionado("Super Admin", false), "Admin");
    EXPECT_EQ(rolPreseleccionado("Jefe", true), "Super Admin");
    EXPECT_EQ(rolPreseleccionado("Jefe", false), "Admin");
}

TEST(PermisosUsuarios, NewUserChecksInOrder) {
    using E = ErrorNuevoUsuario;
    const QStringList existentes{"Maria", "planta/1", "Luis"};
    // The first failing check decides: required fields, then the right to create a Super Admin,
    // then duplicates. Several rows below break two rules at once to pin that order.
    EXPECT_EQ(validarNuevo("  ", "x", "Viewer", true, existentes), E::Requeridos);
    EXPECT_EQ(validarNuevo("nuevo", "", "Viewer", true, existentes), E::Requeridos);
    EXPECT_EQ(validarNuevo("", "", "Super Admin", false, existentes), E::Requeridos);
    // Blanks alone do not count as a name, but a password made of blanks does, in line with the
    // exact comparison at sign-in.
    EXPECT_EQ(validarNuevo("nuevo", "   ", "Viewer", false, existentes), E::Ninguno);
    EXPECT_EQ(validarNuevo("maria", "x", "Super Admin", false, existentes),
              E::SoloPrincipalCreaSuper);
    EXPECT_EQ(validarNuevo(" MARIA ", "x", "Viewer", false, existentes), E::YaExiste);
    // One document for both: planta-1 would overwrite planta/1.
    EXPECT_EQ(validarNuevo("planta-1", "x", "Viewer", false, existentes), E::YaExiste);
    // Case is ignored together with the slash: Planta-1 and planta/1 both come down to planta-1.
    EXPECT_EQ(validarNuevo("Planta-1", "x", "Viewer", false, existentes), E::YaExiste);
    EXPECT_EQ(validarNuevo("planta 1", "x", "Viewer", false, existentes), E::Ninguno);
    EXPECT_EQ(validarNuevo("jefe", "x", "Super Admin", true, existentes), E::Ninguno);
}

TEST(PermisosUsuarios, RoleChangeChecks) {
    using R = ResultadoCambioRol;
    // The user named admin keeps its role even when the principal asks, and the name is matched
    // without case or outer blanks.
    EXPECT_EQ(validarCambioRol(" Admin ", "Viewer", true), R::RolAdminFijo);
    EXPECT_EQ(validarCambioRol("luis", "Super Admin", false), R::SoloPrincipalDaSuper);
    EXPECT_EQ(validarCambioRol("luis", "Super Admin", true), R::Aplicar);
    EXPECT_EQ(validarCambioRol("luis", "Editor", false), R::Aplicar);
}

}  // namespace
