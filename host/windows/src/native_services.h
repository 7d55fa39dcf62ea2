#pragma once
#include <lumeron/lumeron_c.h>

// Registers the native services with the engine, in this order: document database, file
// selection, cloud app core, printing.
void RegisterNativeServices(LumeronEngineRef engine);
