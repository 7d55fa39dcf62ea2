// The production figures of a run and of an order, the two shot-weight readings and the tiles.
#include "production/reglas/figuras.h"

#include "core/textos.h"

#include "listas_limpias.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

std::shared_ptr<Maquina> maquina(const QString& nombre, const QString& orden, std::int64_t piezas = 0) {
    auto m = std::make_shared<Maquina>(nombre, "", "", 0, 0, "", "");
    // A machine counts as in use exactly when it is given an order, so an empty order makes an
    // idle one.
    m->enUso = !orden.isEmpty();
    m->usoOrden = orden;
    m->usoPiezas = piezas;
    return m;
}

// Records are added oldest first and kept newest first, as the store keeps them.
std::shared_ptr<RegistroProduccion> registro(const QString& maquina, const QString& orden, double piezas,
                                             std::int64_t shots = 0, double lb = 0) {
    auto r = std::make_shared<RegistroProduccion>();
    // Each record is dated one hour after the last, using the number already in the list. With the
    // prepend below, dates and list order agree: newest first.
    r->fechaHora = QDateTime(QDate(2026, 12, 1), QTime(6, 0)).addSecs(3600 * produccion.size());
    r->maquina = maquina;
    r->orden = orden;
    r->piezas = piezas;
    r->shots = shots;
    r->consumidoLb = lb;
    produccion.prepend(r);
    return r;
}

// A movement can name its machine in two ways, as typed and by its registered id. Both are
// parameters so that a test can fill in either one alone.
std::shared_ptr<Movimiento> movimiento(const char* tipo, const QString& orden, const QString& maquina,
                                       const QString& maquinaId, double lb) {
    auto mv = std::make_shared<Movimiento>();
    mv->tipo = tipo;
    mv->codigo = "PC0001";
    mv->orden = orden;
    mv->maquina = maquina;
    mv->maquinaId = maquinaId;
    mv->cantidad = lb;
    movimientos << mv;
    return mv;
}

std::shared_ptr<OrdenProduccion> orden(const QString& numero, std::int64_t piezas) {
    auto o = std::make_shared<OrdenProduccion>();
    o->numeroOrden = numero;
    o->cantidadPiezas = piezas;
    // The order goes into the shared list, where a machine's order is looked up. Tests that build
    // an OrdenProduccion directly leave it out of that list.
    listaOrdenes << o;
    return o;
}

using Figuras = kit::ListasLimpias;

TEST_F(Figuras, LaCorridaDeUnaMaquina) {
    // The run aims at 100 pieces, the figure from which the balances below are counted down.
    const auto m = maquina("M-01", "77", 100);
    const auto viejo = registro("M-01", "77", 30, 16, 2.5);
    const auto medio = registro("M-01", "77", 40, 20, 1);
    registro("m-01", "77", 500, 1, 9);  // another machine's name
    registro("M-01", " 77", 500, 1, 9); // another order number
    registro("M-01", "78", 500, 1, 9);
    const auto nuevo = registro("M-01", "77", 20, 10, 0.5);
    nuevo->cavidades = 2;  // 20 pieces from 10 shots of 2: squares
    medio->cavidades = 2;  // 40 pieces from 20 shots of 2, with scrap: does not
    // 40 accepted + 3 scrap = 43 against 20 x 2 = 40, which makes this the run's one alert. The
    // oldest record is given no cavities and so raises none.
    medio->scrap = 3;

    EXPECT_EQ(produccionDe(*m), (ListaProduccion{nuevo, medio, viejo}));
    // Only the three records that match both machine and order exactly are added: 30 + 40 + 20
    // pieces, 16 + 20 + 10 shots and 2.5 + 1 + 0.5 lb.
    EXPECT_DOUBLE_EQ(piezasProducidas(*m), 90);
    EXPECT_EQ(shotsAcumulados(*m), 46);
    EXPECT_DOUBLE_EQ(materialConsumido(*m), 4);
    EXPECT_EQ(alertasProduccion(*m), 1);
    // The balance is the target less the pieces made up to and including that record: 100 - 30 =
    // 70 after the oldest and 100 - 90 = 10 after the newest.
    EXPECT_DOUBLE_EQ(balanceTras(*m, *viejo), 70);
    EXPECT_DOUBLE_EQ(balanceTras(*m, *nuevo), 10);
    // A record is found in the run by its address, not by its fields. A copy is never met, so the
    // whole run is counted and the result is 10 instead of the 30 of the original.
    const RegistroProduccion copia = *medio;  // equal fields, another object: not of the run
    EXPECT_DOUBLE_EQ(balanceTras(*m, copia), 10);

    const auto f = figurasDeCorrida(*m);
    EXPECT_EQ(f.registros, produccionDe(*m));
    // The balances run parallel to the records, newest first, so the same index must give a record
    // and the balance after it.
    EXPECT_EQ(f.balances, (QList<double>{10, 30, 70}));
    EXPECT_DOUBLE_EQ(f.piezas, 90);
    EXPECT_EQ(f.shots, 46);
    EXPECT_DOUBLE_EQ(f.consumidoLb, 4);
    EXPECT_EQ(f.alertas, 1);

    // An idle machine's run is its records without an order: none here.
    const auto libre = maquina("M-01", "");
    EXPECT_TRUE(produccionDe(*libre).isEmpty());
    EXPECT_EQ(piezasProducidas(*libre) + materialConsumido(*libre) + shotsAcumulados(*libre), 0);
}

