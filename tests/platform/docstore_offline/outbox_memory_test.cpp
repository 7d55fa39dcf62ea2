// The local copy and the outbox on the memory server: scripted orderings of local writes,
// outages, lost answers, lost notifications and restarts, then checks that every write
// landed once, in order, and that every client shows what the server holds.
#include "helpers.h"
#include "codec.h"
#include "offline_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>
#include <sqlite3.h>

using namespace docstore;
using namespace offtest;

namespace {

// The scripts are timed against these limits. A Spin of 50 ms ends well before the 300 ms send
// limit, so a lost answer is still awaited then, while a Spin of 400 ms goes past it. Retries come
// at most 40 ms apart, so a client is soon back once its faults are cleared. Change a limit here
// and the waits in the scripts need a look too.
LocalCopyTimings fast() {
    LocalCopyTimings t;
    t.sendTimeoutMs = 300;
    t.retryMinMs = 5;
    t.retryMaxMs = 40;
    t.readTimeoutMs = 300;
    return t;
}

// The steps from Down to KeepNotes switch one fault and leave the others of that client as they
// are, so a client can lose answers and be down at once. Settle clears the faults of all clients,
// whatever client the step names.
enum class Do {
    Set,          // client sets doc to {v: value}
    Add,          // client adds a document {tag: unique}
    Update,       // client updates doc to {v: value} (fails on the server when missing)
    Remove,       // client deletes doc
    MergeDelete,  // client merges {v: value, x: <delete>} into doc
    BadBatch,     // client commits a batch: set doc to {v: value}, update a missing document
    Down,         // client cannot reach the server
    Up,
    LoseAnswers,  // commits are applied, their answers lost
    KeepAnswers,
    LoseNotes,    // other clients' changes are not pushed to this client
    KeepNotes,
    Restart,      // the program closes and starts again with the same local copy
    Settle,       // everything reachable; wait until outboxes are empty and views agree
    Spin,         // let the event loop run value ms
    Shows,        // client's listener shows doc with value (-1: absent), pending, fromCache flags
    Outbox,       // client's outbox holds value entries
    ServerHas,    // the server's doc holds value (-1: absent)
};

// The builders below fill this by position, so the order of the members matters to them. A step's
// client number also decides how many clients the test creates, even for steps such as Spin that
// do nothing with it.
struct Step {
    Do what;
    int client = 0;
    QString doc;
    std::int64_t value = 0;
    int pending = -1;    // -1: not checked
    int fromCache = -1;  // -1: not checked
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

Step set(int c, const char* doc, std::int64_t v) { return {Do::Set, c, QString::fromLatin1(doc), v}; }
Step add(int c) { return {Do::Add, c, {}, 0}; }
Step update(int c, const char* doc, std::int64_t v) { return {Do::Update, c, QString::fromLatin1(doc), v}; }
Step badBatch(int c, const char* doc, std::int64_t v) { return {Do::BadBatch, c, QString::fromLatin1(doc), v}; }
Step remove(int c, const char* doc) { return {Do::Remove, c, QString::fromLatin1(doc)}; }
Step mergeDelete(int c, const char* doc, std::int64_t v) { return {Do::MergeDelete, c, QString::fromLatin1(doc), v}; }
// For steps that name no document. v is the time for Spin and the number of entries for Outbox:
// on(Do::Spin, 0, 50) runs the loop for 50 ms, on(Do::Outbox, 0, 3) wants three entries for client
// 0.
Step on(Do what, int c = 0, std::int64_t v = 0) { return {what, c, {}, v}; }
// shows(0, "a", 2, 1, 1) wants a at 2, with a write pending, in a snapshot from the copy. pending
// belongs to the document and is looked at only when the document should be there; fromCache
// belongs to the whole snapshot and is checked for an absent document as well.
Step shows(int c, const char* doc, std::int64_t v, int pending = -1, int fromCache = -1) {
    return {Do::Shows, c, QString::fromLatin1(doc), v, pending, fromCache};
}
Step serverHas(const char* doc, std::int64_t v) { return {Do::ServerHas, 0, QString::fromLatin1(doc), v}; }

// One memory server, a plain reader without a copy, and a number of clients that each have a copy
// file and a listener on the same collection. Faults are kept per client in its slot, not in the
// client, so that they outlive a restart.
class Rig {
public:
    explicit Rig(int clients) : root_(QStringLiteral("plant/") + autoId() + QStringLiteral("/items")) {
        reader_ = server_->connect();
        for (int i = 0; i < clients; ++i) {
            slots_.push_back(std::make_unique<Slot>());
            // Each client needs a file of its own: a second client on a file already in use works
            // without a copy and so has no outbox.
            slots_.back()->path = dir_.filePath(QStringLiteral("copy-%1.sqlite").arg(i));
            open(i);
        }
    }

    void open(int i) {
        Slot& s = *slots_[i];
        s.db = connectWithLocalCopy(*server_, s.path, fast());
        // The faults were set for the old client object, so the new one must get them again. This
        // comes before the listener starts and before the event loop runs; otherwise a client
        // restarted while down could reach the server for a moment and send its outbox.
        applyFaults(i);
        s.watch = std::make_unique<Watch>();
        s.watch->start(s.db->collection(root_));
    }
    void restart(int i) {
        Slot& s = *slots_[i];
        // The listener goes first, then the client it listens to. The old client must be gone
        // before open() runs, because only one client at a time can own the copy file.
        s.watch.reset();
        s.db.reset();
        open(i);
    }
    void applyFaults(int i) {
        Slot& s = *slots_[i];
        // These are the flags that the steps can set. If a new step sets another flag, it has to
        // join this condition, or the flag is cleared instead of set.
        if (!s.faults.unreachable && !s.faults.loseAnswers && !s.faults.loseNotifications) server_->clearFaults(*s.db);
        else server_->setFaults(*s.db, s.faults);
    }
    Faults& faults(int i) { return slots_[i]->faults; }
    Database& db(int i) { return *slots_[i]->db; }
    Watch& watch(int i) { return *slots_[i]->watch; }
    CollectionReference coll(int i) { return slots_[i]->db->collection(root_); }
    int clients() const { return int(slots_.size()); }

