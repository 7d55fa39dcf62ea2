/*
 * Checks the help screen: which manual it opens with, how the chips change it, the language of its
 * texts and what its print button puts on paper. The helpers read the screen as a person sees it,
 * through visible widgets only, so a test has to show the screen before it uses them. The current
 * manual is checked in two places that must agree, the screen's clave and the one checked chip.
 * Language, signed-in user and print dialog hook are globals set before the screen is built or
 * used, and the fixture puts them back after each test.
 */
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/pantallas/pantalla_ayuda.h"
#include "espera.h"
#include "core/sesion.h"
#include "core/textos.h"
#include "poppler.h"
#include "printing/printing.h"
#include "ui/chip_usuario.h"

namespace {

std::shared_ptr<Usuario> usuario(const char* nombre, const char* rol) {
    return std::make_shared<Usuario>(QString::fromUtf8(nombre), QStringLiteral("x"), QString::fromUtf8(rol));
}

// Gives the keys of the checked chips in the order of manualesAyuda(). Comparing the result with a
// list of one key proves both that this chip is checked and that no other is.
QStringList chipsMarcados(const PantallaAyuda& p) {
    QStringList out;
    for (const ManualM& m : manualesAyuda()) {
        // A rebuild can leave an old and a new chip under the same name, so all matches are looked
        // at and the hidden ones skipped; a single findChild could return the stale one.
        for (auto* chip : p.findChildren<QPushButton*>(QStringLiteral("chipManual_") + m.clave))
            if (chip->isVisible() && chip->isChecked())
                out << m.clave;
    }
    return out;
}

// Takes the first visible label of that name. With none visible the result is a null string, which
// fails against an expected title instead of crashing.
QString textoDe(const PantallaAyuda& p, const char* nombre) {
    for (auto* l : p.findChildren<QLabel*>(QString::fromLatin1(nombre)))
        if (l->isVisible())
            return l->text();
    return {};
}

// Labels come first and buttons after them, not in screen order, so the result is fit for
// contains() and not for comparing positions.
QStringList textosVisibles(const PantallaAyuda& p) {
    QStringList out;
    for (auto* l : p.findChildren<QLabel*>())
        if (l->isVisible())
            out << l->text();
    for (auto* b : p.findChildren<QPushButton*>())
        if (b->isVisible())
            out << b->text();
    return out;
}

class Ayuda : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends a test early. Without it a leftover "es" would break the
    // English texts expected by the next test, and a leftover hook would refer to locals that are
    // gone.
    void TearDown() override {
        idiomaActual = QStringLiteral("en");
        usuarioActual.clear();
        printing::setDialogHook({});
    }
};

}  // namespace

// From the sign-in screen: the main manual, and the chip with the signed-in name
// (empty after a sign-out).
TEST_F(Ayuda, WithoutAUserOpensTheMainManual) {
    usuarioActual = QStringLiteral("maria");
    PantallaAyuda p;
    p.resize(900, 700);
    p.show();
    EXPECT_EQ(p.clave, QStringLiteral("principal"));
    EXPECT_EQ(chipsMarcados(p), QStringList{QStringLiteral("principal")});
    EXPECT_EQ(textoDe(p, "tituloManual"), QStringLiteral("Main manual"));
    auto* chip = p.findChild<ChipUsuario*>(QStringLiteral("chipUsuarioActual"));
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->nombre(), QStringLiteral("maria"));

    usuarioActual.clear();
    // This screen is never shown; findChild also finds hidden children, so the chip can still be
    // read.
    PantallaAyuda vacia;
    EXPECT_EQ(vacia.findChild<ChipUsuario*>(QStringLiteral("chipUsuarioActual"))->nombre(), QString());
}

// The user's role picks the first manual; the chip names the user given.
TEST_F(Ayuda, RolePicksTheFirstManual) {
    // A different global name proves that the chip takes its name from the user passed in.
    usuarioActual = QStringLiteral("someone else");
    // Each pair is a role and the key of its first manual. A role without a manual of its own,
    // here Supervisor or the empty one, falls back to principal.
    const std::vector<std::pair<const char*, const char*>> casos = {
        {"Material Handler", "consulta"}, {"Super Admin", "administrador"}, {"Operator", "operador"},
        {"Supervisor", "principal"}, {"", "principal"}};
    for (const auto& [rol, clave] : casos) {
        PantallaAyuda p(usuario("ana", rol));
        p.show();
        EXPECT_EQ(p.clave, QLatin1String(clave)) << rol;
        EXPECT_EQ(chipsMarcados(p), QStringList{QLatin1String(clave)}) << rol;
        EXPECT_EQ(p.findChild<ChipUsuario*>(QStringLiteral("chipUsuarioActual"))->nombre(), QStringLiteral("ana"));
    }
}

