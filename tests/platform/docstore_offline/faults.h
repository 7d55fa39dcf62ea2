#pragma once
// Fault tests against a real PostgreSQL server: settings from the environment that
// scripts/test.sh sets, control of the server, the server's own view of the rows, and the
// client process that the tests start, kill and start again.
#include "helpers.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <QStringList>
#include <map>
#include <string>

namespace offtest {

// Empty when the tests can run; else why not.
std::string pgSkipReason();
docstore::Settings pgSettings(const QString& localCopyPath = {});
// Runs the cluster script: "stop-server" or "start-server". False when it failed.
bool pgControl(const QString& command);
bool pgControlAvailable();

// id -> change sequence number of the rows of a collection, read on the server directly.
std::map<QString, std::int64_t> serverSeqs(const QString& collection);

// The writes of one client tag as the server holds them: i -> how many documents, and the
// sequence numbers in i order. Empty on a read failure.
struct Landed {
    std::map<std::int64_t, int> count;   // i -> documents holding it
    std::vector<std::int64_t> seqByI;     // in ascending i
    std::int64_t last = -1;               // v of the client's "last" document
    std::int64_t sum = -1;                // n of the client's "sum" document: one increment per add
};

// One counted write of a client tag, as a batch: the document {c: tag, i} and an increment of
// n in "sum-TAG", so that the sum shows whether every increment was applied exactly once.
docstore::WriteResult addCounted(docstore::Database& db, const docstore::CollectionReference& coll, const QString& tag,
                                 std::int64_t i);
Landed landed(const QString& collection, const QString& tag);

// Checks that 0..n-1 landed exactly once each, nothing else, in issue order, and that the sum
// of their increments is n.
::testing::AssertionResult exactlyOnceInOrder(const Landed& l, std::int64_t n);

// Every listener and the server hold the same documents of the collection, none from the copy.
::testing::AssertionResult listenersAgree(const QString& collection, std::vector<Watch*> watches, int timeoutMs = 20000);

// A line for the test log (figures for the closing note of the fault tests).
void note(const QString& line);

// The client process: "write PATH COLLECTION TAG START N" adds {c: TAG, i} for i in
// START..START+N-1 and sets "last-TAG" to {v: i}, ten at a time; prints "issued K" once
// the first K are in its outbox, "all" after the last, "drained" once the outbox is empty,
// and "agreed N" once its own listener shows the N documents the server holds.
int runChild(const QStringList& args);

class Child {
public:
    Child(const QString& path, const QString& collection, const QString& tag, int start, int n);
    ~Child();
    // Spins until a line with prefix appears; returns its number (issued K: K), or -1.
    std::int64_t waitFor(const QString& prefix, int timeoutMs = 30000);
    std::int64_t lastIssued() const { return issued_; }
    // Reads what the process printed so far.
    void poll();
    void kill();
    ::testing::AssertionResult finishedOk(int timeoutMs = 60000);

private:
    void readLines();
    QProcess p_;
    QStringList lines_;
    std::int64_t issued_ = 0;
};

}  // namespace offtest
