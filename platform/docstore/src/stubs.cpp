/*
 * Returns null for both backends, so callers must test the result.
 */
#include "backends.h"
namespace docstore::detail {
std::unique_ptr<Backend> makeSqliteBackend(const Settings&) { return nullptr; }
std::unique_ptr<Backend> makePostgresBackend(const Settings&) { return nullptr; }
}
