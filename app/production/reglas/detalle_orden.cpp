/*
 * Turns an order into the texts and flags of its detail: data rows, production panel and buttons.
 * The panel takes its numbers from a single figurasDeOrden call, so tiles, bar, progress line and
 * record list agree with each other. porcentajeOrden and lineaRegistroOrden are the pieces
 * panelOrden builds its lines from. Nothing here changes the order or the lists.
 */
#include "production/reglas/detalle_orden.h"

#include "core/formato.h"
#include "core/roles.h"
#include "core/textos.h"

#include <algorithm>
#include <cmath>

// Texts from the records are joined, never passed through arg(): a name may hold "%1".

QList<FilaDetalle> filasDetalleOrden(const OrdenProduccion& o, bool editar) {
    const QList<QString> corriendo = maquinasConOrden(o.numeroOrden);
    // The finite test is there for infinity, which passes v > 0; NaN already fails that
    // comparison.
    const auto mayorQueCero = [](double v) { return std::isfinite(v) && v > 0; };
    QList<FilaDetalle> filas = {
        {::tr(QStringLiteral("Client"), QStringLiteral("Cliente")), o.cliente},
        {::tr(QStringLiteral("Part #"), QStringLiteral("Parte #")), o.parteNumero},
        {::tr(QStringLiteral("Part"), QStringLiteral("Parte")), o.parteNombre},
        {QStringLiteral("PO"), o.po},
        {::tr(QStringLiteral("Lot"), QStringLiteral("Lote")), o.lote},
        {QStringLiteral("Pieces"), o.cantidadPiezas >= 1 ? fmtNum(double(o.cantidadPiezas)) : QString()},
        {::tr(QStringLiteral("Machine"), QStringLiteral("Máquina")), o.maquina.isEmpty() ? QStringLiteral("Not assigned") : o.maquina},
        {::tr(QStringLiteral("Running on"), QStringLiteral("Corriendo en")),
         corriendo.size() > 1 ? QStringList(corriendo).join(QStringLiteral(" · ")) : QString()},
        {::tr(QStringLiteral("Mold"), QStringLiteral("Molde")), o.moldeCodigo.isEmpty() ? QString() : textoMolde(o.moldeCodigo)},
        {QStringLiteral("Material"), o.materialNombre, editar ? FilaDetalle::Tipo::Material : FilaDetalle::Tipo::Texto},
        {::tr(QStringLiteral("Cycle"), QStringLiteral("Ciclo")), o.ciclo},
        {::tr(QStringLiteral("Cavities"), QStringLiteral("Cavidades")), o.cavidades >= 1 ? QString::number(o.cavidades) : QString()},
        {QStringLiteral("Shot"), mayorQueCero(o.disparoGramos) ? fmtNum(o.disparoGramos) + QStringLiteral(" g") : QString()},
        {QStringLiteral("Material required"), mayorQueCero(o.requeridoLb) ? fmtNum(o.requeridoLb) + QStringLiteral(" lb") : QString()},
        {::tr(QStringLiteral("Created by"), QStringLiteral("Creado por")), o.creadaPor},
        {::tr(QStringLiteral("Created"), QStringLiteral("Creado")), fmtFechaIso(o.fechaCreacion)},
        {QStringLiteral("Sent to machine by"), o.cargadaPor},
        {QStringLiteral("Sent on"), fmtFechaIso(o.cargadaEn)},
        {::tr(QStringLiteral("Completed by"), QStringLiteral("Completado por")), o.completadaPor},
        {QStringLiteral("Completed on"), fmtFechaIso(o.completadaEn)},
    };
    // An empty value is how the list above says "no row": cavities of 0, a weight that is not
    // positive, or a single running machine all end as empty text and go here. The machine row
    // stays, because it falls back to "Not assigned".
    filas.removeIf([](const FilaDetalle& f) { return f.valor.isEmpty(); });
    return filas;
}

QString porcentajeOrden(double hechas, std::int64_t piezas) {
    // Made × 100 ÷ ordered: 37 of 40 is exactly 92.5, which goes up.
    const double pct = hechas * 100.0 / double(piezas);
    // With 0 pieces ordered the division gives infinity (5 of 0) or NaN (0 of 0), and both leave
    // here as the no-figure mark.
    if (!std::isfinite(pct)) return kSinCifra;
    return fmtNum(std::floor(pct + 0.5));
}

