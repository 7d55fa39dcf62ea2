/*
 * Blocks a thread until a wake signal is raised, a socket turns readable, a watched file changes
 * or a time limit passes, once with Windows handles and once with poll and inotify. The signal
 * stays set until it is cleared, so a raise that comes before the wait still ends it. The combined
 * waits only report what is ready: the caller clears the signal, reads the socket and drains the
 * file watch itself. It should clear first and then look for work, or a raise in between is lost.
 */
#include "wait.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <ctime>

#ifdef _WIN32
#include <winsock2.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace docstore::detail {

#ifdef _WIN32

// A manual-reset event; a socket is tied to an event of its own for the length of a wait, and a
// file is watched through the change notification of its folder (writes to any file there wake
// the wait, which only costs the caller a check).
struct WakeSignal::Native {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

WakeSignal::WakeSignal() : native_(new Native) {}
WakeSignal::~WakeSignal() {
    if (native_->event) CloseHandle(native_->event);
    delete native_;
}
void WakeSignal::raise() { SetEvent(native_->event); }
void WakeSignal::clear() { ResetEvent(native_->event); }
bool WakeSignal::wait(int timeoutMs) {
    // The clamp matters because a timeout of -1 cast to DWORD is INFINITE.
    return WaitForSingleObject(native_->event, DWORD(std::max(timeoutMs, 0))) == WAIT_OBJECT_0;
}

Ready waitWithSocket(WakeSignal& wake, std::intptr_t socket, int timeoutMs) {
    Ready ready;
    const SOCKET s = SOCKET(socket);
    WSAEVENT readable = WSACreateEvent();
    if (readable == WSA_INVALID_EVENT || WSAEventSelect(s, readable, FD_READ | FD_CLOSE) != 0) {
        // The socket cannot be tied to an event: look at it now and then.
        if (readable != WSA_INVALID_EVENT) WSACloseEvent(readable);
        WSAPOLLFD p{s, POLLRDNORM, 0};
        // WSAPoll cannot see the wake event, so the step is cut to 50 ms: a raise during the poll
        // is noticed at most that late. The call may thus return early with nothing ready.
        const int step = std::min(std::max(timeoutMs, 0), 50);
        ready.other = WSAPoll(&p, 1, step) > 0;
        ready.wake = wake.wait(0);
        return ready;
    }
    HANDLE handles[2] = {wake.native().event, readable};
    const DWORD r = WaitForMultipleObjects(2, handles, FALSE, DWORD(std::max(timeoutMs, 0)));
    ready.wake = r == WAIT_OBJECT_0;
    // With both handles signalled the wait names only the lower index, the wake event, so the
    // socket's event is asked again on its own.
    ready.other = r == WAIT_OBJECT_0 + 1 || WaitForSingleObject(readable, 0) == WAIT_OBJECT_0;
    // libpq expects its socket as it left it: no event tie, non-blocking (as it already is).
    WSAEventSelect(s, nullptr, 0);
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    WSACloseEvent(readable);
    return ready;
}

struct FileWatch::Native {
    HANDLE change = INVALID_HANDLE_VALUE;
};

FileWatch::~FileWatch() { close(); }

void FileWatch::watch(const QString& path) {
    if (active()) return;
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    // The handle belongs to the folder, without its subfolders, so the file itself need not exist
    // yet.
    HANDLE h = FindFirstChangeNotificationW(reinterpret_cast<const wchar_t*>(folder.utf16()), FALSE,
                                            FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE);
    if (h == INVALID_HANDLE_VALUE) return;
    native_ = new Native{h};
}

void FileWatch::close() {
    if (!native_) return;
    FindCloseChangeNotification(native_->change);
    delete native_;
    native_ = nullptr;
}

bool FileWatch::active() const { return native_ != nullptr; }

void FileWatch::drain() {
    if (!native_) return;
    // A change handle stays signalled until it is armed again, so each round arms it and looks
    // once more. A failed call ends the loop, which would otherwise spin.
    while (WaitForSingleObject(native_->change, 0) == WAIT_OBJECT_0)
        if (!FindNextChangeNotification(native_->change)) break;
}

Ready waitWithFile(WakeSignal& wake, FileWatch& file, std::int64_t timeoutUs) {
    Ready ready;
    // Rounds up, so 300 us waits 1 ms and not 0, which would make short steps a busy loop; 1001 us
    // waits 2 ms.
    const DWORD timeoutMs = DWORD((std::max<std::int64_t>(timeoutUs, 0) + 999) / 1000);
    if (!file.active()) {
        ready.wake = wake.wait(int(timeoutMs));
        return ready;
    }
    HANDLE handles[2] = {wake.native().event, file.native()->change};
    const DWORD r = WaitForMultipleObjects(2, handles, FALSE, timeoutMs);
    ready.wake = r == WAIT_OBJECT_0;
    // If both are signalled only the wake is reported; the change stays signalled for the next
    // wait.
    ready.other = r == WAIT_OBJECT_0 + 1;
    return ready;
}

#else

// A non-blocking self-pipe, poll(2) and inotify(7).
struct WakeSignal::Native {
    int fds[2] = {-1, -1};
};

WakeSignal::WakeSignal() : native_(new Native) {
    // Without a pipe both ends are -1: raise does nothing, and poll skips negative descriptors, so
    // the waits just run to their time limit.
    if (::pipe2(native_->fds, O_CLOEXEC | O_NONBLOCK) != 0) native_->fds[0] = native_->fds[1] = -1;
}
WakeSignal::~WakeSignal() {
    for (int fd : native_->fds)
        if (fd >= 0) ::close(fd);
    delete native_;
}
void WakeSignal::raise() {
    // A full pipe refuses the byte without blocking, which loses nothing: it is readable already.
    if (native_->fds[1] >= 0) (void)!::write(native_->fds[1], "x", 1);
}
void WakeSignal::clear() {
    char buf[256];
    // Takes out the bytes of all raises so far; the loop ends because an empty non-blocking pipe
    // returns an error.
    while (::read(native_->fds[0], buf, sizeof buf) > 0) {
    }
}
bool WakeSignal::wait(int timeoutMs) {
    pollfd p{native_->fds[0], POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0;
}

Ready waitWithSocket(WakeSignal& wake, std::intptr_t socket, int timeoutMs) {
    pollfd p[2] = {{wake.native().fds[0], POLLIN, 0}, {int(socket), POLLIN, 0}};
    Ready ready;
    if (::poll(p, 2, timeoutMs) <= 0) return ready;
    // Any event counts, including hang-up and error, so a closed connection also ends the wait and
    // the caller finds out on its next read.
    ready.wake = p[0].revents != 0;
    ready.other = p[1].revents != 0;
    return ready;
}

struct FileWatch::Native {
    int fd = -1;
};

FileWatch::~FileWatch() { close(); }

void FileWatch::watch(const QString& path) {
    if (active()) return;
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return;
    // inotify needs the file to exist. On failure the watch stays inactive, and a later call may
    // try again.
    if (inotify_add_watch(fd, path.toLocal8Bit().constData(), IN_MODIFY) < 0) {
        ::close(fd);
        return;
    }
    native_ = new Native{fd};
}

void FileWatch::close() {
    if (!native_) return;
    ::close(native_->fd);
    delete native_;
    native_ = nullptr;
}

bool FileWatch::active() const { return native_ != nullptr; }

void FileWatch::drain() {
    if (!native_) return;
    alignas(inotify_event) char buf[4096];
    while (::read(native_->fd, buf, sizeof buf) > 0) {
    }
}

Ready waitWithFile(WakeSignal& wake, FileWatch& file, std::int64_t timeoutUs) {
    pollfd p[2] = {{wake.native().fds[0], POLLIN, 0}, {file.active() ? file.native()->fd : -1, POLLIN, 0}};
    Ready ready;
    const std::int64_t us = std::max<std::int64_t>(timeoutUs, 0);
    // Splits the time for ppoll, which keeps the microseconds poll would drop: 1,500,000 us
    // becomes 1 s and 500,000,000 ns.
    const timespec ts{time_t(us / 1'000'000), long(us % 1'000'000) * 1000};
    if (::ppoll(p, file.active() ? 2 : 1, &ts, nullptr) <= 0) return ready;
    ready.wake = p[0].revents != 0;
    ready.other = file.active() && p[1].revents != 0;
    return ready;
}

#endif

}  // namespace docstore::detail
