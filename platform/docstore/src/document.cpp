// Documents as a client holds them: the stored block, read in place.
#include "internal.h"

#include <atomic>

namespace docstore::detail {

namespace {
const std::shared_ptr<const Map>& emptyMap() {
    static const auto m = std::make_shared<const Map>();
    return m;
}
}  // namespace

// A null map becomes the shared empty one. size_ stays 0, so inPlace() is false and reads go to
// map_.
Body::Body(std::shared_ptr<const Map> map) : map_(map ? std::move(map) : emptyMap()) {}

Body Body::fromEncoded(QByteArray encoded) {
    Body b;
    if (!scanMap(encoded.constData(), std::size_t(encoded.size()), b.entries_)) {
        // at_ and size_ are still unset here, which makes inPlace() false whatever the scan left
        // in entries_.
        b.map_ = emptyMap();
        return b;
    }
    if (b.entries_.count < 0) {
        // Keys that cannot be looked up in place: decoded once, now.
        b.map_ = decodeMap(encoded.constData(), std::size_t(encoded.size()));
        if (!b.map_) b.map_ = emptyMap();
        return b;
    }
    b.raw_ = std::move(encoded);
    // Taken from raw_ after the move, so the pointer is into the array this body owns.
    b.at_ = b.raw_.constData();
    b.size_ = b.raw_.size();
    return b;
}

// The range from at to at + size must lie within block; nothing here checks it.
Body Body::inBlock(std::shared_ptr<const QByteArray> block, qsizetype at, qsizetype size) {
    Body b;
    const char* p = block->constData() + at;
    if (!scanMap(p, std::size_t(size), b.entries_)) {
        b.map_ = emptyMap();
        return b;
    }
    if (b.entries_.count < 0) {
        b.map_ = decodeMap(p, std::size_t(size));
        if (!b.map_) b.map_ = emptyMap();
        return b;
    }
    // Holding the block keeps p valid, and keeps the whole block in memory while any body read
    // from it lives.
    b.block_ = std::move(block);
    b.at_ = p;
    b.size_ = size;
    return b;
}

// A copy of a block shares its bytes (a QByteArray's copy keeps the same data).
Body::Body(const Body& o) : raw_(o.raw_), block_(o.block_), at_(o.at_), size_(o.size_), entries_(o.entries_) {
    // An in-place source's map_ is left alone: another thread may be setting it in mapPtr(), and a
    // plain read would race with that. The copy decodes its own when asked.
    if (!o.inPlace()) map_ = o.map_ ? o.map_ : emptyMap();
}

// o keeps its at_ and size_ although its bytes have moved, so it must not be read afterwards.
Body::Body(Body&& o) noexcept
    : raw_(std::move(o.raw_)), block_(std::move(o.block_)), at_(o.at_), size_(o.size_), map_(std::move(o.map_)), entries_(o.entries_) {}

// The reference outlives the temporary pointer because map_ or the static empty map also holds the
// map. It is good while this body lives.
const Map& Body::map() const { return *mapPtr(); }

std::shared_ptr<const Map> Body::mapPtr() const {
    if (!inPlace()) return map_ ? map_ : emptyMap();
    if (auto m = std::atomic_load(&map_)) return m;
    std::shared_ptr<const Map> made = decodeMap(at_, std::size_t(size_));
    if (!made) made = emptyMap();
    std::shared_ptr<const Map> none;
    // Only the first result is stored. If two threads decode at once, the loser's exchange fails
    // and loads the winner's map into none, so both return the same map.
    if (std::atomic_compare_exchange_strong(&map_, &none, made)) return made;
    return none;  // another thread's, made meanwhile
}

bool Body::find(const QString& key, Value& out) const {
    if (inPlace()) return findValue(at_, std::size_t(size_), entries_, key, out);
    const Map& m = map_ ? *map_ : *emptyMap();
    auto it = m.constFind(key);
    if (it == m.cend()) return false;
    out = *it;
    return true;
}

QByteArray Body::utf8(const QString& key) const {
    if (inPlace()) return findText(at_, std::size_t(size_), entries_, key);
    Value v;
    return find(key, v) ? v.toString().toUtf8() : QByteArray();
}

bool Body::contains(const QString& key) const {
    Value v;
    return find(key, v);
}

QByteArray Body::encoded() const {
    if (!inPlace()) return encodeMap(map());
    // A part of a shared block is copied out, so the result does not hold the block; raw_ is
    // returned sharing its bytes.
    return block_ ? QByteArray(at_, size_) : raw_;
}

bool Body::same(const Body& o) const {
    if (inPlace() && o.inPlace() && QByteArrayView(at_, size_) == QByteArrayView(o.at_, o.size_)) return true;
    if (!inPlace() && !o.inPlace() && map_ == o.map_) return true;
    // Different bytes do not prove different content, so the values decide. This decodes in-place
    // bodies, which then keep their maps.
    return sameData(map(), o.map());
}

namespace {
std::uint64_t nextVersion() {
    static std::atomic<std::uint64_t> n{1};
    // Numbers start at 1, leaving 0 unused. Relaxed order is enough, as only uniqueness matters.
    return n.fetch_add(1, std::memory_order_relaxed);
}
const Body& emptyBody() {
    static const Body b{std::shared_ptr<const Map>()};
    return b;
}
}  // namespace

DocState::DocState(QString collection, QString id, bool exists, std::int64_t seq)
    : collection(std::move(collection)), id(std::move(id)), exists(exists), seq(seq), version(nextVersion()) {}

// stored_ is not copied and stays false: copying a StoredState through this constructor drops its
// body, and StoredState's own copy constructor sets the flag again.
DocState::DocState(const DocState& o)
    : collection(o.collection), id(o.id), exists(o.exists), pending(o.pending), seq(o.seq), version(nextVersion()) {}

const Body& DocState::body() const { return stored_ ? static_cast<const StoredState*>(this)->stored : emptyBody(); }

DocPtr VersionMaker::make(const DocPtr& d) {
    if (!d->hasBody()) return d;
    // A full block is replaced, not grown; it lives on through the pointers handed out from it.
    if (!block_ || block_->size() == block_->capacity()) {
        block_ = std::make_shared<std::vector<DocState>>();
        block_->reserve(kBlock);  // never grows past this: the versions' addresses hold
    }
    DocState& v = block_->emplace_back(*d);
    // The copy drew a new number; this restores d's, since it is the same version.
    v.version = d->version;
    // Points at one element but shares ownership of the whole block.
    return DocPtr(block_, &v);
}

std::shared_ptr<DocState> makeState(const QString& collection, const QString& id, bool exists, std::int64_t seq, Body body) {
    return std::make_shared<StoredState>(collection, id, exists, seq, std::move(body));
}

std::shared_ptr<DocState> copyDoc(const DocPtr& d) {
    // The cast selects StoredState's copy constructor; copying as a DocState would lose the
    // content.
    if (d->hasBody()) return std::make_shared<StoredState>(static_cast<const StoredState&>(*d));
    return std::make_shared<DocState>(*d);
}

DocPtr versionOnly(const DocPtr& d) {
    if (!d->hasBody()) return d;
    auto v = std::make_shared<DocState>(*d);
    v->version = d->version;
    return v;
}

// Only the content comes from read. Identity, pending and version come from version, so the caller
// must know that both are the same version.
DocPtr withBody(const DocPtr& version, const DocState& read) {
    auto d = std::make_shared<StoredState>(version->collection, version->id, version->exists, version->seq, read.body());
    d->pending = version->pending;
    d->version = version->version;
    return d;
}

DocPtr makeDoc(const QString& collection, const QString& id, std::shared_ptr<const Map> data, std::int64_t seq) {
    // Read before data is moved from. Null means missing, while an empty map is an existing
    // document without fields.
    const bool exists = data != nullptr;
    return makeState(collection, id, exists, seq, Body(std::move(data)));
}

DocPtr makeStoredDoc(const QString& collection, const QString& id, QByteArray encoded, std::int64_t seq) {
    // An invalid encoding still gives an existing document, with an empty body.
    return makeState(collection, id, true, seq, Body::fromEncoded(std::move(encoded)));
}

DocPtr makeMissing(const QString& collection, const QString& id, std::int64_t seq) {
    return makeDoc(collection, id, nullptr, seq);
}

}  // namespace docstore::detail
