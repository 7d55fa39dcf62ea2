#pragma once
// A backend in front of the shared server's: it keeps this computer's copy of what the
// client read or listened to and an outbox of its writes (both in a LocalCopy file).
//  - Listeners and reads are answered by the server; by the copy when it cannot be reached.
//  - A write shows at once (pending) and waits in the outbox, durable, until the server
//    confirms it. The outbox is sent in order, a window at a time in one transaction; each
//    entry carries (client id, number), so a replay after a lost answer applies nothing twice.
// Everything here runs on the UI thread.
#include "offline_store.h"

#include <deque>
#include <set>

namespace docstore::detail {

struct OfflineOptions {
    std::int64_t sendTimeoutMs = 30000;   // a window unanswered this long is sent again
    std::int64_t retryMinMs = 200;        // first wait before sending again or probing
    std::int64_t retryMaxMs = 5000;
    std::int64_t readTimeoutMs = 10000;   // a default read waits this long before the copy answers
    int windowSize = 200;                 // outbox entries per transaction
};

class OfflineBackend final : public Backend, private Sink {
public:
    OfflineBackend(std::unique_ptr<Backend> server, const QString& path, OfflineOptions options = {});
    ~OfflineBackend() override;

    QString name() const override { return server_->name(); }
    void setSink(Sink* sink, QObject* context) override;
    void commit(std::vector<Write> writes, const QString& label, std::function<void(Status)> done) override;
    void commitOnce(std::vector<OnceWrite> entries, std::function<void(std::vector<Status>)> done) override;
    void readDocument(const QString& collection, const QString& id, std::function<void(Result<DocPtr>)> done) override;
    void readCollection(const QString& collection, std::function<void(Result<std::vector<DocPtr>>)> done) override;
    void readDocumentFrom(const QString& collection, const QString& id, Source source,
                          std::function<void(Result<DocPtr>, SnapshotMetadata)> done) override;
    void readCollectionFrom(const QString& collection, Source source,
                            std::function<void(Result<std::vector<DocPtr>>, SnapshotMetadata)> done) override;
    void watch(std::uint64_t viewId, const ViewKey& key) override;
    void unwatch(std::uint64_t viewId) override;
    void readAgain(const QString& collection, std::vector<DocPtr> versions,
                   std::function<void(Result<std::vector<DocPtr>>)> done) override;
    Backend& serverBackend() override { return server_->serverBackend(); }
    int pendingWriteCount() const override { return int(outbox_.size()); }
    void addPendingWriteListener(QObject* context, std::function<void(int)> fn) override;

    bool hasLocalCopy() const { return copy_.isOpen(); }

private:
    template <class T>
    void readThrough(Source source, std::function<void(Result<T>, SnapshotMetadata)> done,
                     std::function<Result<T>(const Status& why)> fromCopy,
                     std::function<void(std::function<void(Result<T>)>)> askServer,
                     std::function<void(const T&)> keep, std::function<T(const T&)> show);
    struct Key {
        QString coll, id;
        bool operator<(const Key& o) const {
            // Keys of one collection mostly share the collection's text: compared by address first.
            if (coll.constData() != o.coll.constData() || coll.size() != o.coll.size()) {
                const int c = QString::compare(coll, o.coll);
                if (c != 0) return c < 0;
            }
            return id < o.id;
        }
        bool operator==(const Key& o) const { return coll == o.coll && id == o.id; }
    };
    struct Entry {
        std::int64_t seq = 0;
        std::vector<Write> writes;
        QString label;
        std::function<void(Status)> done;  // none after a restart
        bool durable = false;
        // Stored but not decodable (damaged, or written by a newer program): never sent,
        // never dropped, counted as pending.
        bool unreadable = false;
    };
    struct View {
        ViewKey key;
        bool loaded = false;        // the client has its content
        bool serverLoaded = false;  // the server answered its load once
        bool fromCache = false;
    };
    struct CountListener {
        QPointer<QObject> context;
        bool hasContext = false;
        std::function<void(int)> fn;
    };

