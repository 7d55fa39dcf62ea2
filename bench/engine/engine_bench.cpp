// engine_bench: figures of the engine's channels. Run from the build folder's bench output:
//   QT_QPA_PLATFORM=offscreen ./engine_bench
#include <QApplication>
#include <QCborArray>
#include <QCborMap>
#include <QElapsedTimer>
#include <cstdio>
#include <lumeron/channels.h>

using namespace lumeron;

namespace {

// Polls without sleeping, since waking up would weigh on figures of a few microseconds. There is
// no time limit, so the condition must be one that is sure to come true.
void spinUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QCborMap document(int i) {
    QCborMap m;
    m.insert(QStringLiteral("codigo"), QStringLiteral("MAT-%1").arg(i));
    m.insert(QStringLiteral("nombre"), QStringLiteral("Polypropylene homopolymer"));
    m.insert(QStringLiteral("cantidad"), 1250.5 + i);
    m.insert(QStringLiteral("ubicacion"), QStringLiteral("Rack B-12"));
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is constructed, which is when the platform is chosen; an empty value
    // counts as unset.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);

    Project p = Project::fromDataFolder(QStringLiteral("data"));
    // This path is relative, so the working directory decides whether the module is found.
    p.appModulePath = QStringLiteral("testdata/lumeron/ok_module.so");
    QElapsedTimer t;
    // The clock starts before the controller is built, so the figure covers the engine, the module
    // and the first frame.
    t.start();
    ViewController vc(1280, 720, p);
    if (!vc.engine()) {
        std::fprintf(stderr, "engine_bench: %s\n", qPrintable(vc.error()));
        return 1;
    }
    bool framed = false;
    // The callback is set before the redraw is asked for, so that the frame can't pass unnoticed.
    vc.engine()->setNextFrameCallback([&] { framed = true; });
    vc.forceRedraw();
    spinUntil([&] { return framed; });
    std::printf("engine start with module and first frame (1280 x 720): %.2f ms\n", t.nsecsElapsed() / 1e6);

    Messenger& m = vc.engine()->messenger();
    MethodChannel echo(m, QStringLiteral("bench/echo"));
    // The handler sends its arguments straight back, so each call carries the map in both
    // directions with almost no work in between.
    echo.setMethodHandler([](const QString&, const QCborValue& args, MethodReply reply) { reply.success(args); });

    const int calls = 20000;
    int answered = 0;
    t.restart();
    // All calls are issued before the loop waits for the replies. Building each document is part
    // of the time.
    for (int i = 0; i < calls; ++i) echo.invoke(QStringLiteral("echo"), document(i), [&](MethodResult) { ++answered; });
    spinUntil([&] { return answered == calls; });
    double ms = t.nsecsElapsed() / 1e6;
    // With a total of 100 ms this prints 5 us each and 200,000 per second.
    std::printf("request/reply with a small map, %d in flight: %.2f us each, %.0f per second\n", calls,
                ms * 1000 / calls, calls / (ms / 1000));

    t.restart();
    for (int i = 0; i < 2000; ++i) {
        // A new flag for each call makes the loop wait for its reply before the next one is sent.
        bool done = false;
        echo.invoke(QStringLiteral("echo"), document(i), [&](MethodResult) { done = true; });
        spinUntil([&] { return done; });
    }
    ms = t.nsecsElapsed() / 1e6;
    std::printf("request/reply one at a time: %.2f us each\n", ms * 1000 / 2000);

    // A snapshot-like stream: events of 1000 documents each.
    std::shared_ptr<EventSink> sink;
    EventChannel stream(m, QStringLiteral("bench/stream"));
    stream.setStreamHandler({[&](const QCborValue&, std::shared_ptr<EventSink> s) {
                                 // The sink is kept outside the handler so that the loop below can
                                 // send through it; the wait after listen() ensures that it is
                                 // there before the first event.
                                 sink = s;
                                 return MethodResult::success();
                             },
                             {}});
    int events = 0;
    Subscription sub = stream.listen({}, [&](const QCborValue&) { ++events; });
    spinUntil([&] { return sink != nullptr; });
    QCborArray snapshot;
    // Built once, outside the timing, so the stream figure leaves out the making of the documents,
    // unlike the request figures.
    for (int i = 0; i < 1000; ++i) snapshot.append(document(i));
    const int snapshots = 200;
    t.restart();
    for (int i = 0; i < snapshots; ++i) sink->success(snapshot);
    spinUntil([&] { return events == snapshots; });
    ms = t.nsecsElapsed() / 1e6;
    std::printf("stream event of a 1000-document snapshot: %.3f ms each (encode, copy, decode)\n", ms / snapshots);
    sub.cancel();
    return 0;
}
