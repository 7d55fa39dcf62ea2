// One suite, every backend: the semantics the store relies on.
#include "codec.h"
#include "settings/settings.h"
#include "support.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <mutex>

using namespace docstore;
using namespace dstest;

namespace {

// Checks that each backend of the document store gives the same results for writes, reads,
// queries, batches and listeners. For every test SetUp builds the backend named by the parameter,
// takes a client and picks a root, and coll() builds collection paths below that root. Tests issue
// writes and wait for them with awaitWrite, read with await, and let listener callbacks fill
// vectors, often a QueryLog, while spinUntil waits for the expected state. Where a change must
// come from elsewhere, env_ supplies a second client, or a child process is started. Backend
// differences appear as branches on GetParam(), or as skips and shortcuts that env_ asks for.
class Conformance : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        env_ = makeEnv(GetParam());
        // A skip returns from SetUp here, leaving db_ null and root_ empty. That is harmless
        // because GoogleTest does not run the test body after a skip in SetUp.
        if (auto why = env_->skipReason(); !why.empty()) GTEST_SKIP() << why;
        db_ = env_->client();
        root_ = uniqueRoot();
    }
    // Each call builds a new reference from the same path, so coll() twice in one test names the
    // same collection. The "/company/" part matters: root_ plus "/company" is a document path, so
    // one more name makes it a collection path.
    CollectionReference coll(const QString& name = QStringLiteral("items")) const {
        return db_->collection(root_ + QStringLiteral("/company/") + name);
    }

    // Declared before db_, so it is destroyed after it: the fixture lets go of its client before
    // the environment goes.
    std::unique_ptr<Env> env_;
    std::shared_ptr<Database> db_;
    QString root_;
};

// Collects what a listener receives.
struct QueryLog {
    // The callbacks below append here through a captured this. A log must therefore stay where it
    // is and outlive its registration, so the tests declare the log first and the registration
    // after it.
    std::vector<QuerySnapshot> snaps;
    std::vector<Status> errors;
    QueryListener onNext() {
        return [this](const QuerySnapshot& s) { snaps.push_back(s); };
    }
    ErrorListener onError() {
        return [this](const Status& s) { errors.push_back(s); };
    }
    // A negative i means the newest snapshot. back() on an empty vector is undefined, so callers
    // first make sure that one snapshot has arrived; a non-negative i goes through at(), which
    // throws when out of range.
    QStringList ids(int i = -1) const {
        QStringList out;
        const QuerySnapshot& s = i < 0 ? snaps.back() : snaps.at(i);
        for (const auto& d : s) out << d.id();
        return out;
    }
};

TEST_P(Conformance, TypedValuesComeBackWithTheirTypes) {
    Map nested{{QStringLiteral("deep"), Value(Map{{QStringLiteral("x"), Value(1)}})}, {QStringLiteral("d"), Value(2.5)}};
    const Map data{
        {QStringLiteral("whole"), Value(100.0)},
        {QStringLiteral("count"), Value(150)},
        {QStringLiteral("big"), Value(std::int64_t(9007199254740993LL))},
        {QStringLiteral("neg"), Value(-0.125)},
        {QStringLiteral("none"), Value()},
        {QStringLiteral("yes"), Value(true)},
        {QStringLiteral("text"), Value(QStringLiteral("ñandú \"quoted\" ' ; -- \\ 日本 \U0001F600"))},
        {QStringLiteral("nul"), Value(QString(QChar(0)) + QStringLiteral("after"))},
        {QStringLiteral("map"), Value(nested)},
        {QStringLiteral("list"), Value(List{Value(1), Value(1.0), Value("a"), Value(), Value(List{})})},
        {QStringLiteral("empty"), Value(Map{})},
    };
    DocumentReference doc = coll().document(QStringLiteral("typed"));
    ASSERT_TRUE(awaitWrite(doc.set(data)).ok());

    // Both sources must give the same typed data, and neither may report it as coming from a
    // cache.
    for (Source src : {Source::Default, Source::Server}) {
        auto r = await(doc.get(src));
        ASSERT_TRUE(r.ok()) << r.status().message().toStdString();
        const DocumentSnapshot& snap = r.value();
        ASSERT_TRUE(snap.exists());
        EXPECT_EQ(snap.id(), QStringLiteral("typed"));
        EXPECT_TRUE(sameData(snap.data(), data)) << snap.get("map").debugString().toStdString();
        EXPECT_TRUE(snap.get(QStringLiteral("whole")).isDouble());
        EXPECT_TRUE(snap.get(QStringLiteral("count")).isInt());
        EXPECT_EQ(snap.get(QStringLiteral("big")).toInt(), 9007199254740993LL);
        // A stored null and a missing key are different things: "none" is contained and null,
        // while "absent" is not contained.
        EXPECT_TRUE(snap.contains(QStringLiteral("none")));
        EXPECT_TRUE(snap.get(QStringLiteral("none")).isNull());
        EXPECT_FALSE(snap.contains(QStringLiteral("absent")));
        EXPECT_FALSE(snap.metadata().fromCache);
    }
}

TEST_P(Conformance, NamesMayHoldAnyText) {
    // Mixes quotes, an SQL statement, a backslash, a zero character and the LIKE wildcards % and
    // _. It holds no slash, so it stays a single path segment and can serve below as a middle
    // segment, an identifier and a value.
    const QString odd = QStringLiteral("'; DROP TABLE docstore_docs; -- \\ \"x\" ") + QChar(0) + QStringLiteral("% _ *");
    CollectionReference c = db_->collection(root_ + QStringLiteral("/") + odd + QStringLiteral("/items"));
    ASSERT_TRUE(c.isValid());
    ASSERT_TRUE(awaitWrite(c.document(odd).set({{"k", odd}})).ok());
    auto back = await(c.document(odd).get(Source::Server));
    ASSERT_TRUE(back.ok());
    ASSERT_TRUE(back->exists());
    EXPECT_EQ(back->id(), odd);
    EXPECT_EQ(back->get("k"), Value(odd));
    // Listing goes by the odd collection path too, so the path has to match as plain text there,
    // not only when a single document is looked up.
    auto all = await(c.get());
    ASSERT_EQ(all->size(), 1);
    EXPECT_EQ(all->documents().front().id(), odd);
}

TEST_P(Conformance, SetMergeUpdateAndDelete) {
    DocumentReference doc = coll().document(QStringLiteral("m1"));
    ASSERT_TRUE(awaitWrite(doc.set({{"a", 1}, {"b", 2}, {"sub", Value(Map{{"x", 1}, {"y", 2}})}})).ok());

    // A plain set replaces every key.
    ASSERT_TRUE(awaitWrite(doc.set({{"c", 3}})).ok());
    EXPECT_TRUE(sameData(await(doc.get())->data(), Map{{"c", 3}}));

    // Merge keeps other keys, merges nested maps and deletes marked keys.
    ASSERT_TRUE(awaitWrite(doc.set({{"a", 1}, {"sub", Value(Map{{"x", 1}, {"y", 2}})}}, true)).ok());
    ASSERT_TRUE(awaitWrite(doc.set({{"c", Value::deleteField()}, {"sub", Value(Map{{"y", 20}, {"z", 30}})}}, true)).ok());
    EXPECT_TRUE(sameData(await(doc.get())->data(),
                         Map{{"a", 1}, {"sub", Value(Map{{"x", 1}, {"y", 20}, {"z", 30}})}}));

    // Merge into a missing document creates it.
    DocumentReference fresh = coll().document(QStringLiteral("m2"));
    ASSERT_TRUE(awaitWrite(fresh.set({{"logoId", "logo"}}, true)).ok());
    // Removing the last key leaves an existing document with no data. It does not delete the
    // document, and m2 is counted again further down.
    ASSERT_TRUE(awaitWrite(fresh.set({{"logoId", Value::deleteField()}}, true)).ok());
    auto f = await(fresh.get());
    EXPECT_TRUE(f->exists());
    EXPECT_TRUE(f->data().isEmpty());

    // Update changes the given keys, replaces nested maps, fails on a missing document.
    ASSERT_TRUE(awaitWrite(doc.update({{"a", 2.0}, {"sub", Value(Map{{"only", true}})}, {"gone", Value::deleteField()}})).ok());
    EXPECT_TRUE(sameData(await(doc.get())->data(), Map{{"a", 2.0}, {"sub", Value(Map{{"only", true}})}}));
    Status missing = awaitWrite(coll().document(QStringLiteral("nobody")).update({{"a", 1}}));
    EXPECT_EQ(missing.code(), Code::NotFound);
    // The failed update must not have created the document on its way.
    EXPECT_FALSE(await(coll().document(QStringLiteral("nobody")).get())->exists());

    // Delete, also of what is already gone.
    ASSERT_TRUE(awaitWrite(doc.remove()).ok());
    EXPECT_FALSE(await(doc.get(Source::Server))->exists());
    EXPECT_TRUE(awaitWrite(doc.remove()).ok());

    // Back-to-back writes fail one by one: the others are applied.
    WriteResult a = coll().document("a").set({{"v", 1}});
    WriteResult bad = coll().document("missing").update({{"v", 2}});
    WriteResult b = coll().document("b").set({{"v", 3}});
    EXPECT_TRUE(awaitWrite(a).ok());
    EXPECT_EQ(awaitWrite(bad).code(), Code::NotFound);
    EXPECT_TRUE(awaitWrite(b).ok());
    EXPECT_EQ(await(coll().get(Source::Server))->size(), 3);  // a, b and m2

    // A deletion marker outside a merge or update is refused.
    EXPECT_EQ(awaitWrite(doc.set({{"x", Value::deleteField()}})).code(), Code::InvalidArgument);
}