    // Sink (from the server's backend)
    void viewLoaded(std::uint64_t viewId, const Result<std::vector<DocPtr>>& docs, std::int64_t seq) override;
    void changes(const std::vector<Change>& group) override;

    void addEntry(Entry e);
    void removeEntry(std::int64_t seq, std::vector<Key>& touched);
    void scheduleFlush();
    void flush();
    void sendNext();
    void onSent(std::uint64_t gen, const std::vector<std::int64_t>& seqs, const std::vector<Status>& results);
    void scheduleRetry();
    void probe();
    void goOnline();
    void goOffline();
    void noteCount();
    bool hasSendable() const { return outbox_.size() > unreadable_; }
    std::shared_ptr<void> hold() const;

    bool covered(const Key& k) const;        // some view watches it
    bool coveredLoaded(const Key& k) const;  // some loaded view shows it
    DocPtr baseOf(const Key& k) const;
    // The state of a document as the server would leave it after the outbox. Lookup gives
    // the server's state of other documents (null: not known here).
    using Lookup = std::function<DocPtr(const Key&)>;
    using Memo = std::map<std::int64_t, bool>;
    struct Sim {
        bool known = false;
        std::shared_ptr<const Map> data;  // null: missing
    };
    Lookup viewLookup() const;
    static Sim step(const Sim& s, const Write& w);
    Sim stateBefore(const Key& k, std::int64_t limit, const Lookup& lookup, Memo& memo) const;
    bool applies(std::int64_t seq, const Lookup& lookup, Memo& memo) const;
    DocPtr overlay(const DocPtr& base, const Lookup& lookup) const;
    std::vector<DocPtr> overlayCollection(const QString& coll, const std::vector<DocPtr>& docs) const;
    void replaceScope(const ViewKey& key, const std::vector<DocPtr>& docs, std::int64_t seq);
    bool serveFromCache(std::uint64_t viewId);
    void forwardLoad(std::uint64_t viewId, bool fromCache);
    void refresh(const std::vector<Key>& keys);
    void dropUncovered(const QString& coll);
    DocPtr stamp(const DocPtr& d);
    std::size_t collSize(const QString& coll) const;

    std::unique_ptr<Backend> server_;
    OfflineOptions opt_;
    LocalCopy copy_;
    Sink* sink_ = nullptr;
    QObject* ctx_ = nullptr;
    std::unique_ptr<QObject> guard_;  // context of posted work and timers: gone with this
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    std::map<std::int64_t, Entry> outbox_;
    std::size_t unreadable_ = 0;  // entries of outbox_ that cannot be sent
    std::map<Key, std::vector<std::int64_t>> pendingByKey_;
    std::map<std::uint64_t, View> views_;
    std::map<QString, int> collViews_;
    std::map<Key, int> docViews_;
    std::map<Key, DocPtr> base_;    // the server's state of watched documents, as last known
    std::map<QString, std::int64_t> collSeq_;  // server sequence a collection was loaded at
    std::map<Key, DocPtr> shown_;   // what the client was given
    std::int64_t seq_ = 0;          // sequence numbers of what the client is given

    bool offline_ = false;
    bool flushPosted_ = false;
    bool sending_ = false;
    std::uint64_t sendGen_ = 0;
    bool retryPending_ = false;
    std::uint64_t retryGen_ = 0;
    std::int64_t backoffMs_ = 0;
    int notifiedCount_ = -1;
    bool countPosted_ = false;
    std::vector<CountListener> countListeners_;
};

// Test hook: the next n commits of outbox windows are committed on the server and then
// their connection is dropped before the answer, as when the link fails at that moment.
void dropConnectionAfterCommits(int n);
bool takeDropAfterCommit();

}  // namespace docstore::detail
