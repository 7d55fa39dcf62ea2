#pragma once
#include <lumeron/lumeron_c.h>

// Registrar names, in the order of registration.
inline constexpr char kDocumentDatabaseRegistrar[] = "CloudFirestorePluginCApi";
inline constexpr char kFileSelectionRegistrar[] = "FileSelectorLinux";
inline constexpr char kCloudCoreRegistrar[] = "FirebaseCorePluginCApi";
inline constexpr char kPrintingRegistrar[] = "PrintingPlugin";

// The service object under which the document database client is published.
inline constexpr char kDocumentDatabaseService[] = "docstore";
// The service that opens the database again for a company chosen after start-up.
inline constexpr char kCompanyOpenerService[] = "docstore.company";

// Registers every native service with the engine: document database, file selection,
// cloud app core, printing.
void RegisterNativeServices(LumeronEngineRef engine);