// The identifier is read from the result before the write is awaited, so it has to be made on the
// client and not handed out by the server.
TEST_P(Conformance, AddUsesAnAutomaticIdentifierKnownBeforeTheWrite) {
    auto r = coll().add({{"n", 1}});
    const QString id = r.document().id();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{20}$")).match(id).hasMatch()) << id.toStdString();
    ASSERT_TRUE(awaitWrite(r).ok());
    auto snap = await(coll().document(id).get());
    ASSERT_TRUE(snap->exists());
    EXPECT_EQ(snap->get("n"), Value(1));
    std::set<QString> ids;
    // document() without a name draws a new identifier and writes nothing. The set drops repeats,
    // so a size of 200 means that no two draws were equal.
    for (int i = 0; i < 200; ++i) ids.insert(coll().document().id());
    EXPECT_EQ(ids.size(), 200u);
}

TEST_P(Conformance, BadPathsGiveErrorResultsNeverExceptions) {
    // One character over the limit. The letters are ASCII, so characters and UTF-8 bytes count the
    // same; the 1500-letter name further down is accepted, which pins the limit from both sides.
    const QString longId(1501, QChar(u'a'));
    // document chooses which call receives the path. The same text can be valid for one and
    // invalid for the other, since segments alternate between collections and documents.
    struct Case { QString path; bool document; };
    const Case cases[] = {
        {root_ + QStringLiteral("/company/items/"), true},
        {root_ + QStringLiteral("//items/x"), true},
        {QString(), true},
        {root_ + QStringLiteral("/company/items/") + longId, true},
        {root_ + QStringLiteral("/company"), false},
        {root_ + QStringLiteral("/company/items/.."), true},
        {root_ + QStringLiteral("/company/items"), true},  // names a collection
    };
    for (const Case& c : cases) {
        // Shortened so that the 1501-letter path does not flood a failure message.
        SCOPED_TRACE(c.path.left(80).toStdString());
        if (c.document) {
            DocumentReference d = db_->document(c.path);
            EXPECT_FALSE(d.isValid());
            // Building the bad reference succeeds and only isValid() tells. The error surfaces as
            // the result of each operation, so a caller that checks results needs no separate
            // check of the path.
            EXPECT_EQ(awaitWrite(d.set({{"a", 1}})).code(), Code::InvalidArgument);
            EXPECT_EQ(await(d.get()).status().code(), Code::InvalidArgument);
        } else {
            CollectionReference col = db_->collection(c.path);
            EXPECT_FALSE(col.isValid());
            EXPECT_EQ(await(col.get()).status().code(), Code::InvalidArgument);
            EXPECT_EQ(awaitWrite(col.add({{"a", 1}})).code(), Code::InvalidArgument);
        }
    }
    // A name with a slash would add a segment and turn the document path into something else, so
    // it is refused instead of being split.
    EXPECT_EQ(awaitWrite(coll().document(QStringLiteral("a/b")).set({})).code(), Code::InvalidArgument);
    EXPECT_EQ(awaitWrite(coll().document(QString()).remove()).code(), Code::InvalidArgument);
    EXPECT_TRUE(awaitWrite(coll().document(QString(1500, QChar(u'b'))).set({})).ok());

    // A listener on a bad path reports an error event.
    QueryLog log;
    // The trailing slash leaves an empty last segment, which makes the path invalid.
    auto reg = db_->collection(QStringLiteral("a/")).addSnapshotListener(log.onNext(), log.onError());
    ASSERT_TRUE(spinUntil([&] { return !log.errors.empty(); }));
    EXPECT_EQ(log.errors.front().code(), Code::InvalidArgument);
    EXPECT_TRUE(log.snaps.empty());
    // Dropped results of bad writes leave no trace.
    (void)db_->document(QString()).set({{"a", 1}});
}

TEST_P(Conformance, BatchesCommitAllOrNothing) {
    CollectionReference c = coll();
    ASSERT_TRUE(awaitWrite(c.document("keep").set({{"v", 1}})).ok());
    QueryLog log;
    auto reg = c.addSnapshotListener(log.onNext(), log.onError());
    // Waits for the first snapshot, which holds only "keep", so that the listener is running
    // before the batches and the later ids() calls have a snapshot to look at.
    ASSERT_TRUE(spinUntil([&] { return log.snaps.size() == 1; }));

    WriteBatch bad = db_->batch();
    // The failing update sits in the middle on purpose: the set before it has to be undone and the
    // removal after it must not happen. The read below therefore still finds "keep" and nothing
    // else.
    bad.set(c.document("new"), {{"v", 2}}).update(c.document("missing"), {{"v", 3}}).remove(c.document("keep"));
    EXPECT_EQ(awaitWrite(bad.commit()).code(), Code::NotFound);
    EXPECT_EQ(awaitWrite(bad.commit()).code(), Code::InvalidArgument);  // once only
    auto all = await(c.get(Source::Server));
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all->size(), 1);
    EXPECT_EQ(all->documents().front().id(), QStringLiteral("keep"));

    WriteBatch good = db_->batch();
    good.set(c.document("a"), {{"v", 1}}).set(c.document("b"), {{"v", 2}}).remove(c.document("keep"));
    ASSERT_TRUE(awaitWrite(good.commit()).ok());
    // "a", "b" and the loss of "keep" belong to one commit, so the listener has to go from {keep}
    // straight to {a, b}.
    ASSERT_TRUE(spinUntil([&] { return log.ids() == QStringList({"a", "b"}); }));
    // Every snapshot is whole: never one of the batch's writes without the others.
    for (const auto& s : log.snaps) {
        QStringList ids;
        for (const auto& d : s) ids << d.id();
        EXPECT_TRUE(ids == QStringList({"keep"}) || ids == QStringList({"a", "b"})) << ids.join(',').toStdString();
    }
    EXPECT_TRUE(awaitWrite(db_->batch().commit()).ok());  // an empty batch

    // A larger batch of deletions and sets.
    WriteBatch many = db_->batch();
    for (int i = 0; i < 6; ++i) many.set(c.document(QStringLiteral("n%1").arg(i)), {{"i", i}});
    ASSERT_TRUE(awaitWrite(many.commit()).ok());
    WriteBatch cleanup = db_->batch();
    // Removes n0 to n4 and spares n5. With "a" removed and "b" rewritten in the same batch,
    // exactly b and n5 remain.
    for (int i = 0; i < 5; ++i) cleanup.remove(c.document(QStringLiteral("n%1").arg(i)));
    cleanup.remove(c.document("a")).set(c.document("b"), {{"v", 20}});
    ASSERT_TRUE(awaitWrite(cleanup.commit()).ok());
    ASSERT_TRUE(spinUntil([&] { return log.ids() == QStringList({"b", "n5"}); }));
    // The wait above looked at identifiers only. Because the batch arrives whole, the snapshot
    // that shows {b, n5} must already carry the new value of b.
    EXPECT_EQ(log.snaps.back().documents().front().get("v"), Value(20));
}

