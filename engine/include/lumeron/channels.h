#pragma once
// Method calls and event streams over the messenger, encoded as CBOR.
//   request  {"method": text, "args": value}
//   reply    {"ok": value} or {"error": {"code": text, "message": text}}
//   event    {"event": value}, {"error": {...}} or {"end": true}
#include <QCborValue>
#include <QString>
#include <atomic>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

#include "lumeron/lumeron.h"

namespace lumeron {

struct LUMERON_EXPORT MethodResult {
    bool ok = false;
    QCborValue value;
    QString errorCode;
    QString errorMessage;

    static MethodResult success(QCborValue value = {});
    static MethodResult failure(QString code, QString message);
};

// Error codes the channels themselves give.
inline constexpr const char* kNotImplemented = "not-implemented";  // no handler, or no answer
inline constexpr const char* kBadRequest = "bad-request";          // undecodable request
inline constexpr const char* kBadReply = "bad-reply";              // undecodable reply

LUMERON_EXPORT QByteArray encodeCall(const QString& method, const QCborValue& args);
LUMERON_EXPORT bool decodeCall(const QByteArray& bytes, QString* method, QCborValue* args);
LUMERON_EXPORT QByteArray encodeResult(const MethodResult& result);
LUMERON_EXPORT MethodResult decodeResult(const std::optional<QByteArray>& bytes);

class LUMERON_EXPORT MethodReply {
public:
    explicit MethodReply(Responder responder) : responder_(std::move(responder)) {}
    void success(const QCborValue& value = {}) const { responder_.send(encodeResult(MethodResult::success(value))); }
    void error(const QString& code, const QString& message) const {
        responder_.send(encodeResult(MethodResult::failure(code, message)));
    }
    void send(const MethodResult& result) const { responder_.send(encodeResult(result)); }

private:
    Responder responder_;
};

// The receiver's own copy of the arguments; answer through the reply, now or later.
using MethodHandler = std::function<void(const QString& method, const QCborValue& args, MethodReply reply)>;

// co_await gives the MethodResult; resumes on the engine's thread.
class LUMERON_EXPORT PendingResult {
public:
    struct State {
        std::optional<MethodResult> result;
        std::coroutine_handle<> waiter;
    };
    explicit PendingResult(std::shared_ptr<State> state) : state_(std::move(state)) {}
    bool await_ready() const noexcept { return state_->result.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) noexcept { state_->waiter = handle; }
    MethodResult await_resume() { return std::move(*state_->result); }

private:
    std::shared_ptr<State> state_;
};

class LUMERON_EXPORT MethodChannel {
public:
    MethodChannel(Messenger& messenger, QString name) : messenger_(&messenger), name_(std::move(name)) {}
    const QString& name() const { return name_; }
    void setMethodHandler(MethodHandler handler) const;
    void invoke(const QString& method, const QCborValue& args, std::function<void(MethodResult)> done = {}) const;
    PendingResult call(const QString& method, const QCborValue& args = {}) const;

private:
    Messenger* messenger_;
    QString name_;
};

// Service side of one stream: events go to the listener until it cancels; after that, or
// once the engine is gone, sending does nothing. Safe from any thread.
class LUMERON_EXPORT EventSink {
public:
    EventSink(Messenger& messenger, QString channel);
    void success(const QCborValue& event);
    void error(const QString& code, const QString& message);
    void endOfStream();
    bool active() const;
    void deactivate();

private:
    void post(const QCborValue& envelope);
    std::weak_ptr<Messenger::Core> core_;
    QString channel_;
    std::shared_ptr<std::atomic<bool>> active_;
};

struct StreamHandler {
    // Start sending to the sink; a failure result refuses the stream.
    std::function<MethodResult(const QCborValue& args, std::shared_ptr<EventSink> sink)> onListen;
    // The listener cancelled: stop. Events sent after this are dropped anyway.
    std::function<void(const QCborValue& args)> onCancel;
};

// App side of one stream. Lives until cancel(); copies refer to the same stream. Engine thread
// only, within the engine's life.
class LUMERON_EXPORT Subscription {
public:
    struct State;
    Subscription() = default;
    explicit Subscription(std::shared_ptr<State> state) : state_(std::move(state)) {}
    // No callback runs once this returns.
    void cancel() const;
    bool active() const;

private:
    std::shared_ptr<State> state_;
};

class LUMERON_EXPORT EventChannel {
public:
    EventChannel(Messenger& messenger, QString name) : messenger_(&messenger), name_(std::move(name)) {}
    void setStreamHandler(StreamHandler handler) const;
    Subscription listen(const QCborValue& args, std::function<void(const QCborValue&)> onEvent,
                        std::function<void(const QString& code, const QString& message)> onError = {},
                        std::function<void()> onEnd = {}) const;

private:
    Messenger* messenger_;
    QString name_;
};

}  // namespace lumeron
