#pragma once
// The production figures: what a machine's current run and an order were delivered, consumed
// and made, over produccion and movimientos as they are at the call; the shot-weight readings;
// the still-at-machine tile and the four production tiles. Links between records are exact
// (case and blanks count); only the order a machine runs is found by its number as typed
// (ordenPorNumero). produccionDe, materialConsumido and entregadoAMaquina are declared in
// production/vocabulario.h, which the warehouse sees.
#include "production/reglas/colores.h"
#include "production/vocabulario.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

inline constexpr double kGramosPorLibra = 453.592;

// --- A machine's current run: the records of produccion with its nombre and its usoOrden.

// A stock out ("OUT") of the machine's usoOrden to it, named by maquinaId or by maquina. Walked
// over every movement: inline, and the order first, the test that fails most often.
inline bool salidaDeLaCorrida(const Movimiento& mv, const Maquina& m) {
    return mv.orden == m.usoOrden && mv.tipo == TipoMovimiento::salida && (mv.maquinaId == m.nombre || mv.maquina == m.nombre);
}
double piezasProducidas(const Maquina& m);
std::int64_t shotsAcumulados(const Maquina& m);
// The run's records that do not square (produccionNoCuadra).
int alertasProduccion(const Maquina& m);
// usoPiezas minus the pieces of the run's records from the oldest up to and including r (the
// same object); minus the whole run's pieces when r is not one of them.
double balanceTras(const Maquina& m, const RegistroProduccion& r);

// Every figure of a run, from one pass over each list: for a screen that shows them together.
struct FigurasCorrida {
    ListaProduccion registros;  // newest first
    QList<double> balances;     // balanceTras of each record, in the order of registros
    double piezas = 0;
    std::int64_t shots = 0;
    double consumidoLb = 0;
    double entregadoLb = 0;
    int alertas = 0;
};
FigurasCorrida figurasDeCorrida(const Maquina& m);

// --- An order: its records on every machine (orden equal to numeroOrden), and the stock outs
// for it to any machine.

ListaProduccion produccionDeOrden(const OrdenProduccion& o);  // newest first
double piezasDeOrden(const OrdenProduccion& o);
std::int64_t shotsDeOrden(const OrdenProduccion& o);
double consumidoDeOrden(const OrdenProduccion& o);
double entregadoAOrden(const OrdenProduccion& o);

struct FigurasOrden {
    ListaProduccion registros;  // newest first
    double piezas = 0;
    std::int64_t shots = 0;
    double consumidoLb = 0;
    double entregadoLb = 0;
};
FigurasOrden figurasDeOrden(const OrdenProduccion& o);

// --- The pieces of the order a machine runs (ordenPorNumero of its usoOrden); when that order
// is not listed, the machine's own run stands in for it.

double totalOrdenDeMaquina(const Maquina& m);      // cantidadPiezas, else usoPiezas
double hechasOrdenDeMaquina(const Maquina& m);     // piezasDeOrden, else piezasProducidas
double restantesOrdenDeMaquina(const Maquina& m);  // total minus made

// --- Single records and texts.

// Pieces and scrap are not cavities times shots (beyond 0.001). A record with no cavities never
// counts; one whose figures are not numbers (NaN) does.
bool produccionNoCuadra(const RegistroProduccion& r);
// The shift registration's reading of a typed shot weight: the first number of the text (commas
// are thousands separators), in pounds when the text says "lb" anywhere, converted to grams.
// 0 without a number, and for a number too large to hold.
double disparoEnGramos(const QString& texto);
// The run-start flows' reading of the same text: every character but the digits and points
// removed, the rest read as grams whatever unit was written. 0 when that is no number (empty,
// two points) or too large to hold.
double disparoDeDigitos(const QString& texto);

// --- Figures that go into a document or a stock are written only when finite (a sum can
// overflow, and another client may have stored a non-number).

std::optional<double> siFinita(double v);
// What is still at the machine: delivered minus consumed, none when that is not finite.
std::optional<double> sobranteEnMaquina(const Maquina& m);
// The pounds an order needs for its pieces at a shot weight: pieces × grams / 453.592, when both
// are above 0 and the result is finite; none otherwise.
std::optional<double> requeridoPorPiezas(std::int64_t piezas, double gramos);

// --- The production tiles: a value over a caption; a colour only where the value carries one.

struct TileProduccion {
    QString valor;
    QString leyenda;  // in the current language
    std::optional<std::uint32_t> color;
};
// "STILL AT MACHINE": "-" in the dim colour when nothing was delivered; else the remainder in lb,
// coral when none is left or at most 5% of the requirement, amber up to half of it (or up to
// 20 lb without a requirement), light green above.
TileProduccion tileRestante(double entregadoLb, double restanteLb, double requeridoLb);
// The four tiles in order: delivered, used, still at the machine, pieces made ("made / goal"
// when the goal is at least 1).
QList<TileProduccion> tilesProduccion(double entregadoLb, double consumidoLb, double requeridoLb, double piezas,
                                      std::int64_t piezasMeta);
// Those of a machine's run (its usoRequerido and usoPiezas) and of an order (requeridoLb and
// cantidadPiezas).
QList<TileProduccion> tilesDeCorrida(const Maquina& m, const FigurasCorrida& f);
QList<TileProduccion> tilesDeOrden(const OrdenProduccion& o, const FigurasOrden& f);
