#pragma once
#include "internal.h"

namespace docstore::detail {
std::unique_ptr<Backend> makeSqliteBackend(const Settings& settings);
std::unique_ptr<Backend> makePostgresBackend(const Settings& settings);
// The server's backend behind this computer's copy and outbox in the file at path.
std::unique_ptr<Backend> withLocalCopy(std::unique_ptr<Backend> server, const QString& path);
}  // namespace docstore::detail
