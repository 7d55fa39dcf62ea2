// The run history on screen above the main screen: a card per run, the current one marked, the
// list as it was when the screen opened.
#include <QAbstractItemModel>
#include <QLabel>

#include "planta.h"
#include "production/produccion.h"
#include "production/turnos/pantalla_historial.h"
#include "ui/barra_app.h"
#include "ui/texto_acotado.h"

namespace {

using kit::esperarQue;

// Adds nothing to the shared plant data; the subclass only gives these tests a suite name of their
// own.
class HistorialPantalla : public planta::Planta {};

// Reads one role from column 0 of every row, top to bottom, so one comparison covers both the
// texts and their order.
QStringList textos(const QAbstractItemModel& m, int rol) {
    QStringList out;
    for (int i = 0; i < m.rowCount(); ++i) out << m.index(i, 0).data(rol).toString();
    return out;
}

TEST_F(HistorialPantalla, AMachinesRunsWithTheCurrentOneMarked) {
    entrarEnLaPlanta();
    mostrar(nuevaPantallaHistorialMaquina(*maquinaPorNombre("M-01")));
    auto* p = qobject_cast<PantallaHistorial*>(arriba());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->barra()->titulo()->texto(), "History - M-01");
    ASSERT_TRUE(p->modelo());
    // Order 100 is one card from 3 to 5 March, although order 101 ran on the 4th in between: its
    // two shifts are counted together.
    EXPECT_EQ(textos(*p->modelo(), Qt::DisplayRole), (QStringList{"Order 100", "Order 101"}));
    EXPECT_EQ(textos(*p->modelo(), Qt::AccessibleTextRole),
              (QStringList{"Order 100, Current run, Dates: 3/3/2025 - 3/5/2025, Mold: AB0001 (17), Material: PC0001, "
                           "Shifts: 2, Pieces: 380, Scrap: 0",
                           "Order 101, Dates: 3/4/2025, Mold: AB0001 (17), Material: PC0001, Shifts: 1, Pieces: 90, Scrap: 0"}));

    // Made once, when it opened: a record that arrives later is not in it.
    poner("produccion", "r5", Nube::_prodMap(planta::registro("r5", "M-01", "102", "AB0001",
                                                               QDateTime(QDate(2025, 3, 9), QTime(7, 0)), 20, 10, 2)));
    // Waiting until the record is in the list gives the next check its meaning. Without it, 2 rows
    // could just mean that the record had not arrived.
    ASSERT_TRUE(esperarQue([] { return produccion.size() == 5; }));
    EXPECT_EQ(p->modelo()->rowCount(), 2);
}

TEST_F(HistorialPantalla, AMouldsRunsOnEveryMachine) {
    entrarEnLaPlanta();
    mostrar(nuevaPantallaHistorialMolde(*moldePorCodigo("AB0001")));
    auto* p = qobject_cast<PantallaHistorial*>(arriba());
    EXPECT_EQ(p->barra()->titulo()->texto(), "Run history");
    // The run of order 100 on M-02 is not the current one: the mould is on M-01.
    EXPECT_EQ(textos(*p->modelo(), Qt::DisplayRole), (QStringList{"M-02", "M-01", "M-01"}));
    const QStringList t = textos(*p->modelo(), Qt::AccessibleTextRole);
    EXPECT_FALSE(t[0].contains("Current run"));
    EXPECT_TRUE(t[1].startsWith("M-01, Current run, Dates: 3/3/2025 - 3/5/2025, Order: 100")) << t[1].toStdString();
    EXPECT_FALSE(t[2].contains("Current run"));
}

TEST_F(HistorialPantalla, NothingRunYet) {
    entrarEnLaPlanta();
    // Built here and not added to any list, so no production record belongs to it.
    Molde nuevo("ZZ0001", "New", "", "In rack", "ana");
    mostrar(nuevaPantallaHistorialMolde(nuevo));
    EXPECT_EQ(arriba()->findChild<QLabel*>("sinCorridas")->text(), "This mold has not run yet");
    // With no runs the screen shows a label and has no model, so callers must check modelo()
    // before using it.
    EXPECT_EQ(qobject_cast<PantallaHistorial*>(arriba())->modelo(), nullptr);
    // The language is a global and is set before the next screen is built, whose texts are then
    // expected in Spanish.
    idiomaActual = "es";
    mostrar(nuevaPantallaHistorialMaquina(Maquina("M-09", "", "", 0, 0, "", "")));
    EXPECT_EQ(arriba()->findChild<QLabel*>("sinCorridas")->text(), QString::fromUtf8("Aún no hay producción registrada"));
    EXPECT_EQ(qobject_cast<PantallaHistorial*>(arriba())->barra()->titulo()->texto(), "Historial - M-09");
}

}  // namespace
