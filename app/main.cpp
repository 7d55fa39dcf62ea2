// The app module's entry: the engine runs it with the view the app fills.
#include <QCborMap>
#include <QPointer>
#include <cstdio>
#include <docstore/docstore.h>
#include <lumeron/channels.h>
#include <lumeron/lumeron.h>
#include <prefs/prefs.h>
#include <qcoro/qcorotask.h>
#include <settings/settings.h>

#include "core/pantallas/my_app.h"
#include "core/nube.h"
#include "core/reglas/primer_uso.h"

namespace {

// Where the host's services are found.
constexpr char kCloudCoreChannel[] = "quarnel/cloud_core";
constexpr char kDocumentDatabaseService[] = "docstore";
constexpr char kCompanyOpenerService[] = "docstore.company";

QCborMap cloudOptionsMap() {
    const settings::CloudOptions o = settings::cloudOptions();
    QCborMap m;
    m.insert(QStringLiteral("apiKey"), o.apiKey);
    m.insert(QStringLiteral("appId"), o.appId);
    m.insert(QStringLiteral("messagingSenderId"), o.messagingSenderId);
    m.insert(QStringLiteral("projectId"), o.projectId);
    m.insert(QStringLiteral("authDomain"), o.authDomain);
    m.insert(QStringLiteral("storageBucket"), o.storageBucket);
    return m;
}

QCoro::Task<> arrancar(lumeron::Engine* engine, QPointer<QWidget> view) {
    // The cloud app first: everything after it may reach the database.
    lumeron::MethodChannel core(engine->messenger(), kCloudCoreChannel);
    lumeron::MethodResult init = co_await core.call(QStringLiteral("initializeApp"), cloudOptionsMap());
    if (!init.ok)
        std::fprintf(stderr, "quarnel: the cloud app could not be initialised: %s\n", qUtf8Printable(init.errorMessage));
    if (!view) co_return;

    // A stored identifier that cannot name the company's document is none: the first run asks again.
    const QString guardada = prefs::getString(QStringLiteral("empresaId"), QString());
    Nube::empresaActual = empresaIdUtilizable(guardada) ? guardada : QString();
    Nube::usarBaseDatos(engine->service<docstore::Database>(QLatin1String(kDocumentDatabaseService)));
    // A first run: the company chosen now gets its own client (the shared server's local
    // copy belongs to one company). Nothing has read the database before this.
    Nube::alElegirEmpresa = [engine](const QString& empresa) {
        if (auto opener = engine->service<docstore::CompanyOpener>(QLatin1String(kCompanyOpenerService)))
            if (auto db = opener->open(empresa)) Nube::usarBaseDatos(std::move(db));
    };
    // The client goes with the engine that offered it, not at the end of the process.
    engine->addShutdownHook([] {
        Nube::alElegirEmpresa = nullptr;
        Nube::usarBaseDatos(nullptr);
    });

    auto* root = new MyApp(view);
    root->show();
}

}  // namespace

extern "C" LUMERON_APP_EXPORT int lumeron_app_main(const LumeronAppContext* context) {
    if (!context || context->struct_size < sizeof(LumeronAppContext) || !context->engine || !context->view) return 2;
    lumeron::Engine* engine = lumeron::Engine::fromHandle(context->engine);
    QWidget* view = lumeron::View::fromHandle(context->view);
    arrancar(engine, view);
    return 0;
}
