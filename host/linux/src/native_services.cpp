/*
 * Connects the host's native services to an engine, fetching a separate registrar by name for
 * each.
 */
#include "native_services.h"

#include <files/files.h>
#include <lumeron/lumeron.h>
#include <printing/printing.h>

#include "cloud_core.h"
#include "native_glue.h"

namespace {

// Needs a non-null engine: the lookup returns null for a null one, and the result is dereferenced.
lumeron::Registrar& registrar(LumeronEngineRef engine, const char* name) {
    return *lumeron::Registrar::fromHandle(LumeronEngineGetRegistrarForName(engine, name));
}

}  // namespace

void RegisterNativeServices(LumeronEngineRef engine) {
    registerDocumentDatabase(registrar(engine, kDocumentDatabaseRegistrar));
    files::registerWithRegistrar(registrar(engine, kFileSelectionRegistrar));
    cloudcore::registerWithRegistrar(registrar(engine, kCloudCoreRegistrar));
    printing::registerWithRegistrar(registrar(engine, kPrintingRegistrar));
}
