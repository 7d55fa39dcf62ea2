#pragma once
// The stored form of a document's data: a compact byte encoding that keeps every type
// (integer and double apart, null apart from absent), read back without parsing text.
#include "docstore/value.h"

#include <QByteArray>
#include <memory>

namespace docstore::detail {

QByteArray encodeMap(const Map& m);
// Null when the bytes are not a valid encoding.
std::shared_ptr<const Map> decodeMap(const char* data, std::size_t size);

}  // namespace docstore::detail
