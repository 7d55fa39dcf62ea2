/*
 * Works out the texts of the production sheet and of the work order, leaving layout to the caller.
 * hojaProduccion fills the header from the order or else from the machine's run, selects the
 * matching records, sorts them oldest first and walks them once, building each line and the totals
 * together. ordenMaquina reads no records: its texts come from the machine's run fields and the
 * mould, so it must be called before those fields are cleared.
 */
#include "production/reglas/impresos.h"

#include "core/formato.h"
#include "production/reglas/figuras.h"
#include "production/reglas/historial.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Pads to at least two digits: 7 becomes "07", and 12 stays "12".
QString dos(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// Year-month-day, month and day in two digits; nothing for a record without a readable date.
QString fFecha(const FechaHora& f) {
    const QDateTime t = f.t();
    if (!t.isValid()) return {};
    const QDate d = t.date();
    return QString::number(d.year()) + QLatin1Char('-') + dos(d.month()) + QLatin1Char('-') + dos(d.day());
}

QString horaDe(const FechaHora& f) {
    const QDateTime t = f.t();
    if (!t.isValid()) return {};
    return dos(t.time().hour()) + QLatin1Char(':') + dos(t.time().minute());
}

// Zero and negative amounts leave the field blank instead of printing "0". The two helpers differ
// only in format: fmtNum here, plain digits in enteros.
QString cantidad(std::int64_t v) { return v < 1 ? QString() : fmtNum(double(v)); }
QString enteros(std::int64_t v) { return v < 1 ? QString() : QString::number(v); }

// Shots come from any client: a sum that would leave 64 bits stops at the edge.
std::int64_t sumar(std::int64_t a, std::int64_t b) {
    // The builtin returns true when the sum does not fit. That can happen only when both numbers
    // have the same sign, so the sign of b tells which edge was passed: the maximum plus 1 stays
    // at the maximum.
    std::int64_t r;
    if (!__builtin_add_overflow(a, b, &r)) return r;
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace

QString LineaHoja::nota(bool enPantalla) const {
    QString t = QStringLiteral("Reason: ") + razon;
    if (noCuadra) t += enPantalla ? QStringLiteral("  \u26A0 DOES NOT SQUARE") : QStringLiteral("  DOES NOT SQUARE");
    return t;
}

HojaProduccion hojaProduccion(const Maquina& m, const OrdenProduccion* o, const ListaProduccion& registros) {
    HojaProduccion h;
    // The same number is printed in the header and used to select the records, so the lines belong
    // to the order the sheet names.
    const QString& numero = o ? o->numeroOrden : m.usoOrden;
    h.campos = {
        {QStringLiteral("MACHINE"), m.nombre},
        {QStringLiteral("CUSTOMER"), o ? o->cliente : m.usoCliente},
        {QStringLiteral("PART #"), o ? o->parteNumero : m.usoParteNumero},
        {QStringLiteral("PART NAME"), o ? o->parteNombre : m.usoParteNombre},
        {QStringLiteral("ORDER #"), numero},
        {QStringLiteral("PO #"), o ? o->po : m.usoPO},
        {QStringLiteral("LOT #"), o ? o->lote : m.usoLote},
        {QStringLiteral("MOLD #"), o ? o->moldeCodigo : m.usoMoldeCodigo},
        {QStringLiteral("MATERIAL"), o ? o->materialNombre : m.usoMaterial},
        {QStringLiteral("QUANTITY"), cantidad(o ? o->cantidadPiezas : m.usoPiezas)},
        {QStringLiteral("CYCLE"), o ? o->ciclo : m.usoCiclo},
        {QStringLiteral("CAVITIES"), enteros(o ? o->cavidades : m.usoCavidades)},
        {QStringLiteral("SHOT WEIGHT"),
         o ? (o->disparoGramos > 0 ? fmtNum(o->disparoGramos) + QStringLiteral(" g") : QString()) : m.usoDisparo},
        {QStringLiteral("LBS REQUIRED"), [&] {
             const double lb = o ? o->requeridoLb : m.usoRequerido;
             return lb > 0 ? fmtLb(lb) : QString();
         }()},
    };
    h.workCenter = m.usoWorkCenter;

    // Without an order these are the machine's current run (produccionDe); with one, the
    // order's records (produccionDeOrden) on this machine: one condition either way.
    ListaProduccion suyos;
    for (const auto& r : registros)
        if (r->maquina == m.nombre && r->orden == numero) suyos << r;
    // The running balance depends on this order, so sorting comes before the loop. Only the local
    // list is rearranged; the caller's keeps its order.
    std::stable_sort(suyos.begin(), suyos.end(), [](const auto& a, const auto& b) { return registroAnterior(*a, *b); });

    // Opens at the goal and falls with each line: 1000 pieces with records of 300 and 450 show 700
    // and then 250. It is not held at 0, so a further 400 shows -150, and a run without a goal
    // goes negative from its first pieces.
    double balance = double(o ? o->cantidadPiezas : m.usoPiezas);
    std::int64_t shots = 0;
    double scrap = 0, aceptadas = 0, material = 0;
    h.lineas.reserve(suyos.size());
    for (const auto& p : suyos) {
        const RegistroProduccion& r = *p;
        // Accepted pieces alone lower the balance; scrap is totalled apart and leaves the pieces
        // still to make unchanged.
        balance -= r.piezas;
        shots = sumar(shots, r.shots);
        scrap += r.scrap;
        aceptadas += r.piezas;
        material += r.consumidoLb;
        LineaHoja l;
        l.fecha = fFecha(r.fechaHora);
        l.turno = r.turno;
        // A typed start time wins; otherwise the record's own moment supplies it, which is blank
        // when that date is unreadable. The stop has no such substitute and shows a dash.
        l.inicio = r.horaInicio.isEmpty() ? horaDe(r.fechaHora) : r.horaInicio;
        l.fin = r.horaFin.isEmpty() ? QStringLiteral("-") : r.horaFin;
        l.shots = QString::number(r.shots);
        l.scrap = r.scrap > 0 ? fmtNum(r.scrap) : QStringLiteral("0");
        l.aceptadas = fmtNum(r.piezas);
        l.balance = fmtNum(balance);
        l.operador = r.operador;
        l.razon = r.razonScrap;
        l.noCuadra = produccionNoCuadra(r);
        h.lineas << l;
    }
    h.totalShots = QString::number(shots);
    h.totalScrap = fmtNum(scrap);
    h.totalAceptadas = fmtNum(aceptadas);
    // Equals the balance of the last line, or the opening pieces when no record matched.
    h.balanceFinal = fmtNum(balance);
    h.materialUsado = fmtLb(material);
    return h;
}

QString lineaGenerada(const QDateTime& cuando, bool enPantalla) {
    return QStringLiteral("Generated from the warehouse system") +
           (enPantalla ? QStringLiteral(" \u00B7 ") : QStringLiteral(" - ")) + fmtFechaHora(cuando);
}

QString moldeOrdenMaquina(const Maquina& m, const Molde* molde) {
    // The typed code is used only when no mould is given; a mould without a number falls back to
    // its own code.
    if (!molde) return m.usoMoldeCodigo;
    return molde->numeroMolde.isEmpty() ? molde->codigo : molde->numeroMolde;
}

OrdenMaquina ordenMaquina(const Maquina& m, const Molde* molde) {
    OrdenMaquina w;
    // Copied as text without parsing, unlike the sheet's dates, which fFecha builds from a date
    // value.
    w.fecha = m.usoDesde;
    w.maquina = m.nombre;
    w.campos = {
        {QStringLiteral("FG LOT NUMBER"), m.usoLote},
        {QStringLiteral("WORK CENTER"), m.usoWorkCenter},
        {QStringLiteral("CUSTOMER"), m.usoCliente},
        {QStringLiteral("PART NUMBER"), m.usoParteNumero},
        {QStringLiteral("PART DESCRIPTION"), m.usoParteNombre},
        {QStringLiteral("QUANTITY"), cantidad(m.usoPiezas)},
        {QStringLiteral("MOLD #"), moldeOrdenMaquina(m, molde)},
        {QStringLiteral("CYCLE TIME"), m.usoCiclo},
        {QStringLiteral("CAVITIES"), enteros(m.usoCavidades)},
        {QStringLiteral("PO #"), m.usoPO},
        {QStringLiteral("ORDER #"), m.usoOrden},
        {QStringLiteral("SHOT WT"), m.usoDisparo},
    };
    // Whole pounds as they are here (250), where the production sheet writes one decimal.
    w.material = {
        {QStringLiteral("MATL GRADE & DESC"), m.usoMaterial},
        {QStringLiteral("LBS REQUIRED"), m.usoRequerido > 0 ? fmtNum(m.usoRequerido) : QString()},
    };
    w.comentario = m.usoNota;
    return w;
}
