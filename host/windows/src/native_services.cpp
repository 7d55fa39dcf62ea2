/*
 * Fetches a registrar from the engine under each service's name and hands it to that service's
 * register function, one after the other in the order the header gives.
 */
#include "native_services.h"

#include <files/files.h>
#include <native_glue.h>
#include <printing/printing.h>

void RegisterNativeServices(LumeronEngineRef engine) {
    CloudFirestorePluginCApiRegisterWithRegistrar(LumeronEngineGetRegistrarForName(engine, "CloudFirestorePluginCApi"));
    FileSelectorWindowsRegisterWithRegistrar(LumeronEngineGetRegistrarForName(engine, "FileSelectorWindows"));
    FirebaseCorePluginCApiRegisterWithRegistrar(LumeronEngineGetRegistrarForName(engine, "FirebaseCorePluginCApi"));
    PrintingPluginRegisterWithRegistrar(LumeronEngineGetRegistrarForName(engine, "PrintingPlugin"));
}
