/*
 * Exercises the engine's named channels at three levels: raw byte messages, method calls with a
 * result, and event streams. Messages are delivered from the event loop, not inside send(), so
 * each test sends, spins the loop until its callbacks have recorded something, and then compares.
 * Much of the checking is about endings: dropped responders, cancelled streams and an engine
 * destroyed while calls, sinks or responders are still held.
 */
#include <QCborArray>
#include <QCborMap>
#include <gtest/gtest.h>
#include <lumeron/channels.h>
#include <qcoro/qcorotask.h>
#include <thread>

#include "spin.h"

using namespace lumeron;

namespace {

// Gives each test a fresh engine with the test module. The engine is held by a unique_ptr so that
// a test can destroy it midway.
class ChannelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Project p = Project::fromDataFolder(QStringLiteral("data"));
        p.appModulePath = QStringLiteral("testdata/lumeron/ok_module.so");
        QString error;
        engine_ = Engine::create(p, &error);
        // A fatal failure in SetUp makes the framework skip the test body, so tests may use the
        // engine unchecked.
        ASSERT_TRUE(engine_) << qPrintable(error);
    }
    // Dereferences engine_, so it must not be called after a test has reset it.
    Messenger& messenger() { return engine_->messenger(); }
    std::unique_ptr<Engine> engine_;
};

// The channel is taken by value because it is used again after a suspension, when the caller's
// statement is long over; out is a plain pointer and must outlive both calls. The second call is
// made only after the first is answered, which fixes the order of the results.
QCoro::Task<> callTwice(MethodChannel channel, std::vector<MethodResult>* out) {
    QCborArray args;
    args << 2 << 3;
    out->push_back(co_await channel.call(QString::fromLatin1("add"), args));
    out->push_back(co_await channel.call(QString::fromLatin1("nope")));
}

}  // namespace

TEST_F(ChannelsTest, ReceiverGetsItsOwnCopyAndTheReplyComesLater) {
    QByteArray seen;
    const char* seenData = nullptr;
    messenger().setMessageHandler(QStringLiteral("c"), [&](QByteArray message, Responder responder) {
        seen = message;
        seenData = message.constData();
        responder.send(message + "!");
        // A responder answers once: the reply checked below is still "hello!".
        responder.send("second answer is ignored");
    });
    QByteArray request("hello");
    std::optional<QByteArray> reply;
    bool done = false;
    messenger().send(QStringLiteral("c"), request, [&](std::optional<QByteArray> r) {
        reply = r;
        done = true;
    });
    EXPECT_TRUE(seen.isEmpty());  // delivered on a later turn of the event loop
    // Writing through the non-const operator detaches the array if its data is shared, so this
    // alone could not change what the receiver holds.
    request[0] = 'J';             // the sender's buffer changes after sending
    ASSERT_TRUE(spinUntil([&] { return done; }));
    EXPECT_EQ(seen, QByteArray("hello"));
    // seen shares the received message's buffer and keeps it alive, so the two addresses belong to
    // live buffers and differ only if the data was really copied.
    EXPECT_NE(seenData, request.constData());
    EXPECT_EQ(reply, QByteArray("hello!"));
}

TEST_F(ChannelsTest, UnansweredRequestsStillGetAnEmptyReply) {
    // No handler on the channel, and a handler that drops its responder: nobody waits forever.
    messenger().setMessageHandler(QStringLiteral("drop"), [](QByteArray, Responder) {});
    int replies = 0;
    // An unanswered request gives an empty optional, which a receiver can tell apart from a reply
    // of zero bytes. Both sends must end, hence the wait for two replies.
    for (const char* ch : {"nobody", "drop"})
        messenger().send(QLatin1String(ch), "x", [&](std::optional<QByteArray> r) {
            EXPECT_FALSE(r.has_value());
            ++replies;
        });
    EXPECT_TRUE(spinUntil([&] { return replies == 2; }));
}

TEST_F(ChannelsTest, AnswerFromAnotherThreadArrivesOnTheEngineThread) {
    std::thread worker;
    messenger().setMessageHandler(QStringLiteral("t"), [&](QByteArray m, Responder r) {
        // The message and the responder are copied into the thread, because the handler returns
        // before the answer is sent. That surviving copy keeps the request open.
        worker = std::thread([m, r] { r.send(m.toUpper()); });
    });
    std::optional<QByteArray> reply;
    std::thread::id where;
    messenger().send(QStringLiteral("t"), "abc", [&](std::optional<QByteArray> r) {
        reply = r;
        where = std::this_thread::get_id();
    });
    EXPECT_TRUE(spinUntil([&] { return reply.has_value(); }));
    worker.join();
    EXPECT_EQ(reply, QByteArray("ABC"));
    // The loop is spun by the test's own thread, so this is the engine thread, not the worker that
    // called send().
    EXPECT_EQ(where, std::this_thread::get_id());
}

