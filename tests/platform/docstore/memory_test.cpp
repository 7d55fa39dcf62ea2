// The in-process backend's faults, on the injectable clock.
#include "support.h"

#include "clock/clock.h"

#include <gtest/gtest.h>

using namespace docstore;
using namespace dstest;

namespace {

// GoogleTest builds a new fixture for each test, so faults and commit counts do not carry over.
// The members depend on each other in declaration order: the server, then a client of it, then a
// reference from that client.
struct MemoryFaults : ::testing::Test {
    std::shared_ptr<MemoryServer> server = MemoryServer::create();
    std::shared_ptr<Database> db = server->connect();
    DocumentReference doc = db->document("empresas/e1/produccion/r1");
};

// The fault is set on the server without naming a client. The status code shows the refusal is
// passed through, while the commit count and the missing document show that nothing was applied.
TEST_F(MemoryFaults, RejectedWritesFailAndChangeNothing) {
    Faults f;
    f.rejectWrites = Status(Code::PermissionDenied, "Refused for the test");
    server->setFaults(f);
    Status s = awaitWrite(doc.set({{"a", 1}}));
    EXPECT_EQ(s.code(), Code::PermissionDenied);
    EXPECT_EQ(server->commitCount(), 0);
    server->setFaults(Faults{});
    EXPECT_FALSE(await(doc.get())->exists());
}

TEST_F(MemoryFaults, TimedWaitGivesUpButTheWriteGoesOn) {
    qclock::ManualClock clock;
    // Installed before the write is issued, so that both the answer's delay and the timed wait run
    // on the manual clock.
    qclock::ScopedClock scoped(&clock);
    Faults f;
    f.delayMs = 15000;
    server->setFaults(f);
    WriteResult r = doc.set({{"shots", 12}});
    auto out = std::make_shared<std::optional<Status>>();
    auto waiting = storeInto(r.wait(std::chrono::seconds(10)), out);
    // This spins for 20 ms of real time while the manual clock stands still, so neither the 10 s
    // wait nor the 15 s delay can run out.
    spinFor(20);
    EXPECT_FALSE(out->has_value());
    // At 10000 ms the wait reaches its limit, but the answer is not due until 15000 ms. The wait
    // therefore ends with DeadlineExceeded while the write stays pending, and the further 5000 ms
    // below completes it.
    clock.advance(10000);
    ASSERT_TRUE(spinUntil([&] { return out->has_value(); }));
    EXPECT_EQ((*out)->code(), Code::DeadlineExceeded);
    EXPECT_FALSE(r.isDone());
    clock.advance(5000);
    ASSERT_TRUE(spinUntil([&] { return r.isDone(); }));
    EXPECT_TRUE(r.status().ok());
    EXPECT_EQ(server->commitCount(), 1);
}

TEST_F(MemoryFaults, DelayedAnswersKeepTheirOrder) {
    qclock::ManualClock clock;
    qclock::ScopedClock scoped(&clock);
    Faults f;
    f.delayMs = 600;
    server->setFaults(f);
    WriteResult first = doc.set({{"v", 1}});
    // The second write has no delay of its own, so only the rule that answers keep their order can
    // hold it back. Were it to overtake, the delayed first write would land last and leave v at 1.
    f.delayMs = 0;
    server->setFaults(f);
    WriteResult second = doc.set({{"v", 2}});
    spinFor(20);
    EXPECT_FALSE(second.isDone());  // may not overtake the first
    clock.advance(600);
    ASSERT_TRUE(spinUntil([&] { return first.isDone() && second.isDone(); }));
    EXPECT_EQ(await(doc.get())->get("v"), Value(2));
}

TEST_F(MemoryFaults, NeverAnsweredOperationsStayPending) {
    Faults f;
    f.neverAnswer = true;
    // Here the fault is tied to one client, unlike the server-wide form used above.
    server->setFaults(*db, f);
    WriteResult r = doc.set({{"a", 1}});
    auto read = std::make_shared<std::optional<Result<DocumentSnapshot>>>();
    auto waiting = storeInto(doc.get(), read);
    spinFor(50);
    EXPECT_FALSE(r.isDone());
    EXPECT_FALSE(read->has_value());
    // No manual clock is installed in this test, so the 20 ms limit passes by itself. Giving up on
    // the wait does not count as an answer to the write.
    EXPECT_EQ(await(r.wait(std::chrono::milliseconds(20))).code(), Code::DeadlineExceeded);
    EXPECT_EQ(server->commitCount(), 0);
}

TEST_F(MemoryFaults, DefaultReadsFallBackToTheLiveCopyWhenUnreachable) {
    ASSERT_TRUE(awaitWrite(doc.set({{"v", 1}})).ok());
    std::vector<QuerySnapshot> snaps;
    auto reg = doc.parent().addSnapshotListener([&](const QuerySnapshot& s) { snaps.push_back(s); });
    // The listener must have its first snapshot before the connection is cut, because that live
    // copy is what the default reads fall back to.
    ASSERT_TRUE(spinUntil([&] { return snaps.size() == 1; }));

    Faults f;
    f.unreachable = true;
    server->setFaults(*db, f);
    // The fault was set for db only, so a second client can still change the document. From here
    // the server holds 2 while db knows only 1, which lets the checks tell a cached answer from a
    // fresh one.
    auto server2 = server->connect();
    ASSERT_TRUE(awaitWrite(server2->document(doc.path()).set({{"v", 2}})).ok());

    auto cached = await(doc.get());
    ASSERT_TRUE(cached.ok());
    EXPECT_TRUE(cached->metadata().fromCache);
    EXPECT_EQ(cached->get("v"), Value(1));
    auto coll = await(doc.parent().get());
    ASSERT_TRUE(coll.ok());
    EXPECT_TRUE(coll->metadata().fromCache);
    // Asking for Source::Server rules out the fallback, so the same read fails although a copy is
    // at hand.
    EXPECT_EQ(await(doc.get(Source::Server)).status().code(), Code::Unavailable);

    // Back in reach: the missed change arrives.
    server->clearFaults(*db);
    ASSERT_TRUE(spinUntil([&] { return snaps.size() == 2; }));
    EXPECT_EQ(snaps.back().documents().front().get("v"), Value(2));
}

// A refused read must reach the listener's error handler and also fail a one-time get, with the
// same code in both places.
TEST_F(MemoryFaults, RejectedReadsReachListenersAsErrors) {
    Faults f;
    f.rejectReads = Status(Code::PermissionDenied, "No access");
    server->setFaults(f);
    std::vector<Status> errors;
    auto reg = doc.addSnapshotListener([](const DocumentSnapshot&) {}, [&](const Status& s) { errors.push_back(s); });
    ASSERT_TRUE(spinUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors.front().code(), Code::PermissionDenied);
    EXPECT_EQ(await(doc.get()).status().code(), Code::PermissionDenied);
}

}  // namespace

