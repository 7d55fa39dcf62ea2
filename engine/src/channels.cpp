/*
 * Carries method calls and event streams over the messenger's plain byte channels by wrapping them
 * in CBOR maps. A call goes out as a method name with its arguments, and its reply comes back as a
 * map holding either a value or an error. Streams are built on those calls: the listener invents a
 * channel name of its own, installs a handler there, and sends it in a "listen" request; the
 * service then posts event, error and end envelopes to that name until a "cancel" request or the
 * end. Each side keeps an active flag, so that envelopes still under way after a stop are dropped.
 */
#include "lumeron/channels.h"

#include <QCborMap>
#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <atomic>

namespace lumeron {

MethodResult MethodResult::success(QCborValue value) {
    MethodResult r;
    r.ok = true;
    r.value = std::move(value);
    return r;
}

// Leaves ok at its default and relies on that default being false, as success() is what sets it.
MethodResult MethodResult::failure(QString code, QString message) {
    MethodResult r;
    r.errorCode = std::move(code);
    r.errorMessage = std::move(message);
    return r;
}

QByteArray encodeCall(const QString& method, const QCborValue& args) {
    QCborMap m;
    m.insert(QStringLiteral("method"), method);
    m.insert(QStringLiteral("args"), args);
    return QCborValue(m).toCbor();
}

// Writes to the two outputs only when the whole request is readable, so a caller must not use them
// after false. A missing "args" is accepted and arrives as an undefined value; a missing or
// non-text "method" is refused.
bool decodeCall(const QByteArray& bytes, QString* method, QCborValue* args) {
    QCborParserError err;
    QCborValue v = QCborValue::fromCbor(bytes, &err);
    if (err.error != QCborError::NoError || !v.isMap()) return false;
    QCborMap m = v.toMap();
    QCborValue name = m.value(QStringLiteral("method"));
    if (!name.isString()) return false;
    *method = name.toString();
    *args = m.value(QStringLiteral("args"));
    return true;
}

namespace {
QCborMap errorMap(const QString& code, const QString& message) {
    QCborMap e;
    e.insert(QStringLiteral("code"), code);
    e.insert(QStringLiteral("message"), message);
    return e;
}
}  // namespace

// The reply map has one key, "ok" or "error", and decodeResult tells the two cases apart by which
// is present.
QByteArray encodeResult(const MethodResult& result) {
    QCborMap m;
    if (result.ok)
        m.insert(QStringLiteral("ok"), result.value);
    else
        m.insert(QStringLiteral("error"), errorMap(result.errorCode, result.errorMessage));
    return QCborValue(m).toCbor();
}

// Turns each way a call can go wrong into a failure, so callers have one path to handle. No bytes
// means that nobody answered.
MethodResult decodeResult(const std::optional<QByteArray>& bytes) {
    if (!bytes) return MethodResult::failure(kNotImplemented, QStringLiteral("no service answered"));
    QCborParserError err;
    QCborValue v = QCborValue::fromCbor(*bytes, &err);
    if (err.error != QCborError::NoError || !v.isMap())
        return MethodResult::failure(kBadReply, QStringLiteral("the reply could not be read"));
    QCborMap m = v.toMap();
    // Tests for the key and not its value, so a method that returns null still counts as a
    // success.
    if (m.contains(QStringLiteral("ok"))) return MethodResult::success(m.value(QStringLiteral("ok")));
    QCborMap e = m.value(QStringLiteral("error")).toMap();
    // The code falls back to kBadReply when the map lacks one: an empty map {} decodes to a
    // failure with code kBadReply and an empty message.
    return MethodResult::failure(e.value(QStringLiteral("code")).toString(kBadReply),
                                 e.value(QStringLiteral("message")).toString());
}

void MethodChannel::setMethodHandler(MethodHandler handler) const {
    if (!handler) {
        messenger_->setMessageHandler(name_, {});
        return;
    }
    messenger_->setMessageHandler(name_, [handler = std::move(handler)](QByteArray message, Responder responder) {
        QString method;
        QCborValue args;
        // The responder is wrapped before decoding so that an unreadable request can be answered
        // too.
        MethodReply reply(std::move(responder));
        if (!decodeCall(message, &method, &args)) {
            reply.error(kBadRequest, QStringLiteral("the request could not be read"));
            return;
        }
        handler(method, args, reply);
    });
}

void MethodChannel::invoke(const QString& method, const QCborValue& args,
                           std::function<void(MethodResult)> done) const {
    BinaryReply reply;
    // Without a callback the reply stays empty, and the messenger is handed an empty function.
    if (done) reply = [done = std::move(done)](std::optional<QByteArray> bytes) { done(decodeResult(bytes)); };
    messenger_->send(name_, encodeCall(method, args), std::move(reply));
}

namespace {

// Shared by the copies of a call's reply callback. A reply that can never come (the engine
// went first and dropped it) still ends the wait, with a failure: on a later turn of the
// event loop, or when the application's queue goes at exit, so no coroutine waits forever.
class CallAnswer {
public:
    explicit CallAnswer(std::shared_ptr<PendingResult::State> state) : state_(std::move(state)) {}
    CallAnswer(const CallAnswer&) = delete;
    CallAnswer& operator=(const CallAnswer&) = delete;
    ~CallAnswer() {
        if (state_->result) return;
        struct Late {
            std::shared_ptr<PendingResult::State> state;
            ~Late() {
                if (!state || state->result) return;
                finish(*state, MethodResult::failure(QString::fromLatin1(kNotImplemented),
                                                     QStringLiteral("the engine went before the answer")));
            }
        };
        // The failure is delivered by Late's destructor, not by the queued lambda, which is empty.
        // It therefore happens both when the queued call has run and when the queue discards it
        // unrun. With no application object, late is released at the end of this block and the
        // wait ends at once.
        auto late = std::make_shared<Late>();
        late->state = state_;
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [late] {}, Qt::QueuedConnection);
    }
    void answer(MethodResult result) { finish(*state_, std::move(result)); }

private:
    // The result is stored before resuming because the coroutine may read it immediately. The
    // waiter is taken out of the state first, so it cannot be resumed twice; with no waiter yet,
    // the result is just kept.
    static void finish(PendingResult::State& state, MethodResult result) {
        state.result = std::move(result);
        if (auto waiter = std::exchange(state.waiter, {})) waiter.resume();
    }
    std::shared_ptr<PendingResult::State> state_;
};

}  // namespace

