#include "lumeron_window.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "native_services.h"

LumeronWindow::LumeronWindow(LumeronProjectRef project) : project_(project) {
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
