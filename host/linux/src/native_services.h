#pragma once
#include <lumeron/lumeron_c.h>

// Registrar names, in the order of registration.
inline constexpr char kDocumentDatabaseRegistrar[] = "CloudFirestorePluginCApi";
inline constexpr char kFileSelectionRegistrar[] = "FileSelectorLinux";
inline constexpr char kCloudCoreRegistrar[] = "FirebaseCorePluginCApi";
inline constexpr char kPrintingRegistrar[] = "PrintingPlugin";

// The service names of the document database: see native_glue.h.
#include <native_glue.h>

// Registers every native service with the engine: document database, file selection,
// cloud app core, printing.
void RegisterNativeServices(LumeronEngineRef engine);
