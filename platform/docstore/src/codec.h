#pragma once
// The stored form of a document's data: a compact byte encoding that keeps every type
// (integer and double apart, null apart from absent), read back without parsing text.
#include "docstore/value.h"

#include <QByteArray>
#include <QStringView>
#include <cstdint>
#include <memory>

namespace docstore::detail {

// How deep values may nest, a document's own map counting as one level and every map or
// list inside it as one more: the decoder refuses anything deeper.
constexpr int kMaxDepth = 100;
// A document's limit: the outbox keeps a write's data three levels further in
// ({w: [{d: data}]}), and that entry must decode too.
constexpr int kMaxDocumentDepth = kMaxDepth - 3;
// Whether m nests deeper than limit levels; looks no deeper than that.
bool deeperThan(const Map& m, int limit);

QByteArray encodeMap(const Map& m);
// Null when the bytes are not a valid encoding.
std::shared_ptr<const Map> decodeMap(const char* data, std::size_t size);

// Where the top-level entries of an encoded document stand, so that a value is read in place
// when asked for, without decoding the rest.
struct Entries {
    static constexpr int kIndexed = 24;
    // -1: the entries cannot be looked up in place (a key that is not ASCII, or keys out of
    // order); the document must be decoded.
    int count = -1;
    // Offsets of each entry's key, when count <= kIndexed and the encoding is under 64 KiB;
    // otherwise the entries are walked.
    bool indexed = false;
    std::uint16_t at[kIndexed];
};
// Checks a whole encoding and finds its entries. False: not a valid encoding.
bool scanMap(const char* data, std::size_t size, Entries& out);
// The value of a top-level key of a scanned encoding whose entries can be looked up in place.
// False when the key is absent.
bool findValue(const char* data, std::size_t size, const Entries& e, QStringView key, Value& out);
// The bytes of a top-level text value as stored (UTF-8); empty when absent or not a text.
QByteArray findText(const char* data, std::size_t size, const Entries& e, QStringView key);

}  // namespace docstore::detail