    std::map<QString, Map> serverContents() {
        // reader_ gets no faults from the steps and has no copy, so this is the server's state
        // even while all clients are down. A failed read gives the same empty map as an empty
        // collection.
        auto r = await(reader_->collection(root_).get(Source::Server));
        if (!r.ok()) return {};
        return contents(r.value());
    }

    // An empty outbox is not enough: a client that lost notifications has nothing to send and
    // still shows old data. So each view must also come from the server and hold the same
    // documents. The server is read once per call, and the caller repeats the call until it is
    // true.
    bool settled() {
        const auto server = serverContents();
        for (const auto& s : slots_) {
            if (s->db->pendingWriteCount() != 0) return false;
            const auto& last = s->watch->last;
            if (!last || last->metadata().fromCache) return false;
            if (!sameContents(contents(*last), server)) return false;
        }
        return true;
    }

    // Members are destroyed in reverse order, so the clients in slots_ close first, then the
    // folder with their copies is removed, and the server goes last. Keep slots_ at the end.
    std::shared_ptr<MemoryServer> server_ = MemoryServer::create();
    std::shared_ptr<Database> reader_;

private:
    // watch stands after db so that it is destroyed before it, the same order that restart() uses.
    struct Slot {
        QString path;
        std::shared_ptr<Database> db;
        std::unique_ptr<Watch> watch;
        Faults faults;
    };
    QTemporaryDir dir_;
    QString root_;
    std::vector<std::unique_ptr<Slot>> slots_;
};

// GoogleTest finds this by the type of its argument and prints the case's name in its messages;
// without it the parameter would show as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class OutboxScript : public ::testing::TestWithParam<Case> {};

TEST_P(OutboxScript, EveryWriteLandsOnceInOrderAndViewsAgree) {
    const Case& c = GetParam();
    int clients = 1;
    // The highest client number in the script sets how many there are: a script that mentions
    // client 1 gets two clients, 0 and 1.
    for (const Step& s : c.steps) clients = std::max(clients, s.client + 1);
    Rig rig(clients);
    ASSERT_TRUE(spinUntil([&] { return rig.watch(0).last.has_value(); }));

    // What each document must finally hold when only one client wrote it.
    std::map<QString, std::set<int>> writers;
    // No value means that the document must be absent at the end. The entry follows what the
    // server should accept, not what was asked for, so steps that the server refuses leave it
    // alone.
    std::map<QString, std::optional<std::int64_t>> expected;
    std::set<QString> addTags, fieldDeleted;
    int addCount = 0;

    auto fail = [&](std::size_t i) { return ::testing::Message() << "step " << i; };
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        switch (s.what) {
        // Beside v the document gets x = true. That gives MergeDelete a field to delete, and the
        // end of the test checks that x is gone after a merge and there otherwise. A set replaces
        // the whole document, so it also brings a deleted x back.
        case Do::Set:
            (void)rig.coll(s.client).document(s.doc).set(Map{{QStringLiteral("v"), Value(s.value)}, {QStringLiteral("x"), Value(true)}});
            writers[s.doc].insert(s.client);
            expected[s.doc] = s.value;
            fieldDeleted.erase(s.doc);
            break;
        case Do::Update:
            (void)rig.coll(s.client).document(s.doc).update(Map{{QStringLiteral("v"), Value(s.value)}});
            writers[s.doc].insert(s.client);
            // An update of a document that does not exist is refused. For update(0, "z", 1)
            // without an earlier set, the entry stays empty, and the check at the end wants z
            // absent.
            if (expected[s.doc]) expected[s.doc] = s.value;
            break;
        case Do::MergeDelete:
            (void)rig.coll(s.client).document(s.doc).set(
                Map{{QStringLiteral("v"), Value(s.value)}, {QStringLiteral("x"), Value::deleteField()}}, true);
            writers[s.doc].insert(s.client);
            expected[s.doc] = s.value;
            fieldDeleted.insert(s.doc);
            break;
        // The second write updates a document that no script creates, so the server refuses the
        // whole batch. expected is left as it was: after set(0, "a", 1) and badBatch(0, "a", 2), a
        // must still end at 1.
        case Do::BadBatch: {
            WriteBatch b = rig.db(s.client).batch();
            b.set(rig.coll(s.client).document(s.doc), Map{{QStringLiteral("v"), Value(s.value)}})
                .update(rig.coll(s.client).document(QStringLiteral("missing")), Map{{QStringLiteral("v"), Value(1)}});
            (void)b.commit();
            writers[s.doc].insert(s.client);
            break;
        }
        case Do::Remove:
            (void)rig.coll(s.client).document(s.doc).remove();
            writers[s.doc].insert(s.client);
            expected[s.doc].reset();
            break;
        case Do::Add: {
            // Each added document gets a tag of its own (add-0, add-1, ...). A replay that was
            // applied twice then shows up as two documents with one tag.
            const QString tag = QStringLiteral("add-%1").arg(addCount++);
            addTags.insert(tag);
            (void)rig.coll(s.client).add(Map{{QStringLiteral("tag"), Value(tag)}});
            break;
        }
        case Do::Down: rig.faults(s.client).unreachable = true; rig.applyFaults(s.client); break;
        case Do::Up: rig.faults(s.client).unreachable = false; rig.applyFaults(s.client); break;
        case Do::LoseAnswers: rig.faults(s.client).loseAnswers = true; rig.applyFaults(s.client); break;
        case Do::KeepAnswers: rig.faults(s.client).loseAnswers = false; rig.applyFaults(s.client); break;
        case Do::LoseNotes: rig.faults(s.client).loseNotifications = true; rig.applyFaults(s.client); break;
        case Do::KeepNotes: rig.faults(s.client).loseNotifications = false; rig.applyFaults(s.client); break;
        case Do::Restart:
            // The new client comes with a new, empty listener log, so the order check at the end
            // covers only what was shown since the last restart. The wait gives the following
            // steps a snapshot to look at.
            rig.restart(s.client);
            ASSERT_TRUE(spinUntil([&] { return rig.watch(s.client).last.has_value(); })) << fail(i);
            break;
        case Do::Settle:
            for (int k = 0; k < rig.clients(); ++k) {
                // A script may go on after a Settle, so the faults are cleared in the slots as
                // well as on the server; a later Down or Restart then starts from a clean state.
                rig.faults(k) = Faults();
                rig.applyFaults(k);
            }
            ASSERT_TRUE(spinUntil([&] { return rig.settled(); }, 10000)) << fail(i);
            break;
        case Do::Spin: spinFor(int(s.value)); break;
        case Do::Shows: {
            Watch& w = rig.watch(s.client);
            // Local writes show on a later turn of the event loop, not later than that.
            spinFor(20);
            ASSERT_TRUE(w.last.has_value()) << fail(i);
            auto d = w.doc(s.doc);
            if (s.value < 0) {
                EXPECT_FALSE(d.has_value()) << fail(i);
            } else {
                ASSERT_TRUE(d.has_value()) << fail(i);
                EXPECT_EQ(d->get(QStringLiteral("v")).toInt(-1), s.value) << fail(i);
                if (s.pending >= 0) {
                    EXPECT_EQ(d->metadata().hasPendingWrites, bool(s.pending)) << fail(i);
                }
            }
            if (s.fromCache >= 0) {
                EXPECT_EQ(w.last->metadata().fromCache, bool(s.fromCache)) << fail(i);
            }
            break;
        }
        case Do::Outbox: {
            spinFor(20);
            EXPECT_EQ(rig.db(s.client).pendingWriteCount(), s.value) << fail(i);
            break;
        }
        case Do::ServerHas: {
            auto server = rig.serverContents();
            auto it = server.find(s.doc);
            if (s.value < 0) EXPECT_TRUE(it == server.end()) << fail(i);
            else {
                ASSERT_TRUE(it != server.end()) << fail(i);
                EXPECT_EQ(it->second.value(QStringLiteral("v")).toInt(-1), s.value) << fail(i);
            }
            break;
        }
        }
        if (::testing::Test::HasFatalFailure()) return;
    }

