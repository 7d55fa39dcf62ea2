#pragma once
// The printout of a user manual.
#include <QCoro/QCoroTask>

#include "core/impresos/manual_pdf.h"

// Hands the manual to the print dialog; it is laid out, in the language current at
// that moment, when the print service asks for it. Completes when the dialog is done.
QCoro::Task<void> imprimirManualAyuda(const ManualM& manual);