TEST_P(Conformance, IncrementsAddToTheStoredNumber) {
    CollectionReference c = coll();
    const std::int64_t big = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* name;
        Value stored;  // null: the field is absent
        Value by;
        Value want;
    };
    const Case cases[] = {
        {"integer plus integer", Value(10), Value::increment(5), Value(15)},
        {"integer plus double", Value(10), Value::increment(2.5), Value(12.5)},
        {"double plus integer", Value(1.5), Value::increment(-2), Value(-0.5)},
        {"absent field", Value(), Value::increment(3), Value(3)},
        {"text counts as 0", Value("x"), Value::increment(1.5), Value(1.5)},
        {"past the integers", Value(static_cast<long long>(big)), Value::increment(1), Value(double(big) + 1)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DocumentReference doc = c.document(QString::fromLatin1(k.name).replace(u' ', u'-'));
        Map start{{"other", "kept"}};
        if (!k.stored.isNull()) start.insert("n", k.stored);
        ASSERT_TRUE(awaitWrite(doc.set(start)).ok());
        ASSERT_TRUE(awaitWrite(doc.update({{"n", k.by}})).ok());
        auto back = await(doc.get(Source::Server));
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back->get("n"), k.want) << back->get("n").debugString().toStdString();
        EXPECT_EQ(back->get("other"), Value("kept"));
    }
    // In a merge, nested too, and onto a document that does not exist yet.
    DocumentReference merged = c.document("merged");
    ASSERT_TRUE(awaitWrite(merged.set({{"sub", Value(Map{{"n", Value::increment(4)}})}}, true)).ok());
    ASSERT_TRUE(awaitWrite(merged.set({{"sub", Value(Map{{"n", Value::increment(4)}})}, {"t", Value::increment(1)}}, true)).ok());
    EXPECT_TRUE(sameData(await(merged.get(Source::Server))->data(), Map{{"sub", Value(Map{{"n", 8}})}, {"t", 1}}));
    // An increment of a document that is gone fails as any update does.
    EXPECT_EQ(awaitWrite(c.document("gone").update({{"n", Value::increment(1)}})).code(), Code::NotFound);
    EXPECT_FALSE(await(c.document("gone").get(Source::Server))->exists());
    // Where an increment means nothing it is refused at once.
    for (const WriteResult& r : {c.document("s").set({{"n", Value::increment(1)}}),
                                 merged.update({{"l", Value(List{Value::increment(1)})}}),
                                 merged.update({{"m", Value(Map{{"n", Value::increment(1)}})}}),
                                 merged.update({{"n", Value::increment(std::nan(""))}})}) {
        EXPECT_TRUE(r.isDone());
        EXPECT_EQ(r.status().code(), Code::InvalidArgument);
    }
}

// Two clients change one document at once, each only the fields it names: nothing is lost.
TEST_P(Conformance, ConcurrentIncrementsAndFieldUpdatesAllStand) {
    auto other = env_->client();
    DocumentReference mine = coll().document("stock"), theirs = other->document(mine.path());
    ASSERT_TRUE(awaitWrite(mine.set({{"cantidad", 100.0}, {"ubicacion", "A1"}, {"nota", ""}})).ok());
    WriteResult last;
    for (int i = 0; i < 40; ++i) {
        (void)mine.update({{"cantidad", Value::increment(1.5)}});
        last = theirs.update({{"cantidad", Value::increment(-0.5)}});
    }
    WriteResult a = mine.update({{"ubicacion", "B7"}});
    WriteResult b = theirs.update({{"nota", "revisado"}});
    ASSERT_TRUE(awaitWrite(a).ok());
    ASSERT_TRUE(awaitWrite(b).ok());
    ASSERT_TRUE(awaitWrite(last).ok());
    auto back = await(mine.get(Source::Server));
    ASSERT_TRUE(back.ok());
    EXPECT_TRUE(sameData(back->data(), Map{{"cantidad", 140.0}, {"ubicacion", "B7"}, {"nota", "revisado"}}))
        << Value(back->data()).debugString().toStdString();
}

TEST_P(Conformance, PreconditionsHoldBackTheWholeBatch) {
    CollectionReference c = coll();
    ASSERT_TRUE(awaitWrite(c.document("old").set({{"cantidad", 120}, {"codigo", "AB0001"}})).ok());
    QueryLog log;
    auto reg = c.addSnapshotListener(log.onNext(), log.onError());
    ASSERT_TRUE(spinUntil([&] { return log.snaps.size() == 1; }));

    struct Case {
        const char* name;
        QString required;
        Map fields;
        Code want;
    };
    const Case cases[] = {
        {"a document that is gone", "nobody", {}, Code::NotFound},
        {"a field that differs", "old", {{"cantidad", 119.0}}, Code::FailedPrecondition},
        {"a text that differs", "old", {{"codigo", "AB0002"}}, Code::FailedPrecondition},
        {"a field that is absent", "old", {{"nota", "x"}}, Code::FailedPrecondition},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WriteBatch b = db_->batch();
        b.set(c.document("new"), {{"cantidad", 120}}).require(c.document(k.required), k.fields).remove(c.document("old"));
        EXPECT_EQ(awaitWrite(b.commit()).code(), k.want);
    }
    EXPECT_EQ(await(c.get(Source::Server))->size(), 1);

    // A number matches by value, and an absent number is 0; the precondition itself writes nothing.
    WriteBatch only = db_->batch();
    only.require(c.document("old"), {{"cantidad", 120.0}, {"falta", 0}});
    ASSERT_TRUE(awaitWrite(only.commit()).ok());
    spinFor(100);
    EXPECT_EQ(log.snaps.size(), 1u);

    WriteBatch move = db_->batch();
    move.set(c.document("new"), {{"cantidad", 120}, {"codigo", "AB0002"}})
        .require(c.document("old"), {{"cantidad", 120}})
        .remove(c.document("old"));
    ASSERT_TRUE(awaitWrite(move.commit()).ok());
    ASSERT_TRUE(spinUntil([&] { return log.ids() == QStringList({"new"}); }));
    // Every snapshot is whole: both documents, or the new one alone.
    for (const auto& s : log.snaps) EXPECT_EQ(s.size(), 1);
    EXPECT_EQ(awaitWrite(db_->batch().require(c.document("old")).commit()).code(), Code::NotFound);
    EXPECT_EQ(awaitWrite(db_->batch().require(c.document("new"), {{"x", Value::deleteField()}}).commit()).code(),
              Code::InvalidArgument);
}

TEST_P(Conformance, RefusedWritesAreToldWithTheirName) {
    QObject context;
    std::vector<RefusedWrite> refused;
    db_->onWriteRefused(&context, [&](const RefusedWrite& r) { refused.push_back(r); });
    CollectionReference c = coll();
    ASSERT_TRUE(awaitWrite(c.document("kept").set({{"n", 1}})).ok());

    WriteBatch stock = db_->batch();
    stock.update(c.document("gone"), {{"n", Value::increment(5)}}).set(c.document("mov"), {{"n", 5}});
    (void)stock.commit(QStringLiteral("stock:gone"));  // the result is dropped: the refusal is told all the same
    WriteResult awaited = c.document("kept").update({{"n", 2}});
    ASSERT_TRUE(awaitWrite(awaited).ok());
    ASSERT_TRUE(spinUntil([&] { return !refused.empty(); }));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].label, QStringLiteral("stock:gone"));
    EXPECT_EQ(refused[0].status.code(), Code::NotFound);
    EXPECT_EQ(refused[0].documents, QStringList({c.document("gone").path(), c.document("mov").path()}));
    EXPECT_FALSE(await(c.document("mov").get(Source::Server))->exists());

    // A failure of the link is no refusal.
    auto away = env_->unreachableClient();
    int awayRefused = 0;
    away->onWriteRefused(&context, [&](const RefusedWrite&) { ++awayRefused; });
    EXPECT_FALSE(awaitWrite(away->document(c.document("kept").path()).update({{"n", 3}})).ok());
    spinFor(50);
    EXPECT_EQ(awayRefused, 0);
    EXPECT_EQ(refused.size(), 1u);
}