namespace {

// An unknown backend name does not make open return null. The error appears in each operation
// instead: the write's message names the backend, and a listener gets it through its error
// handler.
TEST(Open, AnUnknownBackendGivesAClientWhoseOperationsFail) {
    Settings s;
    s.backend = QStringLiteral("cloud");
    auto db = open(s);
    ASSERT_NE(db, nullptr);
    DocumentReference doc = db->document("a/b");
    Status w = awaitWrite(doc.set({{"x", 1}}));
    EXPECT_EQ(w.code(), Code::InvalidArgument);
    EXPECT_TRUE(w.message().contains("cloud"));
    EXPECT_FALSE(await(doc.get()).ok());
    std::vector<Status> errors;
    auto reg = doc.parent().addSnapshotListener([](const QuerySnapshot&) {}, [&](const Status& e) { errors.push_back(e); });
    ASSERT_TRUE(spinUntil([&] { return !errors.empty(); }));
}

}  // namespace

namespace {

TEST(MemoryClient, MayBeClosedFromAHandler) {
    auto server = MemoryServer::create();
    auto db = server->connect();
    DocumentReference doc = db->document("a/b");
    bool done = false;
    // The handler drops the client from inside the client's own callback. It captures db and done
    // by reference, so both must stay in scope until the spin below has seen it run.
    doc.set({{"v", 1}}).onDone([&](const Status&) {
        db.reset();
        done = true;
    });
    (void)doc.set({{"v", 2}});
    // Clearing the reference leaves db as the only handle this test holds, so the reset in the
    // handler lets go of the last one.
    doc = DocumentReference();
    ASSERT_TRUE(spinUntil([&] { return done; }));
    // Keeps the loop turning after the close, so that events still queued for the closed client
    // run within the test.
    spinFor(20);
}

// A client whose operations are never answered still goes when it is dropped, and whoever
// waited on them is told so: no waiting coroutine is left behind.
TEST(MemoryClient, GoesWithItsUnansweredOperationsAndReleasesTheirWaiters) {
    auto server = MemoryServer::create();
    auto db = server->connect();
    Faults f;
    f.neverAnswer = true;
    server->setFaults(*db, f);
    // A weak pointer watches the client without keeping it alive. If it has expired after the
    // reset, neither the pending operations nor their waiting coroutines own the client.
    const std::weak_ptr<detail::Client> client = db->client();
    auto read = std::make_shared<std::optional<Result<DocumentSnapshot>>>();
    auto query = std::make_shared<std::optional<Result<QuerySnapshot>>>();
    auto write = std::make_shared<std::optional<Status>>();
    {
        // The inner scope destroys the reference before db is reset, so it cannot affect the
        // expiry check.
        DocumentReference doc = db->document("a/b");
        // Dropped tasks: their coroutines go on alone.
        (void)storeInto(doc.get(), read);
        (void)storeInto(doc.parent().get(), query);
        (void)storeInto(doc.set({{"v", 1}}).wait(), write);
    }
    spinFor(30);
    EXPECT_FALSE(read->has_value() || query->has_value() || write->has_value());
    db.reset();
    EXPECT_TRUE(client.expired());
    // The waiters may resume on a later turn of the loop, after the client is gone; their results
    // live in shared pointers that the coroutines hold too.
    ASSERT_TRUE(spinUntil([&] { return read->has_value() && query->has_value() && write->has_value(); }));
    EXPECT_EQ((*read)->status().code(), Code::Cancelled);
    EXPECT_EQ((*query)->status().code(), Code::Cancelled);
    EXPECT_EQ(write->value().code(), Code::Cancelled);
}

}  // namespace
