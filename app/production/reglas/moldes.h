#pragma once
// The floor's mould rules: the automatic mould code over a given list, and which machines hold
// a mould. _siguienteCodigoMolde over listaMoldes and limpiarMoldeDeOtrasMaquinas70 are offered
// in production/vocabulario.h.
#include "production/vocabulario.h"

// The next free automatic code for a mould named texto: up to two letters A to Z of the
// trimmed, upper-cased text ("MO" when none), then the lowest number from 1, at least four
// digits. A code that would name the same document as a listed mould (equal under
// Nube::_idSeguro) counts as taken. Changes nothing.
QString _siguienteCodigoMolde(const QString& texto, const ListaMoldes& moldes);

// The machines of the list, other than the named one (trimmed, case ignored), whose
// usoMoldeCodigo is exactly the mould's code.
ListaMaquinas maquinasConMoldeFuera(const QString& codigoMolde, const QString& maquina, const ListaMaquinas& maquinas);