// A document whose maps and lists nest depth levels deep, its own map counting as one.
Map nested(int depth) {
    Value inner(1);
    // Wraps from the inside out, a list on odd levels and a map on even ones. For depth 3 the
    // value 1 becomes {n: 1} at level 2 and [{n: 1}] at level 1, and the return adds the outer
    // map: {n: [{n: 1}]}. For depth 1 the loop does not run and the result is {n: 1}.
    for (int level = depth - 1; level >= 1; --level) inner = level % 2 ? Value(List{inner}) : Value(Map{{"n", inner}});
    return Map{{"n", inner}};
}

TEST_P(Conformance, WritesTooDeepToReadBackAreRefusedAtOnce) {
    CollectionReference c = coll();
    // The exact limit must work in both directions: the write is accepted and the server read
    // brings back the same data. Together with the document one level deeper below, this fixes the
    // boundary at kMaxDocumentDepth.
    const Map deepest = nested(detail::kMaxDocumentDepth);
    ASSERT_TRUE(awaitWrite(c.document("deep").set(deepest)).ok());
    auto back = await(c.document("deep").get(Source::Server));
    ASSERT_TRUE(back.ok());
    EXPECT_TRUE(sameData(back->data(), deepest));

    const Map tooDeep = nested(detail::kMaxDocumentDepth + 1);
    WriteBatch batch = db_->batch();
    // The harmless write comes first, so a commit that applied documents one by one before finding
    // the deep one would leave "fine" behind and fail the count at the end.
    batch.set(c.document("fine"), {{"v", 1}}).set(c.document("batch"), tooDeep);
    // Covers each way data enters the store: plain set, merge, update, add and batch. The update
    // puts tooDeep under a key, which adds another level to a map that is already over the limit.
    const WriteResult refused[] = {
        c.document("set").set(tooDeep),
        c.document("deep").set(tooDeep, true),
        c.document("deep").update({{"n", Value(tooDeep)}}),
        c.add(tooDeep),
        batch.commit(),
    };
    for (const WriteResult& r : refused) {
        // Checked without awaiting anything, so the refusal has to be ready when the call returns
        // and cannot depend on an answer from the server.
        EXPECT_TRUE(r.isDone());
        EXPECT_EQ(r.status().code(), Code::InvalidArgument);
    }
    auto all = await(c.get(Source::Server));
    ASSERT_TRUE(all.ok());
    // Only "deep" may exist, still with its first content: the refused merge and update were aimed
    // at that same document.
    ASSERT_EQ(all->size(), 1);
    EXPECT_TRUE(sameData(all->documents().front().data(), deepest));
}

TEST_P(Conformance, CollectionsInIdentifierOrderAndQueries) {
    CollectionReference c = coll(QStringLiteral("accesos"));
    // The order of this list matters because the position n decides the data below. It is
    // deliberately not the sorted order, so a store that returned insertion order would fail.
    const QStringList ids = {"b", "a", "B", "aa", "Z9", "é", "\U0001F600", "\uFFFD", "10", "9"};
    WriteBatch batch = db_->batch();
    int n = 0;
    for (const QString& id : ids) {
        // fechaHora ends in 10 for n = 0 up to 19 for n = 9, two digits each, so text order equals
        // number order. usuario is "ana" for odd n and "luis" for even n, apart from the
        // exceptions that follow.
        Map m{{"fechaHora", QStringLiteral("2026-01-%1").arg(10 + n, 2, 10, QChar(u'0'))}, {"usuario", n % 2 ? "ana" : "luis"}};
        if (n == 3) m.remove("fechaHora");
        // Positions 4 and 5 hold the same number as a double and as an integer, which the
        // where("usuario", 1) query below must both find.
        if (n == 4) m.insert("usuario", 1.0);
        if (n == 5) m.insert("usuario", 1);
        batch.set(c.document(id), m);
        ++n;
    }
    ASSERT_TRUE(awaitWrite(batch.commit()).ok());

    auto all = await(c.get());
    ASSERT_TRUE(all.ok());
    QStringList got;
    for (const auto& d : *all) got << d.id();
    // Byte order of UTF-8: digits, upper case, lower case, then U+00E9, U+FFFD, U+1F600.
    EXPECT_EQ(got, QStringList({"10", "9", "B", "Z9", "a", "aa", "b", "é", "\uFFFD", "\U0001F600"}));

    // Newest three by fechaHora; documents without the key are left out.
    auto newest = await(c.orderBy("fechaHora", true).limit(3).get(Source::Server));
    ASSERT_TRUE(newest.ok());
    QStringList top;
    for (const auto& d : *newest) top << d.id();
    // "9" was inserted last with 19, "10" has 18 and U+FFFD has 17.
    EXPECT_EQ(top, QStringList({"9", "10", "\uFFFD"}));
    auto ordered = await(c.orderBy("fechaHora", true).get());
    // Only "aa", at position 3, has no fechaHora, so 9 of the 10 documents are left.
    EXPECT_EQ(ordered->size(), ids.size() - 1);

    auto ana = await(c.where("usuario", "ana").get());
    // Odd positions are 1, 3, 5, 7 and 9, but 5 was overwritten with a number, which leaves 4.
    EXPECT_EQ(ana->size(), 4);
    for (const auto& d : *ana) EXPECT_EQ(d.get("usuario"), Value("ana"));
    // Numbers compare by value.
    auto one = await(c.where("usuario", 1).get());
    EXPECT_EQ(one->size(), 2);
    EXPECT_EQ(await(c.where("usuario", "nobody").get())->size(), 0);
    // A limit of zero means no documents. It must not be taken for "no limit".
    EXPECT_EQ(await(c.limit(0).get())->size(), 0);
}

TEST_P(Conformance, WritesApplyInTheOrderIssued) {
    DocumentReference doc = coll().document("counter");
    QueryLog log;
    std::vector<std::int64_t> seen;
    auto reg = doc.addSnapshotListener([&](const DocumentSnapshot& s) {
        // The first snapshot may show the document as still missing; only versions that exist are
        // recorded.
        if (s.exists()) seen.push_back(s.get("n").toInt());
    });
    // Only the last result is kept and awaited. It belongs to i = 300, which is an update, and an
    // update fails on a missing document, so its success also shows that a set went before it.
    WriteResult last;
    for (int i = 1; i <= 300; ++i) {
        // Updates between sets: each must see the set before it.
        last = i % 50 == 0 ? doc.update({{"n", i}}) : doc.set({{"n", i}});
    }
    ASSERT_TRUE(awaitWrite(last).ok());
    ASSERT_TRUE(spinUntil([&] { return !seen.empty() && seen.back() == 300; }));
    // The listener may skip intermediate values, so the number of entries is not checked. What
    // counts is that it never goes back to an older value and ends at 300.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(await(doc.get(Source::Server))->get("n"), Value(300));
}

