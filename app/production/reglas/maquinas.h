#pragma once
// The machine register's rules: the machine dialog's check and what its input changes and saves
// (a new machine, an edit, a rename), and a machine's deletion.
#include "core/cambios.h"
#include "production/vocabulario.h"

#include <optional>

// The machine dialog's texts, in the order of the form; modoTrabajo is the stored value of the
// choice ("operador" or "automatica").
struct CamposMaquina {
    QString nombre, marca, modelo, capacidad, anio, numeroSerie, notas, modoTrabajo;
};
// The texts a machine opens with: the capacity only above 0 (fmtNum), the year only when 1 or
// more; a new machine "operador".
CamposMaquina camposDe(const Maquina& m);
CamposMaquina camposMaquinaNueva();

// The work mode is offered to administrators only, and locked while the machine is in use.
bool ofreceModoTrabajo(const Usuario& u);
bool modoTrabajoBloqueado(const Maquina* m);

// The name a Save gives the machine: the field trimmed and upper-cased.
QString nombreDeMaquina(const CamposMaquina& c);
// The red line of a Save ("Number / name is required", "That machine already exists"), none when
// the input may be applied. anterior: the edited machine's nombre as it opened, none for a new one.
// Another machine whose name is the same ignoring case is taken; so is one whose document the
// name would name (the same under Nube::_idSeguro), unless that is the edited machine's own.
std::optional<QString> revisarMaquina(const CamposMaquina& c, const std::optional<QString>& anterior,
                                      const ListaMaquinas& lista);

struct PlanMaquina {
    Plan plan;
    std::shared_ptr<Maquina> registro;
};
// Applying a checked input by usuario. actual: the edited machine as listed now (taken up by its
// name), none for a new one, which goes at the end of listaMaquinas. A new machine's work mode is
// the choice for an administrator and "operador" for anyone else; an edit writes the work mode
// only for an administrator and a machine not in use now. When editing, the name always takes the
// Save's name, every other field whose text changed since the dialog opened; the rest keep what
// the record holds now. A new name moves the document and its photos; nothing that names the
// machine elsewhere changes.
PlanMaquina planMaquina(const CamposMaquina& c, const CamposMaquina& inicial, const std::shared_ptr<Maquina>& actual,
                        const Usuario& usuario);

// Deleting a machine: it leaves listaMaquinas and its document and photo slots are deleted.
// Whether it is in use is not asked, and nothing that names it elsewhere changes.
Plan planBorrarMaquina(const std::shared_ptr<Maquina>& m);
