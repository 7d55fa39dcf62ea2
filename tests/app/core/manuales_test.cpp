/*
 * Guards the content of the help manuals: their order and size, the agreement between English and
 * Spanish, and the manual each role opens. Sizes are compared by position with a table of Forma
 * rows. For the translations, steps and list items of a manual are gathered together, and cifras
 * reduces each text to its numbers so the two languages can be compared without knowing the words.
 */
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include "core/manuales.h"

namespace {

// One expected manual. pasos needs two counts, because the test reads indexes 0 and 1.
struct Forma {
    const char* clave;
    std::vector<int> pasos;  // steps per section
    int puedes, noPuedes;
};

// Numbers, percentages and form codes that a translation must keep.
QStringList cifras(const QString& s) {
    QStringList out;
    // An optional capital, digits and an optional percent sign: "F0005 at 20%" yields F0005 and
    // 20%.
    for (auto it = QRegularExpression(QStringLiteral("[A-Z]?\\d+%?")).globalMatch(s); it.hasNext();)
        out << it.next().captured(0);
    // Sorted because a translation may reorder its numbers; repeats are kept, so how often each
    // occurs counts too.
    out.sort();
    return out;
}

}  // namespace

// Seven manuals in chip order, each with two sections and the counts of steps and items.
TEST(Manuales, SevenManualsInOrderWithTheirShape) {
    const std::vector<Forma> formas = {
        {"principal", {4, 6}, 3, 1}, {"administrador", {4, 4}, 4, 2}, {"editor", {4, 5}, 3, 3},
        {"operador", {5, 5}, 4, 4},  {"mecanico", {3, 4}, 2, 3},      {"qc", {5, 4}, 3, 3},
        {"consulta", {3, 4}, 2, 2},
    };
    const auto& manuales = manualesAyuda();
    // Fatal, since the loop indexes manuales by the table's positions.
    ASSERT_EQ(manuales.size(), formas.size());
    for (size_t i = 0; i < formas.size(); ++i) {
        const ManualM& m = manuales[i];
        SCOPED_TRACE(formas[i].clave);
        EXPECT_EQ(m.clave, QLatin1String(formas[i].clave));
        ASSERT_EQ(m.secciones.size(), 2u);
        for (size_t s = 0; s < 2; ++s)
            EXPECT_EQ(int(m.secciones[s].pasos.size()), formas[i].pasos[s]);
        EXPECT_EQ(int(m.puedes.size()), formas[i].puedes);
        EXPECT_EQ(int(m.noPuedes.size()), formas[i].noPuedes);
    }
    EXPECT_EQ(manuales[5].titulo(QStringLiteral("es")), QStringLiteral("QC — Control de Calidad"));
    EXPECT_EQ(manuales[6].secciones[1].titulo(QStringLiteral("en")), QStringLiteral("Material Handler: movements"));
}

// Every text has its Spanish, which keeps the English's numbers (20%, 50%, 5%, F0005).
TEST(Manuales, SpanishKeepsEveryNumber) {
    int conCifras = 0;
    for (const ManualM& m : manualesAyuda()) {
        // These pointers refer to steps inside m and are used within the same pass of the loop.
        std::vector<const PasoM*> todos;
        for (const auto& s : m.secciones) {
            EXPECT_FALSE(s.tituloEs.isEmpty());
            for (const auto& p : s.pasos)
                todos.push_back(&p);
        }
        for (const auto& p : m.puedes)
            todos.push_back(&p);
        for (const auto& p : m.noPuedes)
            todos.push_back(&p);
        for (const PasoM* p : todos) {
            SCOPED_TRACE(p->en.toStdString());
            EXPECT_FALSE(p->es.isEmpty());
            EXPECT_NE(p->es, p->en);
            EXPECT_EQ(cifras(p->es), cifras(p->en));
            EXPECT_EQ(p->texto(QStringLiteral("es")), p->es);
            // The language code is matched exactly; "ES" falls back to English.
            EXPECT_EQ(p->texto(QStringLiteral("ES")), p->en);
            conCifras += cifras(p->en).isEmpty() ? 0 : 1;
        }
    }
    // Texts without digits compare as two empty lists and pass trivially, so this makes sure that
    // some texts really put the comparison to work.
    EXPECT_GE(conCifras, 4);
}

// Roles open their manual; unknown, empty or differently cased roles the main one.
TEST(Manuales, RoleOpensItsManual) {
    const std::vector<std::pair<const char*, const char*>> casos = {
        {"Admin", "administrador"},  {"Super Admin", "administrador"}, {"Editor", "editor"},
        {"Operator", "operador"},    {"Mechanic", "mecanico"},         {"QC", "qc"},
        {"Viewer", "consulta"},      {"Material Handler", "consulta"}, {"", "principal"},
        {"admin", "principal"},      {"Supervisor", "principal"},
    };
    for (const auto& [rol, clave] : casos)
        EXPECT_EQ(claveManualDeRol(QString::fromUtf8(rol)), QLatin1String(clave)) << rol;
    EXPECT_EQ(manualPorClave(QStringLiteral("qc")).clave, QStringLiteral("qc"));
    // An unknown key yields the main manual rather than an empty one.
    EXPECT_EQ(manualPorClave(QStringLiteral("nada")).clave, QStringLiteral("principal"));
}
