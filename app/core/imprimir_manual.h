#pragma once
// The printout of a user manual.
#include <QString>

#include <QCoro/QCoroTask>

#include "core/manuales.h"
#include "pdf/pdf.h"

// The manual as a document in the given language: one flow on US Letter with 36 pt
// margins, the banner on the first page only.
pdf::Document documentoManualAyuda(const ManualM& manual, const QString& idioma);

// Hands the manual to the print dialog; it is laid out, in the language current at
// that moment, when the print service asks for it. Completes when the dialog is done.
QCoro::Task<void> imprimirManualAyuda(const ManualM& manual);
