#pragma once
// Immutable snapshots of a document or of the documents of a collection or query.
// Copies are cheap: they share the documents.
#include "docstore/value.h"

#include <QList>
#include <QString>
#include <memory>

namespace docstore {

namespace detail {
struct DocState;
struct Access;
}

struct SnapshotMetadata {
    bool fromCache = false;         // taken from this client's copy, not confirmed by the server now
    bool hasPendingWrites = false;  // holds writes of this client that the server has not confirmed
};

class DocumentSnapshot {
public:
    DocumentSnapshot();

    QString id() const;
    QString path() const;  // "collection/doc/..."
    bool exists() const;
    // Empty when the document does not exist. The whole map is made on the first call; get()
    // reads one value from the stored document without it.
    const Map& data() const;
    bool contains(const QString& key) const;
    // The value of a key; null when absent (tell the two apart with contains()).
    Value get(const QString& key) const;
    SnapshotMetadata metadata() const { return meta_; }
    // True when both show the very same stored version of one document; compares no content.
    // A listener's later snapshots share every document that did not change.
    bool sameVersion(const DocumentSnapshot& o) const { return s_ == o.s_; }

private:
    friend struct detail::Access;
    std::shared_ptr<const detail::DocState> s_;
    SnapshotMetadata meta_;
};

class QuerySnapshot {
public:
    const QList<DocumentSnapshot>& documents() const { return docs_; }
    qsizetype size() const { return docs_.size(); }
    bool empty() const { return docs_.isEmpty(); }
    auto begin() const { return docs_.begin(); }
    auto end() const { return docs_.end(); }
    SnapshotMetadata metadata() const { return meta_; }

private:
    friend struct detail::Access;
    QList<DocumentSnapshot> docs_;
    SnapshotMetadata meta_;
};

}  // namespace docstore
