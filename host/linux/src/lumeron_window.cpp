#include "lumeron_window.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QVBoxLayout>
#include <QWindow>
#include <lumeron/lumeron.h>
#include <xcb/xcb.h>

#include <cstdint>

#include "native_services.h"

namespace {

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

}  // namespace

// What reaches a window that a modal dialog blocks is dropped by Qt; on X11 this sees two of
// those first. A window manager's close request dismisses the dialogs (their owners see a
// dismissal, as at the session's close) and closes the window on the next turn, once those
// owners have had that turn. A press of the primary button on a blocked window is a tap outside
// the dialog, which closes a dialog that asks for it.
class LumeronWindow::WhileModal final : public QAbstractNativeEventFilter {
public:
    explicit WhileModal(QWidget* window) : window_(window) {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->connection()) return;
        protocols_ = internAtom(x11->connection(), "WM_PROTOCOLS");
        deleteWindow_ = internAtom(x11->connection(), "WM_DELETE_WINDOW");
        static constexpr char kInput[] = "XInputExtension";
        xcb_query_extension_reply_t* ext = xcb_query_extension_reply(
            x11->connection(), xcb_query_extension(x11->connection(), uint16_t(sizeof kInput - 1), kInput), nullptr);
        if (ext && ext->present) input_ = ext->major_opcode;
        free(ext);
        qApp->installNativeEventFilter(this);
    }
    ~WhileModal() override {
        if (qApp) qApp->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !window_ || deleteWindow_ == XCB_ATOM_NONE) return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if (const xcb_window_t pressed = primaryPress(e); pressed != XCB_WINDOW_NONE) {
            if (!QApplication::activeModalWidget()) return false;
            for (QWindow* w : QGuiApplication::allWindows())
                if (w->handle() && xcb_window_t(w->winId()) == pressed) lumeron::tapOutsideModalDialog(w);
            return false;
        }
        if ((e->response_type & ~0x80) != XCB_CLIENT_MESSAGE) return false;
        const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
        if (m->type != protocols_ || m->data.data32[0] != deleteWindow_) return false;
        if (m->window != xcb_window_t(window_->winId()) || !QApplication::activeModalWidget()) return false;
        lumeron::dismissModalDialogs();
        QMetaObject::invokeMethod(window_, [w = window_] { if (w) w->close(); }, Qt::QueuedConnection);
        return true;
    }

private:
    // The window where the primary button or a touch went down, or none. Qt takes the pointer
    // through the input extension (version 2) when the server has it, core events otherwise.
    xcb_window_t primaryPress(const xcb_generic_event_t* e) const {
        const std::uint8_t type = e->response_type & ~0x80;
        if (type == XCB_BUTTON_PRESS) {
            const auto* b = reinterpret_cast<const xcb_button_press_event_t*>(e);
            return b->detail == XCB_BUTTON_INDEX_1 ? b->event : xcb_window_t(XCB_WINDOW_NONE);
        }
        if (type != XCB_GE_GENERIC || input_ == 0) return XCB_WINDOW_NONE;
        // The protocol's device event: its first 32 bytes, as they come on the wire.
        struct DeviceEvent {
            std::uint8_t type, extension;
            std::uint16_t sequence;
            std::uint32_t length;
            std::uint16_t evtype, deviceid;
            std::uint32_t time, detail;
            xcb_window_t root, event, child;
        };
        static_assert(sizeof(DeviceEvent) == 32);
        const auto* d = reinterpret_cast<const DeviceEvent*>(e);
        constexpr std::uint16_t kButtonPress = 4, kTouchBegin = 18;
        if (d->extension != input_) return XCB_WINDOW_NONE;
        if (d->evtype == kTouchBegin || (d->evtype == kButtonPress && d->detail == 1)) return d->event;
        return XCB_WINDOW_NONE;
    }

    QPointer<QWidget> window_;
    std::uint8_t input_ = 0;  // the input extension's major opcode; 0 without it
    xcb_atom_t protocols_ = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow_ = XCB_ATOM_NONE;
};

LumeronWindow::LumeronWindow(LumeronProjectRef project)
    : project_(project), whileModal_(std::make_unique<WhileModal>(this)) {
    setObjectName(QStringLiteral("mainWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

LumeronWindow::~LumeronWindow() {
    releaseController();
    LumeronProjectDestroy(project_);
}

bool LumeronWindow::open(const QString& title, QPoint origin, QSize size) {
    releaseController();
    setWindowTitle(title);
    // Logical pixels: Qt scales for the screen. The origin is the frame's, title bar included, as
    // on Windows; the size is the client area's.
    move(origin);
    resize(size);

    const QSize client = contentsRect().size();
    controller_ = LumeronViewControllerCreate(client.width(), client.height(), project_);
    LumeronEngineRef engine = LumeronViewControllerGetEngine(controller_);
    LumeronViewRef view = LumeronViewControllerGetView(controller_);
    if (!engine || !view) {
        error_ = QString::fromUtf8(LumeronViewControllerGetError(controller_));
        if (error_.isEmpty()) error_ = QStringLiteral("the engine's view could not be created");
        releaseController();
        return false;
    }
    RegisterNativeServices(engine);

    auto* content = static_cast<QWidget*>(LumeronViewGetNativeHandle(view));
    layout()->addWidget(content);
    content->setFocus();

    LumeronEngineSetNextFrameCallback(engine, &LumeronWindow::reveal, this);
    LumeronViewControllerForceRedraw(controller_);
    return true;
}

void LumeronWindow::reveal(void* window) {
    auto* self = static_cast<LumeronWindow*>(window);
    self->showNormal();
    self->raise();
    self->activateWindow();
}

void LumeronWindow::closeEvent(QCloseEvent* event) {
    // The engine and the services go with the window; the event loop ends after this.
    releaseController();
    event->accept();
}

void LumeronWindow::releaseController() {
    if (!controller_) return;
    LumeronViewControllerDestroy(controller_);
    controller_ = nullptr;
}