TEST_F(Figuras, EntregadoALaMaquinaYALaOrden) {
    const auto m = maquina("M-01", "77");
    movimiento("OUT", "77", "M-01", "", 10);       // named only as typed
    movimiento("OUT", "77", "", "M-01", 4);        // named only as registered
    movimiento("OUT", "77", "M-02", "M-02", 100);  // the order's, not this machine's
    movimiento("IN", "77", "M-01", "M-01", 1000);
    movimiento("TRANSFER", "77", "M-01", "M-01", 1000);
    movimiento("OUT", "77 ", "M-01", "M-01", 1000);
    movimiento("OUT", "78", "M-01", "M-01", 1000);
    // 10 + 4: a match on either the typed name or the registered one is enough. Only OUT movements
    // count, and the order number must match exactly, so "77 " with a trailing blank is left out.
    EXPECT_DOUBLE_EQ(entregadoAMaquina(*m), 14);
    EXPECT_DOUBLE_EQ(figurasDeCorrida(*m).entregadoLb, 14);
    OrdenProduccion o;
    o.numeroOrden = "77";
    // The order adds what went to all machines: the 14 of M-01 and the 100 of M-02.
    EXPECT_DOUBLE_EQ(entregadoAOrden(o), 114);
    // No production is recorded, so nothing has been used and the whole 14 lb remains.
    EXPECT_EQ(sobranteEnMaquina(*m), 14);

    // A figure that would be written is offered only when finite.
    movimiento("OUT", "77", "M-01", "", std::numeric_limits<double>::max());
    // Two of the largest doubles add up to infinity. The plain sum may show that, but the leftover
    // must come back without a value so that it is not written as a figure.
    movimiento("OUT", "77", "M-01", "", std::numeric_limits<double>::max());
    EXPECT_TRUE(std::isinf(entregadoAMaquina(*m)));
    EXPECT_EQ(sobranteEnMaquina(*m), std::nullopt);
    EXPECT_EQ(siFinita(std::nan("")), std::nullopt);
    EXPECT_EQ(siFinita(-2.5), -2.5);
}