    // The end state: all reachable, all sent, all agreeing.
    for (int k = 0; k < rig.clients(); ++k) {
        rig.faults(k) = Faults();
        rig.applyFaults(k);
    }
    ASSERT_TRUE(spinUntil([&] { return rig.settled(); }, 10000)) << "the clients did not settle";
    const auto server = rig.serverContents();
    for (const auto& [doc, who] : writers) {
        // When two clients wrote a document, the winner depends on whose write arrived last, which
        // expected does not follow. Scripts that care state it themselves, as
        // LastWriteWinsBetweenClients does with serverHas("s", 1).
        if (who.size() != 1) continue;
        auto it = server.find(doc);
        if (!expected[doc]) {
            EXPECT_TRUE(it == server.end()) << qPrintable(doc);
        } else {
            ASSERT_TRUE(it != server.end()) << qPrintable(doc);
            EXPECT_EQ(it->second.value(QStringLiteral("v")).toInt(-1), *expected[doc]) << qPrintable(doc);
            EXPECT_EQ(it->second.contains(QStringLiteral("x")), !fieldDeleted.count(doc)) << qPrintable(doc);
        }
    }
    std::map<QString, int> tags;
    for (const auto& [id, data] : server)
        if (data.contains(QStringLiteral("tag"))) ++tags[data.value(QStringLiteral("tag")).toString()];
    // A lost add leaves fewer tags than were issued, for example 2 instead of 3. The loop after it
    // finds the opposite, an add that landed twice.
    EXPECT_EQ(tags.size(), addTags.size());
    for (const auto& [tag, n] : tags) EXPECT_EQ(n, 1) << "added twice: " << qPrintable(tag);
    // Values only grow in these scripts: a listener that saw one go back saw writes out of order.
    for (int k = 0; k < rig.clients(); ++k) {
        for (const auto& [doc, values] : rig.watch(k).history) {
            // Documents made by Add are in no writers entry and are skipped here. A refused batch
            // that was shown for a moment is caught too: a would have gone 1, 2, 1, which is not
            // sorted.
            if (writers[doc].size() == 1) {
                EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << "client " << k << " " << qPrintable(doc);
            }
        }
    }
}

// Within a script, the values one client gives a document must rise, because the end of the test
// checks every listener's log for that. A script need not finish with Up or Settle: the test
// clears all faults and waits for agreement itself. Sets of one document are not joined in the
// outbox, so two sets of a and one add make three entries.
const Case kCases[] = {
    {"OnlineWrites", {set(0, "a", 1), add(0), set(0, "a", 2), set(1, "b", 1)}},
    {"WritesWhileDownShowAtOnceAndWait",
     {on(Do::Down), set(0, "a", 1), on(Do::Spin, 0, 30), set(0, "a", 2), add(0), shows(0, "a", 2, 1, 1), on(Do::Outbox, 0, 3),
      serverHas("a", -1),
      on(Do::Up), on(Do::Settle), serverHas("a", 2)}},
    {"OutboxSurvivesARestart",
     {set(0, "m", 1), on(Do::Settle), on(Do::Down), set(0, "a", 1), add(0), mergeDelete(0, "m", 3), on(Do::Restart),
      on(Do::Outbox, 0, 3),
      shows(0, "a", 1, 1, 1), on(Do::Up), on(Do::Settle), serverHas("m", 3)}},
    {"LostAnswersAreReplayedOnce",
     {on(Do::LoseAnswers), add(0), add(0), set(0, "a", 1), on(Do::Spin, 0, 50), serverHas("a", 1), on(Do::Outbox, 0, 3),
      on(Do::KeepAnswers)}},
    // The replay of a write whose answer was lost must not undo a later write of another client.
    {"LostAnswerThenAnotherClientWritesTheSameDocument",
     {on(Do::LoseAnswers), set(0, "s", 1), on(Do::Spin, 0, 50), serverHas("s", 1), set(1, "s", 2), on(Do::Spin, 0, 50),
      serverHas("s", 2), on(Do::KeepAnswers), on(Do::Settle), serverHas("s", 2)}},
    {"LostAnswersThenARestart",
     {on(Do::LoseAnswers), add(0), set(0, "a", 5), on(Do::Spin, 0, 50), on(Do::Restart), add(0), on(Do::Spin, 0, 50),
      on(Do::KeepAnswers)}},
    {"LostAnswersThenTheLinkDrops",
     {on(Do::LoseAnswers), add(0), set(0, "a", 1), on(Do::Spin, 0, 30), on(Do::Down), set(0, "a", 2), on(Do::Spin, 0, 400),
      on(Do::KeepAnswers), on(Do::Up)}},
    {"LostNotificationsCatchUpLater",
     {on(Do::LoseNotes, 1), set(0, "a", 1), on(Do::Spin, 0, 50), shows(1, "a", -1), on(Do::KeepNotes, 1)}},
    {"OthersChangesMadeWhileDownArrive",
     {on(Do::Down, 1), set(0, "a", 1), set(1, "b", 2), on(Do::Spin, 0, 50), shows(1, "a", -1), shows(1, "b", 2, 1, 1),
      shows(0, "b", -1), on(Do::Up, 1), on(Do::Settle), shows(1, "a", 1, 0, 0), shows(0, "b", 2, 0, 0)}},
    {"LastWriteWinsBetweenClients",
     {on(Do::Down, 0), set(0, "s", 1), set(1, "s", 2), on(Do::Spin, 0, 50), serverHas("s", 2), on(Do::Up, 0),
      on(Do::Settle), serverHas("s", 1)}},
    {"RestartWhileDownShowsTheCopy",
     {set(0, "a", 1), on(Do::Settle), on(Do::Down), on(Do::Restart), shows(0, "a", 1, 0, 1), on(Do::Up), on(Do::Settle),
      shows(0, "a", 1, 0, 0)}},
    {"RefusedWriteLeavesTheOutbox",
     {on(Do::Down), update(0, "z", 1), shows(0, "z", -1), on(Do::Outbox, 0, 1), on(Do::Up), on(Do::Settle),
      serverHas("z", -1)}},
    // A batch shows whole or not at all: its update of a missing document fails all of it.
    {"RefusedBatchShowsNothing",
     {set(0, "a", 1), on(Do::Settle), on(Do::Down), badBatch(0, "a", 2), badBatch(0, "n", 1), shows(0, "a", 1),
      shows(0, "n", -1), on(Do::Outbox, 0, 2), on(Do::Up), on(Do::Settle), serverHas("a", 1), serverHas("n", -1)}},
    {"DeleteWhileDown",
     {set(0, "a", 1), on(Do::Settle), on(Do::Down), remove(0, "a"), shows(0, "a", -1), on(Do::Up), on(Do::Settle),
      serverHas("a", -1)}},
    {"ManyWritesInOneBurstKeepTheirOrder",
     {on(Do::Down), set(0, "a", 1), set(0, "a", 2), set(0, "a", 3), set(0, "a", 4), set(0, "a", 5), set(0, "b", 1),
      set(0, "b", 2), add(0), add(0), add(0), on(Do::Up), on(Do::Down, 0), on(Do::Spin, 0, 5), on(Do::Up),
      on(Do::Settle), serverHas("a", 5), serverHas("b", 2)}},
    {"BothClientsDownAndBackInTurn",
     {on(Do::Down, 0), on(Do::Down, 1), set(0, "a", 1), set(1, "b", 1), add(1), on(Do::Up, 0), on(Do::Spin, 0, 50),
      on(Do::Restart, 1), set(1, "b", 2), on(Do::Up, 1)}},
};

// The case name becomes the end of the test's name, so it must be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, OutboxScript, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// ---- reads ------------------------------------------------------------------------------

class OfflineReads : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    std::shared_ptr<MemoryServer> server_ = MemoryServer::create();
    QString root_ = QStringLiteral("plant/") + autoId();
};

