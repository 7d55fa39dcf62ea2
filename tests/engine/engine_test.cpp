/*
 * Checks the life of an engine from the host's side: finding its files, running the app module's
 * entry, drawing the first frame, passing on focus, holding services and shutting down, through
 * both the C++ classes and the C functions. A ViewController creates engine and view together, or
 * leaves both null with an error text. The module's entry runs on a later turn of the event loop,
 * so tests can register callbacks right after creation and must spin before looking for the
 * module's widgets. A final test covers taps outside a modal dialog.
 */
#include <QCborArray>
#include <QApplication>
#include <QDialog>
#include <QWindow>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <lumeron/channels.h>
#include <lumeron/lumeron.h>
#include <lumeron/lumeron_c.h>
#include <unistd.h>

#include "spin.h"

using namespace lumeron;

namespace {

// The module path is relative, so it resolves like the other project paths. Passing another module
// changes that one part and leaves assets and ICU data valid.
Project testProject(const QString& module = QStringLiteral("testdata/lumeron/ok_module.so")) {
    Project p = Project::fromDataFolder(QStringLiteral("data"));
    p.appModulePath = module;
    return p;
}

// Runs the test from another working directory, so that nothing may depend on it.
class ElsewhereTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        // Saved before the change, so that TearDown can leave the temporary folder before tmp_ is
        // destroyed and removes it.
        old_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(tmp_.path()));
    }
    void TearDown() override { QDir::setCurrent(old_); }
    QTemporaryDir tmp_;
    QString old_;
};

// Turns an asynchronous call into a blocking one by spinning the loop. If no answer comes in time
// the result is a failure with code "timeout", so a caller checks ok as usual.
MethodResult callModule(Engine& engine, const QString& method) {
    std::optional<MethodResult> got;
    MethodChannel(engine.messenger(), QStringLiteral("test/module"))
        .invoke(method, {}, [&](MethodResult r) { got = std::move(r); });
    spinUntil([&] { return got.has_value(); });
    return got.value_or(MethodResult::failure(QStringLiteral("timeout"), {}));
}

}  // namespace

TEST_F(ElsewhereTest, RelativePathsResolveAgainstTheExecutablesFolderNotTheCwd) {
    const QString exeDir = QCoreApplication::applicationDirPath();
    EXPECT_EQ(executableDir(), exeDir);
    EXPECT_EQ(Project::resolve(QStringLiteral("data/app.so")), exeDir + QStringLiteral("/data/app.so"));
    // The path is also tidied: the leading "./" and the "data/../" step disappear.
    EXPECT_EQ(Project::resolve(QStringLiteral("./data/../data/icudtl.dat")), exeDir + QStringLiteral("/data/icudtl.dat"));
    EXPECT_EQ(Project::resolve(QStringLiteral("/opt/x/app.so")), QStringLiteral("/opt/x/app.so"));
    // An empty path stays empty instead of turning into the executable's folder.
    EXPECT_EQ(Project::resolve(QString()), QString());

    Project p = Project::fromDataFolder(QStringLiteral("data"));
    // The project keeps its paths relative; resolve() is what makes them absolute.
    EXPECT_EQ(p.assetsPath, QStringLiteral("data/lumeron_assets"));
    EXPECT_EQ(p.icuDataPath, QStringLiteral("data/icudtl.dat"));
    EXPECT_EQ(p.appModulePath, QStringLiteral("data/app.so"));

    // A module of that name in the cwd must not be the one found.
    QDir().mkpath(QStringLiteral("testdata/lumeron"));
    // The decoy carries the right name but has no entry function. Had it been loaded from the
    // working directory, creation would fail, so success below shows which file was used.
    QFile::copy(exeDir + QStringLiteral("/testdata/lumeron/noentry_module.so"),
                QStringLiteral("testdata/lumeron/ok_module.so"));
    QString error;
    auto engine = Engine::create(testProject(), &error);
    ASSERT_TRUE(engine) << qPrintable(error);
}

