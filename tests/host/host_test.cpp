#include <QCborMap>
#include <QCloseEvent>
#include <files/files.h>
#include <gtest/gtest.h>
#include <lumeron/channels.h>

#include "cloud_core.h"
#include "lumeron_window.h"
#include "native_services.h"
#include "spin.h"

using namespace lumeron;

namespace {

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

    ASSERT_TRUE(spinUntil([&] { return window.isVisible(); }));
    EXPECT_EQ(window.geometry(), QRect(10, 10, 1280, 720));
    QWidget* view = engine->view();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->parentWidget(), &window);
    EXPECT_EQ(view->size(), QSize(1280, 720));

    QPointer<QWidget> viewGuard(view);
    window.close();
    EXPECT_EQ(window.viewController(), nullptr);  // engine and view released with the window
    EXPECT_TRUE(viewGuard.isNull());
}

TEST(HostWindow, ReportsAnEngineThatCannotStart) {
    LumeronWindow window(testProject("testdata/lumeron/noentry_module.so"));
    EXPECT_FALSE(window.open(QStringLiteral("quarnel"), QPoint(10, 10), QSize(1280, 720)));
    EXPECT_TRUE(window.error().contains(QLatin1String("lumeron_app_main"))) << qPrintable(window.error());
    EXPECT_EQ(window.viewController(), nullptr);
    spinFor(30);
    EXPECT_FALSE(window.isVisible());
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