PendingResult MethodChannel::call(const QString& method, const QCborValue& args) const {
    auto state = std::make_shared<PendingResult::State>();
    // The answer sits behind a shared_ptr because std::function needs a copyable closure and
    // CallAnswer cannot be copied. Its destructor runs when the last copy of the callback goes.
    invoke(method, args, [answer = std::make_shared<CallAnswer>(state)](MethodResult result) {
        answer->answer(std::move(result));
    });
    return PendingResult(state);
}

// --- Streams ----------------------------------------------------------------------------

EventSink::EventSink(Messenger& messenger, QString channel)
    : core_(messenger.core()), channel_(std::move(channel)), active_(std::make_shared<std::atomic<bool>>(true)) {}

void EventSink::post(const QCborValue& envelope) {
    if (!active_->load()) return;
    Messenger::send(core_, channel_, envelope.toCbor());
}

void EventSink::success(const QCborValue& event) {
    QCborMap m;
    m.insert(QStringLiteral("event"), event);
    post(m);
}

void EventSink::error(const QString& code, const QString& message) {
    QCborMap m;
    m.insert(QStringLiteral("error"), errorMap(code, message));
    post(m);
}

void EventSink::endOfStream() {
    QCborMap m;
    m.insert(QStringLiteral("end"), true);
    post(m);
    // Comes after the post, since post() drops whatever is sent on an inactive sink.
    deactivate();
}

bool EventSink::active() const { return active_->load(); }
void EventSink::deactivate() { active_->store(false); }

void EventChannel::setStreamHandler(StreamHandler handler) const {
    if (!handler.onListen) {
        messenger_->setMessageHandler(name_, {});
        return;
    }
    // Keyed by the listener's sink channel, so one stream can serve several listeners. The listen
    // arguments are kept to be given back to onCancel.
    struct Streams {
        QHash<QString, std::shared_ptr<EventSink>> sinks;
        QHash<QString, QCborValue> args;
    };
    auto streams = std::make_shared<Streams>();
    // Copied to a local so that the handler does not capture this channel object, which may be
    // gone when a request arrives.
    Messenger* messenger = messenger_;
    MethodChannel(*messenger_, name_)
        .setMethodHandler([streams, messenger, handler = std::move(handler)](const QString& method,
                                                                               const QCborValue& request,
                                                                               MethodReply reply) {
            // A request that is not a map converts to an empty one, so it ends up in the
            // empty-name refusal below.
            QString sinkChannel = request.toMap().value(QStringLiteral("sink")).toString();
            QCborValue args = request.toMap().value(QStringLiteral("args"));
            if (sinkChannel.isEmpty()) {
                reply.error(kBadRequest, QStringLiteral("a stream request names no sink"));
                return;
            }
            if (method == QLatin1String("listen")) {
                // A repeated listen on the same name silences the earlier sink before the new one
                // takes its place.
                if (auto old = streams->sinks.take(sinkChannel)) old->deactivate();
                auto sink = std::make_shared<EventSink>(*messenger, sinkChannel);
                streams->sinks.insert(sinkChannel, sink);
                streams->args.insert(sinkChannel, args);
                // The sink is already active here, so onListen may post events before the listen
                // request is answered.
                MethodResult r = handler.onListen(args, sink);
                if (!r.ok) {
                    sink->deactivate();
                    streams->sinks.remove(sinkChannel);
                    streams->args.remove(sinkChannel);
                }
                reply.send(r);
            } else if (method == QLatin1String("cancel")) {
                auto sink = streams->sinks.take(sinkChannel);
                QCborValue listenArgs = streams->args.take(sinkChannel);
                // Cancelling an unknown or already cancelled sink skips onCancel and still reports
                // success.
                if (sink) {
                    sink->deactivate();
                    if (handler.onCancel) handler.onCancel(listenArgs);
                }
                reply.success();
            } else {
                reply.error(kNotImplemented, QStringLiteral("unknown stream request ") + method);
            }
        });
}

