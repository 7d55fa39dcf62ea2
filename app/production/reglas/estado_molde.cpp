/*
 * Decides one question at a time how a mould changes state, and builds the plan once the answers
 * suffice. pasoEstadoMolde remembers nothing between calls: it takes the answers gathered so far
 * and returns the first point still open. aplicarEstadoMolde runs that same step again, so the
 * plan and the questions follow one set of rules.
 */
#include "production/reglas/estado_molde.h"

#include "core/textos.h"
#include "production/reglas/lista_moldes.h"

QString tituloMenuEstadoMolde(const Molde& k) { return QStringLiteral("Status of ") + k.codigo; }

QList<OpcionEstadoMolde> opcionesEstadoMolde(const Molde& k) {
    QList<OpcionEstadoMolde> r;
    for (const QString& e : EstadoMolde::todos())
        r << OpcionEstadoMolde{e, e == k.estado ? QStringLiteral("  (current)") : QString(), colorEstadoMolde(e)};
    return r;
}

PasoEstadoMolde pasoEstadoMolde(const Molde& k, const QString& nuevo, const ListaMaquinas& maquinas,
                                const RespuestasEstadoMolde& r) {
    PasoEstadoMolde p;
    if (nuevo == k.estado) return p;
    // Preset so that the early returns below mean a stop; from here on, each other outcome sets
    // its own tipo.
    p.tipo = PasoEstadoMolde::Tipo::Detenida;
    if (r.detenida) return p;
    // A mould that names no machine has nothing to be unmounted from, so it goes to the rack
    // without a question.
    if (nuevo == EstadoMolde::enRack && !k.maquina.isEmpty()) {
        if (!r.moverARack) {
            p.tipo = PasoEstadoMolde::Tipo::Pregunta;
            p.pregunta = PreguntaEstadoMolde::MoverARack;
            p.textos = {::tr(QStringLiteral("Move mold to rack"), QStringLiteral("Mover molde a rack")),
                        QStringLiteral("Mold ") + k.codigo + QStringLiteral(" is mounted on ") + k.maquina +
                            QStringLiteral(". Moving it to \"In rack\" will unmount it from that machine. Continue?"),
                        ::tr(QStringLiteral("Cancel"), QStringLiteral("Cancelar")),
                        ::tr(QStringLiteral("Move to rack"), QStringLiteral("Mover a rack"))};
            return p;
        }
        // Answered, but not with yes: tipo is still Detenida.
        if (!*r.moverARack) return p;
    }
    if (nuevo == EstadoMolde::enMaquina && !r.maquina) {
        if (maquinas.isEmpty()) {
            p.tipo = PasoEstadoMolde::Tipo::Aviso;
            p.textos.texto = ::tr(QStringLiteral("There are no machines registered yet"),
                                  QStringLiteral("Aún no hay máquinas registradas"));
            return p;
        }
        p.tipo = PasoEstadoMolde::Tipo::Pregunta;
        p.pregunta = PreguntaEstadoMolde::Maquina;
        p.textos.titulo = ::tr(QStringLiteral("Mount on which machine?"), QStringLiteral("¿Montar en qué máquina?"));
        for (const auto& m : maquinas)
            if (m) p.maquinas << m->nombre;
        return p;
    }
    p.tipo = PasoEstadoMolde::Tipo::Lista;
    return p;
}

Plan aplicarEstadoMolde(const std::shared_ptr<Molde>& k, const QString& nuevo, const ListaMaquinas& maquinas,
                        const RespuestasEstadoMolde& r) {
    // For "On machine", Lista is reached only with r.maquina set, which is what allows it to be
    // dereferenced below.
    if (!k || pasoEstadoMolde(*k, nuevo, maquinas, r).tipo != PasoEstadoMolde::Tipo::Lista) return {};
    // The change is made on a copy, leaving *k as it was until the plan is applied. The save step
    // holds k itself, so it has to come after the step that puts the new value there.
    Molde v = *k;
    v.estado = nuevo;
    if (nuevo == EstadoMolde::enRack) v.maquina.clear();
    else if (nuevo == EstadoMolde::enMaquina) v.maquina = *r.maquina;
    return {cambio::PonerMolde{k, std::move(v)}, cambio::GuardarMolde{k}};
}

QString avisoEstadoMolde(const Molde& k, const QString& nuevo) {
    return QStringLiteral("Status of ") + k.codigo + QStringLiteral(" is now ") + nuevo;
}
