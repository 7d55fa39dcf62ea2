#include <QCborMap>
#include <QCloseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <docstore/docstore.h>
#include <files/files.h>
#include <gtest/gtest.h>
#include <lumeron/channels.h>

#include "cloud_core.h"
#include "lumeron_window.h"
#include "native_services.h"
#include "spin.h"

using namespace lumeron;

namespace {

// The host opens the deployment's database: in tests, one in memory, never the user's file.
const bool kMemoryDatabase = qputenv("QUARNEL_DB_BACKEND", "memory");

LumeronProjectRef testProject(const char* module = "testdata/lumeron/ok_module.so") {
    return LumeronProjectCreate("data/lumeron_assets", "data/icudtl.dat", module);
}

QCborMap options(const QString& projectId = QStringLiteral("plant")) {
    QCborMap m;
    m.insert(QStringLiteral("apiKey"), QStringLiteral("AIzaTestKey_0123456789abcdefghijklmnopq"));
    m.insert(QStringLiteral("appId"), QStringLiteral("1:2:web:3"));
    m.insert(QStringLiteral("messagingSenderId"), QStringLiteral("2"));
    m.insert(QStringLiteral("projectId"), projectId);
    m.insert(QStringLiteral("authDomain"), QStringLiteral("plant.example"));
    m.insert(QStringLiteral("storageBucket"), QString());
    return m;
}

MethodResult call(Engine& e, const char* channel, const QString& method, const QCborValue& args) {
    std::optional<MethodResult> got;
    MethodChannel(e.messenger(), QLatin1String(channel)).invoke(method, args, [&](MethodResult r) { got = r; });
    spinUntil([&] { return got.has_value(); });
    return got.value_or(MethodResult::failure(QStringLiteral("timeout"), {}));
}

}  // namespace

TEST(HostWindow, OpensHiddenRegistersServicesAndShowsAfterTheFirstFrame) {
    LumeronWindow window(testProject());
    ASSERT_TRUE(window.open(QStringLiteral("quarnel"), QPoint(10, 10), QSize(1280, 720))) << qPrintable(window.error());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("quarnel"));
    Engine* engine = Engine::fromHandle(LumeronViewControllerGetEngine(window.viewController()));
    ASSERT_TRUE(engine);
    for (const char* channel : {files::kChannel, cloudcore::kChannel})
        EXPECT_TRUE(engine->messenger().hasHandler(QLatin1String(channel))) << channel;
    auto db = engine->service<docstore::Database>(QLatin1String(kDocumentDatabaseService));
    ASSERT_TRUE(db);
    EXPECT_EQ(db->backendName(), QStringLiteral("memory"));
    std::weak_ptr<docstore::Database> dbGone = db;
    db.reset();

    ASSERT_TRUE(spinUntil([&] { return window.isVisible(); }));
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(10, 10));
    EXPECT_EQ(window.size(), QSize(1280, 720));
    QWidget* view = engine->view();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->parentWidget(), &window);
    EXPECT_EQ(view->size(), QSize(1280, 720));

    QPointer<QWidget> viewGuard(view);
    window.close();
    EXPECT_EQ(window.viewController(), nullptr);  // engine and view released with the window
    EXPECT_TRUE(viewGuard.isNull());
    EXPECT_TRUE(dbGone.expired());
}

TEST(HostWindow, ReportsAnEngineThatCannotStart) {
    LumeronWindow window(testProject("testdata/lumeron/noentry_module.so"));
    EXPECT_FALSE(window.open(QStringLiteral("quarnel"), QPoint(10, 10), QSize(1280, 720)));
    EXPECT_TRUE(window.error().contains(QLatin1String("lumeron_app_main"))) << qPrintable(window.error());
    EXPECT_EQ(window.viewController(), nullptr);
    spinFor(30);
    EXPECT_FALSE(window.isVisible());
}

TEST(HostWindow, TheAppModuleOpensFirstRunOrSignInByTheStoredCompany) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString prefsFile = dir.filePath(QStringLiteral("prefs.ini"));
    qputenv("QUARNEL_PREFS_FILE", prefsFile.toUtf8());
    struct Case {
        const char* empresaId;  // null: none stored
        const char* screen;
    };
    for (const Case& c : {Case{nullptr, "PantallaPrimerUso"}, Case{"plant-2", "PantallaLogin"}}) {
        if (c.empresaId) QSettings(prefsFile, QSettings::IniFormat).setValue(QStringLiteral("empresaId"), c.empresaId);
        LumeronWindow window(LumeronProjectCreateFromDataFolder("data"));
        ASSERT_TRUE(window.open(QStringLiteral("quarnel"), QPoint(10, 10), QSize(1280, 720))) << qPrintable(window.error());
        Engine* engine = Engine::fromHandle(LumeronViewControllerGetEngine(window.viewController()));
        // The root comes after the cloud app has answered.
        EXPECT_TRUE(spinUntil([&] { return engine->view()->findChild<QWidget*>(QLatin1String(c.screen)) != nullptr; }))
            << c.screen;
        QWidget* root = engine->view()->findChild<QWidget*>(QStringLiteral("MyApp"));
        ASSERT_TRUE(root);
        EXPECT_TRUE(spinUntil([&] { return root->geometry() == engine->view()->rect(); }));
        window.close();
    }
    qunsetenv("QUARNEL_PREFS_FILE");
}

TEST(CloudCore, InitializeAppTakesTheSixOptions) {
    LumeronProjectRef project = testProject();
    LumeronViewControllerRef vc = LumeronViewControllerCreate(100, 100, project);
    LumeronProjectDestroy(project);
    Engine* engine = Engine::fromHandle(LumeronViewControllerGetEngine(vc));
    ASSERT_TRUE(engine);
    RegisterNativeServices(engine->handle());

    QCborMap missing = options();
    missing.remove(QStringLiteral("authDomain"));
    struct Case {
        const char* what;
        QString method;
        QCborValue args;
        bool ok;
        const char* code;
    };
    const Case cases[] = {
        {"six options", QStringLiteral("initializeApp"), options(), true, ""},
        {"again, same options", QStringLiteral("initializeApp"), options(), true, ""},
        {"other options", QStringLiteral("initializeApp"), options(QStringLiteral("other")), false, "duplicate-app"},
        {"an option missing", QStringLiteral("initializeApp"), missing, false, kBadRequest},
        {"no options", QStringLiteral("initializeApp"), QCborValue(), false, kBadRequest},
        {"unknown request", QStringLiteral("deleteApp"), options(), false, kNotImplemented},
    };
    for (const Case& c : cases) {
        MethodResult r = call(*engine, cloudcore::kChannel, c.method, c.args);
        EXPECT_EQ(r.ok, c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(r.value.toMap().value(QStringLiteral("name")).toString(), QLatin1String(cloudcore::kDefaultApp));
            EXPECT_EQ(r.value.toMap().value(QStringLiteral("projectId")).toString(), QStringLiteral("plant"));
            // The key went in; it does not come back out.
            EXPECT_FALSE(r.value.toMap().contains(QStringLiteral("apiKey"))) << c.what;
        } else {
            EXPECT_EQ(r.errorCode, QLatin1String(c.code)) << c.what;
        }
    }
    LumeronViewControllerDestroy(vc);
}
