#pragma once
// References to collections and documents by path, queries, write batches and listeners.
// Nothing here throws: a bad path gives a reference whose every operation fails with
// Code::InvalidArgument. Use these objects on the UI (Qt main) thread.
#include "docstore/snapshot.h"
#include "docstore/status.h"
#include "docstore/value.h"
#include "docstore/write_result.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace docstore {

namespace detail {
class Client;
struct BatchState;
struct ListenerState;
struct Access;
}

enum class Source {
    Default,  // the server; this client's live copy when the server cannot be reached
    Server,   // the server only
};

// What a listener of a whole collection needs of its documents between snapshots.
enum class Keep {
    // Every document of every snapshot with its content.
    data,
    // The listener keeps what it needs of each document itself, so this client holds the
    // documents as their versions alone: a document's content comes once, in the snapshot that
    // first shows that version (among changes(), or the documents of a snapshot that is not
    // incremental; for a listener that starts from a reading, the reading's); in the others the
    // document is its version alone (hasData() false), but for documents with writes not
    // confirmed yet. CollectionReference::getAgain reads the content again when needed.
    versions,
};

using DocumentListener = std::function<void(const DocumentSnapshot&)>;
using QueryListener = std::function<void(const QuerySnapshot&)>;
using ErrorListener = std::function<void(const Status&)>;
// Runs of the documents of a read while it goes on (Query::get with onPart).
using PartListener = std::function<void(std::vector<DocumentSnapshot> part)>;

// A live subscription. Removing it (remove() or destruction) stops every delivery: no
// callback runs after remove() returns. Safe to remove twice or after the client is gone.
class [[nodiscard]] ListenerRegistration {
public:
    ListenerRegistration() = default;
    ListenerRegistration(ListenerRegistration&&) noexcept;
    ListenerRegistration& operator=(ListenerRegistration&&) noexcept;
    ListenerRegistration(const ListenerRegistration&) = delete;
    ListenerRegistration& operator=(const ListenerRegistration&) = delete;
    ~ListenerRegistration();

    void remove();
    bool isActive() const;

private:
    friend struct detail::Access;
    std::shared_ptr<detail::ListenerState> s_;
};

class DocumentReference;
class CollectionReference;

// Identifiers: 1 to 1500 bytes of UTF-8, no "/", not "." or "..", valid Unicode.
Status validateId(const QString& id);
// 20 characters of [A-Za-z0-9] from a strong random source.
QString autoId();
// The order collections and queries come back in: identifiers compared as their UTF-8 bytes.
bool identifierLess(const QString& a, const QString& b);

class Query {
public:
    Query() = default;

    // Documents whose key equals value (numbers compare by value: 1 matches 1.0).
    Query where(const QString& key, const Value& equals) const;
    // Orders by a key; documents without that key are left out, as in every such query.
    Query orderBy(const QString& key, bool descending = false) const;
    Query limit(int n) const;

    QCoro::Task<Result<QuerySnapshot>> get(Source source = Source::Default) const;
    // The same, and onPart gets the documents while they are read: runs of a few thousand, in
    // the order of the answer, on a thread of the database's own, so the caller can work on them
    // before the read ends. Only a whole collection read from a SQL server without a local copy
    // comes in runs; otherwise onPart is never called. onPart must hand the work on, not do it:
    // the read waits for it. The snapshot answered holds the same documents (sameVersion),
    // whatever onPart got.
    QCoro::Task<Result<QuerySnapshot>> get(Source source, PartListener onPart) const;

    // First snapshot promptly, then one after every change of the result by any client.
    ListenerRegistration addSnapshotListener(QueryListener onNext, ErrorListener onError = {}) const;
    // The same, and nothing is delivered once context is destroyed.
    ListenerRegistration addSnapshotListener(QObject* context, QueryListener onNext,
                                             ErrorListener onError = {}) const;
    // The same, starting from a one-time read of this whole collection (get() of this client):
    // the listener takes that reading's documents and the change it was current at, and only
    // what changed since is read; its first snapshot shares the reading's documents. A reading
    // that a backend cannot resume from (another query, this computer's copy) is read again.
    ListenerRegistration addSnapshotListener(QObject* context, const QuerySnapshot& from, QueryListener onNext,
                                             ErrorListener onError = {}) const;
    // The same, keeping what keep says (Keep::versions only for the whole collection: a
    // query's listener keeps data).
    ListenerRegistration addSnapshotListener(QObject* context, const QuerySnapshot& from, QueryListener onNext,
                                             ErrorListener onError, Keep keep) const;

