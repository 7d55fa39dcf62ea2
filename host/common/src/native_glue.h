#pragma once
// The native glue that both hosts link into the executable: the document database and the
// cloud app core, each registered through the registrar the engine gives for its name.
#include <lumeron/lumeron.h>
#include <lumeron/lumeron_c.h>

// The service object under which the document database client is published.
inline constexpr char kDocumentDatabaseService[] = "docstore";
// The service that opens the database again for a company chosen after start-up.
inline constexpr char kCompanyOpenerService[] = "docstore.company";

// Opens the deployment's database and offers the client to the app module.
void registerDocumentDatabase(lumeron::Registrar& registrar);

extern "C" {
void CloudFirestorePluginCApiRegisterWithRegistrar(LumeronRegistrarRef registrar);
void FirebaseCorePluginCApiRegisterWithRegistrar(LumeronRegistrarRef registrar);
}
