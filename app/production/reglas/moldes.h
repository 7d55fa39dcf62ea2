#pragma once
// The floor's mould rules: the automatic mould code over a given list, which machines hold a
// mould, and the mould dialog's check and what its input changes and saves.
// _siguienteCodigoMolde over listaMoldes and limpiarMoldeDeOtrasMaquinas70 are offered in
// production/vocabulario.h.
#include "core/cambios.h"
#include "production/vocabulario.h"

#include <optional>

// The next free automatic code for a mould named texto: up to two letters A to Z of the
// trimmed, upper-cased text ("MO" when none), then the lowest number from 1, at least four
// digits. A code that would name the same document as a listed mould (equal under
// Nube::_idSeguro) counts as taken. Changes nothing.
QString _siguienteCodigoMolde(const QString& texto, const ListaMoldes& moldes);

// The machines of the list, other than the named one (trimmed, case ignored), whose
// usoMoldeCodigo is exactly the mould's code.
ListaMaquinas maquinasConMoldeFuera(const QString& codigoMolde, const QString& maquina, const ListaMaquinas& maquinas);

// --- The mould dialog ("New Mold" / "Edit Mold").

// Its texts, in the order of the form; estado is the stored value of the choice.
struct CamposMolde {
    QString codigo, nombre, numeroMolde, cliente, maquina, cavidades, rack, posicion, estado, notas;
};
// The texts a mould opens with: cavities only when 1 or more; a new mould "In rack".
CamposMolde camposDe(const Molde& k);
CamposMolde camposMoldeNuevo();

// The code a Save gives the mould: the field trimmed and upper-cased, else the automatic code of
// the name over the list.
QString codigoDeMolde(const CamposMolde& c, const ListaMoldes& lista);
// The red line of a Save ("Part / mold name is required", "That code already exists"), none when
// the input may be applied. anterior: the edited mould's code as it opened, none for a new mould.
// Another mould with the same code, exactly, is taken; so is one whose document the code would
// name (the same under Nube::_idSeguro), unless that is the edited mould's own document.
std::optional<QString> revisarMolde(const CamposMolde& c, const std::optional<QString>& anterior,
                                    const ListaMoldes& lista);

struct PlanMolde {
    Plan plan;
    std::shared_ptr<Molde> registro;
};
// Applying a checked input. actual: the edited mould as listed now (taken up by its code), none
// for a new one, which goes at the end of listaMoldes. When editing, the code always takes the
// Save's code, and every other field whose text changed since the dialog opened; the others
// keep what the record holds now (another computer may have changed them). A new code moves
// the document and its photos.
PlanMolde planMolde(const CamposMolde& c, const CamposMolde& inicial, const std::shared_ptr<Molde>& actual,
                    const QString& usuario, const ListaMoldes& lista);
