/*
 * Forwards TCP connections on the loopback address to another local port, with one background
 * thread polling the listener, both sockets of each pair and a wake-up pipe. Other threads steer
 * that thread by setting an atomic flag and then writing a byte to the pipe. The mutex guards the
 * pair list and the listening descriptor; while the thread runs, it alone closes connected pairs,
 * so its unlocked snapshot of them stays valid for a whole pass.
 */
#include "relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace relay {

namespace {
sockaddr_in direccion(std::uint16_t puerto) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(puerto);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}
// Everything read from one side is written to the other; false when that side is done.
bool pasar(int de, int a) {
    char buf[65536];
    const ssize_t n = ::read(de, buf, sizeof buf);
    if (n <= 0) return false;
    // A write may take fewer bytes than asked: with 5000 read and 3000 taken, the next turn sends
    // the remaining 2000 from offset 3000.
    for (ssize_t hecho = 0; hecho < n;) {
        const ssize_t w = ::write(a, buf + hecho, std::size_t(n - hecho));
        if (w <= 0) return false;
        hecho += w;
    }
    return true;
}
}  // namespace

Relay::Relay(std::uint16_t destino, std::uint16_t puerto) : destino_(destino), puerto_(puerto) {
    // If the pipe or the listener fails, no thread starts and escucha_ stays -1, which ok()
    // reports as false.
    if (::pipe(despertar_) != 0) return;
    if (!escuchar()) return;
    hilo_ = std::thread([this] { bucle(); });
}

Relay::~Relay() {
    fin_ = true;
    if (despertar_[1] >= 0) (void)!::write(despertar_[1], "x", 1);
    // The thread polls the pipe and uses the pairs, so it must have ended before any of them is
    // closed.
    if (hilo_.joinable()) hilo_.join();
    cerrarTodo();
    if (escucha_ >= 0) ::close(escucha_);
    for (int f : despertar_)
        if (f >= 0) ::close(f);
}

bool Relay::escuchar() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return false;
    const int si = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
    sockaddr_in a = direccion(puerto_);
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 64) != 0) {
        ::close(s);
        return false;
    }
    socklen_t largo = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &largo);
    // With port 0 the system picks one; keeping it here makes a later call after a cut bind that
    // same port.
    puerto_ = ntohs(a.sin_port);
    std::lock_guard g(m_);
    escucha_ = s;
    return true;
}

void Relay::cerrarTodo() {
    // The mutex is not recursive, so callers must not hold m_ here.
    std::lock_guard g(m_);
    for (const Par& p : pares_) {
        // A reset, as a link that is gone: no orderly goodbye to either side.
        linger l{1, 0};
        ::setsockopt(p.cliente, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        ::close(p.cliente);
        ::close(p.servidor);
    }
    pares_.clear();
}

void Relay::cortar() {
    cortado_ = true;
    (void)!::write(despertar_[1], "x", 1);
    // The thread drops the connections and stops listening before this returns.
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard g(m_);
            if (escucha_ < 0 && pares_.empty()) return;
        }
        ::usleep(1000);
    }
}

void Relay::reanudar() {
    // Without a preceding cut, a second listener would overwrite the descriptor of the first.
    if (!cortado_) return;
    escuchar();
    cortado_ = false;
    (void)!::write(despertar_[1], "x", 1);
}

void Relay::bucle() {
    while (!fin_) {
        if (cortado_) {
            int s;
            {
                std::lock_guard g(m_);
                s = escucha_;
                escucha_ = -1;
            }
            if (s >= 0) ::close(s);
            cerrarTodo();
        }
        std::vector<pollfd> fds;
        std::vector<Par> pares;
        int s;
        {
            std::lock_guard g(m_);
            pares = pares_;
            s = escucha_;
        }
        fds.push_back({despertar_[0], POLLIN, 0});
        if (s >= 0) fds.push_back({s, POLLIN, 0});
        for (const Par& p : pares) {
            fds.push_back({p.cliente, POLLIN, 0});
            fds.push_back({p.servidor, POLLIN, 0});
        }
        // A timeout or an interrupted poll goes round again, so both flags are looked at about
        // every 200 ms even without a wake-up.
        if (::poll(fds.data(), fds.size(), 200) <= 0) continue;
        std::size_t i = 0;
        if (fds[i++].revents) {
            char c[64];
            (void)!::read(despertar_[0], c, sizeof c);
        }
        // The index advances only if a listener was added above, which keeps i in step with the
        // order of fds.
        if (s >= 0 && fds[i++].revents & POLLIN) {
            const int c = ::accept(s, nullptr, nullptr);
            if (c >= 0) {
                const int srv = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in a = direccion(destino_);
                // The connect can block, so the cut flag is checked again before the pair is kept.
                if (srv >= 0 && ::connect(srv, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && !cortado_) {
                    const int si = 1;
                    ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &si, sizeof si);
                    ::setsockopt(srv, IPPROTO_TCP, TCP_NODELAY, &si, sizeof si);
                    std::lock_guard g(m_);
                    pares_.push_back({c, srv});
                } else {
                    ::close(c);
                    if (srv >= 0) ::close(srv);
                }
            }
        }
        std::vector<int> acabados;
        // Walks the snapshot, not pares_: a pair accepted in this pass has no entry in fds yet.
        for (std::size_t k = 0; k < pares.size(); ++k, i += 2) {
            const Par& p = pares[k];
            bool vivo = true;
            // Hang-ups and errors also lead to a read, whose result of 0 or less ends the pair in
            // both directions.
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) vivo = pasar(p.cliente, p.servidor);
            if (vivo && fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) vivo = pasar(p.servidor, p.cliente);
            if (!vivo) acabados.push_back(p.cliente);
        }
        if (!acabados.empty()) {
            std::lock_guard g(m_);
            for (int c : acabados)
                for (auto it = pares_.begin(); it != pares_.end(); ++it)
                    if (it->cliente == c) {
                        ::close(it->cliente);
                        ::close(it->servidor);
                        pares_.erase(it);
                        break;
                    }
        }
    }
}

}  // namespace relay
