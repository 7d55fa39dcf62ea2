#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLibrary>
#include <QPaintEvent>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "lumeron/lumeron.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace lumeron {

QString executableDir() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
#ifdef _WIN32
    wchar_t path[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, path, DWORD(std::size(path)));
    return QFileInfo(QString::fromWCharArray(path, int(n))).absolutePath();
#endif
    QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).absolutePath();
}

int dismissModalDialogs() {
    int closed = 0;
    for (int i = 0; i < 32; ++i) {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->close()) break;
        ++closed;
    }
    return closed;
}

bool tapOutsideModalDialog(QWindow* pressed) {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !pressed || !dialog->property(kDismissOnOutsideTap).toBool()) return false;
    // A press on a native child (the view) is a press on its window.
    while (pressed->parent()) pressed = pressed->parent();
    QWindow* own = dialog->windowHandle();
    if (!own || pressed == own) return false;
    // A window the dialog blocks: one it stands over (application modal: any other).
    bool blocked = dialog->windowModality() == Qt::ApplicationModal;
    for (QWindow* w = own->transientParent(); w && !blocked; w = w->transientParent()) blocked = w == pressed;
    if (!blocked) return false;
    // Not from inside the platform's event handling: the dialog's owner runs on its close.
    QMetaObject::invokeMethod(dialog, [d = QPointer<QWidget>(dialog)] { if (d) d->close(); }, Qt::QueuedConnection);
    return true;
}

Project Project::fromDataFolder(const QString& base) {
    Project p;
    p.assetsPath = base + QStringLiteral("/lumeron_assets");
    p.icuDataPath = base + QStringLiteral("/icudtl.dat");
    p.appModulePath = base + QStringLiteral("/app.so");
    return p;
}

QString Project::resolve(const QString& path) {
    if (path.isEmpty()) return {};
    if (QDir::isAbsolutePath(path)) return QDir::cleanPath(path);
    return QDir::cleanPath(executableDir() + QLatin1Char('/') + path);
}

// --- Engine -----------------------------------------------------------------------------

namespace {
Engine* gRunning = nullptr;
}

struct Engine::Private {
    Project project;
    LumeronAppEntry entry = nullptr;
    QString modulePath;
    QObject context;  // the engine's thread and the target of its queued work
    std::unique_ptr<Messenger> messenger;
    std::map<QString, std::unique_ptr<Registrar>> registrars;
    struct Published {
        std::string type;
        std::shared_ptr<void> object;
    };
    QHash<QString, Published> services;
    std::function<void()> nextFrame;
    bool frameQueued = false;
    std::vector<std::function<void()>> shutdownHooks;
    QPointer<View> view;
    // The entry's arguments, kept alive for the engine's life.
    std::vector<QByteArray> argBytes;
    std::vector<const char*> argv;
};

std::unique_ptr<Engine> Engine::create(const Project& project, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return std::unique_ptr<Engine>();
    };
    const QString assets = Project::resolve(project.assetsPath);
    const QString icu = Project::resolve(project.icuDataPath);
    const QString module = Project::resolve(project.appModulePath);
    if (assets.isEmpty() || !QFileInfo(assets).isDir())
        return fail(QStringLiteral("the engine's assets folder is missing: ") + assets);
    if (icu.isEmpty() || !QFileInfo(icu).isFile())
        return fail(QStringLiteral("the engine's ICU data is missing: ") + icu);
    if (module.isEmpty() || !QFileInfo(module).isFile())
        return fail(QStringLiteral("the app module is missing: ") + module);

    // The module stays loaded for the life of the process: widgets, coroutines and statics
    // of the app may outlive the engine until the process ends.
    QLibrary library(module);
    if (!library.load()) return fail(QStringLiteral("the app module cannot be loaded: ") + library.errorString());
    auto entry = reinterpret_cast<LumeronAppEntry>(library.resolve(LUMERON_APP_ENTRY_SYMBOL));
    if (!entry)
        return fail(QStringLiteral("the app module %1 has no entry %2").arg(module, QLatin1String(LUMERON_APP_ENTRY_SYMBOL)));

    auto d = std::make_unique<Private>();
    d->project = project;
    d->entry = entry;
    d->modulePath = module;
    d->messenger.reset(new Messenger(&d->context));
    if (error) error->clear();
    return std::unique_ptr<Engine>(new Engine(std::move(d)));
}

Engine::Engine(std::unique_ptr<Private> priv) : d(std::move(priv)) {}

Engine::~Engine() {
    if (gRunning == this) gRunning = nullptr;
    for (auto it = d->shutdownHooks.rbegin(); it != d->shutdownHooks.rend(); ++it) (*it)();
    d->shutdownHooks.clear();
    d->messenger->shutDown();
    d->services.clear();
    d->registrars.clear();
}

const Project& Engine::project() const { return d->project; }
Messenger& Engine::messenger() { return *d->messenger; }

Registrar* Engine::registrar(const QString& name) {
    auto& slot = d->registrars[name];
    if (!slot) slot.reset(new Registrar(this, name));
    return slot.get();
}

void Engine::publishRaw(const QString& name, const char* type, std::shared_ptr<void> object) {
    if (!object) {
        d->services.remove(name);
        return;
    }
    d->services.insert(name, Private::Published{type, std::move(object)});
}

std::shared_ptr<void> Engine::lookupRaw(const QString& name, const char* type) const {
    auto it = d->services.constFind(name);
    if (it == d->services.constEnd() || it->type != type) return {};
    return it->object;
}

void Engine::setNextFrameCallback(std::function<void()> callback) { d->nextFrame = std::move(callback); }

