#include "native_services.h"

#include <docstore/docstore.h>
#include <files/files.h>
#include <lumeron/lumeron.h>
#include <prefs/prefs.h>
#include <printing/printing.h>
#include <settings/settings.h>

#include "cloud_core.h"

namespace {

// Opens the deployment's database and offers the client to the app module. Opening never
// fails for a server that is down: the first operation reports it.
void registerDocumentDatabase(lumeron::Registrar& registrar) {
    const settings::Database db = settings::database();
    docstore::Settings s;
    s.backend = db.backend;
    s.sqlitePath = db.sqlitePath;
    s.pgHost = db.pgHost;
    s.pgPort = db.pgPort;
    s.pgDatabase = db.pgDatabase;
    s.pgUser = db.pgUser;
    // The shared server gets this computer's copy and outbox for the company it opens, so
    // writes survive a lost link. A first run learns its company later: it runs without one.
    const QString company = prefs::getString(QStringLiteral("empresaId"));
    if (s.backend == QLatin1String("postgres") && !company.isEmpty())
        s.localCopyPath = docstore::localCopyPath(s, company);
    registrar.publishService<docstore::Firestore>(QLatin1String(kDocumentDatabaseService), docstore::open(s));
}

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