TEST_F(ElsewhereTest, EntryRunsAfterCreationWithTheArguments) {
    Project p = testProject();
    // The second argument has a space and a non-ASCII letter, to show that arguments reach the
    // module whole.
    p.arguments = {QStringLiteral("one"), QStringLiteral("dos ñ")};
    ViewController vc(640, 480, p);
    ASSERT_TRUE(vc.engine()) << qPrintable(vc.error());
    ASSERT_TRUE(vc.view());
    EXPECT_EQ(vc.view()->size(), QSize(640, 480));
    // Not before the event loop turns: the host registers its services first.
    EXPECT_FALSE(vc.engine()->messenger().hasHandler(QStringLiteral("test/module")));
    // This spins the loop, which lets the entry run and install the handler. The request is sent
    // before that handler exists and is still answered.
    MethodResult r = callModule(*vc.engine(), QStringLiteral("args"));
    ASSERT_TRUE(r.ok) << qPrintable(r.errorCode);
    EXPECT_EQ(r.value.toArray(), QCborArray({QStringLiteral("one"), QStringLiteral("dos ñ")}));
    EXPECT_EQ(Engine::running(), vc.engine());
    // The module's root fills the view.
    auto* root = vc.view()->findChild<QWidget*>(QStringLiteral("moduleRoot"));
    // Looked up only now, because the module builds its root when its entry runs.
    ASSERT_TRUE(root);
    EXPECT_EQ(root->geometry(), vc.view()->rect());
}

TEST(EngineStart, FailuresAreReportedWithTheirCause) {
    struct Case {
        const char* what;
        Project project;
        const char* expected;
    };
    Project noAssets = testProject();
    noAssets.assetsPath = QStringLiteral("data/no_such_assets");
    Project noIcu = testProject();
    noIcu.icuDataPath = QStringLiteral("data/no_such_icudtl.dat");
    // Each case spoils one part of an otherwise good project, so the error can be matched to its
    // cause. Only a fragment of the text is compared, which leaves the rest of the wording free.
    const Case cases[] = {
        {"missing module", testProject(QStringLiteral("testdata/lumeron/none.so")), "the app module is missing"},
        {"module without entry", testProject(QStringLiteral("testdata/lumeron/noentry_module.so")), "has no entry lumeron_app_main"},
        {"not a library", testProject(QStringLiteral("data/icudtl.dat")), "cannot be loaded"},
        {"no assets", noAssets, "assets folder is missing"},
        {"no ICU data", noIcu, "ICU data is missing"},
    };
    for (const Case& c : cases) {
        ViewController vc(100, 100, c.project);
        // A failed start does not throw: the controller exists, with null engine and view, and
        // error() tells why.
        EXPECT_EQ(vc.engine(), nullptr) << c.what;
        EXPECT_EQ(vc.view(), nullptr) << c.what;
        EXPECT_TRUE(vc.error().contains(QLatin1String(c.expected))) << c.what << ": " << qPrintable(vc.error());
    }
    // A width of zero is refused too, even though the project itself is good.
    ViewController empty(0, 720, testProject());
    EXPECT_EQ(empty.engine(), nullptr);
    EXPECT_FALSE(empty.error().isEmpty());
}

TEST(EngineFrames, NextFrameCallbackIsOneShotAndFiresForAHiddenView) {
    ViewController vc(320, 200, testProject());
    ASSERT_TRUE(vc.engine());
    int calls = 0;
    vc.engine()->setNextFrameCallback([&] { ++calls; });
    spinFor(50);
    EXPECT_EQ(calls, 0);  // nothing drawn yet: the view is hidden
    // A forced redraw counts as a frame even though the view is not shown.
    vc.forceRedraw();
    EXPECT_TRUE(spinUntil([&] { return calls == 1; }));
    // The callback was used up by the first frame, so this redraw must leave the count at 1.
    vc.forceRedraw();
    spinFor(50);
    EXPECT_EQ(calls, 1);

    // Shown: the next real paint fires it.
    vc.engine()->setNextFrameCallback([&] { ++calls; });
    vc.view()->show();
    EXPECT_TRUE(spinUntil([&] { return calls == 2; }));
}

TEST(EngineFrames, TheFirstFrameWaitsForTheAppsContent) {
    // Redrawn before the entry has run: the frame comes once the module has built its root.
    ViewController vc(320, 200, testProject());
    ASSERT_TRUE(vc.engine());
    bool hadRoot = false;
    int calls = 0;
    // The root is looked up inside the callback, at the moment of the frame; a check after the
    // wait could not tell whether the root came before or after it.
    vc.engine()->setNextFrameCallback([&] {
        ++calls;
        hadRoot = vc.view()->findChild<QWidget*>(QStringLiteral("moduleRoot")) != nullptr;
    });
    vc.forceRedraw();
    EXPECT_TRUE(spinUntil([&] { return calls == 1; }, 1000));
    EXPECT_TRUE(hadRoot);

    // A module that never draws still gets its frame, later.
    ViewController blank(320, 200, testProject(QStringLiteral("testdata/lumeron/blank_module.so")));
    ASSERT_TRUE(blank.engine());
    // The counter can be shared because the first controller's callback has already fired and does
    // not repeat.
    calls = 0;
    blank.engine()->setNextFrameCallback([&] { ++calls; });
    blank.forceRedraw();
    // Half the waiting time must pass without a frame, and twice that time is the upper limit for
    // it to come. Both follow the constant, so changing it needs no change here.
    spinFor(View::kFirstFrameWaitMs / 2);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(spinUntil([&] { return calls == 1; }, View::kFirstFrameWaitMs * 2));
}

