#pragma once
// The user manual as a PDF document.
#include <QString>

#include "core/manuales.h"
#include "pdf/pdf.h"

// The manual as a document in the given language: one flow on US Letter with 36 pt
// margins, the banner on the first page only.
pdf::Document documentoManualAyuda(const ManualM& manual, const QString& idioma);