TEST_F(OfflineReads, DefaultReadsFallBackToTheCopyAndServerReadsFailAtOnce) {
    auto db = connectWithLocalCopy(*server_, dir_.filePath(QStringLiteral("c.sqlite")), fast());
    auto items = db->collection(root_ + QStringLiteral("/items"));
    // Waiting for the commit makes sure that the server holds the document before the read below;
    // otherwise the read could answer with the write still pending.
    ASSERT_TRUE(await(items.document(QStringLiteral("a")).set(Map{{QStringLiteral("v"), Value(1)}}).wait()).ok());
    // Read once while reachable: now the copy holds the collection and the document.
    auto online = await(items.get());
    ASSERT_TRUE(online.ok());
    EXPECT_FALSE(online->metadata().fromCache);
    ASSERT_TRUE(await(items.document(QStringLiteral("a")).get()).ok());

    Faults down;
    down.unreachable = true;
    // Given a client, the faults hold for that client alone. The call without one, used in the
    // tests below, also covers clients that connect later.
    server_->setFaults(*db, down);

    auto fromCopy = await(items.get());
    ASSERT_TRUE(fromCopy.ok()) << qPrintable(fromCopy.status().message());
    EXPECT_TRUE(fromCopy->metadata().fromCache);
    ASSERT_EQ(fromCopy->size(), 1);
    EXPECT_EQ(fromCopy->documents()[0].get(QStringLiteral("v")), Value(1));

    auto doc = await(items.document(QStringLiteral("a")).get());
    ASSERT_TRUE(doc.ok());
    EXPECT_TRUE(doc->metadata().fromCache);
    EXPECT_TRUE(doc->exists());

    // A document of a collection read whole is known to be missing.
    auto missing = await(items.document(QStringLiteral("nope")).get());
    // The answer is a success with a document that does not exist. It rests on the whole
    // collection having been read before; for a collection that was never read, the same question
    // fails further down.
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(missing->exists());

    // Server only: refused at once, with no waiting on a time limit.
    QElapsedTimer t;
    t.start();
    auto serverOnly = await(items.get(Source::Server));
    EXPECT_EQ(serverOnly.status().code(), Code::Unavailable);
    // 200 ms lies below the 300 ms read limit of fast(), so a read that had waited for that limit
    // would fail here.
    EXPECT_LT(t.elapsed(), 200);

    // Never read: a failure, not an empty answer.
    auto never = await(db->collection(root_ + QStringLiteral("/other")).get());
    // The copy cannot tell an empty collection from one it has never seen. If it answered with an
    // empty list, a program would take unknown data for no data.
    EXPECT_EQ(never.status().code(), Code::Unavailable);
    auto neverDoc = await(db->collection(root_ + QStringLiteral("/other")).document(QStringLiteral("x")).get());
    EXPECT_EQ(neverDoc.status().code(), Code::Unavailable);

    // A write made meanwhile is part of what the copy answers, marked as pending.
    (void)items.document(QStringLiteral("b")).set(Map{{QStringLiteral("v"), Value(2)}});
    auto withPending = await(items.get());
    ASSERT_TRUE(withPending.ok());
    // One document from the copy and one still in the outbox. A single pending write is enough to
    // mark the whole snapshot as pending.
    EXPECT_EQ(withPending->size(), 2);
    EXPECT_TRUE(withPending->metadata().hasPendingWrites);
}