TEST(EngineFrames, KeyboardFocusGivenToTheViewReachesTheAppsField) {
    // Before the app has built anything, the host gives the view the focus (a Qt host), or only
    // makes the view's window the active one (a native host, through the window system).
    for (const bool setFocus : {true, false}) {
        SCOPED_TRACE(setFocus ? "focus set on the view" : "view's window activated");
        ViewController vc(320, 200, testProject());
        ASSERT_TRUE(vc.engine());
        vc.view()->show();
        if (setFocus) {
            vc.view()->activateWindow();
            vc.view()->setFocus();
        } else {
            QApplication::setActiveWindow(vc.view());  // what the window system's activation comes to
        }
        // The loop has not turned since creation, so focus was given while there was no field to
        // receive it.
        ASSERT_FALSE(vc.view()->findChild<QWidget*>(QStringLiteral("moduleField")));
        QWidget* field = nullptr;
        // The lambda assigns as well as tests: it stores the field as soon as the module has built
        // it.
        ASSERT_TRUE(spinUntil([&] { return (field = vc.view()->findChild<QWidget*>(QStringLiteral("moduleField"))); }));
        EXPECT_TRUE(spinUntil([&] { return field->hasFocus(); }))
            << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "none");
    }
}

TEST(EngineServices, TypedServiceObjectsByName) {
    // Held by pointer so that the engine can be destroyed while the test goes on; the reference e
    // must not be used after vc.reset().
    auto vc = std::make_unique<ViewController>(100, 100, testProject());
    ASSERT_TRUE(vc->engine());
    Engine& e = *vc->engine();
    struct Db {
        int n = 7;
    };
    auto db = std::make_shared<Db>();
    e.registrar(QStringLiteral("Db"))->publishService<Db>(QStringLiteral("db"), db);
    EXPECT_EQ(e.service<Db>(QStringLiteral("db")), db);
    // A lookup with the wrong type gives null, not the stored pointer read as something else.
    EXPECT_EQ(e.service<int>(QStringLiteral("db")), nullptr);  // another type under that name
    EXPECT_EQ(e.service<Db>(QStringLiteral("other")), nullptr);
    // Asking twice for a name gives the same registrar, not a second one.
    EXPECT_EQ(e.registrar(QStringLiteral("Db")), e.registrar(QStringLiteral("Db")));

    std::vector<int> order;
    // Hooks run in reverse order of registration, so 1 then 2 ends up as {2, 1}. A later service
    // can thus shut down before one it was built on.
    e.addShutdownHook([&] { order.push_back(1); });
    e.addShutdownHook([&] { order.push_back(2); });
    std::weak_ptr<Db> weak = db;
    // Drops the test's own reference, so that the engine holds the last one and weak shows whether
    // shutdown let go of it.
    db.reset();
    vc.reset();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_TRUE(weak.expired());  // the engine released what services published
}

