#pragma once
// Printing from a screen: the document goes to the print service. The one end the user is told
// of is that there is no printer to print to; a failure of the service is not reported.
#include <QCoro/QCoroTask>
#include <QString>

#include "printing/printing.h"

QCoro::Task<printing::Outcome> imprimirPdf(printing::LayoutCallback maquetar, QString trabajo = {});