TEST_F(OfflineReads, CopySurvivesARestartAndAnswersTheFirstSnapshot) {
    const QString path = dir_.filePath(QStringLiteral("c.sqlite"));
    const QString coll = root_ + QStringLiteral("/items");
    {
        auto db = connectWithLocalCopy(*server_, path, fast());
        ASSERT_TRUE(await(db->collection(coll).document(QStringLiteral("a")).set(Map{{QStringLiteral("v"), Value(7)}}).wait()).ok());
        Watch w;
        w.start(db->collection(coll));
        // Here the listener fills the copy, not a read. The block then closes the client, which
        // frees the file for the second one.
        ASSERT_TRUE(spinUntil([&] { return w.last && w.last->size() == 1; }));
    }
    Faults down;
    down.unreachable = true;
    // Set before the second client exists, so it never reaches the server and its first snapshot
    // can only come from the copy.
    server_->setFaults(down);
    auto db = connectWithLocalCopy(*server_, path, fast());
    Watch w;
    std::vector<Status> errors;
    w.reg = db->collection(coll).addSnapshotListener(
        [&](const QuerySnapshot& s) {
            w.last = s;
            ++w.count;
        },
        [&](const Status& e) { errors.push_back(e); });
    ASSERT_TRUE(spinUntil([&] { return w.last.has_value(); }));
    EXPECT_TRUE(w.last->metadata().fromCache);
    ASSERT_EQ(w.last->size(), 1);
    EXPECT_EQ(w.last->documents()[0].get(QStringLiteral("v")), Value(7));
    // A collection this computer never listened to reports an error, not an empty list.
    std::vector<Status> otherErrors;
    int otherSnaps = 0;
    auto reg = db->collection(root_ + QStringLiteral("/never"))
                   .addSnapshotListener([&](const QuerySnapshot&) { ++otherSnaps; },
                                        [&](const Status& e) { otherErrors.push_back(e); });
    // The error does not end the listener: once the server is back, the same registration gets its
    // first snapshot, which the wait further down counts with otherSnaps == 1.
    ASSERT_TRUE(spinUntil([&] { return !otherErrors.empty(); }));
    EXPECT_EQ(otherSnaps, 0);
    EXPECT_EQ(otherErrors[0].code(), Code::Unavailable);

    server_->setFaults(Faults());
    ASSERT_TRUE(spinUntil([&] { return !w.last->metadata().fromCache && otherSnaps == 1; }));
    EXPECT_TRUE(errors.empty());
    // The copy's snapshot, then the server's: nothing in between.
    spinFor(50);
    // The documents are the same in both snapshots, yet the second one must come, because it tells
    // the listener that its data is now the server's and no longer the copy's.
    EXPECT_EQ(w.count, 2);
}

TEST_F(OfflineReads, AServerThatNeverAnswersGivesWayToTheCopy) {
    const QString path = dir_.filePath(QStringLiteral("c.sqlite"));
    const QString coll = root_ + QStringLiteral("/items");
    {
        auto db = connectWithLocalCopy(*server_, path, fast());
        ASSERT_TRUE(await(db->collection(coll).document(QStringLiteral("a")).set(Map{{QStringLiteral("v"), Value(3)}}).wait()).ok());
        ASSERT_TRUE(await(db->collection(coll).get()).ok());
    }
    Faults silent;
    // Unlike an unreachable server, this one gives no sign of failure, so only the 300 ms read
    // limit can end the wait. The 3000 ms allowed below leave ample room for that.
    silent.neverAnswer = true;
    server_->setFaults(silent);
    auto db = connectWithLocalCopy(*server_, path, fast());
    Watch w;
    w.start(db->collection(coll));
    ASSERT_TRUE(spinUntil([&] { return w.last.has_value(); }, 3000));
    EXPECT_TRUE(w.last->metadata().fromCache);
    EXPECT_EQ(w.last->size(), 1);
    auto r = await(db->collection(coll).document(QStringLiteral("a")).get(), 3000);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r->metadata().fromCache);
    EXPECT_EQ(r->get(QStringLiteral("v")), Value(3));
}

// ---- results of writes and the outbox count ----------------------------------------------

TEST(OfflineWrites, ResultsCompleteOnCommitOrFailByTheirLimitAndTheCountIsAnnounced) {
    QTemporaryDir dir;
    auto server = MemoryServer::create();
    auto db = connectWithLocalCopy(*server, dir.filePath(QStringLiteral("c.sqlite")), fast());
    auto items = db->collection(QStringLiteral("plant/") + autoId() + QStringLiteral("/items"));
    QObject context;
    std::vector<int> counts;
    db->onPendingWriteCountChanged(&context, [&](int n) { counts.push_back(n); });

    Faults down;
    down.unreachable = true;
    server->setFaults(*db, down);
    WriteResult first = items.document(QStringLiteral("a")).set(Map{{QStringLiteral("v"), Value(1)}});
    WriteResult second = items.document(QStringLiteral("b")).update(Map{{QStringLiteral("v"), Value(1)}});
    // Both writes count as soon as they are issued, before the event loop has run.
    EXPECT_EQ(db->pendingWriteCount(), 2);
    // The limit of 100 ms belongs to this one wait and not to the write. The write stays in the
    // outbox, and a later wait on the same result still gets its outcome.
    EXPECT_EQ(await(first.wait(std::chrono::milliseconds(100))).code(), Code::DeadlineExceeded);
    EXPECT_FALSE(first.isDone());
    // Two writes in one turn of the event loop are announced once, with the final number: {2}, not
    // {1, 2}.
    EXPECT_EQ(counts, std::vector<int>{2});

    server->setFaults(*db, Faults());
    EXPECT_TRUE(await(first.wait()).ok());
    // An update of a missing document is refused by the server and leaves the outbox.
    EXPECT_EQ(await(second.wait()).code(), Code::NotFound);
    ASSERT_TRUE(spinUntil([&] { return db->pendingWriteCount() == 0 && !counts.empty() && counts.back() == 0; }));
    // Only the set was committed. The refused update does not count, and a set sent twice would
    // make this 2.
    EXPECT_EQ(server->commitCount(), 1);
}

