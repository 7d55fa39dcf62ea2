#pragma once
// The database files hold the company's data, its users' passwords among them: what this
// program creates for them is its user's alone from the first byte (folders 0700, files
// 0600), whatever the umask. SQLite gives the -wal and -shm files the database file's mode.
#include "docstore/status.h"

namespace docstore::detail {

// Makes the file's folder (0700) and its missing parents, then the file itself, empty
// (0600), unless it exists. What exists keeps its mode. Returns why the file could not be
// made (an empty string when it exists now).
QString makePrivateFile(const QString& path);

}  // namespace docstore::detail
