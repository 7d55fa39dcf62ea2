#pragma once
// A backend whose database connection lives on a worker thread of its own. The worker
// takes operations from a queue in order, groups back-to-back commits into one
// transaction, and turns the database's change log into change groups for the UI thread.
//
// Layout for what comes later (a local copy and an outbox): commits are sent in
// Worker::runCommits, snapshots are assembled on the UI thread by the Client from the
// loads (Worker::runWatch) and change groups (Worker::pollChanges) posted here.
#include "internal.h"
#include "wait.h"

#include <QByteArray>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace docstore::detail {

struct RawDoc {
    QString collection;
    QString id;
    bool exists = false;
    QByteArray data;
    std::int64_t seq = 0;
};

// The documents of a read, made in runs of a few thousand: a run's stored blocks are parts of one
// allocation and its documents are made in another, so that when the content goes (a listener
// that keeps versions holds the versions alone) its memory goes whole, and what stays of each
// document (its identifier) is not scattered among what went. A large document keeps a block of
// its own. done, when set, is called after each run with out as it stands.
class RunMaker {
public:
    RunMaker(const QString& collection, std::vector<DocPtr>& out, const std::function<void(const std::vector<DocPtr>&)>* done)
        : collection_(collection), out_(out), done_(done) {}
    ~RunMaker() { finish(); }
    void add(const char* id, qsizetype idSize, const char* data, qsizetype dataSize, std::int64_t seq);
    void finish();

private:
    struct Row {
        qsizetype id = 0, idSize = 0, data = 0, dataSize = 0;
        std::int64_t seq = 0;
        QByteArray own;  // a large document's block
    };
    static constexpr std::size_t kRun = 2048;
    static constexpr qsizetype kOwnBlock = 16 * 1024;
    const QString& collection_;
    std::vector<DocPtr>& out_;
    const std::function<void(const std::vector<DocPtr>&)>* done_;
    QByteArray bytes_;
    qsizetype reserve_ = 256 * 1024;
    std::vector<Row> rows_;
};

// One connection to a database, used only on the worker thread.
class Engine {
public:
    virtual ~Engine() = default;
    // Connects when not connected (creating the schema when needed).
    virtual Status connect() = 0;
    virtual bool connected() const = 0;
    virtual void disconnect() = 0;

    // A write transaction that serialises against every other writer and reserves the
    // next change sequence number.
    virtual Result<std::int64_t> beginWrite() = 0;
    virtual Status readData(const QString& collection, const QString& id, std::optional<QByteArray>& out) = 0;
    // data null: a deletion (a tombstone that the change log keeps).
    virtual Status putData(const QString& collection, const QString& id, const QByteArray* data, std::int64_t seq) = 0;
    struct Put {
        QString collection, id;
        bool exists = false;
        QByteArray data;
    };
    // Many documents of one change at once; by default one by one.
    virtual Status putMany(const std::vector<Put>& puts, std::int64_t seq) {
        for (const Put& p : puts)
            if (Status s = putData(p.collection, p.id, p.exists ? &p.data : nullptr, seq); !s.ok()) return s;
        return {};
    }
    virtual Status commitWrite() = 0;
    virtual void rollbackWrite() = 0;

    // Consistent reads: the documents (made as they are read, each keeping its stored block)
    // and the sequence number they are current at. rowsRead, when set, is called after each
    // row comes in, with out as it stands.
    using RowsRead = std::function<void(const std::vector<DocPtr>& out)>;
    virtual Status loadCollection(const QString& collection, std::vector<DocPtr>& out, std::int64_t& seq,
                                  const RowsRead& rowsRead = {}) = 0;
    virtual Status loadDocument(const QString& collection, const QString& id, std::vector<DocPtr>& out, std::int64_t& seq) = 0;
    // Documents written after seq, in seq order, tombstones included; newest: the highest seq seen.
    virtual Status changesSince(std::int64_t seq, std::vector<RawDoc>& out, std::int64_t& newest) = 0;
    virtual Result<std::int64_t> currentSeq() = 0;

    // Blocks until wake is raised, the database may have changed, or timeoutMs passes.
    // Returns true when the database may have changed. watching: some listener wants changes.
    virtual bool waitForChange(WakeSignal& wake, int timeoutMs, bool watching) = 0;

