#pragma once
// The embeddable engine: a project, the engine that runs the app module, its view, and the
// registrars and messenger through which native services and the app module meet.
#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>

#include "lumeron/lumeron_c.h"

namespace lumeron {

// Folder of the running executable (resolved through /proc/self/exe without an application object).
LUMERON_EXPORT QString executableDir();

// Closes the open modal dialogs, newest first, as their rejection, so that their owners see a
// dismissal before the window goes. Stops at a dialog that stays open; says how many closed.
LUMERON_EXPORT int dismissModalDialogs();

// A dialog with this property set to true is closed, as its rejection, by a press of the
// primary button on a window it blocks (the screen behind it).
inline constexpr char kDismissOnOutsideTap[] = "lumeronDismissOnOutsideTap";
// Called by the platform's event hook when the primary button goes down on pressed: closes the
// active modal dialog (on the next turn) when pressed is a window it blocks and the dialog asks
// for it. True when the dialog will close.
LUMERON_EXPORT bool tapOutsideModalDialog(QWindow* pressed);

struct LUMERON_EXPORT Project {
    QString assetsPath;
    QString icuDataPath;
    QString appModulePath;
    QStringList arguments;  // handed to the app module's entry

    // base/lumeron_assets, base/icudtl.dat and base/app.so, kept relative.
    static Project fromDataFolder(const QString& base = QStringLiteral("data"));
    // An absolute path stays; a relative one is taken from the executable's folder.
    static QString resolve(const QString& path);
};

// --- Messages -------------------------------------------------------------------------------
// A request is bytes that its sender encoded; the receiver gets its own copy. The reply comes
// back later on the engine's thread; std::nullopt means that nobody answered (no handler on
// the channel, or the handler dropped the request).
using BinaryReply = std::function<void(std::optional<QByteArray> reply)>;

class LUMERON_EXPORT Responder {
public:
    struct State;
    explicit Responder(std::shared_ptr<State> state);
    // Only the first answer counts. Safe from any thread.
    void send(const QByteArray& reply) const;
    bool answered() const;

private:
    std::shared_ptr<State> state_;
};

using MessageHandler = std::function<void(QByteArray message, Responder responder)>;

class LUMERON_EXPORT Messenger {
public:
    Messenger(const Messenger&) = delete;
    Messenger& operator=(const Messenger&) = delete;
    ~Messenger();

    // Engine thread only. An empty handler removes the channel's handler.
    void setMessageHandler(const QString& channel, MessageHandler handler);
    bool hasHandler(const QString& channel) const;
    // Safe from any thread: the message is copied and delivered on the engine's thread.
    void send(const QString& channel, const QByteArray& message, BinaryReply reply = {});

    struct Core;
    // Sending through a weak core is safe after the engine is gone: nothing is delivered.
    static void send(const std::weak_ptr<Core>& core, const QString& channel, const QByteArray& message,
                     BinaryReply reply = {});
    std::weak_ptr<Core> core() const { return core_; }

private:
    friend class Engine;
    explicit Messenger(QObject* context);
    void shutDown();
    std::shared_ptr<Core> core_;
};

class Engine;
class View;

// The way one native service reaches the engine.
class LUMERON_EXPORT Registrar {
public:
    QString name() const { return name_; }
    Engine& engine() const { return *engine_; }
    Messenger& messenger() const;
    // The view the app module fills: the parent for the service's dialogs.
    QWidget* view() const;
    template <class T>
    void publishService(const QString& serviceName, std::shared_ptr<T> object) const;

    LumeronRegistrarRef handle() { return reinterpret_cast<LumeronRegistrarRef>(this); }
    static Registrar* fromHandle(LumeronRegistrarRef ref) { return reinterpret_cast<Registrar*>(ref); }

private:
    friend class Engine;
    Registrar(Engine* engine, QString name) : engine_(engine), name_(std::move(name)) {}
    Engine* engine_;
    QString name_;
};

class LUMERON_EXPORT Engine {
public:
    // Loads the project's app module and finds its entry; null with *error set when the module
    // or the engine's files are missing or the module has no entry.
    static std::unique_ptr<Engine> create(const Project& project, QString* error);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const Project& project() const;
    Messenger& messenger();
    // Made on first use and kept for the engine's life.
    Registrar* registrar(const QString& name);

    // A typed object offered by a native service (values cross its API by copy).
    template <class T>
    void publishService(const QString& name, std::shared_ptr<T> object) {
        publishRaw(name, typeid(T).name(), std::static_pointer_cast<void>(std::move(object)));
    }
    // Null when nothing of that type was published under the name.
    template <class T>
    std::shared_ptr<T> service(const QString& name) const {
        return std::static_pointer_cast<T>(lookupRaw(name, typeid(T).name()));
    }

    // One-shot, after the view's next frame; replaces an earlier one.
    void setNextFrameCallback(std::function<void()> callback);
    // Run, in reverse order of adding, when the engine is destroyed, before its services go.
    void addShutdownHook(std::function<void()> hook);

    // Runs the app module's entry with this view on the next turn of the event loop.
    void run(View* view);
    View* view() const;
    // The engine whose app module runs in this process (the last one started); null otherwise.
    static Engine* running();

    LumeronEngineRef handle() { return reinterpret_cast<LumeronEngineRef>(this); }
    static Engine* fromHandle(LumeronEngineRef ref) { return reinterpret_cast<Engine*>(ref); }

    // Called by the view after each frame it drew.
    void frameDrawn();

    struct Private;

private:
    explicit Engine(std::unique_ptr<Private> d);
    void publishRaw(const QString& name, const char* type, std::shared_ptr<void> object);
    std::shared_ptr<void> lookupRaw(const QString& name, const char* type) const;
    std::unique_ptr<Private> d;
};

template <class T>
void Registrar::publishService(const QString& serviceName, std::shared_ptr<T> object) const {
    engine_->publishService<T>(serviceName, std::move(object));
}

// The root widget the app module fills. Direct children fill it unless it is given a layout;
// keyboard focus given to the view goes on to the app's first field.
class LUMERON_EXPORT View : public QWidget {
public:
    View(Engine* engine, QSize size);
    ~View() override;
    // Draws a frame now if shown, else off screen, so the next-frame callback fires either way.
    // Before the app has put anything in the view, the frame waits for that (at most
    // kFirstFrameWaitMs), so the first frame shows the app rather than an empty view.
    void redraw();
    static constexpr int kFirstFrameWaitMs = 2000;

    LumeronViewRef handle() { return reinterpret_cast<LumeronViewRef>(this); }
    static View* fromHandle(LumeronViewRef ref) { return reinterpret_cast<View*>(ref); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void fillChildren();
    void passFocusOn();
    bool holdsKeyboard() const;
    bool hasContent() const;
    Engine* engine_;
    QTimer contentTimer_;
    bool waitedForContent_ = false;
    bool paintedNow_ = false;
};

// Owns the engine and its view.
class LUMERON_EXPORT ViewController {
public:
    ViewController(int width, int height, const Project& project);
    ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    Engine* engine() const { return engine_.get(); }
    // Null once the view is gone (a window that held it may delete it first).
    View* view() const;
    // Empty when the engine and the view exist.
    QString error() const { return error_; }
    void forceRedraw();

private:
    std::unique_ptr<Engine> engine_;
    QString error_;
};

}  // namespace lumeron
