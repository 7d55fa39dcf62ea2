#pragma once
// Immutable snapshots of a document or of the documents of a collection or query.
// Copies are cheap: they share the documents.
#include "docstore/value.h"

#include <QList>
#include <QString>
#include <cstddef>
#include <iterator>
#include <memory>

namespace docstore {

namespace detail {
struct DocState;
struct DocChunks;
struct ReadOrigin;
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
    // A text value as stored, in UTF-8, without making the text: for long texts read once
    // (empty when absent or not a text).
    QByteArray utf8(const QString& key) const;
    SnapshotMetadata metadata() const { return meta_; }
    // True when both show the very same stored version of one document; compares no content.
    // A listener's later snapshots share every document that did not change.
    bool sameVersion(const DocumentSnapshot& o) const;
    // False for a document held as its version alone, without its content (a listener that
    // keeps versions, Keep::versions): data() is then empty and get() null; the content is
    // read again with CollectionReference::getAgain.
    bool hasData() const;
    // The same version without its content (itself when it has none), for whoever keeps a
    // document past the snapshot that brought it and has what it needs of its content.
    DocumentSnapshot withoutData() const;

private:
    friend struct detail::Access;
    std::shared_ptr<const detail::DocState> s_;
    SnapshotMetadata meta_;
};

// The documents of a query snapshot, in the snapshot's order. Held in shared blocks: a
// listener's next snapshot shares every block its change left alone, so a change of one
// document costs the same in a collection of any size.
class DocumentList {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = DocumentSnapshot;
        using difference_type = std::ptrdiff_t;
        using pointer = const DocumentSnapshot*;
        using reference = const DocumentSnapshot&;
        const_iterator() = default;
        reference operator*() const;
        pointer operator->() const { return &**this; }
        const_iterator& operator++();
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const const_iterator& o) const { return chunk_ == o.chunk_ && at_ == o.at_; }

    private:
        friend class DocumentList;
        const detail::DocChunks* d_ = nullptr;
        std::size_t chunk_ = 0, at_ = 0;
    };

    DocumentList() = default;
    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    bool empty() const { return isEmpty(); }
    const DocumentSnapshot& at(qsizetype i) const;
    const DocumentSnapshot& operator[](qsizetype i) const { return at(i); }
    const DocumentSnapshot& front() const { return at(0); }
    const DocumentSnapshot& back() const { return at(size() - 1); }
    const_iterator begin() const;
    const_iterator end() const;
    // The document with that identifier, or null, found by a binary search: only for a list in
    // identifier order (a whole collection's).
    const DocumentSnapshot* find(const QString& id) const;
    // A plain list of the same documents (a copy of every entry).
    QList<DocumentSnapshot> toList() const;
    operator QList<DocumentSnapshot>() const { return toList(); }

private:
    friend struct detail::Access;
    std::shared_ptr<const detail::DocChunks> d_;
};

// One document that differs from the listener's previous snapshot.
struct DocumentChange {
    enum class Type { Added, Modified, Removed };
    Type type = Type::Added;
    DocumentSnapshot doc;  // Removed: the document as the previous snapshot showed it
};

class QuerySnapshot {
public:
    const DocumentList& documents() const { return docs_; }
    qsizetype size() const { return docs_.size(); }
    bool empty() const { return docs_.isEmpty(); }
    auto begin() const { return docs_.begin(); }
    auto end() const { return docs_.end(); }
    SnapshotMetadata metadata() const { return meta_; }
    // True for a listener's snapshot that follows the one it delivered before: changes() then
    // holds every document added, changed (in content or metadata) or removed since, in
    // identifier order, and every other document is the very same version (sameVersion).
    // False for a listener's first snapshot and for one-time reads.
    bool incremental() const { return incremental_; }
    const QList<DocumentChange>& changes() const { return changes_; }

private:
    friend struct detail::Access;
    DocumentList docs_;
    SnapshotMetadata meta_;
    bool incremental_ = false;
    QList<DocumentChange> changes_;
    std::shared_ptr<const detail::ReadOrigin> origin_;  // a reading a listener can start from
};

}  // namespace docstore
