// Document lists in shared blocks: what a snapshot holds and what a view keeps.
#include "internal.h"

#include <algorithm>

namespace docstore {

using detail::Access;
using detail::DocChunks;

namespace detail {

// Cuts the documents, in the order given, into blocks of kTarget; the last may be shorter, so 2 *
// kTarget + 1 documents make three blocks, the last holding one. No documents make no blocks,
// never an empty one. For locate, put and erase they must be in id order.
std::shared_ptr<DocChunks> DocChunks::build(std::vector<DocumentSnapshot> docs) {
    auto out = std::make_shared<DocChunks>();
    out->chunks.reserve(docs.size() / kTarget + 1);
    for (std::size_t from = 0; from < docs.size(); from += kTarget) {
        const std::size_t to = std::min(docs.size(), from + kTarget);
        auto c = std::make_shared<Chunk>();
        c->reserve(to - from);
        for (std::size_t i = from; i < to; ++i) c->push_back(std::move(docs[i]));
        out->chunks.push_back(std::move(c));
    }
    out->reindex();
    return out;
}

// Must run after each change to the number or length of blocks, since at and size rely on it.
// Blocks of 3, 2 and 4 documents give starts 0, 3, 5 and size 9.
void DocChunks::reindex() {
    starts.resize(chunks.size());
    qsizetype n = 0;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        starts[i] = n;
        n += qsizetype(chunks[i]->size());
    }
    size = n;
}

// Finds the last block starting at or before i. With starts 0, 3, 5 and i = 3, upper_bound stops
// at 5, so block 1 is taken, position 0. i must lie in 0 to size - 1.
const DocumentSnapshot& DocChunks::at(qsizetype i) const {
    const auto it = std::upper_bound(starts.begin(), starts.end(), i);
    const std::size_t c = std::size_t(it - starts.begin()) - 1;
    return (*chunks[c])[std::size_t(i - starts[c])];
}

// Two binary searches, by block and then within it. They need ids in idLess order and no empty
// block, because back() is read from each block tried. When id is absent, the result is where it
// belongs.
DocChunks::Pos DocChunks::locate(const QString& id) const {
    if (chunks.empty()) return {};
    // The first block whose last document is not before id.
    auto c = std::lower_bound(chunks.begin(), chunks.end(), id, [](const std::shared_ptr<Chunk>& ch, const QString& x) {
        return idLess(Access::state(ch->back())->id, x);
    });
    // Later than every document: the place is the end of the last block, so put appends there.
    if (c == chunks.end()) return {chunks.size() - 1, chunks.back()->size(), false};
    const Chunk& ch = **c;
    auto d = std::lower_bound(ch.begin(), ch.end(), id, [](const DocumentSnapshot& s, const QString& x) {
        return idLess(Access::state(s)->id, x);
    });
    return {std::size_t(c - chunks.begin()), std::size_t(d - ch.begin()), d != ch.end() && Access::state(*d)->id == id};
}

const DocumentSnapshot* DocChunks::find(const QString& id) const {
    const Pos p = locate(id);
    return p.found ? &(*chunks[p.chunk])[p.at] : nullptr;
}

// A block may be shared with other lists; it is copied before a change, so that they keep their
// content. Blocks not touched stay shared.
DocChunks::Chunk& DocChunks::own(std::size_t chunk) {
    auto& c = chunks[chunk];
    if (c.use_count() > 1) c = std::make_shared<Chunk>(*c);
    return *c;
}

// Returns the snapshot replaced, or nothing when the id is new.
std::optional<DocumentSnapshot> DocChunks::put(const DocumentSnapshot& d) {
    const QString& id = Access::state(d)->id;
    if (chunks.empty()) {
        chunks.push_back(std::make_shared<Chunk>(Chunk{d}));
        reindex();
        return std::nullopt;
    }
    const Pos p = locate(id);
    Chunk& c = own(p.chunk);
    // Replacing changes no length, so starts and size still hold.
    if (p.found) return std::exchange(c[p.at], d);
    c.insert(c.begin() + std::ptrdiff_t(p.at), d);
    if (c.size() > kMax) {
        // The upper half is copied out before c is shortened: 9 documents would split into 4 and
        // 5.
        auto tail = std::make_shared<Chunk>(c.begin() + std::ptrdiff_t(c.size() / 2), c.end());
        c.resize(c.size() / 2);
        chunks.insert(chunks.begin() + std::ptrdiff_t(p.chunk) + 1, std::move(tail));
    }
    reindex();
    return std::nullopt;
}

std::optional<DocumentSnapshot> DocChunks::erase(const QString& id) {
    // Looked up before own, so an absent id copies no block.
    const Pos p = locate(id);
    if (!p.found) return std::nullopt;
    Chunk& c = own(p.chunk);
    DocumentSnapshot old = std::move(c[p.at]);
    c.erase(c.begin() + std::ptrdiff_t(p.at));
    // Keeps the rule that no block is empty, on which locate and the iterator depend.
    if (c.empty()) chunks.erase(chunks.begin() + std::ptrdiff_t(p.chunk));
    reindex();
    return old;
}

}  // namespace detail

qsizetype DocumentList::size() const { return d_ ? d_->size : 0; }

const DocumentSnapshot& DocumentList::at(qsizetype i) const {
    Q_ASSERT(i >= 0 && i < size());
    return d_->at(i);
}

DocumentList::const_iterator DocumentList::begin() const {
    const_iterator it;
    it.d_ = d_.get();
    return it;
}

// One past the last block at position 0, exactly where operator++ arrives after the last document.
// Iterators hold a plain pointer, so the list's data must outlive them.
DocumentList::const_iterator DocumentList::end() const {
    const_iterator it;
    it.d_ = d_.get();
    it.chunk_ = d_ ? d_->chunks.size() : 0;
    return it;
}

const DocumentSnapshot& DocumentList::const_iterator::operator*() const { return (*d_->chunks[chunk_])[at_]; }

DocumentList::const_iterator& DocumentList::const_iterator::operator++() {
    if (++at_ == d_->chunks[chunk_]->size()) {
        ++chunk_;
        at_ = 0;
    }
    return *this;
}

const DocumentSnapshot* DocumentList::find(const QString& id) const { return d_ ? d_->find(id) : nullptr; }

QList<DocumentSnapshot> DocumentList::toList() const {
    QList<DocumentSnapshot> out;
    out.reserve(size());
    if (d_) d_->forEach([&](const DocumentSnapshot& d) { out.push_back(d); });
    return out;
}

}  // namespace docstore
