#pragma once
// The stored form of a document's data: a compact byte encoding that keeps every type
// (integer and double apart, null apart from absent), read back without parsing text.
#include "docstore/value.h"

#include <QByteArray>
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

}  // namespace docstore::detail