TEST(OfflineWrites, ASecondInstanceOnTheSameCopyWorksWithoutOne) {
    QTemporaryDir dir;
    auto server = MemoryServer::create();
    const QString path = dir.filePath(QStringLiteral("c.sqlite"));
    auto first = connectWithLocalCopy(*server, path, fast());
    auto second = connectWithLocalCopy(*server, path, fast());
    auto items = QStringLiteral("plant/") + autoId() + QStringLiteral("/items");
    Faults down;
    down.unreachable = true;
    // Without a client as argument, this cuts off both of them.
    server->setFaults(down);
    // The first owns the copy: its write waits in the outbox. The second has none: its write fails.
    WriteResult kept = first->collection(items).document(QStringLiteral("a")).set(Map{{QStringLiteral("v"), Value(1)}});
    EXPECT_EQ(await(second->collection(items).document(QStringLiteral("b")).set(Map{{QStringLiteral("v"), Value(1)}}).wait()).code(),
              Code::Unavailable);
    EXPECT_EQ(first->pendingWriteCount(), 1);
    EXPECT_EQ(second->pendingWriteCount(), 0);
    server->setFaults(Faults());
    // The result handed out while the server was away completes once the outbox has been sent.
    EXPECT_TRUE(await(kept.wait()).ok());
    // The copy holds the company's data: readable by its user only.
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                          QFileDevice::WriteOther),
              QFileDevice::Permissions());
    // SQLite keeps recent changes in the -wal file beside the database until they are moved over,
    // so that file holds the same data and needs the same protection.
    EXPECT_EQ(QFile::permissions(path + QStringLiteral("-wal")) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
}

// The outbox's stored form keeps every kind of write and every field deletion, nested too.
TEST(OfflineWrites, OutboxEntriesReadBackAsWritten) {
    using detail::Write;
    std::vector<Write> writes(4);
    writes[0] = Write{Write::Kind::Set, QStringLiteral("a/b/c"), QStringLiteral("d"),
                      Map{{QStringLiteral("n"), Value(nullptr)}, {QStringLiteral("i"), Value(7)}, {QStringLiteral("f"), Value(7.0)}}};
    writes[1] = Write{Write::Kind::Merge, QStringLiteral("c"), QStringLiteral("x"),
                      Map{{QStringLiteral("gone"), Value::deleteField()},
                          {QStringLiteral("m"), Value(Map{{QStringLiteral("inner"), Value::deleteField()},
                                                          {QStringLiteral("keep"), Value("k")}})}}};
    writes[2] = Write{Write::Kind::Update, QStringLiteral("c"), QStringLiteral("y"),
                      Map{{QStringLiteral("z"), Value::deleteField()}, {QStringLiteral("l"), Value(List{Value(1), Value("t")})}}};
    writes[3] = Write{Write::Kind::Delete, QStringLiteral("c"), QStringLiteral("w"), {}};
    writes.push_back(Write{Write::Kind::Update, QStringLiteral("c"), QStringLiteral("s"),
                           Map{{QStringLiteral("i"), Value::increment(-3)}, {QStringLiteral("f"), Value::increment(2.5)}}});
    writes.push_back(Write{Write::Kind::Merge, QStringLiteral("c"), QStringLiteral("s"),
                           Map{{QStringLiteral("m"), Value(Map{{QStringLiteral("n"), Value::increment(1)}})}}});
    writes.push_back(Write{Write::Kind::Require, QStringLiteral("c"), QStringLiteral("s"), Map{{QStringLiteral("i"), Value(4)}}});
    // The label travels in the same stored entry as the writes. After a restart it is what lets a
    // refusal say which action it was.
    QString label;
    auto back = detail::decodeWrites(detail::encodeWrites(writes, QStringLiteral("stock:AB/01")), &label);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(label, QStringLiteral("stock:AB/01"));
    ASSERT_EQ(back->size(), writes.size());
    for (std::size_t i = 0; i < writes.size(); ++i) {
        EXPECT_EQ((*back)[i].kind, writes[i].kind);
        EXPECT_EQ((*back)[i].collection, writes[i].collection);
        EXPECT_EQ((*back)[i].id, writes[i].id);
        // Both maps are wrapped in a Value, so one comparison covers all fields, nested ones
        // included.
        EXPECT_EQ(Value((*back)[i].data), Value(writes[i].data)) << i;
    }
    // Asked for separately, since a deletion inside a nested map must come back as a deletion and
    // not as a missing or null field.
    EXPECT_TRUE((*back)[1].data.value(QStringLiteral("m")).toMap().value(QStringLiteral("inner")).isDeleteField());
    EXPECT_TRUE((*back)[0].data.value(QStringLiteral("n")).isNull());
    // An increment stays an increment of the same type: never the number it gave here.
    EXPECT_EQ((*back)[4].data.value(QStringLiteral("i")), Value::increment(-3));
    EXPECT_EQ((*back)[4].data.value(QStringLiteral("f")), Value::increment(2.5));
    // Unreadable bytes give no result at all instead of a shorter list of writes.
    EXPECT_FALSE(detail::decodeWrites(QByteArray("junk")).has_value());
}

// ---- increments, preconditions and refusals through the outbox ---------------------------

