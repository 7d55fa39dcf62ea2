// Fault tests that stop and start the PostgreSQL server. They run alone (RUN_SERIAL).
#include "faults.h"

#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace docstore;
using namespace offtest;

namespace {

// Each test writes to a collection named with a fresh autoId, so rows left on the server by other
// runs never enter its counts. stopped_ remembers whether this fixture took the server down.
class PgOutage : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto why = pgSkipReason(); !why.empty()) GTEST_SKIP() << why;
        // A skip in SetUp keeps the test body from running, but TearDown still runs; stopped_ is
        // false then, so it leaves the server alone.
        if (!pgControlAvailable()) GTEST_SKIP() << "QUARNEL_TEST_PG_CTL/DATADIR are not set (run scripts/test.sh)";
        coll_ = QStringLiteral("plant/") + autoId() + QStringLiteral("/items");
    }
    void TearDown() override {
        // Never leave the server down for the tests that follow.
        if (stopped_) pgControl(QStringLiteral("start-server"));
    }
    void stop() {
        ASSERT_TRUE(pgControl(QStringLiteral("stop-server")));
        // Set only once the stop has succeeded, so that TearDown knows a start is owed even when
        // the test ends early on a failed ASSERT.
        stopped_ = true;
    }
    void start() {
        ASSERT_TRUE(pgControl(QStringLiteral("start-server")));
        stopped_ = false;
    }
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir_;
    QString coll_;
    bool stopped_ = false;
};

TEST_F(PgOutage, ServerStoppedAndStartedWhileOneWritesAndAnotherListens) {
    auto writer = open(pgSettings(path("writer.sqlite")));
    auto listener = open(pgSettings(path("listener.sqlite")));
    Watch mine, theirs;
    mine.start(writer->collection(coll_));
    theirs.start(listener->collection(coll_));
    // A first snapshot can come from the local copy. Asking for one that is not from the cache
    // proves that the listener has reached the server before it is stopped.
    ASSERT_TRUE(spinUntil([&] { return mine.last && theirs.last && !theirs.last->metadata().fromCache; }));

    // The writer keeps writing, one add and one set every few milliseconds.
    auto coll = writer->collection(coll_);
    int next = 0;
    const int total = 150;
    // The callback holds next, writer and coll by reference. The timer is declared after them, so
    // it is destroyed first and cannot fire into variables that are gone.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // The timer goes on firing after the last write; this check fixes the number of adds at
        // exactly total.
        if (next >= total) return;
        (void)addCounted(*writer, coll, QStringLiteral("w"), next);
        (void)coll.document(QStringLiteral("last-w")).set(Map{{QStringLiteral("v"), Value(next)}});
        ++next;
    });
    tick.start(5);
    // Some writes must go out before the stop, so that the outage falls inside the stream and not
    // before it.
    ASSERT_TRUE(spinUntil([&] { return next >= 40; }));

    const int before = next;
    stop();
    // The listener writes too while the server is away; later the two writes to one
    // document meet on the server, and the later one wins.
    (void)listener->collection(coll_).document(QStringLiteral("shared")).set(Map{{QStringLiteral("v"), Value(1)}});
    ASSERT_TRUE(spinUntil([&] { return next >= 100; }));
    // Shown at once, though the server is away.
    ASSERT_TRUE(spinUntil([&] {
        // next counts the pairs issued, and the newest pair carries next - 1: once next has
        // reached 100, last-w must show at least 99.
        auto d = mine.doc(QStringLiteral("last-w"));
        return d && d->get(QStringLiteral("v")).toInt() >= 99;
    }));
    EXPECT_TRUE(mine.doc(QStringLiteral("last-w"))->metadata().hasPendingWrites);
    EXPECT_GT(writer->pendingWriteCount(), 0);
    // A server-only read fails at once; a default read answers from the copy.
    {
        // The server returns only at start() below, so a read that waited for it could not end.
        // The time bound tells a prompt refusal from a slow timeout.
        QElapsedTimer t;
        t.start();
        auto r = await(coll.get(Source::Server));
        EXPECT_EQ(r.status().code(), Code::Unavailable);
        EXPECT_LT(t.elapsed(), 3000);
        auto c = await(coll.get());
        ASSERT_TRUE(c.ok()) << qPrintable(c.status().message());
        EXPECT_TRUE(c->metadata().fromCache);
    }
    (void)writer->collection(coll_).document(QStringLiteral("shared")).set(Map{{QStringLiteral("v"), Value(2)}});
    // Taken before start(), so it counts only ticks up to that point. One tick is one add and one
    // set, and the two writes to "shared" are not in it.
    const int issuedWhileDown = next - before;
    start();
    // All pairs must be issued before the outboxes are checked; an outbox could be empty for a
    // moment between two ticks. The listener's outbox counts too, as it holds its own write to
    // "shared".
    ASSERT_TRUE(spinUntil([&] { return next >= total; }, 20000));
    ASSERT_TRUE(spinUntil([&] { return writer->pendingWriteCount() == 0 && listener->pendingWriteCount() == 0; }, 30000));

    const Landed l = landed(coll_, QStringLiteral("w"));
    EXPECT_TRUE(exactlyOnceInOrder(l, total));
    EXPECT_TRUE(listenersAgree(coll_, {&mine, &theirs}));
    // A third client reading with Source::Server reports what the server holds, not what the
    // writer or the listener keeps locally.
    auto reader = open(pgSettings());
    auto shared = await(reader->collection(coll_).document(QStringLiteral("shared")).get(Source::Server));
    ASSERT_TRUE(shared.ok() && shared->exists());
    note(QStringLiteral("server stopped and started: %1 adds + %1 sets, about %2 of them issued while it was down; "
                        "server holds adds 0..%3 once each, in order; last-w = %4; shared = %5")
             .arg(total)
             .arg(issuedWhileDown)
             .arg(l.count.empty() ? -1 : l.count.rbegin()->first)
             .arg(l.last)
             .arg(shared->get(QStringLiteral("v")).toInt()));
}

