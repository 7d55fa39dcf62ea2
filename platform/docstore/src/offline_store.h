#pragma once
// This computer's copy of the shared database: the documents it read or listened to, and
// the outbox of writes the server has not confirmed. One SQLite file, used on the UI thread.
#include "internal.h"

#include <QLockFile>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

struct sqlite3;


namespace docstore::detail {

class LocalCopy {
public:
    LocalCopy() = default;
    ~LocalCopy();
    LocalCopy(const LocalCopy&) = delete;
    LocalCopy& operator=(const LocalCopy&) = delete;

    Status open(const QString& path);
    bool isOpen() const { return db_ != nullptr; }
    // Names this copy's writes on the server; made once, kept for the life of the file.
    const QByteArray& clientId() const { return clientId_; }

    // The copy of a document: nullopt when this computer never learnt of it.
    std::optional<DocPtr> document(const QString& collection, const QString& id);
    // A whole collection: nullopt unless it was read whole at least once.
    std::optional<std::vector<DocPtr>> collection(const QString& collection);

    // Cache updates, kept until flushCache() hands them to the copy's writer thread, which
    // writes each handful in one transaction; reads of the copy wait for it.
    // A scope (a collection or one document) replaced by what the server answered.
    void storeScope(const ViewKey& key, std::vector<DocPtr> docs);
    // One document's new state (exists false: gone).
    void storeDoc(const DocPtr& d);
    bool cacheDirty() const { return !queued_.empty(); }
    Status flushCache();

    struct Entry {
        std::int64_t seq = 0;
        std::vector<Write> writes;
        bool unreadable = false;  // stored, but its writes cannot be decoded (none given)
        QString label;            // what the writer named it
    };
    // The outbox in issue order, entries that cannot be read back among them.
    Result<std::vector<Entry>> loadOutbox();
    // The next write's number; never given twice for this file.
    std::int64_t reserveSeq() { return nextSeq_++; }
    // On disk (synced) when it returns ok.
    Status appendOutbox(const std::vector<const Entry*>& entries);
    Status removeOutbox(const std::vector<std::int64_t>& seqs);

private:
    struct ScopeOp {
        ViewKey key;
        std::vector<DocPtr> docs;
    };
    using Op = std::variant<ScopeOp, DocPtr>;
    Status exec(const char* sql) { return exec(db_, sql); }
    Status failure(const QString& what) { return failure(db_, what); }
    Status exec(sqlite3* db, const char* sql);
    Status failure(sqlite3* db, const QString& what);
    Status writeScope(sqlite3* db, const ScopeOp& op);
    Status writeDoc(sqlite3* db, const DocPtr& d);
    Status writeOps(sqlite3* db, const std::vector<Op>& ops);
    void writerLoop();
    void waitForWriter();
    void close();

    sqlite3* db_ = nullptr;   // the UI thread's: the outbox and reads of the copy
    sqlite3* wdb_ = nullptr;  // the writer thread's
    std::unique_ptr<QLockFile> lock_;
    std::thread writer_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Op> handed_;
    bool writing_ = false;
    bool stop_ = false;
    QString path_;
    QByteArray clientId_;
    std::int64_t nextSeq_ = 1;
    std::vector<Op> queued_;
};

// The stored form of an outbox entry: its writes as written (field deletions, increments and
// preconditions kept, never a document worked out here) and the writer's name for it.
QByteArray encodeWrites(const std::vector<Write>& writes, const QString& label = {});
std::optional<std::vector<Write>> decodeWrites(const QByteArray& bytes, QString* label = nullptr);

}  // namespace docstore::detail