void Engine::addShutdownHook(std::function<void()> hook) {
    if (hook) d->shutdownHooks.push_back(std::move(hook));
}

void Engine::frameDrawn() {
    // The frame is complete once the paint pass that drew it (children included) has ended.
    if (!d->nextFrame || d->frameQueued) return;
    d->frameQueued = true;
    QMetaObject::invokeMethod(
        &d->context,
        [this]() {
            d->frameQueued = false;
            if (auto fn = std::exchange(d->nextFrame, {})) fn();
        },
        Qt::QueuedConnection);
}

View* Engine::view() const { return d->view; }

Engine* Engine::running() { return gRunning; }

void Engine::run(View* view) {
    d->view = view;
    d->argBytes.clear();
    for (const QString& a : d->project.arguments) d->argBytes.push_back(a.toUtf8());
    d->argv.clear();
    for (const QByteArray& a : d->argBytes) d->argv.push_back(a.constData());
    d->argv.push_back(nullptr);
    QMetaObject::invokeMethod(
        &d->context,
        [this]() {
            LumeronAppContext ctx{};
            ctx.struct_size = sizeof ctx;
            ctx.engine = handle();
            ctx.view = d->view ? d->view->handle() : nullptr;
            ctx.argc = int(d->argv.size()) - 1;
            ctx.argv = d->argv.data();
            gRunning = this;
            int rc = d->entry(&ctx);
            if (rc != 0)
                std::fprintf(stderr, "lumeron: the app module %s failed to start (code %d)\n",
                             qUtf8Printable(d->modulePath), rc);
        },
        Qt::QueuedConnection);
}

// --- Registrar ----------------------------------------------------------------------------

Messenger& Registrar::messenger() const { return engine_->messenger(); }
QWidget* Registrar::view() const { return engine_->view(); }

// --- View ---------------------------------------------------------------------------------

View::View(Engine* engine, QSize size) : engine_(engine) {
    setObjectName(QStringLiteral("lumeronView"));
    resize(size);
    // The view is never a stop of its own in the focus chain: focus given to it goes on to the
    // app's first field (see focusInEvent).
    setFocusPolicy(Qt::NoFocus);
}

View::~View() = default;

bool View::hasContent() const { return !findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty(); }

void View::redraw() {
    // The first frame is the app's: until the app has put something in the view, the redraw
    // waits for it, or for kFirstFrameWaitMs when the app never does.
    if (!hasContent() && !waitedForContent_) {
        if (!contentTimer_.isActive()) {
            contentTimer_.setSingleShot(true);
            contentTimer_.callOnTimeout(this, [this] {
                waitedForContent_ = true;
                redraw();
            });
            contentTimer_.start(kFirstFrameWaitMs);
        }
        return;
    }
    contentTimer_.stop();
    if (isVisible()) {
        paintedNow_ = false;
        repaint();
        if (paintedNow_) return;
    }
    // A hidden view still draws its frame, off screen. So does a view that could not paint on
    // screen, such as a child window of a host window that is still hidden.
    if (width() <= 0 || height() <= 0) {
        if (engine_) engine_->frameDrawn();
        return;
    }
    QImage frame(size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    paintedNow_ = false;
    render(&frame);
    // A native child window that its system has not mapped yet is not drawn even off screen;
    // the frame is as ready as it will be until the host shows it.
    if (!paintedNow_ && engine_) engine_->frameDrawn();
}

void View::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    paintedNow_ = true;
    if (engine_) engine_->frameDrawn();
}

void View::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fillChildren();
}

bool View::event(QEvent* event) {
    bool r = QWidget::event(event);
    if (event->type() == QEvent::ChildPolished || event->type() == QEvent::LayoutRequest) fillChildren();
    // A child is only half made when it is added: size it once it is complete, and draw the
    // frame that was waiting for the app's content.
    if (event->type() == QEvent::ChildAdded)
        QTimer::singleShot(0, this, [this] {
            fillChildren();
            if (contentTimer_.isActive() && hasContent()) redraw();
        });
    // Content that arrives while the view holds the keyboard takes it over.
    if (event->type() == QEvent::ChildPolished && holdsKeyboard())
        QTimer::singleShot(0, this, [this] { passFocusOn(); });
    return r;
}

void View::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    passFocusOn();
}

void View::passFocusOn() {
    if (holdsKeyboard()) focusNextPrevChild(true);
}

// A native host's window system makes the view's window the active one, which gives the focus
// to no widget while the view is still empty: the keyboard is the view's all the same.
bool View::holdsKeyboard() const { return hasFocus() || (isActiveWindow() && !QApplication::focusWidget()); }

void View::fillChildren() {
    if (layout()) return;
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && w->geometry() != rect()) w->setGeometry(rect());
    }
}

// --- ViewController -------------------------------------------------------------------------

ViewController::ViewController(int width, int height, const Project& project) {
    if (width <= 0 || height <= 0) {
        error_ = QStringLiteral("the view cannot have a size of %1 x %2").arg(width).arg(height);
        return;
    }
    engine_ = Engine::create(project, &error_);
    if (!engine_) return;
    engine_->run(new View(engine_.get(), QSize(width, height)));
}

View* ViewController::view() const { return engine_ ? engine_->view() : nullptr; }

ViewController::~ViewController() {
    // The view (and what the app put in it) goes before the engine it talks to.
    delete view();
    engine_.reset();
}

void ViewController::forceRedraw() {
    if (View* v = engine_ ? engine_->view() : nullptr) v->redraw();
}

}  // namespace lumeron