TEST_F(Figuras, LaOrdenEnTodasSusMaquinas) {
    const auto a77 = orden("a77", 1000);
    registro("M-01", "a77", 100, 10, 5);
    registro("M-02", "a77", 50, 5, 2);
    registro("M-01", "A77", 7, 1, 1);  // the machine's number, not the order's: not the order's
    // The order's figures must agree with the single functions below: two records, newest first,
    // with 100 + 50 pieces, 10 + 5 shots and 5 + 2 lb.
    const auto f = figurasDeOrden(*a77);
    EXPECT_EQ(f.registros, produccionDeOrden(*a77));
    ASSERT_EQ(f.registros.size(), 2);
    EXPECT_EQ(f.registros[0]->maquina, "M-02");
    EXPECT_DOUBLE_EQ(piezasDeOrden(*a77), 150);
    EXPECT_EQ(shotsDeOrden(*a77), 15);
    EXPECT_DOUBLE_EQ(consumidoDeOrden(*a77), 7);
    EXPECT_DOUBLE_EQ(f.piezas + f.shots + f.consumidoLb, 150 + 15 + 7);

    // The machine's order is found by its number as typed; its pieces are the order's, on all machines.
    const auto m = maquina("M-01", " A77", 300);
    EXPECT_DOUBLE_EQ(totalOrdenDeMaquina(*m), 1000);
    EXPECT_DOUBLE_EQ(hechasOrdenDeMaquina(*m), 150);
    EXPECT_DOUBLE_EQ(restantesOrdenDeMaquina(*m), 850);
    // Without that order the run stands in.
    const auto suelta = maquina("M-01", "A77", 300);
    listaOrdenes.clear();
    EXPECT_DOUBLE_EQ(totalOrdenDeMaquina(*suelta), 300);
    EXPECT_DOUBLE_EQ(hechasOrdenDeMaquina(*suelta), 7);
    EXPECT_DOUBLE_EQ(restantesOrdenDeMaquina(*suelta), 293);
}

TEST_F(Figuras, RegistrosQueNoCuadran) {
    const struct {
        // Shots x cavities must equal accepted + scrap: 10 x 2 = 18 + 2. The last row would
        // overflow a 64-bit integer product, so the sum has to be done in another way. NaN makes
        // every ordering comparison false, so it needs care to be reported as a mismatch.
        std::int64_t shots, cavidades;
        double piezas, scrap;
        bool noCuadra;
    } casos[] = {
        {10, 2, 18, 2, false},
        {10, 2, 18, 1, true},
        {10, 2, 18.5, 1.5, false},
        {10, 2, 19.9995, 0, false},  // within 0.001
        {10, 0, 3, 0, false},        // no cavities never counts
        {10, 2, std::nan(""), 0, true},
        {std::numeric_limits<std::int64_t>::max(), 4, 1, 0, true},
    };
    for (const auto& c : casos) {
        RegistroProduccion r;
        r.shots = c.shots;
        r.cavidades = c.cavidades;
        r.piezas = c.piezas;
        r.scrap = c.scrap;
        EXPECT_EQ(produccionNoCuadra(r), c.noCuadra) << c.shots << " " << c.cavidades << " " << c.piezas;
    }
}

TEST_F(Figuras, LasDosLecturasDelPesoDelDisparo) {
    // A 1 followed by 400 zeros is beyond the range of a double, about 1.8e308. Both readings must
    // give 0 for it and not infinity.
    const QString enorme = "1" + QString(400, '0') + " g";
    const struct {
        QString texto;
        // The first reading takes the first number and converts pounds to grams. The second joins
        // all digits and points and ignores the unit. "2 x 0.5 lb" is therefore 2 lb in one and
        // "20.5" in the other, and ".5 lb" starts at the digit 5 in the first but keeps its point
        // in the second. "1.2.3" is 1.2 in the first, and no number, so 0, in the second.
        double registro, arranque;  // disparoEnGramos, disparoDeDigitos
    } casos[] = {
        {"12.5 g", 12.5, 12.5},
        {"0.5 lb", 0.5 * 453.592, 0.5},
        {"0.5 LB", 0.5 * 453.592, 0.5},
        {"1,200 g", 1200, 1200},
        {"2 x 0.5 lb", 2 * 453.592, 20.5},
        {".5 lb", 5 * 453.592, 0.5},
        {"12. g", 12, 12},
        {"1.2.3", 1.2, 0},
        {"g", 0, 0},
        {"", 0, 0},
        {enorme, 0, 0},
    };
    for (const auto& c : casos) {
        EXPECT_DOUBLE_EQ(disparoEnGramos(c.texto), c.registro) << c.texto.toStdString();
        EXPECT_DOUBLE_EQ(disparoDeDigitos(c.texto), c.arranque) << c.texto.toStdString();
    }

    EXPECT_DOUBLE_EQ(*requeridoPorPiezas(1000, 12.5), 1000 * 12.5 / 453.592);
    // Without pieces or without a weight there is no requirement to offer, which is told apart
    // from a requirement of 0. The same answer is given when the product overflows.
    EXPECT_EQ(requeridoPorPiezas(0, 12.5), std::nullopt);
    EXPECT_EQ(requeridoPorPiezas(1000, 0), std::nullopt);
    EXPECT_EQ(requeridoPorPiezas(1000, std::numeric_limits<double>::max()), std::nullopt);
}

