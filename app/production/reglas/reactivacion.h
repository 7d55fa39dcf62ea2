#pragma once
// A machine stopped because of its mould comes back when an operator registers on it, and a
// mould out for repair goes back on it; a user's last machine is remembered. Steps of the
// registration's plan; nothing reads the clock.
#include "core/cambios.h"
#include "production/vocabulario.h"

// Stopped for a mould repair: stopped for "Mold damaged", or stopped while the first listed mould
// of the run's code is in "Maintenance".
bool pausaPorReparacionDeMolde79(const Maquina& m);
// When m (the machine's new value, to be put on destino) stands stopped for a mould repair: its
// stop and short pause cleared (the waiting stays), the machine put and saved, and the mould
// released (liberarMoldeReparado79); true. Otherwise false and nothing on the plan.
bool reactivarSiMoldeReparado79(const std::shared_ptr<Maquina>& destino, Maquina& m, const QString& usuario, Plan& plan);
// The first listed mould of the run's code in "Maintenance" back "On machine" on it, saved; and
// the "reactivacion_registro" machine event, always.
void liberarMoldeReparado79(const Maquina& m, const QString& usuario, Plan& plan);
// The machine becomes the user's last machine, saved, when it is another one. A user no longer
// listed is not written.
void recordarUltimaMaquina(const std::shared_ptr<Usuario>& u, const QString& maquina, Plan& plan);
