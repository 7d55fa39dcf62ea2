#pragma once
// This computer's copy of the shared database and its outbox, on a memory server for tests
// of the offline behaviour, and hooks for fault tests.
#include "docstore/database.h"
#include "docstore/memory.h"

#include <cstdint>

namespace docstore {

struct LocalCopyTimings {
    std::int64_t sendTimeoutMs = 30000;  // a window of writes unanswered this long is sent again
    std::int64_t retryMinMs = 200;       // first wait before the server is tried again
    std::int64_t retryMaxMs = 5000;      // longest wait between tries
    std::int64_t readTimeoutMs = 10000;  // a default read waits this long before the copy answers
};

// A client of server that keeps its copy and outbox in the file at path, as the shared
// backend does.
std::shared_ptr<Database> connectWithLocalCopy(MemoryServer& server, const QString& path,
                                                const LocalCopyTimings& timings = {});

namespace hooks {
// The next n commits of outbox writes are made on the server and then their connection is
// dropped before the answer comes back (the shared backend only).
void dropConnectionAfterCommits(int n);
}  // namespace hooks

}  // namespace docstore
