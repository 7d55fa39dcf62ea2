#include "native_services.h"

#include <files/files.h>
#include <lumeron/lumeron.h>

#include "cloud_core.h"

namespace {

// The document database client joins here: it opens the deployment's database and publishes
// the client as the service object the store looks up.
void registerDocumentDatabase(lumeron::Registrar&) {}

// The print service joins here with its channel.
void registerPrinting(lumeron::Registrar&) {}

lumeron::Registrar& registrar(LumeronEngineRef engine, const char* name) {
    return *lumeron::Registrar::fromHandle(LumeronEngineGetRegistrarForName(engine, name));
}

}  // namespace

void RegisterNativeServices(LumeronEngineRef engine) {
    registerDocumentDatabase(registrar(engine, kDocumentDatabaseRegistrar));
    files::registerWithRegistrar(registrar(engine, kFileSelectionRegistrar));
    cloudcore::registerWithRegistrar(registrar(engine, kCloudCoreRegistrar));
    registerPrinting(registrar(engine, kPrintingRegistrar));
}
