/*
 * Selects the machines an operator may pick and builds the plan that registers the operator on
 * one. listasPicker filters with lista78 and splits the result in two sorted lists.
 * planRegistrarDesdePicker then appends to a single plan the new operator, the event, the last
 * machine and, for a mould stop, the reactivation. The listed record keeps its old values while
 * the plan is being built, so the updated copy v is handed from step to step.
 */
#include "production/reglas/picker.h"

#include "core/textos.h"
#include "production/reglas/estado_maquina.h"

#include <algorithm>

bool lista78(const Maquina& m, const QDateTime& ahora) {
    if (!m.enUso || m.usoMoldeCodigo.trimmed().isEmpty()) return false;
    if (m.usoMaterialCodigo.trimmed().isEmpty() && m.usoMaterial.trimmed().isEmpty()) return false;
    return m.operadorActual.trimmed().isEmpty() || operadorEsDeOtroTurno72(m, ahora);
}

ListasPicker listasPicker(const ListaMaquinas& maquinas, const QDateTime& ahora) {
    ListasPicker l;
    for (const auto& m : maquinas) {
        if (!lista78(*m, ahora)) continue;
        FilaPicker f{m->nombre, {}};
        // lista78 has let this machine through, so an operator still named here belongs to another
        // shift, which is what the text says.
        if (const QString op = m->operadorActual.trimmed(); !op.isEmpty())
            f.anterior = ::tr(QStringLiteral("Previous operator: ") + op + QStringLiteral(" · Shift change"),
                              QStringLiteral("Operador anterior: ") + op + QStringLiteral(" · Cambio de turno"));
        (m->esAutomatica78() ? l.automaticas : l.conOperador).append(std::move(f));
    }
    // Names compare as text, not as numbers: "M10" comes before "M2". The stable sort keeps
    // machines of equal name in their incoming order.
    auto porNombre = [](const FilaPicker& a, const FilaPicker& b) { return a.nombre < b.nombre; };
    std::stable_sort(l.conOperador.begin(), l.conOperador.end(), porNombre);
    std::stable_sort(l.automaticas.begin(), l.automaticas.end(), porNombre);
    return l;
}

TextosPicker textosPicker() {
    return {::tr(QStringLiteral("Which machine are you on today?"), QStringLiteral("¿En qué máquina estás hoy?")),
            ::tr(QStringLiteral("No operating machines available"), QStringLiteral("No hay máquinas en operación disponibles")),
            ::tr(QStringLiteral("Back"), QStringLiteral("Volver")),
            ::tr(QStringLiteral("Automatic machines to watch"), QStringLiteral("Automáticas para vigilar")),
            ::tr(QStringLiteral("That machine was just taken on another computer. Pick again."),
                 QStringLiteral("Esa máquina se acaba de tomar en otra computadora. Elige otra vez."))};
}

bool pausaPorReparacionDeMolde79(const Maquina& m) {
    if (!m.pausada) return false;
    if (m.pausaMotivo == MotivoParo::moldeDanado) return true;
    if (m.usoMoldeCodigo.isEmpty()) return false;
    // The first mould with the code decides, even if a later duplicate is in maintenance.
    for (const auto& k : listaMoldes)
        if (k->codigo == m.usoMoldeCodigo) return k->estado == EstadoMolde::mantenimiento;
    return false;
}

bool reactivarSiMoldeReparado79(const std::shared_ptr<Maquina>& destino, Maquina v, const QString& usuario, Plan& plan) {
    // Must be asked before the fields are cleared, since the answer depends on pausada and
    // pausaMotivo.
    if (!pausaPorReparacionDeMolde79(v)) return false;
    // The stop and the short pause end; a waiting status stays.
    v.pausada = false;
    v.pausaMotivo.clear();
    v.pausaDetalle.clear();
    v.pausaDesde.clear();
    v.pausaCorta = false;
    v.pausaCortaMotivo.clear();
    v.pausaCortaDesde.clear();
    // v is copied, not moved, because liberarMoldeReparado79 still reads its name, order and mould
    // code.
    plan.push_back(cambio::PonerMaquina{destino, v});
    plan.push_back(cambio::GuardarMaquina{destino});
    liberarMoldeReparado79(v, usuario, plan);
    return true;
}

void liberarMoldeReparado79(const Maquina& m, const QString& usuario, Plan& plan) {
    // Stays null when no mould of that code is in maintenance; the event is recorded either way.
    std::shared_ptr<Molde> reparado;
    if (!m.usoMoldeCodigo.isEmpty())
        for (const auto& k : listaMoldes)
            if (k->codigo == m.usoMoldeCodigo && k->estado == EstadoMolde::mantenimiento) {
                reparado = k;
                break;
            }
    cambio::GuardarEventoMaquina e;
    e.evento = TipoEventoMaquina::reactivacionRegistro;
    e.maquina = m.nombre;
    e.orden = m.usoOrden;
    e.usuario = usuario;
    if (reparado) {
        Molde k = *reparado;
        k.estado = EstadoMolde::enMaquina;
        k.maquina = m.nombre;
        plan.push_back(cambio::PonerMolde{reparado, std::move(k)});
        plan.push_back(cambio::GuardarMolde{reparado});
        e.motivo = QStringLiteral("Mold released from repair; machine reactivated on operator registration");
        e.moldeDestino = EstadoMolde::enMaquina;
    } else {
        // Reached from reactivarSiMoldeReparado79, this branch means the stop's reason was "Mold
        // damaged": a stop recognised by a mould in maintenance would have found that mould above.
        e.motivo = QStringLiteral("Machine reactivated on operator registration (was paused: Mold damaged)");
    }
    plan.push_back(std::move(e));
}

void recordarUltimaMaquina(const std::shared_ptr<Usuario>& u, const QString& nombre, Plan& plan) {
    // An unchanged name adds nothing to the plan, which spares a needless save.
    if (!u || nombre.isEmpty() || u->ultimaMaquina == nombre) return;
    Usuario v = *u;
    v.ultimaMaquina = nombre;
    plan.push_back(cambio::PonerUsuario{u, std::move(v)});
    plan.push_back(cambio::GuardarUsuario{u});
}

PlanRegistroPicker planRegistrarDesdePicker(const std::shared_ptr<Maquina>& m, const std::shared_ptr<Usuario>& u,
                                            const FechaHora& ahora) {
    PlanRegistroPicker r;
    if (!m || !u || !esRolOperador(u->rol)) return r;
    // Read from m, before the copy takes the new name. The comparison is exact, so "ana" followed
    // by "Ana" counts as a change of operator, while the same name again is a plain registration.
    const bool otro = !m->operadorActual.isEmpty() && m->operadorActual != u->nombre;
    Maquina v = *m;
    v.operadorActual = u->nombre;
    v.operadorDesde = textoIsoLocal(ahora);
    r.plan.push_back(cambio::PonerMaquina{m, v});
    r.plan.push_back(cambio::GuardarMaquina{m});
    registrarEventoOperador(v, otro ? TipoEventoOperador::cambio : TipoEventoOperador::registro, u->nombre, u->nombre, ahora,
                            r.plan);
    if (!v.esAutomatica78()) recordarUltimaMaquina(u, v.nombre, r.plan);
    // Goes last and starts from v, which already has the new operator. Its PonerMaquina replaces
    // the one above, so starting from *m would put the previous operator back.
    r.reactivada = reactivarSiMoldeReparado79(m, std::move(v), u->nombre, r.plan);
    return r;
}
