/*
 * Adds up pieces, shots and pounds for a machine's current run or for a whole order, and turns the
 * sums into tiles. Nothing is cached: the figures are counted again from the shared lists at every
 * call. figurasDeCorrida and figurasDeOrden gather their records once and sum over those, while
 * the single-figure functions walk produccion directly with the same match. The text readers and
 * the optional figures near the end deal with input that does not read and results that are not
 * finite.
 */
#include "production/reglas/figuras.h"

#include "core/formato.h"
#include "core/numeros.h"
#include "core/textos.h"

#include <cmath>
#include <limits>

namespace {

// A run has no identifier of its own: it is the machine's name and the order together, so every
// record of that order on that machine counts towards it.
bool deLaCorrida(const RegistroProduccion& p, const Maquina& m) { return p.maquina == m.nombre && p.orden == m.usoOrden; }

bool entregadoParaOrden(const Movimiento& mv, const OrdenProduccion& o) {
    return mv.orden == o.numeroOrden && mv.tipo == TipoMovimiento::salida;
}

// Shots are whole numbers from any client: a sum that would leave 64 bits stops at the edge.
std::int64_t sumarShots(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (!__builtin_add_overflow(a, b, &r)) return r;
    // An overflow needs both terms on the same side of zero, so the sign of b alone tells which
    // edge was passed.
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

template <class Cond>
ListaProduccion registrosDonde(Cond cond) {
    ListaProduccion r;
    for (const auto& p : produccion)
        if (cond(*p)) r << p;
    // balancesDe and balanceTras depend on this order, newest first.
    ordenarProduccion(r);
    return r;
}

template <class Cond>
double entregadoDonde(const ListaMovimientos& movs, Cond cond) {
    double s = 0;
    for (const auto& mv : movs)
        if (cond(*mv)) s += mv->cantidad;
    return s;
}

// The balances after each record of a run (newest first): the goal minus the pieces from the
// oldest record up to that one, summed oldest first.
QList<double> balancesDe(const ListaProduccion& run, std::int64_t meta) {
    QList<double> b(run.size());
    double hechas = 0;
    // Walks from the oldest record, which is last, to the newest. With a goal of 1000 and pieces
    // {300, 200}, b[1] is 1000 - 200 = 800 and b[0] is 800 - 300 = 500.
    for (qsizetype i = run.size() - 1; i >= 0; --i) {
        hechas += run[i]->piezas;
        b[i] = double(meta) - hechas;
    }
    return b;
}

// The sums over a figure set's records.
template <class Figuras>
void sumarRegistros(Figuras& f) {
    // Adds onto what f already holds, so it must run once on a fresh set, after registros is
    // filled.
    for (const auto& p : f.registros) {
        f.piezas += p->piezas;
        f.shots = sumarShots(f.shots, p->shots);
        f.consumidoLb += p->consumidoLb;
    }
}

}  // namespace

// --- A machine's current run.


ListaProduccion produccionDe(const Maquina& m) {
    return registrosDonde([&](const RegistroProduccion& p) { return deLaCorrida(p, m); });
}

double materialConsumido(const Maquina& m) {
    double s = 0;
    for (const auto& p : produccion)
        if (deLaCorrida(*p, m)) s += p->consumidoLb;
    return s;
}

double entregadoAMaquina(const Maquina& m, const ListaMovimientos& movs) {
    return entregadoDonde(movs, [&](const Movimiento& mv) { return salidaDeLaCorrida(mv, m); });
}

double piezasProducidas(const Maquina& m) {
    double s = 0;
    for (const auto& p : produccion)
        if (deLaCorrida(*p, m)) s += p->piezas;
    return s;
}

std::int64_t shotsAcumulados(const Maquina& m) {
    std::int64_t s = 0;
    for (const auto& p : produccion)
        if (deLaCorrida(*p, m)) s = sumarShots(s, p->shots);
    return s;
}

int alertasProduccion(const Maquina& m) {
    int n = 0;
    for (const auto& p : produccion)
        if (deLaCorrida(*p, m) && produccionNoCuadra(*p)) ++n;
    return n;
}

// The record is found by address, not by content: r has to be the listed object itself. A copy, or
// a record of another run, gets the balance after the newest record, and a run without records
// gives the whole goal.
double balanceTras(const Maquina& m, const RegistroProduccion& r) {
    const auto run = produccionDe(m);
    const auto balances = balancesDe(run, m.usoPiezas);
    for (qsizetype i = 0; i < run.size(); ++i)
        if (run[i].get() == &r) return balances[i];
    return balances.isEmpty() ? double(m.usoPiezas) : balances.first();
}

FigurasCorrida figurasDeCorrida(const Maquina& m) {
    FigurasCorrida f;
    // Comes first because the sums, the alerts and the balances are all taken from this list.
    f.registros = produccionDe(m);
    sumarRegistros(f);
    for (const auto& p : f.registros)
        if (produccionNoCuadra(*p)) ++f.alertas;
    f.balances = balancesDe(f.registros, m.usoPiezas);
    f.entregadoLb = entregadoAMaquina(m);
    return f;
}

// --- An order.

ListaProduccion produccionDeOrden(const OrdenProduccion& o) {
    return registrosDonde([&](const RegistroProduccion& p) { return p.orden == o.numeroOrden; });
}

double piezasDeOrden(const OrdenProduccion& o) {
    double s = 0;
    for (const auto& p : produccion)
        if (p->orden == o.numeroOrden) s += p->piezas;
    return s;
}

std::int64_t shotsDeOrden(const OrdenProduccion& o) {
    std::int64_t s = 0;
    for (const auto& p : produccion)
        if (p->orden == o.numeroOrden) s = sumarShots(s, p->shots);
    return s;
}

double consumidoDeOrden(const OrdenProduccion& o) {
    double s = 0;
    for (const auto& p : produccion)
        if (p->orden == o.numeroOrden) s += p->consumidoLb;
    return s;
}

double entregadoAOrden(const OrdenProduccion& o) {
    return entregadoDonde(movimientos, [&](const Movimiento& mv) { return entregadoParaOrden(mv, o); });
}

FigurasOrden figurasDeOrden(const OrdenProduccion& o) {
    FigurasOrden f;
    f.registros = produccionDeOrden(o);
    sumarRegistros(f);
    f.entregadoLb = entregadoAOrden(o);
    return f;
}

// --- The order a machine runs.

double totalOrdenDeMaquina(const Maquina& m) {
    const auto o = ordenPorNumero(m.usoOrden);
    return o ? double(o->cantidadPiezas) : double(m.usoPiezas);
}

double hechasOrdenDeMaquina(const Maquina& m) {
    const auto o = ordenPorNumero(m.usoOrden);
    return o ? piezasDeOrden(*o) : piezasProducidas(m);
}

// Goes below zero when more was made than asked for: 1000 ordered and 1050 made gives -50.
double restantesOrdenDeMaquina(const Maquina& m) {
    const auto o = ordenPorNumero(m.usoOrden);
    return o ? double(o->cantidadPiezas) - piezasDeOrden(*o) : double(m.usoPiezas) - piezasProducidas(m);
}

// --- Single records and texts.

bool produccionNoCuadra(const RegistroProduccion& r) {
    // Without a cavity count there is no expected figure to compare with, so the record raises no
    // alert.
    if (r.cavidades <= 0) return false;
    const double diferencia = r.piezas + r.scrap - double(r.cavidades) * double(r.shots);
    // With 4 cavities and 100 shots, 390 good and 10 scrap match the 400 expected, while 390 and 5
    // do not. The small margin absorbs rounding in the doubles, and the negated test makes a NaN
    // count as a mismatch.
    return !(std::fabs(diferencia) <= 0.001);
}

namespace {
bool digito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
}  // namespace

// Takes the first number in the text and ignores what stands before it; the result is 0 when there
// is none. Commas are dropped, never read as a decimal mark: "1,250.5 g" gives 1250.5. "lb"
// anywhere in the text, in either case, converts the number from pounds to grams.
double disparoEnGramos(const QString& texto) {
    const QString bajo = texto.toLower();
    QString sinComas = bajo;
    sinComas.remove(QLatin1Char(','));
    qsizetype i = 0;
    while (i < sinComas.size() && !digito(sinComas[i])) ++i;
    if (i == sinComas.size()) return 0;
    qsizetype fin = i;
    while (fin < sinComas.size() && digito(sinComas[fin])) ++fin;
    // A dot belongs to the number only when a digit follows, so "45. g" reads as 45. fin stays one
    // past the last character taken.
    if (fin + 1 < sinComas.size() && sinComas[fin] == QLatin1Char('.') && digito(sinComas[fin + 1])) {
        fin += 1;
        while (fin < sinComas.size() && digito(sinComas[fin])) ++fin;
    }
    double v = decimalDeFormulario(QStringView(sinComas).mid(i, fin - i)).value_or(0);
    if (bajo.contains(QLatin1String("lb"))) v *= kGramosPorLibra;
    return std::isfinite(v) ? v : 0;
}

// Unlike disparoEnGramos, this joins all the digits and dots of the text and looks at no unit: "45
// g x 2" becomes 452. What does not read as a number gives 0.
double disparoDeDigitos(const QString& texto) {
    QString s;
    for (QChar c : texto)
        if (digito(c) || c == QLatin1Char('.')) s += c;
    return decimalDeFormulario(s).value_or(0);
}

// --- Figures that are written.

std::optional<double> siFinita(double v) { return std::isfinite(v) ? std::optional<double>(v) : std::nullopt; }

// Negative when the records used more than was delivered; none only when the difference is not
// finite.
std::optional<double> sobranteEnMaquina(const Maquina& m) { return siFinita(entregadoAMaquina(m) - materialConsumido(m)); }

std::optional<double> requeridoPorPiezas(std::int64_t piezas, double gramos) {
    // Written as a negation so that a NaN weight also gives none.
    if (piezas <= 0 || !(gramos > 0)) return std::nullopt;
    return siFinita(double(piezas) * gramos / kGramosPorLibra);
}

// --- Tiles.

TileProduccion tileRestante(double entregadoLb, double restanteLb, double requeridoLb) {
    TileProduccion t{QString(), ::tr(QStringLiteral("STILL AT MACHINE"), QStringLiteral("AÚN EN LA MÁQUINA")), std::nullopt};
    // With nothing delivered there is no remainder to judge, so a dash is shown whatever was
    // consumed.
    if (!(entregadoLb > 0)) {
        t.valor = QStringLiteral("-");
        t.color = kColorTenue;
        return t;
    }
    t.valor = fmtLb(restanteLb) + QStringLiteral(" lb");
    // Nothing left is coral whatever the requirement. Otherwise the colour follows the share of
    // the requirement still at the machine: of 200 lb required, 8 left (0.04) is coral, 80 (0.4)
    // amber and 120 (0.6) light green. Without a requirement there is no share to take, so a fixed
    // limit of 20 lb divides amber from green.
    if (!(restanteLb > 0)) t.color = kColorCoral;
    else if (requeridoLb > 0) {
        const double proporcion = restanteLb / requeridoLb;
        t.color = proporcion <= 0.05 ? kColorCoral : proporcion <= 0.5 ? kColorAmbar : kColorVerdeClaro;
    } else t.color = restanteLb <= 20 ? kColorAmbar : kColorVerdeClaro;
    return t;
}

QList<TileProduccion> tilesProduccion(double entregadoLb, double consumidoLb, double requeridoLb, double piezas,
                                      std::int64_t piezasMeta) {
    QString hechas = fmtNum(piezas);
    // A goal below 1 counts as none, and the tile shows the count alone.
    if (piezasMeta >= 1) hechas += QStringLiteral(" / ") + fmtNum(double(piezasMeta));
    return {
        {fmtLb(entregadoLb) + QStringLiteral(" lb"),
         ::tr(QStringLiteral("DELIVERED TO MACHINE"), QStringLiteral("ENTREGADO A LA MÁQUINA")), std::nullopt},
        {fmtLb(consumidoLb) + QStringLiteral(" lb"), ::tr(QStringLiteral("USED SO FAR"), QStringLiteral("USADO HASTA AHORA")),
         std::nullopt},
        tileRestante(entregadoLb, entregadoLb - consumidoLb, requeridoLb),
        {hechas, ::tr(QStringLiteral("PIECES MADE"), QStringLiteral("PIEZAS HECHAS")), std::nullopt},
    };
}

QList<TileProduccion> tilesDeCorrida(const Maquina& m, const FigurasCorrida& f) {
    return tilesProduccion(f.entregadoLb, f.consumidoLb, m.usoRequerido, f.piezas, m.usoPiezas);
}

QList<TileProduccion> tilesDeOrden(const OrdenProduccion& o, const FigurasOrden& f) {
    return tilesProduccion(f.entregadoLb, f.consumidoLb, o.requeridoLb, f.piezas, o.cantidadPiezas);
}
