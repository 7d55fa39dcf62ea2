// The app module's entry: the engine runs it with the view the app fills.
#include <QCborMap>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <cstdio>
#include <lumeron/channels.h>
#include <lumeron/lumeron.h>
#include <prefs/prefs.h>
#include <qcoro/qcorotask.h>
#include <settings/settings.h>

#include "core/nube.h"

#if __has_include("core/my_app.h")
#include "core/my_app.h"
#define QUARNEL_HAS_MY_APP 1
#endif

namespace {

constexpr char kCloudCoreChannel[] = "quarnel/cloud_core";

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

void showRoot(QWidget* view) {
#ifdef QUARNEL_HAS_MY_APP
    auto* root = new MyApp(view);
    root->show();
#else
    auto* root = new QWidget(view);
    root->setObjectName(QStringLiteral("appRoot"));
    root->setStyleSheet(QStringLiteral("background: #0A141F; color: white;"));
    auto* layout = new QVBoxLayout(root);
    auto* title = new QLabel(QStringLiteral("Corvane Warehouse"), root);
    title->setObjectName(QStringLiteral("appTitle"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    root->setGeometry(view->rect());
    root->show();
#endif
}

QCoro::Task<> arrancar(lumeron::Engine* engine, QPointer<QWidget> view) {
    // The cloud app first: everything after it may reach the database.
    lumeron::MethodChannel core(engine->messenger(), kCloudCoreChannel);
    lumeron::MethodResult init = co_await core.call(QStringLiteral("initializeApp"), cloudOptionsMap());
    if (!init.ok)
        std::fprintf(stderr, "quarnel: the cloud app could not be initialised: %s\n", qUtf8Printable(init.errorMessage));
    if (!view) co_return;

    Nube::empresaActual = prefs::getString(QStringLiteral("empresaId"), QString());
    showRoot(view);
}

}  // namespace

extern "C" LUMERON_APP_EXPORT int lumeron_app_main(const LumeronAppContext* context) {
    if (!context || context->struct_size < sizeof(LumeronAppContext) || !context->engine || !context->view) return 2;
    lumeron::Engine* engine = lumeron::Engine::fromHandle(context->engine);
    QWidget* view = lumeron::View::fromHandle(context->view);
    arrancar(engine, view);
    return 0;
}
