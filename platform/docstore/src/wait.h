#pragma once
// The worker's waits, the same on every system: a wake signal that other threads raise, waited
// on alone, with a socket (the PostgreSQL connection) or with a watch on a file's changes (the
// SQLite write-ahead log). Worker thread only, except WakeSignal::raise.
#include <QString>
#include <cstdint>

namespace docstore::detail {

class WakeSignal {
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    // Any thread. The signal stays raised until cleared.
    void raise();
    void clear();
    // Waits until the signal is raised or timeoutMs passes; true when raised.
    bool wait(int timeoutMs);

    struct Native;
    Native& native() { return *native_; }

private:
    Native* native_;
};

// What ended a combined wait.
struct Ready {
    bool wake = false;
    bool other = false;  // the socket is readable, or the watched file changed
};

// The socket of an open connection (int on POSIX systems, SOCKET on Windows).
Ready waitWithSocket(WakeSignal& wake, std::intptr_t socket, int timeoutMs);

// Notices changes of one file, as a hint that is cheap to wait for; the caller still checks
// what changed. Where the system cannot watch the file, active() is false.
class FileWatch {
public:
    FileWatch() = default;
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    void watch(const QString& path);
    void close();
    bool active() const;
    // Forgets the changes noticed so far.
    void drain();

    struct Native;
    Native* native() { return native_; }

private:
    Native* native_ = nullptr;
};

// The wait is in microseconds: the watch's caller looks again in short steps after a change.
// Where the system waits in milliseconds, a step is rounded up to the next one.
Ready waitWithFile(WakeSignal& wake, FileWatch& file, std::int64_t timeoutUs);

}  // namespace docstore::detail
