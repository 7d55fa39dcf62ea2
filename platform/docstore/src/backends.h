#pragma once
#include "internal.h"

namespace docstore::detail {
std::unique_ptr<Backend> makeSqliteBackend(const Settings& settings);
std::unique_ptr<Backend> makePostgresBackend(const Settings& settings);
}  // namespace docstore::detail
