// The automatic mould code and the machines that let go of a mould mounted elsewhere.
#include "espera.h"
#include "plan_texto.h"
#include "production/reglas/moldes.h"
#include "production/vocabulario.h"

#include <gtest/gtest.h>

namespace {

// Checks the automatic mould code against lists built in memory, then the removal of a mould code
// from machines other than the one receiving it. The second test fills the global listaMaquinas,
// has a Plan built from it, compares the plan's lines and applies it to see which machines change.
// That list outlives a test, so the fixture resets the lists before and after each one.
std::shared_ptr<Molde> molde(const QString& codigo) {
    return std::make_shared<Molde>(codigo, QString(), QString(), QStringLiteral("In rack"), QStringLiteral("ana"));
}

std::shared_ptr<Maquina> maquina(const QString& nombre, bool enUso, const QString& moldeCodigo) {
    auto m = std::make_shared<Maquina>(nombre, QString(), QString(), 0, 0, QString(), QString());
    m->enUso = enUso;
    m->usoMoldeCodigo = moldeCodigo;
    return m;
}

ListaMoldes moldesCon(std::initializer_list<const char*> codigos) {
    ListaMoldes l;
    for (const char* c : codigos) l << molde(QString::fromUtf8(c));
    return l;
}

class MoldesReglas : public ::testing::Test {
protected:
    void SetUp() override { reiniciarListas(); }
    void TearDown() override { reiniciarListas(); }
};

TEST_F(MoldesReglas, CodigoAutomaticoDeMolde) {
    ListaMoldes hasta9999;
    // Takes CA0001 to CA9999 without a gap, so the last case has to go on to five digits.
    for (int i = 1; i <= 9999; ++i) hasta9999 << molde(QStringLiteral("CA%1").arg(i, 4, 10, QLatin1Char('0')));
    const struct {
        ListaMoldes lista;
        const char* texto;
        // The prefix is the first two letters A to Z of the text, in upper case: "Cap 38mm" gives
        // CA, "x9" has just X, and "123-45 /" has none and gets MO.
        const char* esperado;
    } casos[] = {
        {{}, "Cap 38mm", "CA0001"},
        {moldesCon({"CA0001"}), "Cap 38mm", "CA0002"},
        {moldesCon({"CA0001", "CA0003"}), "cap", "CA0002"},  // a gap is filled first
        {{}, "123-45 /", "MO0001"},
        {{}, "x9", "X0001"},
        {{}, "Émbolo", "MB0001"},  // an accented capital is no letter A to Z
        {moldesCon({" CA0001"}), "cap", "CA0002"},  // the same document as CA0001
        {moldesCon({"ca0001"}), "cap", "CA0001"},   // another document
        {hasta9999, "cap", "CA10000"},
    };
    for (const auto& c : casos) EXPECT_EQ(_siguienteCodigoMolde(QString::fromUtf8(c.texto), c.lista), c.esperado) << c.texto;
}

TEST_F(MoldesReglas, MaquinasQueTienenElMoldeFueraDeLaQueLoRecibe) {
    // M-02 is recognised as the receiver despite its blanks and lower case, M-03 is out because k1
    // is not K1, and M-04 counts although idle.
    listaMaquinas = {maquina("M-01", true, "K1"), maquina(" m-02 ", true, "K1"), maquina("M-03", true, "k1"),
                     maquina("M-04", false, "K1")};
    QStringList nombres;
    for (const auto& m : maquinasConMoldeFuera("K1", "M-02", listaMaquinas)) nombres << m->nombre;
    EXPECT_EQ(nombres, QStringList({"M-01", "M-04"}));

    Plan plan;
    limpiarMoldeDeOtrasMaquinas70(*molde("K1"), "m-02", plan);
    EXPECT_EQ(kit::lineas(plan), QStringList({"maquina M-01 molde=", "guardar maquina M-01", "maquina M-04 molde=",
                                              "guardar maquina M-04"}));
    EXPECT_EQ(listaMaquinas[0]->usoMoldeCodigo, "K1");  // a plan changes nothing until applied
    aplicarPlan(plan);
    EXPECT_TRUE(listaMaquinas[0]->usoMoldeCodigo.isEmpty());
    // The receiver keeps its code: it was left out of the plan.
    EXPECT_EQ(listaMaquinas[1]->usoMoldeCodigo, "K1");
    EXPECT_EQ(listaMaquinas[2]->usoMoldeCodigo, "k1");
    EXPECT_TRUE(listaMaquinas[0]->enUso);  // only the mould code goes
}

}  // namespace