TEST_P(Conformance, ListenersSeeEveryChangeOfAnyClient) {
    auto other = env_->client();
    CollectionReference mine = coll(), theirs = other->collection(mine.path());
    ASSERT_TRUE(awaitWrite(mine.document("x").set({{"v", 1}})).ok());

    QueryLog all, query;
    std::vector<DocumentSnapshot> docs;
    auto r1 = mine.addSnapshotListener(all.onNext(), all.onError());
    auto r2 = mine.where("v", 2).addSnapshotListener(query.onNext(), query.onError());
    auto r3 = mine.document("y").addSnapshotListener([&](const DocumentSnapshot& s) { docs.push_back(s); });
    // Every listener delivers a first snapshot even when there is nothing to show: the query gets
    // an empty one and the document listener gets one that does not exist.
    ASSERT_TRUE(spinUntil([&] { return all.snaps.size() == 1 && query.snaps.size() == 1 && docs.size() == 1; }));
    EXPECT_EQ(all.ids(), QStringList({"x"}));
    EXPECT_TRUE(query.snaps[0].empty());
    EXPECT_FALSE(docs[0].exists());

    // The other client's write reaches every listener.
    ASSERT_TRUE(awaitWrite(theirs.document("y").set({{"v", 2}})).ok());
    // The sizes are compared with ==, so an extra snapshot for the query or the document would
    // make the wait fail, not just a missing one.
    ASSERT_TRUE(spinUntil([&] { return all.ids() == QStringList({"x", "y"}) && docs.size() == 2 && query.snaps.size() == 2; }));
    EXPECT_TRUE(docs[1].exists());
    EXPECT_EQ(docs[1].get("v"), Value(2));
    EXPECT_EQ(query.ids(), QStringList({"y"}));

    // This client's own write too; a change outside the query leaves the query alone.
    ASSERT_TRUE(awaitWrite(mine.document("x").set({{"v", 3}})).ok());
    // Counts the first snapshot, the arrival of y and this change of x. x goes from 1 to 3 and
    // never matches v = 2, so the query stays at two snapshots.
    ASSERT_TRUE(spinUntil([&] { return all.snaps.size() == 3; }));
    EXPECT_EQ(all.snaps.back().documents().front().get("v"), Value(3));

    // A deletion by the other client.
    ASSERT_TRUE(awaitWrite(theirs.document("y").remove()).ok());
    ASSERT_TRUE(spinUntil([&] { return all.ids() == QStringList({"x"}) && docs.size() == 3 && query.snaps.size() == 3; }));
    EXPECT_FALSE(docs[2].exists());
    EXPECT_TRUE(query.snaps.back().empty());
    EXPECT_EQ(query.snaps.size(), 3u);

    // Nothing after remove() returns.
    r1.remove();
    r2.remove();
    r3.remove();
    EXPECT_FALSE(r1.isActive());
    // The total is taken after the removals and compared once a later change is known to have
    // arrived, so one late callback on any of the three would show up.
    const auto before = all.snaps.size() + query.snaps.size() + docs.size();
    ASSERT_TRUE(awaitWrite(theirs.document("y").set({{"v", 2}})).ok());
    QueryLog probe;
    auto r4 = mine.addSnapshotListener(probe.onNext());
    // A fresh listener on the same client proves that the new y has reached it. Without this wait
    // the comparison below could pass simply because nothing had arrived yet.
    ASSERT_TRUE(spinUntil([&] { return !probe.snaps.empty() && probe.ids() == QStringList({"x", "y"}); }));
    EXPECT_EQ(all.snaps.size() + query.snaps.size() + docs.size(), before);
    EXPECT_TRUE(all.errors.empty());
}

// A whole-collection listener after single changes and after a large batch: each snapshot
// equals a fresh read, earlier snapshots keep what they showed, and only the changed documents
// are new versions.
TEST_P(Conformance, CollectionSnapshotsFollowChangesAndEarlierOnesStayIntact) {
    auto other = env_->client();
    CollectionReference mine = coll(), theirs = other->collection(mine.path());
    // The zero padding makes identifier order equal number order, so "d002" comes before "d010".
    auto id = [](int i) { return QStringLiteral("d%1").arg(i, 3, 10, QLatin1Char('0')); };
    {
        auto b = other->batch();
        // Even numbers from 0 to 98 give 50 documents, leaving gaps where the steps insert new
        // ones.
        for (int i = 0; i < 100; i += 2) b.set(theirs.document(id(i)), {{"v", i}});
        ASSERT_TRUE(awaitWrite(b.commit()).ok());
    }
    QueryLog all;
    auto reg = mine.addSnapshotListener(all.onNext(), all.onError());
    ASSERT_TRUE(spinUntil([&] { return all.snaps.size() == 1; }));
    // Compares identifiers, order and data of the newest snapshot with a fresh server read. It is
    // only meaningful after the wait for the step's change, because before that the listener may
    // still be behind.
    auto sameAsRead = [&] {
        auto r = await(mine.get(Source::Server));
        if (!r.ok() || r->size() != all.snaps.back().size()) return false;
        for (qsizetype i = 0; i < r->size(); ++i) {
            const auto &a = r->documents()[i], &b = all.snaps.back().documents()[i];
            if (a.id() != b.id() || a.data() != b.data()) return false;
        }
        return true;
    };
    using Step = std::function<WriteResult()>;
    // Each step pairs a write with the collection size expected after it. They cover changing a
    // document in place, inserting at the front ("a"), in the middle (d051) and at the end ("z"),
    // removing the first one, and a large mixed batch.
    const std::vector<std::pair<Step, qsizetype>> steps = {
        {[&] { return theirs.document(id(50)).set({{"v", -1}}); }, 50},
        {[&] { return theirs.document("a").set({{"v", -2}}); }, 51},
        {[&] { return theirs.document(id(51)).set({{"v", -3}}); }, 52},
        {[&] { return theirs.document("z").set({{"v", -4}}); }, 53},
        {[&] { return theirs.document(id(0)).remove(); }, 52},
        {[&] {
             // Sets 50 odd numbers, of which d051 exists, so 49 are new, and removes the 29 even
             // ones from 2 to 58: 52 + 49 - 29 = 72.
             auto b = other->batch();
             for (int i = 1; i < 100; i += 2) b.set(theirs.document(id(i)), {{"v", i}});
             for (int i = 2; i < 60; i += 2) b.remove(theirs.document(id(i)));
             return b.commit();
         },
         52 + 49 - 29},  // d051 is there already
    };
    for (std::size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE(k);
        const auto before = all.snaps.size();
        ASSERT_TRUE(awaitWrite(steps[k].first()).ok());
        // The size alone is not enough, since the first step changes a value and keeps 50
        // documents. The growing number of snapshots shows that something new has arrived.
        ASSERT_TRUE(spinUntil([&] { return all.snaps.size() > before && all.snaps.back().size() == steps[k].second; }));
        EXPECT_TRUE(sameAsRead());
    }
    // The first snapshot still shows the first content.
    ASSERT_EQ(all.snaps.front().size(), 50);
    for (qsizetype i = 0; i < 50; ++i) {
        EXPECT_EQ(all.snaps.front().documents()[i].id(), id(int(i) * 2));
        EXPECT_EQ(all.snaps.front().documents()[i].get("v"), Value(int(i) * 2));
    }
    // One more change: every other document is the very version of the snapshot before.
    const QuerySnapshot last = all.snaps.back();
    const auto before = all.snaps.size();
    ASSERT_TRUE(awaitWrite(theirs.document(id(99)).set({{"v", 0}})).ok());
    ASSERT_TRUE(spinUntil([&] { return all.snaps.size() > before; }));
    ASSERT_EQ(all.snaps.back().size(), last.size());
    // sameVersion must be true for every document but d099 and false for that one, so the check
    // fails both when an unchanged document is given a new version and when the change is missed.
    for (qsizetype i = 0; i < last.size(); ++i)
        EXPECT_EQ(all.snaps.back().documents()[i].sameVersion(last.documents()[i]), last.documents()[i].id() != id(99)) << i;
    EXPECT_TRUE(all.errors.empty());
}