TEST(EngineCInterface, HostPathThroughTheCFunctions) {
    LumeronProjectRef project = LumeronProjectCreateFromDataFolder("data");
    LumeronProjectDestroy(project);
    project = LumeronProjectCreate("data/lumeron_assets", "data/icudtl.dat", "testdata/lumeron/ok_module.so");
    const char* argv[] = {"a", "b"};
    LumeronProjectSetArguments(project, 2, argv);
    LumeronViewControllerRef vc = LumeronViewControllerCreate(200, 100, project);
    LumeronProjectDestroy(project);  // the controller has its own copy
    LumeronEngineRef engine = LumeronViewControllerGetEngine(vc);
    ASSERT_TRUE(engine) << LumeronViewControllerGetError(vc);
    // With no error the function gives an empty string, not null.
    EXPECT_STREQ(LumeronViewControllerGetError(vc), "");
    auto* widget = static_cast<QWidget*>(LumeronViewGetNativeHandle(LumeronViewControllerGetView(vc)));
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->size(), QSize(200, 100));

    LumeronRegistrarRef reg = LumeronEngineGetRegistrarForName(engine, "Echo");
    EXPECT_EQ(reg, LumeronEngineGetRegistrarForName(engine, "Echo"));
    EXPECT_EQ(LumeronRegistrarGetEngine(reg), engine);
    // A C service that answers with the request reversed.
    LumeronRegistrarSetMessageHandler(
        reg, "test/echo",
        [](const uint8_t* msg, size_t size, LumeronResponderRef responder, void*) {
            // Message bytes come with a length and no promise of a closing zero, so the string is
            // built from both.
            std::string s(reinterpret_cast<const char*>(msg), size);
            std::reverse(s.begin(), s.end());
            // The string dies when this handler returns, while the reply is delivered later; the
            // call must have taken the bytes by then.
            LumeronResponderSend(responder, reinterpret_cast<const uint8_t*>(s.data()), s.size());
        },
        nullptr);
    std::optional<QByteArray> reply;
    bool answered = false;
    // The C handle is turned back into the C++ engine, so a C++ sender talks to a C service on the
    // same channel.
    Engine::fromHandle(engine)->messenger().send(QStringLiteral("test/echo"), "abc", [&](std::optional<QByteArray> r) {
        reply = r;
        answered = true;
    });
    ASSERT_TRUE(spinUntil([&] { return answered; }));
    EXPECT_EQ(reply, QByteArray("cba"));

    int frames = 0;
    // The counter travels as the user pointer, since a C callback cannot capture it.
    LumeronEngineSetNextFrameCallback(engine, [](void* n) { ++*static_cast<int*>(n); }, &frames);
    LumeronViewControllerForceRedraw(vc);
    EXPECT_TRUE(spinUntil([&] { return frames == 1; }));
    LumeronViewControllerDestroy(vc);

    project = LumeronProjectCreate("data/lumeron_assets", "data/icudtl.dat", "testdata/lumeron/noentry_module.so");
    // Even a failed creation returns a controller: it carries the error text and has to be
    // destroyed like a working one.
    vc = LumeronViewControllerCreate(200, 100, project);
    EXPECT_EQ(LumeronViewControllerGetEngine(vc), nullptr);
    EXPECT_EQ(LumeronViewControllerGetView(vc), nullptr);
    EXPECT_NE(std::string(LumeronViewControllerGetError(vc)).find("lumeron_app_main"), std::string::npos);
    LumeronViewControllerDestroy(vc);
    LumeronProjectDestroy(project);
}

// A tap on a window behind the active modal dialog closes it only when the dialog asks for it
// and the tapped window is one the dialog blocks.
TEST(EngineModal, ATapBehindADialogClosesItOnlyWhenItAsks) {
    QWidget main, elsewhere;
    main.resize(400, 300);
    elsewhere.resize(200, 100);
    main.show();
    elsewhere.show();
    // windowHandle() is null until the native window exists, and the tap check works on those
    // windows.
    ASSERT_TRUE(spinUntil([&] { return main.windowHandle() && elsewhere.windowHandle(); }));
    // Where the tap lands: the dialog's parent window, the dialog itself, or a window the dialog
    // does not block.
    enum Donde { Detras, EnElDialogo, OtraVentana };
    const struct {
        bool pide;
        Donde donde;
        bool cierra;
    } casos[] = {{true, Detras, true}, {false, Detras, false}, {true, EnElDialogo, false}, {true, OtraVentana, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << "asks " << c.pide << ", where " << c.donde);
        auto* d = new QDialog(&main);
        d->setAttribute(Qt::WA_DeleteOnClose);
        if (c.pide) d->setProperty(lumeron::kDismissOnOutsideTap, true);
        bool rechazado = false;
        QObject::connect(d, &QDialog::rejected, [&] { rechazado = true; });
        // open() makes the dialog modal for its parent window only, which is why elsewhere counts
        // as unblocked.
        d->open();
        // Waits for the native window as well as the modal state, because the tap may be aimed at
        // the dialog's own window.
        ASSERT_TRUE(spinUntil([&] { return QApplication::activeModalWidget() == d && d->windowHandle(); }));
        QWindow* w = c.donde == Detras ? main.windowHandle() : c.donde == EnElDialogo ? d->windowHandle() : elsewhere.windowHandle();
        EXPECT_EQ(lumeron::tapOutsideModalDialog(w), c.cierra);
        if (c.cierra) {
            EXPECT_FALSE(rechazado) << "closed on a later turn, not inside the event hook";
            EXPECT_TRUE(spinUntil([&] { return rechazado; }));
        } else {
            spinFor(50);
            // Checked before close(), since closing a visible dialog also emits rejected. After
            // close() the dialog may be deleted, so d must not be used again.
            EXPECT_FALSE(rechazado);
            d->close();
        }
        // The next case needs a clean start: a dialog still modal here would be taken for the new
        // one's rival.
        spinUntil([&] { return QApplication::activeModalWidget() == nullptr; });
    }
    EXPECT_FALSE(lumeron::tapOutsideModalDialog(main.windowHandle())) << "no dialog open";
}
