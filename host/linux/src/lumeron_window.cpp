#include "lumeron_window.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QVBoxLayout>
#include <lumeron/lumeron.h>
#include <xcb/xcb.h>

#include "native_services.h"

namespace {

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
}

}  // namespace

// A window manager's close request for a window that a modal dialog blocks never reaches the
// window: Qt drops it. On X11 this sees it first, dismisses the dialogs (their owners see a
// dismissal, as at the session's close) and closes the window on the next turn, once those
// owners have had that turn.
class LumeronWindow::CloseWhileModal final : public QAbstractNativeEventFilter {
public:
    explicit CloseWhileModal(QWidget* window) : window_(window) {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->connection()) return;
        protocols_ = internAtom(x11->connection(), "WM_PROTOCOLS");
        deleteWindow_ = internAtom(x11->connection(), "WM_DELETE_WINDOW");
        qApp->installNativeEventFilter(this);
    }
    ~CloseWhileModal() override {
        if (qApp) qApp->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !window_ || deleteWindow_ == XCB_ATOM_NONE) return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & ~0x80) != XCB_CLIENT_MESSAGE) return false;
        const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
        if (m->type != protocols_ || m->data.data32[0] != deleteWindow_) return false;
        if (m->window != xcb_window_t(window_->winId()) || !QApplication::activeModalWidget()) return false;
        lumeron::dismissModalDialogs();
        QMetaObject::invokeMethod(window_, [w = window_] { if (w) w->close(); }, Qt::QueuedConnection);
        return true;
    }

private:
    QPointer<QWidget> window_;
    xcb_atom_t protocols_ = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow_ = XCB_ATOM_NONE;
};

LumeronWindow::LumeronWindow(LumeronProjectRef project)
    : project_(project), closeWhileModal_(std::make_unique<CloseWhileModal>(this)) {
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
    setGeometry(QRect(origin, size));  // logical pixels: Qt scales for the screen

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