TEST_F(ChannelsTest, MethodCallsAwaitedFromACoroutine) {
    MethodChannel channel(messenger(), QStringLiteral("math"));
    // "add" with [2, 3] succeeds with 5; another name becomes an error that carries the method
    // name as its message, which is how "nope" comes back below.
    channel.setMethodHandler([](const QString& method, const QCborValue& args, MethodReply reply) {
        if (method == QLatin1String("add"))
            reply.success(args.toArray().at(0).toInteger() + args.toArray().at(1).toInteger());
        else
            reply.error(QStringLiteral("unknown"), method);
    });
    std::vector<MethodResult> results;
    callTwice(channel, &results);
    ASSERT_TRUE(spinUntil([&] { return results.size() == 2; }));
    EXPECT_TRUE(results[0].ok);
    EXPECT_EQ(results[0].value.toInteger(), 5);
    EXPECT_FALSE(results[1].ok);
    EXPECT_EQ(results[1].errorCode, QStringLiteral("unknown"));
    EXPECT_EQ(results[1].errorMessage, QStringLiteral("nope"));

    // Undecodable requests are refused; a channel without handler is "not implemented".
    std::vector<MethodResult> more;
    // Sent as raw bytes, past the encoding that MethodChannel would do, so decodeResult() has to
    // be applied to the reply by hand. The checks below rely on the two replies arriving in the
    // order of sending.
    messenger().send(QStringLiteral("math"), "\xff\x00garbage",
                     [&](std::optional<QByteArray> r) { more.push_back(decodeResult(r)); });
    // The channel object is a temporary and is gone before the reply comes; the callback still
    // runs.
    MethodChannel(messenger(), QStringLiteral("none")).invoke(QStringLiteral("x"), {}, [&](MethodResult r) {
        more.push_back(r);
    });
    ASSERT_TRUE(spinUntil([&] { return more.size() == 2; }));
    EXPECT_EQ(more[0].errorCode, QLatin1String(kBadRequest));
    EXPECT_EQ(more[1].errorCode, QLatin1String(kNotImplemented));
}

// A call whose engine goes before the answer still ends, with a failure: no coroutine is left
// waiting for a reply that cannot come.
TEST_F(ChannelsTest, ACallOutlivedByItsEngineEndsWithAFailure) {
    // Holding the responder keeps the request pending; letting it go would already count as an
    // empty answer.
    std::optional<Responder> kept;
    messenger().setMessageHandler(QStringLiteral("held"), [&](QByteArray, Responder r) { kept = r; });
    std::vector<MethodResult> results;
    // The coroutine takes parameters and captures nothing: parameters are copied into its frame,
    // whereas captures would live in the lambda object, which dies at the end of this statement
    // while the call is still waiting.
    [](MethodChannel channel, std::vector<MethodResult>* out) -> QCoro::Task<> {
        out->push_back(co_await channel.call(QStringLiteral("x")));
    }(MethodChannel(messenger(), QStringLiteral("held")), &results);
    ASSERT_TRUE(spinUntil([&] { return kept.has_value(); }));
    engine_.reset();
    kept.reset();  // answered only now, with nowhere to go
    ASSERT_TRUE(spinUntil([&] { return results.size() == 1; }));
    EXPECT_FALSE(results[0].ok);
    // The failure has the same code as a channel with no handler, so a caller cannot tell the two
    // apart by code.
    EXPECT_EQ(results[0].errorCode, QLatin1String(kNotImplemented));
}