// Tapping a chip shows its manual; tapping the selected one keeps it selected.
TEST_F(Ayuda, ChipsSwitchTheManual) {
    PantallaAyuda p(usuario("ana", "Operator"));
    p.resize(900, 700);
    p.show();
    // The rebuild replaces the widgets; the old ones linger hidden until deleted.
    auto chip = [&](const char* clave) -> QPushButton* {
        for (auto* b : p.findChildren<QPushButton*>(QStringLiteral("chipManual_") + QLatin1String(clave)))
            if (b->isVisible())
                return b;
        return nullptr;
    };
    // The chip is looked up again for every click, because a pointer kept from before a rebuild
    // would be to a replaced button.
    chip("qc")->click();
    kit::girar();
    EXPECT_EQ(p.clave, QStringLiteral("qc"));
    EXPECT_EQ(chipsMarcados(p), QStringList{QStringLiteral("qc")});
    EXPECT_EQ(textoDe(p, "tituloManual"), QStringLiteral("QC — Quality Control"));
    const QStringList textos = textosVisibles(p);
    EXPECT_TRUE(textos.contains(QStringLiteral("Review the production")));
    EXPECT_TRUE(textos.contains(QStringLiteral("- See the Edit history of any correction.")));
    // A checkable button on its own would switch off at a second click, so this catches a
    // selection left empty.
    chip("qc")->click();
    kit::girar();
    EXPECT_EQ(chipsMarcados(p), QStringList{QStringLiteral("qc")});
    // The steps are numbered from 1 in every section.
    int unos = 0;
    // The rolAyuda property tells step numbers from other labels. Two visible labels reading 1
    // mean two numbered sections that each start afresh; one count running through both would give
    // a single 1.
    for (auto* l : p.findChildren<QLabel*>())
        if (l->isVisible() && l->property("rolAyuda") == QStringLiteral("numero") && l->text() == QStringLiteral("1"))
            ++unos;
    EXPECT_EQ(unos, 2);
}

// Built while Spanish is current, every text of the screen is Spanish.
TEST_F(Ayuda, SpanishThroughout) {
    idiomaActual = QStringLiteral("es");
    PantallaAyuda p;
    p.resize(900, 700);
    p.show();
    const QStringList textos = textosVisibles(p);
    for (const char* t : {"Ayuda - Manuales de usuario", "Manual principal", "Administrador", "Mecánico",
                          "QC — Control de Calidad", "Consulta y Materiales", "Para empezar", "Sí puedes",
                          "No puedes", "Este manual sigue el idioma de la app (interruptor EN | ES).",
                          "- Trabajar en inglés o en español."})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    // These catch an English text left on the screen beside its translation.
    for (const char* t : {"Main manual", "You can", "You cannot", "Getting started"})
        EXPECT_FALSE(textos.contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(p.findChild<QToolButton*>(QStringLiteral("botonImprimirManual"))->toolTip(),
              QStringLiteral("Imprimir / Guardar como PDF"));
}

// The print button prints the manual of the selected chip, not the user's role's,
// and leaves the screen as it was.
TEST_F(Ayuda, PrintButtonPrintsTheSelectedManual) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("ayuda.pdf"));
    // The hook answers the print dialog in place of a person and sends the output to ruta. It must
    // be set before the click that opens the dialog.
    printing::setDialogHook([&](QPrintDialog& d) { printing::answerPrintToFile(d, ruta); });
    // An Operator starts on operador, so choosing mecanico below separates the selected chip from
    // the user's role.
    PantallaAyuda p(usuario("ana", "Operator"));
    p.resize(900, 700);
    p.show();
    p.findChild<QPushButton*>(QStringLiteral("chipManual_mecanico"))->click();
    kit::girar();
    p.findChild<QToolButton*>(QStringLiteral("botonImprimirManual"))->click();
    kit::esperarQue([&] { return QFile::exists(ruta); }, 10'000);
    QFile f(ruta);
    // This is also where the test stops if the wait above ran out and no PDF was written.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = pdftest::text(f.readAll());
    EXPECT_TRUE(texto.contains(QStringLiteral("Mechanic")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Quick mold status change")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Register your shift")));
    EXPECT_EQ(p.clave, QStringLiteral("mecanico"));
}