// A listener's later snapshot says exactly what changed since its previous one; every other
// document is the very same version. Enough documents to span many shared blocks, and changes
// that fill a block past its size and empty others.
TEST_P(Conformance, ListenerSnapshotsSayWhatChanged) {
    auto other = env_->client();
    CollectionReference mine = coll(), theirs = other->collection(mine.path());
    auto id = [](int i) { return QStringLiteral("d%1").arg(i, 4, 10, QLatin1Char('0')); };
    // Writes or removes every step-th identifier from from up to but not including to, in one
    // commit. v shifts the stored value: with v = 7, document 3 gets 10 where the default would
    // store 3.
    auto batch = [&](int from, int to, int step, bool remove, int v = 0) {
        auto b = other->batch();
        for (int i = from; i < to; i += step) {
            if (remove) b.remove(theirs.document(id(i)));
            else b.set(theirs.document(id(i)), {{"v", v + i}});
        }
        return b.commit();
    };
    ASSERT_TRUE(awaitWrite(batch(0, 1200, 2, false)).ok());
    QueryLog all;
    auto reg = mine.addSnapshotListener(all.onNext(), all.onError());
    ASSERT_TRUE(spinUntil([&] { return all.snaps.size() == 1; }));
    // A listener's first snapshot has no predecessor to differ from, and neither has a one-time
    // read, so both report that they are not incremental.
    EXPECT_FALSE(all.snaps[0].incremental());
    auto r = await(mine.get(Source::Server));
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r->incremental());

    using Step = std::function<WriteResult()>;
    const std::vector<Step> steps = {
        [&] { return batch(1, 800, 2, false); },          // 400 new ones among the first blocks
        [&] { return theirs.document(id(700)).set({{"v", -1}}); },
        [&] { return batch(2, 700, 2, true); },           // whole blocks emptied
        [&] { return theirs.document("a").set({{"v", 1}}); },
        [&] {
            auto b = other->batch();
            b.set(theirs.document(id(1198)), {{"v", 5}});
            b.remove(theirs.document(id(1)));
            b.set(theirs.document("zz"), {{"v", 6}});
            return b.commit();
        },
        [&] { return batch(0, 1200, 3, false, 7); },      // changed, added and untouched mixed
    };
    for (std::size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE(k);
        const auto before = all.snaps.size();
        ASSERT_TRUE(awaitWrite(steps[k]()).ok());
        auto read = await(mine.get(Source::Server));
        ASSERT_TRUE(read.ok());
        ASSERT_TRUE(spinUntil([&] { return all.snaps.size() > before && all.snaps.back().size() == read->size(); }));
        // One step may reach the listener in several snapshots, so each is checked against the one
        // directly before it. before is at least 1 thanks to the first snapshot, which keeps n - 1
        // in range.
        for (std::size_t n = before; n < all.snaps.size(); ++n) {
            const QuerySnapshot &prev = all.snaps[n - 1], &next = all.snaps[n];
            ASSERT_TRUE(next.incremental());
            // The changes a walk of both lists finds.
            QStringList expect;
            auto p = prev.begin(), q = next.begin();
            while (p != prev.end() || q != next.end()) {
                // Walks two sorted lists side by side. With prev = a, b and next = b (new
                // version), c it gives -a, ~b, +c. The end tests come first so that neither
                // iterator is dereferenced past its list. QString's < agrees with the store's
                // order here because these identifiers are plain ASCII.
                if (q == next.end() || (p != prev.end() && p->id() < q->id())) expect << "-" + (p++)->id();
                else if (p == prev.end() || q->id() < p->id()) expect << "+" + (q++)->id();
                else {
                    if (!q->sameVersion(*p)) expect << "~" + q->id();
                    ++p, ++q;
                }
            }
            QStringList got;
            // Compared as a list, so changes() must also report in identifier order, with
            // additions, removals and changes interleaved and nothing listed twice.
            for (const DocumentChange& c : next.changes())
                got << QString(c.type == DocumentChange::Type::Added ? "+" : c.type == DocumentChange::Type::Removed ? "-" : "~") + c.doc.id();
            EXPECT_EQ(got, expect);
        }
        const QuerySnapshot& last = all.snaps.back();
        // The change list was only checked against the snapshots themselves; this compares the
        // result with what the server holds, so an error shared by the snapshot and its changes
        // would still be found.
        for (qsizetype i = 0; i < read->size(); ++i) {
            ASSERT_EQ(last.documents()[i].id(), read->documents()[i].id()) << i;
            EXPECT_EQ(last.documents()[i].get("v"), read->documents()[i].get("v")) << i;
        }
    }
    // The first snapshot still shows the first content.
    ASSERT_EQ(all.snaps.front().size(), 600);
    qsizetype i = 0;
    for (const DocumentSnapshot& d : all.snaps.front()) EXPECT_EQ(d.id(), id(int(2 * i++)));
    EXPECT_TRUE(all.errors.empty());
}

// A listener that starts from a one-time read takes that reading's documents and catches up
// with what changed after it; a reading of something else is simply not used.
TEST_P(Conformance, ListenerStartsFromAReading) {
    auto other = env_->client();
    CollectionReference mine = coll(), theirs = other->collection(mine.path());
    for (const char* id : {"a", "b", "c"}) ASSERT_TRUE(awaitWrite(theirs.document(id).set({{"v", 1}})).ok());
    auto read = await(mine.get(Source::Server));
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->size(), 3);
    // Between the reading and the listener one document is changed, one removed and one added,
    // while a stays as it was. The listener has to notice each kind on top of the old reading.
    ASSERT_TRUE(awaitWrite(theirs.document("b").set({{"v", 2}})).ok());
    ASSERT_TRUE(awaitWrite(theirs.document("c").remove()).ok());
    ASSERT_TRUE(awaitWrite(theirs.document("d").set({{"v", 3}})).ok());

    QueryLog log;
    // The first argument is the context object, as in the test that deletes its context; nullptr
    // ties the listener to none.
    auto reg = mine.addSnapshotListener(nullptr, *read, log.onNext(), log.onError());
    ASSERT_TRUE(spinUntil([&] { return !log.snaps.empty() && log.ids() == QStringList({"a", "b", "d"}); }));
    const QuerySnapshot& s = log.snaps.back();
    EXPECT_EQ(s.documents()[1].get("v"), Value(2));
    // Being the same version, and not merely equal data, shows that the unchanged document was
    // taken over from the reading.
    EXPECT_TRUE(s.documents()[0].sameVersion(read->documents()[0]));
    EXPECT_FALSE(s.metadata().hasPendingWrites);

    const auto before = log.snaps.size();
    ASSERT_TRUE(awaitWrite(theirs.document("a").set({{"v", 4}})).ok());
    ASSERT_TRUE(spinUntil([&] { return log.snaps.size() > before && log.snaps.back().documents()[0].get("v") == Value(4); }));
    EXPECT_TRUE(log.snaps.back().incremental());

    // A reading of another collection: the listener reads its own.
    QueryLog elsewhere;
    auto reg2 = coll("other").addSnapshotListener(nullptr, *read, elsewhere.onNext(), elsewhere.onError());
    ASSERT_TRUE(spinUntil([&] { return !elsewhere.snaps.empty(); }));
    // Had the reading been used regardless of its collection, a, b and c would appear here.
    EXPECT_TRUE(elsewhere.snaps.back().empty());
    EXPECT_TRUE(log.errors.empty());
}

