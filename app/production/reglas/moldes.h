#pragma once
// Pure mould rules of the floor: the automatic mould code and which machines hold a mould.
#include "core/listas.h"

#include <QString>

// The next free automatic code for a mould named texto: up to two letters A to Z of the
// trimmed, upper-cased text ("MO" when none), then the lowest number from 1, at least four
// digits. A code that would name the same document as a listed mould (equal under
// Nube::_idSeguro) counts as taken. Changes nothing.
QString _siguienteCodigoMolde(const QString& texto, const ListaMoldes& moldes);
QString _siguienteCodigoMolde(const QString& texto);

// The machines of the list, other than the named one (trimmed, case ignored), whose
// usoMoldeCodigo is exactly the mould's code.
ListaMaquinas maquinasConMoldeFuera(const QString& codigoMolde, const QString& maquina, const ListaMaquinas& maquinas);

// Takes the mould off every other machine that lists it: their usoMoldeCodigo emptied and each
// saved (gated, not awaited). The mould itself and the receiving machine are the caller's.
void limpiarMoldeDeOtrasMaquinas70(const Molde& k, const QString& maquina);
