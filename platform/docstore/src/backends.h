#pragma once
#include "internal.h"

namespace docstore::detail {

class Engine;

std::unique_ptr<Backend> makeSqliteBackend(const Settings& settings);
std::unique_ptr<Backend> makePostgresBackend(const Settings& settings);

// The engines on their own, for backends that combine them (a local copy before a server).
std::unique_ptr<Engine> makeSqliteEngine(const QString& path);
std::unique_ptr<Engine> makePostgresEngine(const Settings& settings);

}  // namespace docstore::detail