// The record must not be null. Scrap and its reason are tested apart, so a reason shows even when
// the scrap is 0.
LineaRegistroOrden lineaRegistroOrden(const std::shared_ptr<RegistroProduccion>& r) {
    LineaRegistroOrden l;
    l.registro = r;
    QString& t = l.texto;
    if (!r->turno.isEmpty()) t += r->turno + QStringLiteral(" shift · ");
    t += fmtFechaHora(r->fechaHora);
    t += QStringLiteral(" - ") + QString::number(r->shots) + QStringLiteral(" shots - ");
    t += fmtNum(r->piezas) + QStringLiteral(" pcs");
    if (r->scrap > 0) t += QStringLiteral(" (") + fmtNum(r->scrap) + QStringLiteral(" scrap)");
    if (!r->razonScrap.isEmpty()) t += QStringLiteral(" - reason ") + r->razonScrap;
    t += QStringLiteral(" - ") + fmtLb(r->consumidoLb) + QStringLiteral(" lb used");
    if (!r->operador.isEmpty()) t += QStringLiteral(" · op ") + r->operador;
    l.noCuadra = produccionNoCuadra(*r);
    if (l.noCuadra) t += QStringLiteral("  ⚠ DOES NOT SQUARE");
    return l;
}

std::optional<PanelOrden> panelOrden(const OrdenProduccion& o) {
    if (o.maquina.isEmpty()) return std::nullopt;
    const FigurasOrden f = figurasDeOrden(o);
    PanelOrden p;
    p.titulo = QStringLiteral("PRODUCTION - ORDER #") + o.numeroOrden;
    p.tiles = tilesDeOrden(o, f);
    // Written as a negation so that a NaN counts as nothing delivered; a plain <= 0 would let it
    // through.
    p.sinEntrega = !(f.entregadoLb > 0);
    // Without ordered pieces the bar stays unset and the progress text empty, which also keeps the
    // division below away from 0.
    if (o.cantidadPiezas > 0) {
        const double proporcion = f.piezas / double(o.cantidadPiezas);
        // The bar is limited but the text is not: 50 of 40 gives 1.25, so the bar is full while
        // the line reads 125%. The finite test comes first because clamp would hand a NaN straight
        // back.
        p.barra = std::isfinite(proporcion) ? std::clamp(proporcion, 0.0, 1.0) : 0.0;
        p.progreso = QStringLiteral("Order progress: ") + porcentajeOrden(f.piezas, o.cantidadPiezas) + QStringLiteral("% - ") +
                     fmtNum(f.piezas) + QStringLiteral(" of ") + fmtNum(double(o.cantidadPiezas)) + QStringLiteral(" pieces - ") +
                     QString::number(f.registros.size()) + QStringLiteral(" shift(s) registered");
    }
    p.shots = QStringLiteral("Shots so far: ") + QString::number(f.shots);
    p.totalRegistros = f.registros.size();
    // Takes the first six in the order figurasDeOrden gives them, so "newest first" rests on that
    // order. totalRegistros still counts them all.
    for (qsizetype i = 0; i < f.registros.size() && i < 6; ++i) p.registros << lineaRegistroOrden(f.registros[i]);
    return p;
}

// The machine may be null, which turns off the production sheet and the open button. The sheet
// depends on neither role nor state. An order that is neither pending nor running gets no send,
// cancel or complete.
BotonesOrden botonesOrden(const OrdenProduccion& o, const Usuario& u, const Maquina* maquina, bool conRegistros) {
    const bool editar = esRolEditorProduccion(u.rol);
    const bool pendiente = o.estado == EstadoOrden::pendiente;
    const bool corriendo = o.estado == EstadoOrden::corriendo;
    BotonesOrden b;
    b.hojaProduccion = conRegistros && maquina;
    b.enviar = b.cancelar = editar && pendiente;
    b.completar = editar && corriendo;
    if (corriendo && maquina) b.abrirMaquina = QStringLiteral("Open machine ") + maquina->nombre;
    return b;
}
