#pragma once
#include "internal.h"

namespace docstore::detail {

class Engine;

std::unique_ptr<Backend> makeSqliteBackend(const Settings& settings);
std::unique_ptr<Backend> makePostgresBackend(const Settings& settings);
// The server's backend behind this computer's copy and outbox in the file at path.
std::unique_ptr<Backend> withLocalCopy(std::unique_ptr<Backend> server, const QString& path);

// The engines on their own, for backends that combine them (a local copy before a server).
std::unique_ptr<Engine> makeSqliteEngine(const QString& path);
std::unique_ptr<Engine> makePostgresEngine(const Settings& settings);

}  // namespace docstore::detail