TEST_F(ChannelsTest, StreamsDeliverUntilCancelledAndNothingAfter) {
    std::shared_ptr<EventSink> sink;
    QCborValue listenArgs, cancelArgs;
    int cancels = 0;
    EventChannel channel(messenger(), QStringLiteral("stream"));
    channel.setStreamHandler({[&](const QCborValue& args, std::shared_ptr<EventSink> s) {
                                  listenArgs = args;
                                  sink = s;
                                  // Sent before the listen request itself has been accepted, yet
                                  // the listener still gets it.
                                  s->success(QStringLiteral("first"));
                                  return MethodResult::success();
                              },
                              [&](const QCborValue& args) {
                                  cancelArgs = args;
                                  ++cancels;
                              }});
    QStringList events;
    QCborMap query;
    query.insert(QStringLiteral("path"), QStringLiteral("a/b"));
    Subscription sub = channel.listen(query, [&](const QCborValue& e) { events << e.toString(); });
    ASSERT_TRUE(spinUntil([&] { return events.size() == 1; }));
    EXPECT_EQ(listenArgs.toMap(), query);
    sink->success(QStringLiteral("second"));
    ASSERT_TRUE(spinUntil([&] { return events.size() == 2; }));

    // Events already on their way when cancel returns are not delivered.
    sink->success(QStringLiteral("in flight"));
    sub.cancel();
    // The subscription is inactive as soon as cancel() returns; the handler's cancel function is
    // waited for separately, and it receives the same query that opened the stream.
    EXPECT_FALSE(sub.active());
    ASSERT_TRUE(spinUntil([&] { return cancels == 1; }));
    EXPECT_EQ(cancelArgs.toMap(), query);
    EXPECT_FALSE(sink->active());
    sink->success(QStringLiteral("after cancel"));
    // Showing that nothing arrives needs time to pass: a wrongly delivered event would turn up
    // during this wait.
    spinFor(50);
    EXPECT_EQ(events, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    sub.cancel();  // twice is harmless
    spinFor(20);
    EXPECT_EQ(cancels, 1);
}

TEST_F(ChannelsTest, SinksAndRespondersOutlivingTheEngineDoNothing) {
    std::shared_ptr<EventSink> sink;
    std::optional<Responder> kept;
    EventChannel(messenger(), QStringLiteral("s")).setStreamHandler({[&](const QCborValue&, std::shared_ptr<EventSink> s) {
        sink = s;
        return MethodResult::success();
    }, {}});
    messenger().setMessageHandler(QStringLiteral("r"), [&](QByteArray, Responder r) { kept = r; });
    int events = 0;
    Subscription sub = EventChannel(messenger(), QStringLiteral("s")).listen({}, [&](const QCborValue&) { ++events; });
    messenger().send(QStringLiteral("r"), "x", [](std::optional<QByteArray>) {});
    // Both must be held before the engine goes, otherwise the test would not reach the case it is
    // for.
    ASSERT_TRUE(spinUntil([&] { return sink && kept; }));
    engine_.reset();
    // Used from another thread with the engine already gone: neither call may reach the old engine
    // or the listener.
    std::thread worker([&] {
        sink->success(1);
        kept->send("late");
    });
    worker.join();
    spinFor(30);
    EXPECT_EQ(events, 0);
}

TEST_F(ChannelsTest, StreamsThatAreRefusedOrEnd) {
    EventChannel channel(messenger(), QStringLiteral("s"));
    // Plays two services in one: "bad" is refused through the returned failure, other arguments
    // give an error, a value and an end. The error does not close the stream, since the value 1
    // sent after it still arrives.
    channel.setStreamHandler({[](const QCborValue& args, std::shared_ptr<EventSink> sink) {
                                  if (args.toString() == QLatin1String("bad"))
                                      return MethodResult::failure(QStringLiteral("denied"), QStringLiteral("no"));
                                  sink->error(QStringLiteral("flaky"), QStringLiteral("once"));
                                  sink->success(1);
                                  sink->endOfStream();
                                  sink->success(2);  // after the end: dropped
                                  return MethodResult::success();
                              },
                              {}});
    QStringList refusedLog, endingLog;
    Subscription refused = channel.listen(
        QStringLiteral("bad"), [&](const QCborValue&) { refusedLog << QStringLiteral("event"); },
        [&](const QString& code, const QString&) { refusedLog << QStringLiteral("error ") + code; });
    Subscription ending = channel.listen(
        QStringLiteral("ok"), [&](const QCborValue& e) { endingLog << QStringLiteral("event %1").arg(e.toInteger()); },
        [&](const QString& code, const QString&) { endingLog << QStringLiteral("error ") + code; },
        [&] { endingLog << QStringLiteral("end"); });
    ASSERT_TRUE(spinUntil([&] { return refusedLog.size() == 1 && endingLog.size() == 3; }));
    // The expected counts are already reached, so this extra time is there to catch a late fourth
    // entry, such as the value 2.
    spinFor(30);
    EXPECT_EQ(refusedLog, QStringList{QStringLiteral("error denied")});
    EXPECT_EQ(endingLog, (QStringList{QStringLiteral("error flaky"), QStringLiteral("event 1"), QStringLiteral("end")}));
    // Both subscriptions became inactive without cancel(), one by refusal and the other by the end
    // of its stream.
    EXPECT_FALSE(refused.active());
    EXPECT_FALSE(ending.active());

    // No service on the channel: the listener hears so.
    QStringList none;
    // The returned subscription is discarded at once, and the error callback still runs.
    EventChannel(messenger(), QStringLiteral("nothing")).listen({}, {}, [&](const QString& c, const QString&) { none << c; });
    ASSERT_TRUE(spinUntil([&] { return !none.isEmpty(); }));
    EXPECT_EQ(none.front(), QLatin1String(kNotImplemented));
}
