/*
 * Decides what a pause, resume or waiting-status action asks next, and builds the changes once it
 * has its answers. A step function reads the machine and the answers so far and keeps returning a
 * question until they yield Lista or Detenida; only after Lista is the matching plan built. Plans
 * edit a copy of the machine and leave the listed record alone. GuardarMaquina carries only the
 * record, not the new values, so it has to follow the PonerMaquina that holds them.
 */
#include "production/reglas/pausas.h"

#include "core/formato.h"
#include "core/roles.h"
#include "core/textos.h"

// Texts from the records are joined, never passed through arg(): a name may hold "%1".

QList<QString> MotivoPausaCorta::todos() { return {almuerzo, otraMaquina, material, descanso, otro}; }

bool pasaCandadoAutomatica78(const Maquina& m, const Usuario& u) {
    if (!m.esAutomatica78()) return true;
    if (esAdminRol(u.rol)) return true;
    // Both names are trimmed and lowercased, so " Ana" matches "ana". With no watcher stored, a
    // named user who is not an administrator is refused.
    return m.operadorActual.trimmed().toLower() == u.nombre.trimmed().toLower();
}

TextosDialogo avisoCandadoAutomatica78(const Maquina& m) {
    return {::tr(QStringLiteral("Automatic machine"), QStringLiteral("Máquina automática")),
            ::tr(QStringLiteral("Only the watcher of this automatic machine (") + m.operadorActual +
                     QStringLiteral(") or an administrator can pause or resume it."),
                 QStringLiteral("Solo el vigilante de esta máquina automática (") + m.operadorActual +
                     QStringLiteral(") o un administrador puede pausarla o reanudarla.")),
            QString(), QStringLiteral("OK")};
}

namespace {
// P cannot be deduced from a nested type such as PasoAccion<P>::Tipo, so callers spell it out;
// pregunta below deduces it from q.
template <class P>
PasoAccion<P> con(typename PasoAccion<P>::Tipo t) {
    PasoAccion<P> p;
    p.tipo = t;
    return p;
}
template <class P>
PasoAccion<P> pregunta(P q, TextosDialogo textos) {
    PasoAccion<P> p;
    p.tipo = PasoAccion<P>::Tipo::Pregunta;
    p.pregunta = q;
    p.textos = std::move(textos);
    return p;
}
// The lock's step: its notice while refused and not seen yet; a stop once seen.
std::optional<PasoPausa> candado(const Maquina& m, const Usuario& u, const RespuestasPausa& r) {
    // Tested before the lock: a refused user still fails the lock, and would get the same notice
    // again instead of ending the flow.
    if (r.detenida) return con<PreguntaPausa>(PasoPausa::Tipo::Detenida);
    if (pasaCandadoAutomatica78(m, u)) return std::nullopt;
    return pregunta(PreguntaPausa::Candado, avisoCandadoAutomatica78(m));
}
}  // namespace

PasoPausa pasoPausaRapida(const Maquina& m, const Usuario& u, const RespuestasPausa& r) {
    if (auto p = candado(m, u, r)) return *p;
    // A machine already on a short pause finishes without a question, leaving motivo unset, which
    // planPausaRapida reads as the end of the pause.
    if (m.pausaCorta || r.motivo) return con<PreguntaPausa>(PasoPausa::Tipo::Lista);
    // The title is English in both languages.
    return pregunta(PreguntaPausa::Pausa, {QStringLiteral("Pause ") + m.nombre, QString(),
                                           ::tr(QStringLiteral("Cancel"), QStringLiteral("Cancelar")),
                                           ::tr(QStringLiteral("Pause"), QStringLiteral("Pausa"))});
}

Plan planPausaRapida(const std::shared_ptr<Maquina>& m, const RespuestasPausa& r, const FechaHora& ahora) {
    Maquina v = *m;
    // The answer picks the direction, not the machine's current flag. A motivo that is present but
    // empty would still start a pause.
    if (r.motivo) {
        v.pausaCorta = true;
        v.pausaCortaMotivo = *r.motivo;
        v.pausaCortaDesde = fmtFechaHora(ahora);
    } else {
        v.pausaCorta = false;
        v.pausaCortaMotivo.clear();
        v.pausaCortaDesde.clear();
    }
    return {cambio::PonerMaquina{m, std::move(v)}, cambio::GuardarMaquina{m}};
}

MotivoOError motivoDePausa(const CamposPausa& c) {
    // A typed cause wins over whichever item is selected: "Lunch break" with " Belt jam " gives
    // "Belt jam".
    if (const QString causa = c.causa.trimmed(); !causa.isEmpty()) return {causa, {}};
    // English in both languages.
    if (c.seleccion == MotivoPausaCorta::otro) return {std::nullopt, QStringLiteral("Write the cause, or pick one from the list")};
    return {c.seleccion, {}};
}

PasoReanudar pasoReanudar(const Maquina& m, const Usuario& u, const RespuestasPausa& r) {
    if (auto p = candado(m, u, r)) return *p;
    // Resuming has no question of its own, so past the lock it is done at once; m.pausada is not
    // looked at here.
    return con<PreguntaPausa>(PasoReanudar::Tipo::Lista);
}

Plan planReanudar(const std::shared_ptr<Maquina>& m) {
    Maquina v = *m;
    v.pausada = false;
    v.pausaMotivo.clear();
    v.pausaDetalle.clear();
    v.pausaDesde.clear();
    return {cambio::PonerMaquina{m, std::move(v)}, cambio::GuardarMaquina{m}};
}

PasoEspera pasoEspera(const Maquina& m, const RespuestasEspera& r) {
    PasoEspera p;
    // A new PasoEspera already has tipo Detenida, so returning it untouched is the stop.
    if (r.detenida) return p;
    if (r.respuesta) {
        p.tipo = PasoEspera::Tipo::Lista;
        return p;
    }
    p.tipo = PasoEspera::Tipo::Pregunta;
    p.pregunta = PreguntaEspera::Espera;
    // The line under the title is English in both languages.
    p.textos = {::tr(QStringLiteral("Waiting status"), QStringLiteral("Estado de espera")),
                m.nombre + QStringLiteral(" is not running. What is it waiting for?"),
                ::tr(QStringLiteral("Cancel"), QStringLiteral("Cancelar")), ::tr(QStringLiteral("Save"), QStringLiteral("Guardar"))};
    p.motivoInicial = MotivoEspera::preseleccion(m.esperaMotivo);
    p.notaInicial = m.esperaNota;
    p.ofreceQuitar = !m.esperaMotivo.isEmpty();
    return p;
}

Plan planEspera(const std::shared_ptr<Maquina>& m, const RespuestaEspera& r, const FechaHora& ahora) {
    Maquina v = *m;
    // quitar takes precedence: any motivo or nota sent along with it is ignored.
    if (r.quitar) {
        v.esperaMotivo.clear();
        v.esperaNota.clear();
        v.esperaDesde.clear();
    } else {
        v.esperaMotivo = r.motivo;
        v.esperaNota = r.nota.trimmed();
        v.esperaDesde = fmtFechaHora(ahora);
    }
    return {cambio::PonerMaquina{m, std::move(v)}, cambio::GuardarMaquina{m}};
}
