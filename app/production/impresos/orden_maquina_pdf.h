#pragma once
// The work order as a document: one US Letter page, upright, 36 pt margins.
#include "pdf/pdf.h"
#include "production/reglas/impresos.h"

pdf::Document documentoOrdenMaquina(const OrdenMaquina& orden);
