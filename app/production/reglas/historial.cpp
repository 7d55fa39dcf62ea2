/*
 * Condenses shift production records into runs and prepares the texts that describe them. The two
 * historialPara functions pick the records of one machine or one mould, and corridasDonde groups
 * them in a single pass. registroAnterior decides both the ends of each run and the order of the
 * list, so the dates do not depend on how the records arrive. The result also carries the order
 * running now, which esCorridaActual compares with each run.
 */
#include "production/reglas/historial.h"

#include "core/formato.h"
#include "core/textos.h"

#include <QHash>

#include <algorithm>
#include <vector>

bool registroAnterior(const RegistroProduccion& a, const RegistroProduccion& b) {
    if (a.fechaHora != b.fechaHora) return a.fechaHora < b.fechaHora;
    if (a.registradoEn != b.registradoEn) return a.registradoEn < b.registradoEn;  // none first
    return a.docId < b.docId;
}

namespace {

// A run's key, pointing into its first record (the records outlive the grouping).
struct Clave {
    const QString* maquina;
    const QString* orden;
    const QString* molde;
    // Compares the texts and not the addresses, so equal names held by different records meet in
    // one run. qHash reads the same three texts, as equal keys must hash alike.
    bool operator==(const Clave& o) const { return *maquina == *o.maquina && *orden == *o.orden && *molde == *o.molde; }
};
size_t qHash(const Clave& c, size_t semilla = 0) { return qHashMulti(semilla, *c.maquina, *c.orden, *c.molde); }

struct Grupo {
    const RegistroProduccion* primero;  // oldest
    const RegistroProduccion* ultimo;   // newest
    int registros = 0;
    double piezas = 0;
    double scrap = 0;
};

template <class Cond>
ListaCorridas corridasDonde(const ListaProduccion& registros, Cond cond) {
    // Maps a key to a position in grupos, not to a pointer, because push_back may move the groups
    // in memory.
    QHash<Clave, qsizetype> indice;
    std::vector<Grupo> grupos;
    for (const auto& p : registros) {
        const RegistroProduccion& r = *p;
        if (!cond(r)) continue;
        const Clave clave{&r.maquina, &r.orden, &r.moldeCodigo};
        auto it = indice.constFind(clave);
        if (it == indice.constEnd()) {
            // The size before the push is the position the new group will take: with two groups
            // present, the new key gets 2. Inserting after the push would point one too far.
            it = indice.insert(clave, qsizetype(grupos.size()));
            // The first record seen stands for both ends while the counters start at 0; the lines
            // below then add that same record, so it is counted once.
            grupos.push_back({&r, &r});
        }
        Grupo& g = grupos[size_t(*it)];
        if (registroAnterior(r, *g.primero)) g.primero = &r;
        if (registroAnterior(*g.ultimo, r)) g.ultimo = &r;
        ++g.registros;
        g.piezas += r.piezas;
        g.scrap += r.scrap;
    }
    // Newest end first; runs that end alike keep the order their keys first appeared in.
    std::stable_sort(grupos.begin(), grupos.end(),
                     [](const Grupo& a, const Grupo& b) { return registroAnterior(*b.ultimo, *a.ultimo); });
    // Texts are copied out of the records here, so the returned list keeps no pointers into them.
    ListaCorridas out;
    out.reserve(qsizetype(grupos.size()));
    for (const Grupo& g : grupos)
        out.append({g.primero->maquina, g.primero->orden, g.primero->moldeCodigo, g.primero->materialCodigo,
                    g.primero->fechaHora, g.ultimo->fechaHora, g.registros, g.piezas, g.scrap});
    return out;
}

QString fechas(const CorridaHistorial& c) {
    // One date is enough when both ends fall on the same day: a run from 08:00 to 20:00 shows that
    // day once, while one ending two days later shows both dates.
    const QDateTime a = c.inicio.t(), b = c.fin.t();
    // A record without a readable date tells no day: the other end alone.
    if (a.date() == b.date() || !b.isValid()) return fmtFechaDia(a);
    if (!a.isValid()) return fmtFechaDia(b);
    return fmtFechaDia(a) + QStringLiteral(" - ") + fmtFechaDia(b);
}

QString textoMoldeCorrida(const QString& codigo) {
    const auto molde = moldePorCodigo(codigo);
    // The number is added only when it tells more than the code: code M-12 with number 4471 reads
    // "M-12 (4471)", and with number M-12 just "M-12".
    if (molde && !molde->numeroMolde.isEmpty() && molde->numeroMolde != codigo)
        return codigo + QStringLiteral(" (") + molde->numeroMolde + QLatin1Char(')');
    return codigo;
}

QString textoMaterialCorrida(const QString& codigo) {
    // An empty text makes filasCorrida drop the material row; a code not found in materiales is
    // still shown bare.
    if (codigo.isEmpty()) return {};
    for (const auto& m : materiales)
        if (m->codigo == codigo) return codigo + QStringLiteral(" - ") + m->nombreCompleto();
    return codigo;
}

}  // namespace

