#pragma once
// An in-process database for tests: several clients on one MemoryServer behave like
// several computers on one server. Faults can be injected; delays use the process's
// injectable clock (qclock). Answers without delay come on the next turn of the event loop.
// Closing a client sends its issued writes to the server without answering them.
#include "docstore/database.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace docstore {

namespace detail {
class Backend;
}

struct Faults {
    std::optional<Status> rejectWrites;  // every commit fails with this status, nothing applied
    std::optional<Status> rejectReads;   // every read and listener load fails with this status
    std::int64_t delayMs = 0;            // each answer and change delivery waits this long
    bool neverAnswer = false;            // operations are held while the client lives: not applied, not answered
    bool unreachable = false;            // every operation fails at once as Unavailable;
                                         // changes reach this client again once it is reachable
    bool loseAnswers = false;            // commits are applied but never answered (the link
                                         // breaks between the commit and its answer)
    bool loseNotifications = false;      // other clients' changes are not pushed to this
                                         // client; they come with its next sync
};

class MemoryServer : public std::enable_shared_from_this<MemoryServer> {
public:
    static std::shared_ptr<MemoryServer> create();
    ~MemoryServer();

    // A new client ("computer") of this server.
    std::shared_ptr<Database> connect();

    // Faults for every client without faults of its own.
    void setFaults(const Faults& faults);
    // Faults for one client; clearFaults returns it to the server-wide ones.
    void setFaults(const Database& client, const Faults& faults);
    void clearFaults(const Database& client);

    // Number of commits applied so far (for tests that check nothing was sent).
    std::int64_t commitCount() const;

    // Internal: the backend of a new client of this server.
    std::unique_ptr<detail::Backend> makeBackend();

    struct State;
    MemoryServer();

private:
    std::shared_ptr<State> s_;
};

// A client on a server of its own.
std::shared_ptr<Database> openMemory();

}  // namespace docstore
