#pragma once
// Drying temperature: what a request needs, the typed value, and the note that records where
// a typed value came from.
#include "core/cambios.h"

#include <QString>
#include <QStringList>
#include <optional>

// The missing items, in the order the question lists them.
QStringList faltantesParaInvestigar(const MaterialAlmacen& m);
// The missing-data dialog's text for those items.
QString textoFaltantes(const QStringList& faltantes);
// A typed temperature: a finite number above 0, else none.
std::optional<double> temperaturaValida(const QString& texto);
// The note with the sentence about the datasheet temperature appended on a line of its own.
QString notaConTemperatura(const QString& notaVieja, double temperatura);
// A temperature typed from the datasheet: the material takes it and the note that says so, and
// those two fields are saved.
Plan planTemperaturaManual(const std::shared_ptr<MaterialAlmacen>& material, double temperatura);
