/*
 * Carries byte messages to handlers by channel name and brings their replies back, both as queued
 * calls on the thread of the context object. A send copies the bytes and posts a task; the handler
 * is looked up when that task runs, not when it is posted. The task and the Responder share one
 * State, which lets a single reply through. After shutDown nothing more is posted, replies
 * included.
 */
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <mutex>

#include "lumeron/lumeron.h"

namespace lumeron {

namespace {
// Makes a deep copy, since a QByteArray may merely wrap a caller's buffer that is gone by the time
// the queued task reads it.
QByteArray ownCopy(const QByteArray& bytes) { return QByteArray(bytes.constData(), bytes.size()); }
}  // namespace

// Owned by the Messenger and held weakly by tasks and responders, which may outlive it.
struct Messenger::Core {
    std::mutex mutex;
    QObject* context = nullptr;  // cleared at shut-down, under the mutex
    QHash<QString, MessageHandler> handlers;  // engine thread only

    // Runs fn on the engine's thread; dropped once the engine is gone.
    void post(std::function<void()> fn) {
        std::lock_guard lock(mutex);
        // The lock is held while posting so that shutDown cannot clear the context between the
        // test and the call. Queuing even on the same thread means that a handler never runs
        // inside send.
        if (context) QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
    }
};

struct Responder::State {
    std::weak_ptr<Messenger::Core> core;
    BinaryReply reply;
    std::mutex mutex;
    bool answered = false;

    void deliver(std::optional<QByteArray> bytes) {
        BinaryReply fn;
        {
            std::lock_guard lock(mutex);
            // The first answer wins; later ones, and the one from the destructor, end here.
            if (answered) return;
            answered = true;
            fn = std::move(reply);
        }
        if (!fn) return;
        if (auto c = core.lock())
            c->post([fn = std::move(fn), bytes = std::move(bytes)]() { fn(bytes); });
    }
    // A request that nobody answered still gets its (empty) reply, so no caller waits forever.
    ~State() { deliver(std::nullopt); }
};

Responder::Responder(std::shared_ptr<State> state) : state_(std::move(state)) {}

void Responder::send(const QByteArray& reply) const { state_->deliver(ownCopy(reply)); }

bool Responder::answered() const {
    std::lock_guard lock(state_->mutex);
    return state_->answered;
}

Messenger::Messenger(QObject* context) : core_(std::make_shared<Core>()) { core_->context = context; }

Messenger::~Messenger() { shutDown(); }

// May run again from the destructor: it then finds a null context and an empty table.
void Messenger::shutDown() {
    QHash<QString, MessageHandler> handlers;
    {
        std::lock_guard lock(core_->mutex);
        core_->context = nullptr;
        handlers.swap(core_->handlers);
    }
    // Handlers are released outside the lock: their captures may send.
}

void Messenger::setMessageHandler(const QString& channel, MessageHandler handler) {
    if (handler)
        core_->handlers.insert(channel, std::move(handler));
    else
        core_->handlers.remove(channel);
}

bool Messenger::hasHandler(const QString& channel) const { return core_->handlers.contains(channel); }

void Messenger::send(const QString& channel, const QByteArray& message, BinaryReply reply) {
    send(core_, channel, message, std::move(reply));
}

void Messenger::send(const std::weak_ptr<Core>& target, const QString& channel, const QByteArray& message,
                     BinaryReply reply) {
    auto strong = target.lock();
    if (!strong) return;
    auto state = std::make_shared<Responder::State>();
    state->core = strong;
    state->reply = std::move(reply);
    std::weak_ptr<Core> weak = strong;
    strong->post([weak, channel, bytes = ownCopy(message), state]() mutable {
        auto core = weak.lock();
        if (!core) return;
        auto it = core->handlers.constFind(channel);
        if (it == core->handlers.constEnd()) {
            state->deliver(std::nullopt);
            return;
        }
        MessageHandler handler = *it;  // the handler may replace itself while running
        // Moving the state leaves the Responder as its holder, so a handler that drops it
        // unanswered triggers the empty reply at once.
        handler(std::move(bytes), Responder(std::move(state)));
    });
}

}  // namespace lumeron
