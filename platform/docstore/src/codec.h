#pragma once
// The stored form of a document's data: a compact byte encoding that keeps every type
// (integer and double apart, null apart from absent), read back without parsing text.
#include "docstore/value.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace docstore::detail {

QByteArray encodeMap(const Map& m);

// Documents of one collection mostly repeat their keys and many of their texts: a decoder that
// reads them one after another keeps the previous document's top-level strings here and reuses
// them instead of allocating them again. One thread at a time; the caller owns it (a per-thread
// one would need a thread_local with a destructor, which MinGW's runtime runs on freed storage).
struct DecodeMemo {
    std::vector<std::pair<QByteArray, QString>> keys, texts;
};

// Null when the bytes are not a valid encoding.
std::shared_ptr<const Map> decodeMap(const char* data, std::size_t size, DecodeMemo* memo = nullptr);

}  // namespace docstore::detail