class OutboxOperations : public ::testing::Test {
protected:
    void SetUp() override {
        other_ = server_->connect();
        // Written by another client before the one under test opens, so each test starts from v =
        // 100 on the server.
        ASSERT_TRUE(await(otherColl().document(QStringLiteral("m")).set(Map{{QStringLiteral("v"), Value(100)}}).wait()).ok());
        openClient();
    }
    // offline: out of reach from the start, so its outbox waits.
    void openClient(bool offline = false) {
        // Also serves as a restart. The old client has to go before the new one connects, or the
        // copy file would still be taken and the new client would run without an outbox.
        watch_.reset();
        db_.reset();
        db_ = connectWithLocalCopy(*server_, dir_.filePath(QStringLiteral("c.sqlite")), fast());
        if (offline) down(true);
        // Registered before the event loop runs again, so that no refusal of a write replayed from
        // the outbox is missed. refused_ is not emptied here and collects across restarts.
        db_->onWriteRefused(&context_, [this](const RefusedWrite& r) { refused_.push_back(r); });
        watch_ = std::make_unique<Watch>();
        watch_->start(db_->collection(root_));
        ASSERT_TRUE(spinUntil([&] { return watch_->last.has_value(); }));
    }
    void down(bool d) {
        Faults f;
        f.unreachable = d;
        server_->setFaults(*db_, f);
    }
    CollectionReference coll() { return db_->collection(root_); }
    CollectionReference otherColl() { return other_->collection(root_); }
    // -1 stands for a document that is absent or has no whole number in v, so tests should not use
    // -1 as a real value.
    std::int64_t shown(const char* id) {
        auto d = watch_->doc(QString::fromLatin1(id));
        return d ? d->get(QStringLiteral("v")).toInt(-1) : -1;
    }
    // Asks through the other client, so it works while the client under test is cut off, and it
    // never sees that client's pending writes.
    std::int64_t onServer(const char* id) {
        auto r = await(otherColl().document(QString::fromLatin1(id)).get(Source::Server));
        return r.ok() && r->exists() ? r->get(QStringLiteral("v")).toInt(-1) : -1;
    }
    // Says nothing about the contents: a client can be settled just before another's change
    // arrives. Tests that wait for such a change add the value they expect to the condition.
    bool settled() { return db_->pendingWriteCount() == 0 && watch_->last && !watch_->last->metadata().fromCache; }

    QTemporaryDir dir_;
    QObject context_;
    std::shared_ptr<MemoryServer> server_ = MemoryServer::create();
    QString root_ = QStringLiteral("plant/") + autoId() + QStringLiteral("/items");
    std::shared_ptr<Database> other_, db_;
    std::unique_ptr<Watch> watch_;
    std::vector<RefusedWrite> refused_;
};

// Written offline and across a restart, the increments go out as increments: another computer's
// change made meanwhile stays.
TEST_F(OutboxOperations, IncrementsAreSentAsWrittenAndAddToWhatTheServerHolds) {
    down(true);
    (void)coll().document(QStringLiteral("m")).update(Map{{QStringLiteral("v"), Value::increment(5)}});
    (void)coll().document(QStringLiteral("m")).update(Map{{QStringLiteral("v"), Value::increment(5)}});
    // The local view adds the pending increments to the last known value: 100 + 5 + 5 = 110.
    ASSERT_TRUE(spinUntil([&] { return shown("m") == 110; }));
    EXPECT_TRUE(watch_->doc(QStringLiteral("m"))->metadata().hasPendingWrites);
    ASSERT_TRUE(await(otherColl().document(QStringLiteral("m")).update(Map{{QStringLiteral("v"), Value::increment(7)}}).wait()).ok());
    openClient(true);
    EXPECT_EQ(db_->pendingWriteCount(), 2);
    down(false);
    // The server held 100 + 7 = 107 when the two increments arrived, which makes 117. Had the
    // outbox stored results instead of increments, it would have ended at 110 and the other
    // client's 7 would be lost.
    ASSERT_TRUE(spinUntil([&] { return settled() && shown("m") == 117; }));
    EXPECT_EQ(onServer("m"), 117);
    EXPECT_TRUE(refused_.empty());
}

// A stock change made offline on a material deleted meanwhile: refused on replay, told with its
// name, and nothing of it stays on the screen or on the server.
TEST_F(OutboxOperations, ARefusedReplayIsToldAndWhatItShowedGoes) {
    for (bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "after a restart" : "in the same run");
        // The second round starts clean: the log is emptied, and m, which the first round deleted,
        // is put back at 100.
        refused_.clear();
        ASSERT_TRUE(await(otherColl().document(QStringLiteral("m")).set(Map{{QStringLiteral("v"), Value(100)}}).wait()).ok());
        ASSERT_TRUE(spinUntil([&] { return shown("m") == 100; }));
        down(true);
        {
            WriteBatch b = db_->batch();  // holds the client while it lives
            b.update(coll().document(QStringLiteral("m")), Map{{QStringLiteral("v"), Value::increment(-5)}})
                .set(coll().document(QStringLiteral("mov")), Map{{QStringLiteral("v"), Value(-5)}});
            (void)b.commit(QStringLiteral("stock:m"));
        }
        // The batch shows as a whole: 100 - 5 = 95 in m, and the new document mov at -5.
        ASSERT_TRUE(spinUntil([&] { return shown("m") == 95 && shown("mov") == -5; }));
        if (restart) {
            openClient(true);
            ASSERT_TRUE(spinUntil([&] { return shown("mov") == -5; }));
        }
        // The batch updates m, and an update needs the document to exist. With m gone, the server
        // must refuse the batch, and with it mov, which could have been written on its own.
        ASSERT_TRUE(await(otherColl().document(QStringLiteral("m")).remove().wait()).ok());
        down(false);
        ASSERT_TRUE(spinUntil([&] { return settled() && !refused_.empty(); }));
        ASSERT_EQ(refused_.size(), 1u);
        EXPECT_EQ(refused_[0].label, QStringLiteral("stock:m"));
        EXPECT_EQ(refused_[0].status.code(), Code::NotFound);
        // Both documents of the batch are named, not only the one that caused the refusal.
        EXPECT_EQ(refused_[0].documents.size(), 2);
        EXPECT_EQ(shown("m"), -1);
        EXPECT_EQ(shown("mov"), -1);
        EXPECT_EQ(onServer("mov"), -1);
    }
}