    bool isValid() const { return error_.ok() && client_ != nullptr; }
    Status error() const;

protected:
    friend struct detail::Access;
    std::shared_ptr<detail::Client> client_;
    QString path_;  // collection path
    Status error_;
    struct Filter { QString key; Value value; };
    std::optional<Filter> filter_;
    std::optional<QString> orderKey_;
    bool descending_ = false;
    int limit_ = -1;
};

class CollectionReference : public Query {
public:
    CollectionReference() = default;
    QString id() const;         // last segment
    QString path() const { return path_; }

    DocumentReference document(const QString& id) const;
    // A new document with an automatic identifier; nothing is written.
    DocumentReference document() const;

    class AddResult;
    AddResult add(const Map& data) const;

    // Documents of this collection held as their versions alone (a listener's, Keep::versions)
    // with their content, read again: each one answered is the very version given (sameVersion),
    // in the order given; one whose stored version is another by now (its change is on its way
    // to the listener) or that is gone is left out. Documents that have their content answer
    // as they are.
    QCoro::Task<Result<QList<DocumentSnapshot>>> getAgain(QList<DocumentSnapshot> docs) const;

private:
    friend struct detail::Access;
};

class DocumentReference {
public:
    DocumentReference() = default;
    QString id() const;
    QString path() const { return path_; }
    CollectionReference parent() const;
    CollectionReference collection(const QString& name) const;

    // Replaces the whole document; with merge, merges into it (nested maps too) and
    // Value::deleteField() removes keys.
    WriteResult set(const Map& data, bool merge = false) const;
    // Changes the given top-level keys; fails with NotFound when the document is missing.
    WriteResult update(const Map& data) const;
    // Succeeds when the document is already absent.
    WriteResult remove() const;

    QCoro::Task<Result<DocumentSnapshot>> get(Source source = Source::Default) const;

    ListenerRegistration addSnapshotListener(DocumentListener onNext, ErrorListener onError = {}) const;
    ListenerRegistration addSnapshotListener(QObject* context, DocumentListener onNext,
                                             ErrorListener onError = {}) const;

    bool isValid() const { return error_.ok() && client_ != nullptr; }
    Status error() const;

private:
    friend struct detail::Access;
    std::shared_ptr<detail::Client> client_;
    QString path_;
    Status error_;
};

class CollectionReference::AddResult : public WriteResult {
public:
    AddResult(WriteResult r, DocumentReference doc) : WriteResult(std::move(r)), doc_(std::move(doc)) {}
    // The new document (its identifier is known before the write).
    const DocumentReference& document() const { return doc_; }

private:
    DocumentReference doc_;
};

// Writes committed atomically: all of them or none. Applied in the order given.
class WriteBatch {
public:
    WriteBatch& set(const DocumentReference& doc, const Map& data, bool merge = false);
    // Fails the whole batch with NotFound when the document does not exist.
    WriteBatch& update(const DocumentReference& doc, const Map& data);
    WriteBatch& remove(const DocumentReference& doc);
    // A precondition, checked by the server where it stands in the batch: the document exists
    // (else the batch fails with NotFound) and holds each of fields' values (else it fails with
    // FailedPrecondition). Numbers compare by value, and a number matches a missing or
    // non-numeric field as 0, as an increment counts it. It writes nothing.
    WriteBatch& require(const DocumentReference& doc, const Map& fields = {});
    int size() const;
    // A batch commits once; later commits fail. label names it for the app, should the server
    // refuse it (Database::onWriteRefused); an outbox keeps it with the writes.
    WriteResult commit(const QString& label = {});

private:
    friend struct detail::Access;
    std::shared_ptr<detail::BatchState> s_;
};

}  // namespace docstore