struct Subscription::State {
    Messenger* messenger = nullptr;
    QString channel;      // the stream's channel
    QString sinkChannel;  // where its events arrive
    bool active = true;
    std::function<void(const QCborValue&)> onEvent;
    std::function<void(const QString&, const QString&)> onError;
    std::function<void()> onEnd;

    // Ends the listener's side alone; cancel() is what also tells the service.
    void stop() {
        active = false;
        messenger->setMessageHandler(sinkChannel, {});
    }
};

// The state is stopped before the request goes out, so no event reaches the callbacks afterwards.
// Further calls, or one on an empty subscription, do nothing.
void Subscription::cancel() const {
    if (!state_ || !state_->active) return;
    state_->stop();
    QCborMap req;
    req.insert(QStringLiteral("sink"), state_->sinkChannel);
    MethodChannel(*state_->messenger, state_->channel).invoke(QStringLiteral("cancel"), req);
}

bool Subscription::active() const { return state_ && state_->active; }

Subscription EventChannel::listen(const QCborValue& args, std::function<void(const QCborValue&)> onEvent,
                                  std::function<void(const QString&, const QString&)> onError,
                                  std::function<void()> onEnd) const {
    static std::atomic<quint64> next{1};
    auto state = std::make_shared<Subscription::State>();
    state->messenger = messenger_;
    state->channel = name_;
    // The counter is shared by all channels of the process, which keeps sink names distinct: a
    // first listen on "ticks" gets "ticks#1", and a following one on "power" gets "power#2".
    state->sinkChannel = name_ + QStringLiteral("#") + QString::number(next++);
    state->onEvent = std::move(onEvent);
    state->onError = std::move(onError);
    state->onEnd = std::move(onEnd);

    // The stream lives until it is cancelled or ends, even when the caller keeps no copy.
    messenger_->setMessageHandler(state->sinkChannel, [s = state](QByteArray bytes, Responder) {
        if (!s->active) return;
        // Unreadable bytes become an empty map, match none of the keys and are ignored.
        QCborMap m = QCborValue::fromCbor(bytes).toMap();
        if (m.contains(QStringLiteral("event"))) {
            if (s->onEvent) s->onEvent(m.value(QStringLiteral("event")));
        } else if (m.contains(QStringLiteral("error"))) {
            // An error envelope leaves the stream running; an end envelope or a failed listen
            // stops it.
            QCborMap e = m.value(QStringLiteral("error")).toMap();
            if (s->onError)
                s->onError(e.value(QStringLiteral("code")).toString(), e.value(QStringLiteral("message")).toString());
        } else if (m.contains(QStringLiteral("end"))) {
            // Stopped before onEnd runs, so the callback already sees the subscription as
            // inactive.
            s->stop();
            if (s->onEnd) s->onEnd();
        }
    });

    QCborMap req;
    req.insert(QStringLiteral("sink"), state->sinkChannel);
    req.insert(QStringLiteral("args"), args);
    // Sent after the sink handler is installed, so events posted during onListen find a receiver.
    // A refusal, or no service at all, stops the stream and reaches onError, unless it was
    // cancelled or ended before the reply.
    MethodChannel(*messenger_, name_).invoke(QStringLiteral("listen"), req, [state](MethodResult r) {
        auto s = state;
        if (!s->active || r.ok) return;
        s->stop();
        if (s->onError) s->onError(r.errorCode, r.errorMessage);
    });
    return Subscription(state);
}

}  // namespace lumeron