ListaCorridas _agruparCorridas(const ListaProduccion& registros) {
    return corridasDonde(registros, [](const RegistroProduccion&) { return true; });
}

ListaCorridas historialDeMaquina(const QString& maquina, const ListaProduccion& registros) {
    return corridasDonde(registros, [&](const RegistroProduccion& r) { return r.maquina == maquina; });
}

ListaCorridas historialDeMolde(const QString& moldeCodigo, const ListaProduccion& registros) {
    return corridasDonde(registros, [&](const RegistroProduccion& r) { return r.moldeCodigo == moldeCodigo; });
}

bool esCorridaActual(const CorridaHistorial& c, bool porMolde, const QString& maquinaActual, const QString& ordenActual) {
    // Without the empty test, an idle machine's "" would match runs recorded with no order and
    // mark them as current.
    if (ordenActual.isEmpty() || c.orden != ordenActual) return false;
    // A mould may have run the same order on two machines, so its history compares the machine
    // too. A machine's history holds runs of that machine alone and needs no such test.
    return !porMolde || c.maquina == maquinaActual;
}

QString tituloCorrida(const CorridaHistorial& c, bool porMolde) {
    return porMolde ? c.maquina : ::tr("Order", "Orden") + QLatin1Char(' ') + c.orden;
}

QList<std::pair<QString, QString>> filasCorrida(const CorridaHistorial& c, bool porMolde) {
    QList<std::pair<QString, QString>> filas = {
        {::tr("Dates", "Fechas"), fechas(c)},
        {::tr("Order", "Orden"), porMolde ? c.orden : QString()},
        {::tr("Mold", "Molde"), textoMoldeCorrida(c.moldeCodigo)},
        {QStringLiteral("Material"), textoMaterialCorrida(c.materialCodigo)},
        {::tr("Shifts", "Turnos"), QString::number(c.registros)},
        {::tr("Pieces", "Piezas"), fmtNum(c.piezas)},
        {QStringLiteral("Scrap"), fmtNum(c.scrap)},
    };
    // The order was left empty above for a machine's history, where tituloCorrida already shows
    // it. The counts are never empty, so a run with 0 scrap still has its row.
    filas.removeIf([](const auto& f) { return f.second.isEmpty(); });
    return filas;
}

Historial historialParaMaquina(const Maquina& m) {
    return {::tr("History", "Historial") + QStringLiteral(" - ") + m.nombre, historialDeMaquina(m.nombre), false, QString(),
            m.enUso ? m.usoOrden : QString()};
}

Historial historialParaMolde(const Molde& molde) {
    // No machine found, or one not in use, gives an empty ordenActual, and esCorridaActual then
    // marks no run.
    const auto maquina = maquinaPorNombre(molde.maquina);
    return {::tr("Run history", "Historial de corridas"), historialDeMolde(molde.codigo), true, molde.maquina,
            maquina && maquina->enUso ? maquina->usoOrden : QString()};
}
