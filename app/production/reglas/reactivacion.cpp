/*
 * Queues on the caller's plan the changes that bring a stopped machine and its mould back into
 * use, and the one that notes a user's last machine. Listed moulds and users are not edited here:
 * a copy is changed and queued, with its save queued right after it. The machine works
 * differently, as its new value m comes from the caller and is edited in place.
 */
#include "production/reglas/reactivacion.h"

#include "production/reglas/estado_maquina.h"

namespace {
std::shared_ptr<Molde> primerMolde(const QString& codigo) {
    for (const auto& k : listaMoldes)
        if (k && k->codigo == codigo) return k;
    return nullptr;
}
}  // namespace

bool pausaPorReparacionDeMolde79(const Maquina& m) {
    if (!m.pausada) return false;
    if (m.pausaMotivo == MotivoParo::moldeDanado) return true;
    if (m.usoMoldeCodigo.isEmpty()) return false;
    const auto k = primerMolde(m.usoMoldeCodigo);
    return k && k->estado == EstadoMolde::mantenimiento;
}

bool reactivarSiMoldeReparado79(const std::shared_ptr<Maquina>& destino, Maquina& m, const QString& usuario, Plan& plan) {
    if (!pausaPorReparacionDeMolde79(m)) return false;
    // The check above reads the stop that this call clears, so it has to run first. Clearing
    // before the put means the queued machine no longer carries the stop.
    limpiarParoYPausaCorta(m);
    plan.push_back(cambio::PonerMaquina{destino, m});
    plan.push_back(cambio::GuardarMaquina{destino});
    liberarMoldeReparado79(m, usuario, plan);
    return true;
}

void liberarMoldeReparado79(const Maquina& m, const QString& usuario, Plan& plan) {
    std::shared_ptr<Molde> liberado;
    if (!m.usoMoldeCodigo.isEmpty()) {
        // Looks past a mould of the same code in another state: with two "M1" entries, the first
        // on a machine and the second in maintenance, the second is released.
        for (const auto& k : listaMoldes)
            if (k && k->codigo == m.usoMoldeCodigo && k->estado == EstadoMolde::mantenimiento) {
                liberado = k;
                break;
            }
    }
    if (liberado) {
        Molde v = *liberado;
        v.estado = QString(EstadoMolde::enMaquina);
        v.maquina = m.nombre;
        plan.push_back(cambio::PonerMolde{liberado, std::move(v)});
        plan.push_back(cambio::GuardarMolde{liberado});
    }
    plan.push_back(cambio::GuardarEventoMaquina{
        QString(TipoEventoMaquina::reactivacionRegistro), m.nombre,
        liberado ? QStringLiteral("Mold released from repair; machine reactivated on operator registration")
                 : QStringLiteral("Machine reactivated on operator registration (was paused: Mold damaged)"),
        m.usoOrden, usuario, liberado ? QStringLiteral("On machine") : QString(), 0.0, QString()});
}

void recordarUltimaMaquina(const std::shared_ptr<Usuario>& u, const QString& maquina, Plan& plan) {
    if (!u || maquina.isEmpty()) return;
    // Compares and copies the entry listed now, not u, so the queued user keeps whatever changed
    // in the list since u was obtained.
    const auto listado = vigente(listaUsuarios, u);
    if (!listado || listado->ultimaMaquina == maquina) return;
    Usuario v = *listado;
    v.ultimaMaquina = maquina;
    plan.push_back(cambio::PonerUsuario{listado, std::move(v)});
    plan.push_back(cambio::GuardarUsuario{listado});
}