// A move made offline (the new document, the old one deleted, on the condition that the old
// still holds what was copied) meets a change of the old one: none of it is applied.
TEST_F(OutboxOperations, AMoveWhosePreconditionFailsOnReplayLeavesBothAsTheServerHasThem) {
    down(true);
    WriteBatch move = db_->batch();
    move.set(coll().document(QStringLiteral("n")), Map{{QStringLiteral("v"), Value(100)}})
        .require(coll().document(QStringLiteral("m")), Map{{QStringLiteral("v"), Value(100)}})
        .remove(coll().document(QStringLiteral("m")));
    (void)move.commit(QStringLiteral("code:m"));
    ASSERT_TRUE(spinUntil([&] { return shown("n") == 100 && shown("m") == -1; }));
    // The server now holds 107, while the move was made on the condition that m is still 100.
    ASSERT_TRUE(await(otherColl().document(QStringLiteral("m")).update(Map{{QStringLiteral("v"), Value::increment(7)}}).wait()).ok());
    down(false);
    ASSERT_TRUE(spinUntil([&] { return settled() && !refused_.empty(); }));
    EXPECT_EQ(refused_[0].status.code(), Code::FailedPrecondition);
    EXPECT_EQ(refused_[0].label, QStringLiteral("code:m"));
    // The view drops the move and takes up the other client's change as well: m is back with 107,
    // not with the 100 it had when the move was made.
    EXPECT_EQ(shown("m"), 107);
    EXPECT_EQ(shown("n"), -1);
    EXPECT_EQ(onServer("n"), -1);
    EXPECT_EQ(onServer("m"), 107);
}

// Runs one statement on a copy file while no client has it open.
void execOnFile(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    // ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

int outboxRows(const QString& path) {
    sqlite3* db = nullptr;
    // Stays -1 when the file cannot be opened or the query fails, so a failure is not mistaken for
    // an empty outbox.
    int n = -1;
    if (sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK)
        sqlite3_exec(db, "SELECT count(*) FROM offline_outbox", [](void* out, int, char** v, char**) {
            *static_cast<int*>(out) = std::atoi(v[0]);
            return 0;
        }, &n, nullptr);
    sqlite3_close(db);
    return n;
}

// The deepest document a client accepts comes back out of the outbox after a restart; an
// entry that cannot be read back is neither sent nor dropped, and holds up nothing after it.
TEST(OfflineWrites, OutboxEntriesSurviveARestartAndAnUnreadableOneStaysCounted) {
    QTemporaryDir dir;
    auto server = MemoryServer::create();
    const QString path = dir.filePath(QStringLiteral("c.sqlite"));
    const QString items = QStringLiteral("plant/") + autoId() + QStringLiteral("/items");
    // Each pass wraps one more map around the value, and deepest adds the last one. With a limit
    // of 3, two passes give {n: {n: 1}} and the result is {n: {n: {n: 1}}}, three maps deep.
    Value inner(1);
    for (int level = 1; level < detail::kMaxDocumentDepth; ++level) inner = Value(Map{{QStringLiteral("n"), inner}});
    const Map deepest{{QStringLiteral("n"), inner}};
    Faults down;
    down.unreachable = true;
    server->setFaults(down);
    {
        auto db = connectWithLocalCopy(*server, path, fast());
        WriteResult deep = db->collection(items).document(QStringLiteral("deep")).set(deepest);
        WriteResult plain = db->collection(items).document(QStringLiteral("a")).set(Map{{QStringLiteral("v"), Value(1)}});
        EXPECT_EQ(db->pendingWriteCount(), 2);
        // Gives the outbox time to reach the file before the client closes. The server is out of
        // reach, so nothing can be sent meanwhile.
        spinFor(30);
        EXPECT_FALSE(deep.isDone());
    }
    // Damaged bytes ahead of both entries.
    execOnFile(path, "INSERT INTO offline_outbox(seq, writes) VALUES (0, x'01ff')");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto db = connectWithLocalCopy(*server, path, fast());
        // The first round finds the damaged entry and the two real ones, the second only the
        // damaged one. The server is still out of reach at this point, so the number is what the
        // file held.
        EXPECT_EQ(db->pendingWriteCount(), round == 0 ? 3 : 1);
        server->setFaults(Faults());
        ASSERT_TRUE(spinUntil([&] { return db->pendingWriteCount() == 1; }, 5000));
        auto back = await(db->collection(items).document(QStringLiteral("deep")).get(Source::Server));
        ASSERT_TRUE(back.ok());
        EXPECT_TRUE(sameData(back->data(), deepest));
        // Longer than the largest retry pause of 40 ms, so a client that still tried to send or
        // drop the damaged entry would have had its chance.
        spinFor(50);
        EXPECT_EQ(db->pendingWriteCount(), 1);
        // Cuts the server off again before the next round's client connects, so that its first
        // count is taken before anything can be sent.
        server->setFaults(down);
    }
    // Looks at the file itself, after the last client has closed: the damaged row is still stored
    // and not just still counted.
    EXPECT_EQ(outboxRows(path), 1);
}

// The last reference to the client may go inside a listener or a write's answer.
TEST(OfflineWrites, TheClientMayBeDroppedInsideItsCallbacks) {
    QTemporaryDir dir;
    auto server = MemoryServer::create();
    const QString items = QStringLiteral("plant/") + autoId() + QStringLiteral("/items");
    // Round 0 drops the client inside the answer to a write, round 1 inside a listener's snapshot.
    for (int round = 0; round < 2; ++round) {
        auto db = connectWithLocalCopy(*server, dir.filePath(QStringLiteral("c%1.sqlite").arg(round)), fast());
        bool dropped = false;
        auto coll = db->collection(items);
        ListenerRegistration reg;
        if (round == 0) {
            coll.document(QStringLiteral("a")).set(Map{{QStringLiteral("v"), Value(1)}}).onDone([&](const Status&) {
                db.reset();
                dropped = true;
            });
        } else {
            reg = coll.addSnapshotListener([&](const QuerySnapshot& s) {
                if (s.empty()) return;
                // The listener removes its own registration while it is being called, and only
                // then lets the client go.
                reg.remove();
                db.reset();
                dropped = true;
            });
            (void)coll.document(QStringLiteral("b")).set(Map{{QStringLiteral("v"), Value(1)}});
        }
        // A collection reference keeps the client alive too. Cleared here, it leaves db as the
        // test's remaining reference, so the reset inside the callback is the one that ends the
        // client.
        coll = CollectionReference();
        ASSERT_TRUE(spinUntil([&] { return dropped; }, 5000));
        // Runs whatever the client left in the event loop, so that an event still reaching for the
        // destroyed client would show up inside this test.
        spinFor(50);
    }
}

}  // namespace
