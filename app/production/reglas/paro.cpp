#include "production/reglas/paro.h"

#include "core/formato.h"
#include "core/numeros.h"
#include "core/textos.h"
#include "production/reglas/estado_maquina.h"
#include "production/reglas/figuras.h"
#include "production/reglas/fin_corrida.h"

#include <cmath>

// Texts from the records are joined, never passed through arg(): a name may hold "%1".

namespace {
// The leftover as typed: a decimal; an empty or unreadable text is 0. None for a text that reads
// as a number no stock can take (too large, infinite, not a number).
std::optional<double> leerSobrante(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return 0.0;
    if (const auto v = decimalDeFormulario(t)) return *v;
    // What the form's reader refuses and still reads as a number: "inf", "nan", "1e999".
    if (!std::isfinite(t.toDouble())) return std::nullopt;
    return 0.0;
}
}  // namespace

RevisionParo revisarParo(const CamposParo& c, bool completar) {
    RevisionParo r;
    ValoresParo& v = r.valores;
    v.motivo = completar ? QString() : c.motivo;
    v.detalle = completar ? QString() : c.detalle.trimmed();
    v.ubicacion = c.ubicacion.trimmed();
    // The three lines are English in both languages.
    if (!completar && (c.motivo == MotivoParo::averia || c.motivo == MotivoParo::moldeDanado) && v.detalle.isEmpty()) {
        r.error = QStringLiteral("Describe what happened / what broke");
        return r;
    }
    const auto lb = leerSobrante(c.sobrante);
    if (!lb) {
        r.error = QStringLiteral("Leftover must be a number of pounds");
        return r;
    }
    if (*lb < 0) {
        r.error = QStringLiteral("Leftover cannot be negative");
        return r;
    }
    v.sobranteLb = *lb;
    if (v.sobranteLb > 0 && v.ubicacion.isEmpty()) {
        r.error = QStringLiteral("Enter the leftover location");
        return r;
    }
    return r;
}

MotivoOError motivoCompletarManual(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return {std::nullopt, ::tr(QStringLiteral("A reason is required"), QStringLiteral("El motivo es obligatorio"))};
    return {t, {}};
}

namespace {
PasoParo con(PasoParo::Tipo t, bool completar) {
    PasoParo p;
    p.tipo = t;
    p.completar = completar;
    return p;
}
PasoParo pregunta(PreguntaParo q, bool completar, TextosDialogo textos) {
    PasoParo p = con(PasoParo::Tipo::Pregunta, completar);
    p.pregunta = q;
    p.textos = std::move(textos);
    return p;
}
// A completion asks why only when the machine's order still misses pieces.
bool faltanPiezas(const Maquina& m) { return !m.usoOrden.trimmed().isEmpty() && restantesOrdenDeMaquina(m) > 0; }
}  // namespace

PasoParo pasoParo(const Maquina& m, const Usuario& u, bool completar, const RespuestasParo& r) {
    if (r.detenidaEn) {
        PasoParo p = con(PasoParo::Tipo::Detenida, completar);
        // Only the manual completion's cancel leaves a notice.
        if (*r.detenidaEn == PreguntaParo::CompletarManual)
            p.aviso = ::tr(QStringLiteral("The order was not completed \u2014 no changes were made"),
                           QStringLiteral("La orden no se completó \u2014 no se hizo ningún cambio"));
        return p;
    }
    if (!pasaCandadoAutomatica78(m, u)) return pregunta(PreguntaParo::Candado, completar, avisoCandadoAutomatica78(m));
    if (completar && !r.motivoManual && faltanPiezas(m)) {
        PasoParo p = pregunta(
            PreguntaParo::CompletarManual, completar,
            {::tr(QStringLiteral("\u26A0 Order not complete"), QStringLiteral("\u26A0 Orden no completa")), QString(),
             ::tr(QStringLiteral("Cancel"), QStringLiteral("Cancelar")),
             ::tr(QStringLiteral("Complete order"), QStringLiteral("Completar orden"))});
        p.faltan = restantesOrdenDeMaquina(m);
        p.total = totalOrdenDeMaquina(m);
        p.textos.texto = ::tr(QStringLiteral("Order ") + m.usoOrden + QStringLiteral(" is not complete yet: ") + fmtNum(p.faltan) +
                                  QStringLiteral(" of ") + fmtNum(p.total) +
                                  QStringLiteral(" pieces are still missing. Completing it manually ends the order anyway."),
                              QStringLiteral("La orden ") + m.usoOrden + QStringLiteral(" aún no está completa: faltan ") +
                                  fmtNum(p.faltan) + QStringLiteral(" de ") + fmtNum(p.total) +
                                  QStringLiteral(" piezas. Completarla manualmente la termina de todos modos."));
        return p;
    }
    if (!r.valores) {
        // The completion's title is English in both languages.
        PasoParo p = pregunta(PreguntaParo::Paro, completar,
                              {completar ? QStringLiteral("Complete order - ") + m.nombre
                                         : ::tr(QStringLiteral("Stop machine - "), QStringLiteral("Detener máquina - ")) + m.nombre,
                               QString(), ::tr(QStringLiteral("Cancel"), QStringLiteral("Cancelar")),
                               completar ? ::tr(QStringLiteral("Complete order"), QStringLiteral("Completar orden"))
                                         : ::tr(QStringLiteral("Stop machine"), QStringLiteral("Detener máquina"))});
        p.lineaUso = m.textoUso();
        p.textos.texto = p.lineaUso;
        if (!completar) p.motivos = MotivoParo::todos();
        return p;
    }
    return con(PasoParo::Tipo::Lista, completar);
}

