/*
 * Sends a document and job name to the print service, tells the user when the outcome is
 * NoPrinter, and returns that outcome.
 */
#include "core/pantallas/imprimir.h"

#include "core/textos.h"
#include "ui/avisos.h"

QCoro::Task<printing::Outcome> imprimirPdf(printing::LayoutCallback maquetar, QString trabajo) {
    const printing::Outcome r = co_await printing::layoutPdf(std::move(maquetar), std::move(trabajo));
    if (r == printing::Outcome::NoPrinter)
        Avisos::mostrar(::tr("No printer is installed.", "No hay ninguna impresora instalada."), Avisos::Tono::Error);
    co_return r;
}