// A listener that keeps versions gets each version's content once (its first snapshot, then
// the changes), every other document as its version alone, and reads content again on demand.
TEST_P(Conformance, ListenerThatKeepsVersionsGetsEachContentOnce) {
    auto other = env_->client();
    CollectionReference mine = coll(), theirs = other->collection(mine.path());
    auto id = [](int i) { return QStringLiteral("d%1").arg(i, 3, 10, QLatin1Char('0')); };
    auto b = other->batch();
    for (int i = 0; i < 100; ++i) b.set(theirs.document(id(i)), {{"v", i}});
    ASSERT_TRUE(awaitWrite(b.commit()).ok());
    auto read = await(mine.get(Source::Server));
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->size(), 100);
    ASSERT_TRUE(awaitWrite(theirs.document(id(1)).set({{"v", -1}})).ok());  // after the reading

    // What a listener learns of each document's content, as the snapshots bring it.
    struct Learnt {
        QueryLog log;
        QHash<QString, Value> values;
        int contents = 0;
        QueryListener onNext() {
            return [this](const QuerySnapshot& s) {
                log.snaps.push_back(s);
                auto learn = [&](const DocumentSnapshot& d) {
                    if (!d.hasData()) return;
                    ++contents;
                    values.insert(d.id(), d.get("v"));
                };
                if (!s.incremental()) for (const DocumentSnapshot& d : s) learn(d);
                else for (const DocumentChange& c : s.changes()) c.type == DocumentChange::Type::Removed ? void(values.remove(c.doc.id())) : learn(c.doc);
            };
        }
    };
    for (const bool fromReading : {true, false}) {
        SCOPED_TRACE(fromReading);
        Learnt l;
        if (fromReading)
            for (const DocumentSnapshot& d : *read) l.values.insert(d.id(), d.get("v"));
        auto reg = mine.addSnapshotListener(nullptr, fromReading ? *read : QuerySnapshot(), l.onNext(), l.log.onError(), Keep::versions);
        ASSERT_TRUE(spinUntil([&] { return l.values.value(id(1)) == Value(-1); }));
        // Without a reading every content comes; with one, the listener has the rest there
        // (the memory server cannot resume from a reading: its listeners read again).
        const bool resumed = fromReading && GetParam() != "memory";
        EXPECT_EQ(l.contents, resumed ? 1 : 100);
        for (const DocumentSnapshot& d : l.log.snaps.front())
            if (resumed && d.id() != id(1)) {
                EXPECT_FALSE(d.hasData());
                EXPECT_TRUE(d.sameVersion(read->documents()[d.id().mid(1).toInt()]));
            }

        ASSERT_TRUE(awaitWrite(theirs.document(id(50)).set({{"v", 500}})).ok());
        ASSERT_TRUE(awaitWrite(theirs.document("new").set({{"v", 7}})).ok());
        ASSERT_TRUE(spinUntil([&] { return l.values.value("new") == Value(7) && l.values.value(id(50)) == Value(500); }));
        const QuerySnapshot last = l.log.snaps.back();
        ASSERT_TRUE(last.incremental());
        ASSERT_EQ(last.size(), 101);
        // Every document is there, as its version alone.
        const DocumentSnapshot& two = last.documents()[2];
        EXPECT_FALSE(two.hasData());
        EXPECT_TRUE(two.exists());
        EXPECT_EQ(two.id(), id(2));
        EXPECT_FALSE(two.contains("v"));
        EXPECT_TRUE(two.sameVersion(l.log.snaps.front().documents()[2]));
        // The first snapshot keeps what it had.
        if (!fromReading) {
            EXPECT_EQ(l.log.snaps.front().documents()[2].get("v"), Value(2));
        }

        // Read again: the very versions with their content, a few, then the whole collection.
        for (const qsizetype n : {qsizetype(3), last.size()}) {
            SCOPED_TRACE(n);
            const QList<DocumentSnapshot> asked = last.documents().toList().mid(0, n);
            auto again = await(mine.getAgain(asked));
            ASSERT_TRUE(again.ok()) << again.status().message().toStdString();
            ASSERT_EQ(again->size(), n);
            for (qsizetype i = 0; i < n; ++i) {
                EXPECT_TRUE((*again)[i].sameVersion(asked[i]));
                EXPECT_EQ((*again)[i].get("v"), l.values.value(asked[i].id())) << qPrintable(asked[i].id());
            }
        }
        // A version written over since is left out: its change is on its way.
        ASSERT_TRUE(awaitWrite(theirs.document(id(3)).set({{"v", 33}})).ok());
        auto again = await(mine.getAgain({last.documents()[3], last.documents()[4]}));
        ASSERT_TRUE(again.ok());
        ASSERT_EQ(again->size(), 1);
        EXPECT_EQ((*again)[0].id(), id(4));
        EXPECT_EQ((*again)[0].get("v"), Value(4));
        ASSERT_TRUE(spinUntil([&] { return l.values.value(id(3)) == Value(33); }));

        // Back as it was for the next round, but for d001.
        auto undo = other->batch();
        undo.set(theirs.document(id(3)), {{"v", 3}});
        undo.set(theirs.document(id(50)), {{"v", 50}});
        undo.remove(theirs.document("new"));
        ASSERT_TRUE(awaitWrite(undo.commit()).ok());
        ASSERT_TRUE(spinUntil([&] { return !l.values.contains("new"); }));
        EXPECT_TRUE(l.log.errors.empty());
    }
}

TEST_P(Conformance, AReadHandsOnItsDocumentsWhileItGoesOn) {
    // More than two runs and a deleted document among them: the runs hold what the answer
    // holds, in its order, and come on another thread.
    const int n = 4500;
    CollectionReference c = coll();
    for (int i = 0; i < n;) {
        WriteBatch b = db_->batch();
        for (int k = 0; k < 500 && i < n; ++k, ++i) b.set(c.document(QStringLiteral("d%1").arg(i, 5, 10, QChar(u'0'))), {{"i", i}});
        ASSERT_TRUE(awaitWrite(b.commit()).ok());
    }
    ASSERT_TRUE(awaitWrite(c.document("d00007").remove()).ok());
    std::mutex m;
    std::vector<std::vector<DocumentSnapshot>> runs;
    bool onUiThread = false;
    auto read = await(c.get(Source::Default, [&](std::vector<DocumentSnapshot> run) {
        std::lock_guard g(m);
        onUiThread = onUiThread || QThread::currentThread() == QCoreApplication::instance()->thread();
        runs.push_back(std::move(run));
    }));
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->size(), n - 1);
    std::lock_guard g(m);
    if (GetParam() == "memory") {
        EXPECT_TRUE(runs.empty()) << "the memory server answers in one piece";
    } else {
        EXPECT_GE(runs.size(), 3u);
        EXPECT_FALSE(onUiThread);
        std::size_t at = 0;
        bool same = true;
        for (const auto& run : runs)
            for (const auto& d : run) same = same && qsizetype(at) < read->documents().size() && d.sameVersion(read->documents()[at++]);
        EXPECT_TRUE(same);
        EXPECT_EQ(at, std::size_t(n - 1));
    }
    // Only a whole collection comes in runs.
    runs.clear();
    auto some = await(c.where("i", Value(3)).get(Source::Default, [&](std::vector<DocumentSnapshot> run) { runs.push_back(std::move(run)); }));
    ASSERT_TRUE(some.ok());
    EXPECT_EQ(some->size(), 1);
    EXPECT_TRUE(runs.empty());
}

TEST_P(Conformance, ListenerEndsInsideItsCallbackAndWithItsContext) {
    CollectionReference c = coll();
    int calls = 0;
    // Declared apart from its assignment so that the callback can refer to it. The test relies on
    // the first snapshot arriving after addSnapshotListener has returned; earlier, reg would still
    // be empty and remove() would have nothing to end.
    ListenerRegistration reg;
    reg = c.addSnapshotListener([&](const QuerySnapshot&) {
        ++calls;
        reg.remove();
    });
    // Passed as the context of the second listener, which must fall silent once this object is
    // destroyed, although reg2 itself stays alive.
    auto ctx = std::make_unique<QObject>();
    int ctxCalls = 0;
    auto reg2 = c.addSnapshotListener(ctx.get(), [&](const QuerySnapshot&) { ++ctxCalls; });
    int docCalls = 0;
    {
        // Going out of scope ends it.
        auto scoped = c.document("a").addSnapshotListener([&](const DocumentSnapshot&) { ++docCalls; });
    }
    ASSERT_TRUE(spinUntil([&] { return calls == 1 && ctxCalls == 1; }));
    ctx.reset();
    ASSERT_TRUE(awaitWrite(c.document("a").set({{"v", 1}})).ok());
    QueryLog probe;
    auto r3 = c.addSnapshotListener(probe.onNext());
    ASSERT_TRUE(spinUntil([&] { return !probe.snaps.empty() && probe.snaps.back().size() == 1; }));
    // The probe has seen the write, but other callbacks might still be pending. Spinning a little
    // longer gives them the chance to arrive and be counted.
    spinFor(50);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ctxCalls, 1);
    EXPECT_EQ(docCalls, 0);
}

TEST_P(Conformance, ResultsCanBeAwaitedWithALimitOrIgnored) {
    DocumentReference doc = coll().document("w");
    WriteResult r = doc.set({{"v", 1}});
    Status s = await(r.wait(std::chrono::seconds(10)));
    EXPECT_TRUE(s.ok()) << s.message().toStdString();
    EXPECT_TRUE(r.isDone());

    // Starts as a failure, so that ok() further down can only come from the status the handler
    // received.
    Status viaHandler(Code::Internal, "unset");
    bool called = false;
    doc.update({{"v", 2}}).onDone([&](const Status& st) {
        viaHandler = st;
        called = true;
    });
    ASSERT_TRUE(spinUntil([&] { return called; }));
    EXPECT_TRUE(viaHandler.ok());

    // Ignored, failing and succeeding: no trace, and the successful one is applied.
    (void)coll().document("nobody").update({{"v", 1}});
    (void)doc.set({{"v", 3}});
    // The result was dropped, so there is nothing to wait on. Reading again until the value is 3
    // is the only way to see the write land; ok() is tested first because a failed read has no
    // document to look into.
    ASSERT_TRUE(spinUntil([&] {
        auto g = await(doc.get());
        return g.ok() && g->get("v") == Value(3);
    }));
}