PlanParo planParo(const std::shared_ptr<Maquina>& m, const QString& usuario, bool completar, const RespuestasParo& r,
                  const FechaHora& ahora) {
    PlanParo res;
    Plan& plan = res.plan;
    const ValoresParo& v = *r.valores;
    const QString motivo = r.motivoManual.value_or(QString());
    const QString desde = fmtFechaHora(ahora);

    // 1. The leftover, back in stock as a stock change, when the run's material is listed.
    if (v.sobranteLb > 0) {
        if (const auto material = materialDeMaquina(*m)) {
            const QString nota = completar ? QStringLiteral("Leftover returned - order completed. Location: ") + v.ubicacion
                                           : QStringLiteral("Leftover returned - machine stopped (") + v.motivo +
                                                 QStringLiteral("). Location: ") + v.ubicacion;
            devolverSobrante(material, movimientoSobrante(*material, *m, v.sobranteLb, usuario, ahora, nota), v.ubicacion, plan);
        } else {
            res.sobranteSinMaterial = true;
        }
    }

    Maquina mv = *m;
    if (completar) {
        // 2. The running order of this machine, completed.
        if (const auto o = ordenRunningDe(*m)) {
            OrdenProduccion ov = *o;
            ov.estado = EstadoOrden::completada;
            ov.completadaEn = textoIsoLocal(ahora);
            ov.completadaPor = usuario;
            if (!motivo.isEmpty()) ov.completadaMotivo = motivo;
            plan.push_back(cambio::PonerOrden{o, std::move(ov)});
            plan.push_back(cambio::GuardarOrden{o});
        }
        // 3. Why it was completed with pieces missing.
        if (!motivo.isEmpty())
            plan.push_back(cambio::GuardarEventoMaquina{QString(TipoEventoMaquina::completacionManual), m->nombre, motivo,
                                                        m->usoOrden, usuario, QString(), 0.0, QString()});
        // 4. The operator closed; 5. the mould to its rack, where it was.
        cerrarOperadorMaquina(mv, usuario, ahora, plan);
        moldesAlRack(m->usoMoldeCodigo, m->nombre, std::nullopt, plan);
        // 6. The machine freed.
        liberarCorrida(mv);
        limpiarPausaYEspera70(mv);
    } else {
        mv.pausada = true;
        mv.pausaMotivo = v.motivo;
        mv.pausaDetalle = v.detalle;
        mv.pausaDesde = desde;
        // The damaged mould's note, on every mould of the run's code, in any state and anywhere.
        if (v.motivo == MotivoParo::moldeDanado && !m->usoMoldeCodigo.isEmpty()) {
            const QString nota = QStringLiteral("Mold reported damaged on ") + desde + QStringLiteral(" on machine ") + m->nombre +
                                 QStringLiteral(": ") + v.detalle;
            for (const auto& k : listaMoldes) {
                if (!k || k->codigo != m->usoMoldeCodigo) continue;
                Molde kv = *k;
                kv.notas = kv.notas.isEmpty() ? nota : kv.notas + QLatin1Char(' ') + nota;
                plan.push_back(cambio::PonerMolde{k, std::move(kv)});
                plan.push_back(cambio::GuardarMolde{k});
            }
        }
    }
    plan.push_back(cambio::PonerMaquina{m, std::move(mv)});
    plan.push_back(cambio::GuardarMaquina{m});
    return res;
}