    // Inside a write transaction: records that the outbox write (client, seq) is applied.
    // False when it was applied before (a replay), and then it must be skipped. A client
    // sends its writes in order, so the highest number applied per client is enough.
    virtual Result<bool> claimWrite(const QByteArray& client, std::int64_t seq) {
        (void)client;
        (void)seq;
        return true;
    }
};

class Worker : public Backend {
public:
    Worker(QString name, std::unique_ptr<Engine> engine);
    ~Worker() override;

    QString name() const override { return name_; }
    void setSink(Sink* sink, QObject* context) override;
    void commit(std::vector<Write> writes, const QString& label, std::function<void(Status)> done) override;
    void readDocument(const QString& collection, const QString& id, std::function<void(Result<DocPtr>)> done) override;
    void readCollection(const QString& collection, std::function<void(Result<std::vector<DocPtr>>)> done) override;
    void watch(std::uint64_t viewId, const ViewKey& key) override;
    void unwatch(std::uint64_t viewId) override;
    void readCollectionAt(const QString& collection,
                          std::function<void(Result<std::vector<DocPtr>>, std::int64_t seq)> done,
                          Parts parts = {}) override;
    bool resumesViews() const override { return true; }
    void watchFrom(std::uint64_t viewId, const ViewKey& key, std::int64_t seq) override;
    void commitOnce(std::vector<OnceWrite> entries, std::function<void(std::vector<Status>)> done) override;

private:
    struct Op {
        enum class Kind { Commit, ReadDoc, ReadCollection, Watch, Unwatch, CommitOnce } kind = Kind::Commit;
        std::vector<OnceWrite> once;
        std::function<void(std::vector<Status>)> onceDone;
        std::vector<Write> writes;
        std::function<void(Status)> commitDone;
        QString collection, id;
        std::function<void(Result<DocPtr>)> docDone;
        std::function<void(Result<std::vector<DocPtr>>)> collDone;
        std::function<void(Result<std::vector<DocPtr>>, std::int64_t)> collAtDone;
        Parts parts;
        std::uint64_t viewId = 0;
        ViewKey key;
        std::int64_t fromSeq = -1;  // a watch whose content the client has as of this change
        std::int64_t enqueuedMs = 0;
    };
    struct WatchInfo {
        ViewKey key;
        bool loaded = false;
    };

    void enqueue(Op op);
    void run();
    bool ensureConnected(bool urgent);
    void afterFailure(const Status& s);
    using StagedKey = std::pair<QString, QString>;
    using Staged = std::map<StagedKey, std::shared_ptr<const Map>>;  // new content; null: deleted
    // Applies one commit's writes on top of what is staged (all or none); result gets a
    // refusal of this commit alone, the returned status a failure of the whole transaction.
    Status stage(const std::vector<Write>& writes, Staged& staged, Status& result);
    Status putStaged(const Staged& staged, std::int64_t seq);
    void runCommits(std::vector<Op>& group);
    void runCommitOnce(Op& op);
    void hold(std::vector<Op>& group);
    void failAll(std::vector<Op>& group, const Status& s);
    void drainWake();
    void runRead(Op& op);
    void runWatch(std::uint64_t viewId);
    void catchUp(std::uint64_t viewId, std::int64_t from);
    void pollChanges();
    void toUi(std::function<void()> fn);
    Status unavailable(const Status& cause) const;

    QString name_;
    std::unique_ptr<Engine> engine_;
    Sink* sink_ = nullptr;
    QObject* ctx_ = nullptr;

    std::mutex mutex_;
    std::deque<Op> queue_;
    bool stop_ = false;
    WakeSignal wake_;
    std::thread thread_;

    // Worker thread only.
    std::map<std::uint64_t, WatchInfo> watches_;
    std::int64_t lastSeq_ = -1;  // change log position delivered to the UI; -1 before the first connection
    std::int64_t lastAttemptMs_ = 0;
    int backoffMs_ = 0;
    Status lastError_;
    bool everConnected_ = false;
    bool stopping_ = false;
    // Commits waiting for a lost connection to come back (at most a few seconds each).
    std::deque<Op> held_;
};

std::shared_ptr<const Map> decodeOrEmpty(const QByteArray& data);

}  // namespace docstore::detail
