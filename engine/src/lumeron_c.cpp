// The C interface: thin wrappers; handles are the C++ objects themselves.
#include <QApplication>
#include <QByteArray>

#include "lumeron/lumeron.h"
#include "native.h"

using namespace lumeron;

namespace {
// Keeps the controller together with a UTF-8 copy of its error, so that the C interface can hand
// out a plain char pointer that lasts as long as the handle. The member order matters: error is
// initialised from controller, which must therefore be declared first. The text is taken once, at
// construction.
struct CViewController {
    ViewController controller;
    QByteArray error;
    CViewController(int w, int h, const Project& p) : controller(w, h, p), error(controller.error().toUtf8()) {}
};

// Made once for hosts that have no application object of their own and never destroyed:
// widgets of the app module may be alive until the process ends.
void ensureApplication() {
    if (QCoreApplication::instance()) return;
    // QApplication keeps a reference to argc and goes on using argv, so all three must outlive
    // this call; hence the statics.
    static int argc = 1;
    static char name[] = "lumeron";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

QString text(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

Project* project(LumeronProjectRef ref) { return reinterpret_cast<Project*>(ref); }
CViewController* controller(LumeronViewControllerRef ref) { return reinterpret_cast<CViewController*>(ref); }
}  // namespace

// The C handle for one pending answer. It is allocated for each message given to a C callback and
// freed by LumeronResponderSend or LumeronResponderRelease, so exactly one of the two must be
// called, once.
struct LumeronResponder_ {
    Responder responder;
};

extern "C" {

int LumeronRunEventLoop(void) {
    ensureApplication();
    return QCoreApplication::exec();
}

void LumeronQuitEventLoop(int exitCode) { QCoreApplication::exit(exitCode); }

LumeronProjectRef LumeronProjectCreate(const char* assets, const char* icu, const char* app) {
    auto* p = new Project;
    p->assetsPath = text(assets);
    p->icuDataPath = text(icu);
    p->appModulePath = text(app);
    return reinterpret_cast<LumeronProjectRef>(p);
}

LumeronProjectRef LumeronProjectCreateFromDataFolder(const char* base) {
    return reinterpret_cast<LumeronProjectRef>(new Project(Project::fromDataFolder(text(base))));
}

void LumeronProjectSetArguments(LumeronProjectRef ref, int argc, const char* const* argv) {
    if (!ref) return;
    QStringList args;
    // A null argv ends the loop before the first read and leaves the list empty, whatever argc
    // says. A null entry becomes an empty string, so later arguments keep their positions.
    for (int i = 0; i < argc && argv; ++i) args << text(argv[i]);
    project(ref)->arguments = args;
}

// The caller owns the result and frees it with LumeronProjectDestroy. A null ref gives a default
// project, not null.
LumeronProjectRef LumeronProjectCopy(LumeronProjectRef ref) {
    return reinterpret_cast<LumeronProjectRef>(ref ? new Project(*project(ref)) : new Project);
}

void LumeronProjectDestroy(LumeronProjectRef ref) { delete project(ref); }

LumeronViewControllerRef LumeronViewControllerCreate(int width, int height, LumeronProjectRef ref) {
    // The application object must exist before the controller, because its view is a widget.
    ensureApplication();
    Project p = ref ? *project(ref) : Project();
    // The handle is non-null even when the engine or view could not be made; callers find out by a
    // null from the two getters below and then read the error.
    return reinterpret_cast<LumeronViewControllerRef>(new CViewController(width, height, p));
}

void LumeronViewControllerDestroy(LumeronViewControllerRef ref) { delete controller(ref); }

LumeronEngineRef LumeronViewControllerGetEngine(LumeronViewControllerRef ref) {
    Engine* e = ref ? controller(ref)->controller.engine() : nullptr;
    return e ? e->handle() : nullptr;
}

LumeronViewRef LumeronViewControllerGetView(LumeronViewControllerRef ref) {
    View* v = ref ? controller(ref)->controller.view() : nullptr;
    return v ? v->handle() : nullptr;
}

// The pointer belongs to the controller and dies with it. Without an error it is an empty string,
// never null.
const char* LumeronViewControllerGetError(LumeronViewControllerRef ref) {
    return ref ? controller(ref)->error.constData() : "no view controller";
}

void LumeronViewControllerForceRedraw(LumeronViewControllerRef ref) {
    if (ref) controller(ref)->controller.forceRedraw();
}

// The cast to QWidget* comes before the loss of type: the host casts the void* back to QWidget*,
// and that is valid only if the same pointer type went in.
void* LumeronViewGetNativeHandle(LumeronViewRef ref) { return static_cast<QWidget*>(View::fromHandle(ref)); }

// More than a getter on Windows: the first call creates the native window, and each call shows the
// view.
uintptr_t LumeronViewGetNativeWindow(LumeronViewRef ref) { return nativeWindowOf(View::fromHandle(ref)); }

int LumeronViewControllerHandleTopLevelMessage(LumeronViewControllerRef ref, void* window, unsigned int message,
                                               uintptr_t wparam, intptr_t lparam, intptr_t* result) {
    View* v = ref ? controller(ref)->controller.view() : nullptr;
    // With 1 the message is finished and the host should not process it further; with 0 *result is
    // untouched and the host carries on.
    return v && handleTopLevelMessage(v, window, message, wparam, lparam, result) ? 1 : 0;
}

void LumeronEngineReloadSystemFonts(LumeronEngineRef ref) {
    // The engine only gates the call; the reload itself takes no engine and acts on the whole
    // process.
    if (ref) reloadSystemFonts();
}

unsigned int LumeronGetDpiForMonitor(void* monitor) { return monitorDpi(monitor); }

void LumeronResyncOutputStreams(void) { resyncOutputStreams(); }

void LumeronEngineSetNextFrameCallback(LumeronEngineRef ref, LumeronVoidCallback callback, void* userData) {
    if (!ref) return;
    std::function<void()> fn;
    // userData is kept as a bare pointer, so it must stay valid until the callback has run.
    if (callback) fn = [callback, userData]() { callback(userData); };
    Engine::fromHandle(ref)->setNextFrameCallback(std::move(fn));
}

LumeronRegistrarRef LumeronEngineGetRegistrarForName(LumeronEngineRef ref, const char* name) {
    if (!ref || !name) return nullptr;
    return Engine::fromHandle(ref)->registrar(text(name))->handle();
}

LumeronEngineRef LumeronRegistrarGetEngine(LumeronRegistrarRef ref) {
    return ref ? Registrar::fromHandle(ref)->engine().handle() : nullptr;
}

void LumeronRegistrarSetMessageHandler(LumeronRegistrarRef ref, const char* channel, LumeronMessageCallback callback,
                                       void* userData) {
    if (!ref || !channel) return;
    Messenger& m = Registrar::fromHandle(ref)->messenger();
    if (!callback) {
        // An empty handler removes the channel's entry.
        m.setMessageHandler(text(channel), {});
        return;
    }
    m.setMessageHandler(text(channel), [callback, userData](QByteArray message, Responder responder) {
        // The callback takes ownership of r and may keep it to answer later. The message bytes,
        // however, live only until the callback returns.
        auto* r = new LumeronResponder_{std::move(responder)};
        callback(reinterpret_cast<const uint8_t*>(message.constData()), size_t(message.size()), r, userData);
    });
}

void LumeronEngineSendMessage(LumeronEngineRef ref, const char* channel, const uint8_t* message, size_t size,
                              LumeronReplyCallback reply, void* userData) {
    if (!ref || !channel) return;
    BinaryReply fn;
    if (reply)
        fn = [reply, userData](std::optional<QByteArray> r) {
            // The third argument tells an empty answer from none: a reply of zero bytes arrives
            // with size 0 and flag 1, an unhandled channel with null, 0 and 0.
            if (r)
                reply(reinterpret_cast<const uint8_t*>(r->constData()), size_t(r->size()), 1, userData);
            else
                reply(nullptr, 0, 0, userData);
        };
    // A null message counts as empty whatever its size: null with size 12 sends 0 bytes.
    Engine::fromHandle(ref)->messenger().send(
        text(channel), QByteArray(reinterpret_cast<const char*>(message), qsizetype(message ? size : 0)), std::move(fn));
}

void LumeronResponderSend(LumeronResponderRef r, const uint8_t* reply, size_t size) {
    if (!r) return;
    r->responder.send(QByteArray(reinterpret_cast<const char*>(reply), qsizetype(size)));
    // The handle is gone after sending, so it must not be released as well.
    delete r;
}

// Giving up the last hold on an unanswered request sends the empty reply, which a C sender sees as
// flag 0.
void LumeronResponderRelease(LumeronResponderRef r) { delete r; }

}  // extern "C"