TEST_P(Conformance, ClientMayBeClosedFromAHandlerAndIssuedWritesStillGoOut) {
    // A client of its own, so that closing it leaves db_ usable for the read at the end.
    auto db = env_->client();
    CollectionReference c = db->collection(coll().path());
    bool done = false;
    c.document("a").set({{"v", 1}}).onDone([&](const Status&) {
        // Releases the test's hold on the client from inside one of its own callbacks, so the
        // client has to cope with being let go while it is still delivering a result.
        db.reset();
        done = true;
    });
    (void)c.document("b").set({{"v", 2}});
    // Drops the reference as well, so that c keeps no tie to the client. The write to "b" is
    // already issued, and its result is ignored.
    c = CollectionReference();
    ASSERT_TRUE(spinUntil([&] { return done; }));
    // Whatever was issued before closing is not lost.
    EXPECT_TRUE(await(coll().document("b").get())->exists());
}

TEST_P(Conformance, ServerOutOfReachIsReportedByTheFirstOperation) {
    // The client is created even though its server cannot be reached, so the failure has to come
    // from the operations below: reads, a write and a listener.
    auto down = env_->unreachableClient();  // opening never fails
    ASSERT_NE(down, nullptr);
    DocumentReference doc = down->collection(root_ + "/c/items").document("a");
    auto r = await(doc.get(Source::Server));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.status().code(), Code::Unavailable);
    EXPECT_FALSE(r.status().message().isEmpty());
    EXPECT_FALSE(r.status().message().contains("password", Qt::CaseInsensitive));
    EXPECT_FALSE(await(down->collection(root_ + "/c/items").get()).ok());
    EXPECT_FALSE(awaitWrite(doc.set({{"a", 1}})).ok());
    QueryLog log;
    auto reg = down->collection(root_ + "/c/items").addSnapshotListener(log.onNext(), log.onError());
    // The listener must report the problem. An empty snapshot would be wrong, because it would
    // look like a collection without documents.
    ASSERT_TRUE(spinUntil([&] { return !log.errors.empty(); }));
    EXPECT_TRUE(log.snaps.empty());
}

TEST_P(Conformance, ListenersResumeAfterALostConnection) {
    auto other = env_->client();
    CollectionReference c = coll();
    QueryLog log;
    auto reg = c.addSnapshotListener(log.onNext(), log.onError());
    ASSERT_TRUE(spinUntil([&] { return log.snaps.size() == 1; }));
    // Drops the connection of the fixture's own client, on which the listener runs; other keeps
    // its own and can go on writing.
    if (!env_->dropConnection(*db_)) GTEST_SKIP() << "this backend has no connection to lose";
    if (GetParam() == "postgres") {
        // A write issued right after the loss waits for the connection to come back.
        EXPECT_TRUE(awaitWrite(c.document("first").set({{"v", 0}})).ok());
        // Removed again so that the exact identifier lists awaited below hold only "during" and
        // "after".
        ASSERT_TRUE(awaitWrite(c.document("first").remove()).ok());
    }

    // Changes made while the connection is down arrive once it is back.
    ASSERT_TRUE(awaitWrite(other->collection(c.path()).document("during").set({{"v", 1}})).ok());
    ASSERT_TRUE(spinUntil([&] { return log.ids() == QStringList({"during"}); }, 20000));
    // Every pass issues the write anew until one succeeds. Repeating it is harmless, since each
    // set stores the same content under the same name.
    ASSERT_TRUE(spinUntil([&] { return awaitWrite(c.document("after").set({{"v", 2}})).ok(); }, 20000));
    ASSERT_TRUE(awaitWrite(other->collection(c.path()).document("during").remove()).ok());
    // Seeing "after" without "during" shows that the resumed listener follows removals as well,
    // not just the one catch-up after the loss.
    ASSERT_TRUE(spinUntil([&] { return log.ids() == QStringList({"after"}); }, 20000));
}

TEST_P(Conformance, TwoProcessesSeeEachOthersWritesAndDeletes) {
    // Without arguments for a child there is no second process to start, so the test falls back to
    // two clients in this one.
    const QStringList base = env_->childArgs();
    if (base.isEmpty()) {
        // In one process: the second client stands in for the second computer.
        auto other = env_->client();
        ASSERT_TRUE(awaitWrite(other->collection(coll().path()).document("pong-1").set({{"n", 1}})).ok());
        EXPECT_TRUE(await(coll().document("pong-1").get())->exists());
        return;
    }
    const QString path = coll(QStringLiteral("echo")).path();
    // If an ASSERT below returns early, QProcess's destructor kills the child that is still
    // running, so no process is left behind.
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setProcessEnvironment(settings::childEnvironment());
    // Starts this same test program again; the leading switch makes it act as the child, base
    // tells it which store to open and path which collection to answer in. Its output channel
    // carries "ready", while errors go to this process's own error output.
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{"--docstore-child"} + base + QStringList{"echo", path});
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray out;
    ASSERT_TRUE(spinUntil([&] {
        // Output may arrive in pieces, so it is collected, and "ready" is searched for in
        // everything received so far.
        out += child.readAllStandardOutput();
        return out.contains("ready");
    }, 20000));

    CollectionReference c = db_->collection(path);
    QueryLog log;
    auto reg = c.addSnapshotListener(log.onNext(), log.onError());
    // Looks for the child's answer in the newest snapshot only, so the result turns empty again
    // once the answer is removed. It returns a copy, which stays valid when later snapshots
    // arrive.
    auto pong = [&]() -> std::optional<DocumentSnapshot> {
        if (log.snaps.empty()) return std::nullopt;
        for (const auto& d : log.snaps.back())
            if (d.id() == "pong-1") return d;
        return std::nullopt;
    };
    // The child answers ping-1 with pong-1 carrying the same data, so the types checked below have
    // gone through the store twice, once from each process.
    ASSERT_TRUE(awaitWrite(c.document("ping-1").set({{"n", 1}, {"whole", 100.0}, {"none", Value()}})).ok());
    ASSERT_TRUE(spinUntil([&] { return pong().has_value(); }, 20000));
    EXPECT_TRUE(pong()->get("whole").isDouble());
    EXPECT_TRUE(pong()->get("n").isInt());
    EXPECT_TRUE(pong()->contains("none"));

    ASSERT_TRUE(awaitWrite(c.document("ping-1").remove()).ok());
    // Removing the ping makes the child remove its pong. The wait therefore covers a deletion seen
    // by the child and a second one seen here.
    ASSERT_TRUE(spinUntil([&] { return !log.snaps.empty() && !pong().has_value(); }, 20000));

    // Both processes writing at once: every answer arrives.
    WriteResult last;
    // Numbers 2 to 41 make 40 pings. pong-1 is already gone, so exactly 40 pongs are expected, and
    // a lost or doubled event on either side would keep the count from getting there.
    for (int i = 2; i <= 41; ++i) last = c.document(QStringLiteral("ping-%1").arg(i)).set({{"n", i}});
    ASSERT_TRUE(awaitWrite(last).ok());
    auto pongs = [&] {
        int n = 0;
        if (!log.snaps.empty())
            for (const auto& d : log.snaps.back()) n += d.id().startsWith("pong-");
        return n;
    };
    ASSERT_TRUE(spinUntil([&] { return pongs() == 40; }, 30000)) << pongs();

    // A document with this name asks the child to end. It has to leave by itself with code 0,
    // which shows an orderly shutdown and not a kill.
    ASSERT_TRUE(awaitWrite(c.document("quit").set({})).ok());
    ASSERT_TRUE(spinUntil([&] { return child.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_TRUE(log.errors.empty());
}

// Each name has three uses: the argument of makeEnv, the text compared with GetParam() in some
// tests, and the suffix of the test name. GoogleTest allows only letters, digits and underscores
// in that suffix. Renaming a backend means changing those comparisons too, or their branches would
// quietly go the other way.
INSTANTIATE_TEST_SUITE_P(Backends, Conformance, ::testing::Values("memory", "sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