TEST_F(Figuras, LoQueQuedaEnLaMaquina) {
    const struct {
        // With nothing delivered the tile shows a dash, whatever remains. With nothing left it is
        // coral, even without a requirement. Otherwise the colour follows the share left: with
        // 1000 required, 500 is still amber and 501 is green. With no requirement and 100
        // delivered, 20 is amber and 20.5 is green.
        double entregado, restante, requerido;
        const char* valor;
        std::uint32_t color;
    } casos[] = {
        {0, 50, 1000, "-", kColorTenue},
        {-1, 50, 0, "-", kColorTenue},
        {100, 0, 1000, "0.0 lb", kColorCoral},
        {100, -3, 0, "-3.0 lb", kColorCoral},
        {1000, 50, 1000, "50.0 lb", kColorCoral},  // 5% of the requirement
        {1000, 500, 1000, "500.0 lb", kColorAmbar},
        {1000, 501, 1000, "501.0 lb", kColorVerdeClaro},
        {100, 20, 0, "20.0 lb", kColorAmbar},
        {100, 20.5, 0, "20.5 lb", kColorVerdeClaro},
    };
    for (const auto& c : casos) {
        const auto t = tileRestante(c.entregado, c.restante, c.requerido);
        EXPECT_EQ(t.valor, c.valor) << c.entregado << " " << c.restante;
        EXPECT_EQ(t.color, c.color) << c.entregado << " " << c.restante;
        EXPECT_EQ(t.leyenda, "STILL AT MACHINE");
    }
}

TEST_F(Figuras, LasCuatroTeselas) {
    auto textos = [](const QList<TileProduccion>& t) {
        QStringList l;
        for (const auto& x : t) l << x.valor + " | " + x.leyenda;
        return l;
    };
    auto m = maquina("M-01", "77", 0);
    m->usoRequerido = 40;
    // 12.25 is shown as 12.3 and the rest, 50 - 12.25 = 37.75, as 37.8. Each tile rounds its own
    // exact figure, so the two shown add up to 50.1 and not 50.0.
    registro("M-01", "77", 90, 9, 12.25);
    movimiento("OUT", "77", "M-01", "", 50);
    EXPECT_EQ(textos(tilesDeCorrida(*m, figurasDeCorrida(*m))),
              (QStringList{"50.0 lb | DELIVERED TO MACHINE", "12.3 lb | USED SO FAR", "37.8 lb | STILL AT MACHINE",
                           "90 | PIECES MADE"}));
    // With a target of 0 the last tile shows the pieces alone; as soon as there is one it shows
    // them against it.
    m->usoPiezas = 500;
    EXPECT_EQ(tilesDeCorrida(*m, figurasDeCorrida(*m))[3].valor, "90 / 500");

    idiomaActual = "es";
    // This order is not in the shared list: its tiles need only its number, which finds the
    // records and movements made above.
    OrdenProduccion o;
    o.numeroOrden = "77";
    // The target is far below the 90 pieces made, which shows that the tile neither caps the count
    // nor hides the excess.
    o.cantidadPiezas = 1;
    o.requeridoLb = 100;
    const auto t = tilesDeOrden(o, figurasDeOrden(o));
    EXPECT_EQ(textos(t), (QStringList{"50.0 lb | ENTREGADO A LA MÁQUINA", "12.3 lb | USADO HASTA AHORA",
                                      "37.8 lb | AÚN EN LA MÁQUINA", "90 / 1 | PIEZAS HECHAS"}));
    // 37.75 lb left of 100 required lies between the coral and the green limits. The delivered
    // tile carries no colour of its own.
    EXPECT_EQ(t[2].color, kColorAmbar);
    EXPECT_EQ(t[0].color, std::nullopt);
}

}  // namespace