TEST_F(PgOutage, ClientKilledWithAFullOutboxWhileTheServerIsDown) {
    const QString copy = path("killed.sqlite");
    auto listener = open(pgSettings(path("listener.sqlite")));
    Watch theirs;
    theirs.start(listener->collection(coll_));
    ASSERT_TRUE(spinUntil([&] { return theirs.last.has_value(); }));
    stop();
    // Killed twice while the server is away: the outbox grows across restarts.
    {
        // The last two arguments are the first number and how many to add: this child adds 0..29
        // and the next one 30..59. Both use the same copy, so the second adds to the outbox the
        // first left behind.
        Child child(copy, coll_, QStringLiteral("k"), 0, 30);
        // Killing only after "all" makes the size of the outbox certain; an earlier kill would
        // leave a varying number of writes.
        ASSERT_GE(child.waitFor(QStringLiteral("all")), 0);
        child.kill();
    }
    {
        Child child(copy, coll_, QStringLiteral("k"), 30, 30);
        ASSERT_GE(child.waitFor(QStringLiteral("all")), 0);
        child.kill();
    }
    start();
    // A count of 0 issues nothing new, so whatever reaches the server now comes from the outbox on
    // disk.
    Child again(copy, coll_, QStringLiteral("k"), 0, 0);
    const std::int64_t left = again.waitFor(QStringLiteral("outbox "));
    // Two runs of 30 adds, each add with its set: (30 + 30) * 2 = 120.
    EXPECT_EQ(left, 120);
    ASSERT_GE(again.waitFor(QStringLiteral("agreed"), 60000), 0);
    ASSERT_TRUE(again.finishedOk());
    const Landed l = landed(coll_, QStringLiteral("k"));
    EXPECT_TRUE(exactlyOnceInOrder(l, 60));
    EXPECT_TRUE(listenersAgree(coll_, {&theirs}));
    note(QStringLiteral("SIGKILL twice with a full outbox while the server was down (30 + 30 adds and sets): server holds "
                        "adds 0..%1 once each, in order; last-k = %2")
             .arg(l.count.empty() ? -1 : l.count.rbegin()->first)
             .arg(l.last));
}

TEST_F(PgOutage, ServerRestartedBetweenACommitAndItsAnswer) {
    // The commit lands and the server goes away before the client hears of it: on return
    // the replay is skipped by the server.
    auto writer = open(pgSettings(path("writer.sqlite")));
    auto listener = open(pgSettings(path("listener.sqlite")));
    Watch mine, theirs;
    mine.start(writer->collection(coll_));
    theirs.start(listener->collection(coll_));
    ASSERT_TRUE(spinUntil([&] { return mine.last && theirs.last; }));
    // Armed only after both watches have their first snapshot, just before the writes whose answer
    // is to be lost.
    hooks::dropConnectionAfterCommits(1);
    auto coll = writer->collection(coll_);
    // The loop never returns to the event loop, so the 10 adds and 10 sets gather in the outbox
    // together.
    for (int i = 0; i < 10; ++i) {
        (void)addCounted(*writer, coll, QStringLiteral("r"), i);
        (void)coll.document(QStringLiteral("last-r")).set(Map{{QStringLiteral("v"), Value(i)}});
    }
    ASSERT_TRUE(spinUntil([&] { return writer->pendingWriteCount() == 20; }));
    // Time for the commit to land and the link to be cut before the server goes; all 20 writes
    // still count as pending because no answer came.
    spinFor(50);
    stop();
    spinFor(500);
    start();
    ASSERT_TRUE(spinUntil([&] { return writer->pendingWriteCount() == 0; }, 30000));
    // TearDown of this fixture does not reset the hook, so a count still armed would cut a
    // connection in a later test.
    hooks::dropConnectionAfterCommits(0);
    const Landed l = landed(coll_, QStringLiteral("r"));
    // A replay applied a second time would show here as an add that landed twice.
    EXPECT_TRUE(exactlyOnceInOrder(l, 10));
    EXPECT_TRUE(listenersAgree(coll_, {&mine, &theirs}));
    note(QStringLiteral("COMMIT never answered, then the server restarted: 20 writes in one window; server holds adds "
                        "0..%1 once each; last-r = %2")
             .arg(l.count.empty() ? -1 : l.count.rbegin()->first)
             .arg(l.last));
}

}  // namespace
