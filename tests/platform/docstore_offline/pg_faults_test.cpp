// Fault tests against the real PostgreSQL server that leave the server running: the link
// cut between a commit and its answer, and the client process killed mid-stream.
#include "faults.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace docstore;
using namespace offtest;

namespace {

class PgFaults : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto why = pgSkipReason(); !why.empty()) GTEST_SKIP() << why;
        coll_ = QStringLiteral("plant/") + autoId() + QStringLiteral("/items");
    }
    void TearDown() override { hooks::dropConnectionAfterCommits(0); }
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir_;
    QString coll_;
};

TEST_F(PgFaults, LinkCutBetweenCommitAndAnswerAppliesEachWriteOnce) {
    auto writer = open(pgSettings(path("writer.sqlite")));
    auto listener = open(pgSettings(path("listener.sqlite")));
    Watch mine, theirs;
    mine.start(writer->collection(coll_));
    theirs.start(listener->collection(coll_));
    ASSERT_TRUE(spinUntil([&] { return mine.last && theirs.last; }));

    // Three windows, each committed and then cut off before its answer.
    hooks::dropConnectionAfterCommits(3);
    auto coll = writer->collection(coll_);
    std::vector<WriteResult> results;
    int i = 0;
    for (int window = 0; window < 3; ++window) {
        for (int k = 0; k < 5; ++k, ++i) {
            results.push_back(addCounted(*writer, coll, QStringLiteral("w"), i));
            results.push_back(coll.document(QStringLiteral("last-w")).set(Map{{QStringLiteral("v"), Value(i)}}));
        }
        // The window goes out; its answer is lost and it waits for the next try.
        ASSERT_TRUE(spinUntil([&] { return !results.back().isDone() && writer->pendingWriteCount() > 0; }));
        spinFor(30);
    }
    for (const WriteResult& r : results) EXPECT_TRUE(await(r.wait(std::chrono::milliseconds(20000))).ok());
    EXPECT_EQ(writer->pendingWriteCount(), 0);
    EXPECT_TRUE(exactlyOnceInOrder(landed(coll_, QStringLiteral("w")), i));
    EXPECT_TRUE(listenersAgree(coll_, {&mine, &theirs}));

    // A write committed without an answer, then another client's later write of the same
    // document: the replay must not bring the older value back.
    hooks::dropConnectionAfterCommits(1);
    WriteResult older = coll.document(QStringLiteral("shared")).set(Map{{QStringLiteral("v"), Value(1)}});
    auto other = open(pgSettings());
    auto shared = other->collection(coll_).document(QStringLiteral("shared"));
    ASSERT_TRUE(spinUntil([&] {
        auto r = await(shared.get(Source::Server));
        return r.ok() && r->exists();
    }));
    EXPECT_FALSE(older.isDone());
    ASSERT_TRUE(await(shared.set(Map{{QStringLiteral("v"), Value(2)}}).wait(std::chrono::milliseconds(10000))).ok());
    EXPECT_TRUE(await(older.wait(std::chrono::milliseconds(20000))).ok());
    auto now = await(shared.get(Source::Server));
    ASSERT_TRUE(now.ok());
    EXPECT_EQ(now->get(QStringLiteral("v")), Value(2)) << "the replay applied the older write a second time";
    EXPECT_TRUE(listenersAgree(coll_, {&mine, &theirs}));
    const Landed l = landed(coll_, QStringLiteral("w"));
    note(QStringLiteral("link cut after COMMIT: %1 writes in 3 windows, each committed and its answer lost; server holds "
                        "%2 distinct adds, each once; last-w = %3; shared = %4 (the other client's later write)")
             .arg(2 * i)
             .arg(l.count.size())
             .arg(l.last)
             .arg(now->get(QStringLiteral("v")).toInt()));
}

TEST_F(PgFaults, ClientKilledMidStreamResumesWithoutLossOrDuplicates) {
    const QString copy = path("killed.sqlite");
    auto listener = open(pgSettings(path("listener.sqlite")));
    Watch theirs;
    theirs.start(listener->collection(coll_));
    ASSERT_TRUE(spinUntil([&] { return theirs.last.has_value(); }));

    std::int64_t issued = 0;
    {
        Child child(copy, coll_, QStringLiteral("k"), 0, 400);
        ASSERT_TRUE(spinUntil([&] {
            child.poll();
            return child.lastIssued() >= 120;
        }));
        child.kill();
        issued = child.lastIssued();
    }
    // Started again with the same copy: it sends what was left in its outbox.
    Child again(copy, coll_, QStringLiteral("k"), 0, 0);
    const std::int64_t left = again.waitFor(QStringLiteral("outbox "));
    ASSERT_GE(again.waitFor(QStringLiteral("agreed")), 0);
    ASSERT_TRUE(again.finishedOk());

    const Landed l = landed(coll_, QStringLiteral("k"));
    const std::int64_t n = std::int64_t(l.count.size());
    // Everything that was in the outbox when the process died is on the server, once.
    EXPECT_GE(n, issued);
    EXPECT_TRUE(exactlyOnceInOrder(l, n));
    EXPECT_TRUE(listenersAgree(coll_, {&theirs}));
    note(QStringLiteral("SIGKILL mid-stream: %1 of 400 adds issued and on the disk when killed, %4 writes left in the "
                        "outbox; after the restart the server holds adds 0..%2, each once, in order; last-k = %3")
             .arg(issued)
             .arg(n - 1)
             .arg(l.last)
             .arg(left));
}

}  // namespace
