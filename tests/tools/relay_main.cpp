// The loopback relay as a program, for trials of two computers on one server: quarnel_relay
// LISTEN_PORT SERVER_PORT. SIGUSR1 cuts the link, SIGUSR2 brings it back, SIGTERM ends it.
#include "relay.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t g_pedido = 0;  // 1 cut, 2 resume, 3 end
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LISTEN_PORT SERVER_PORT\n", argv[0]);
        return 2;
    }
    relay::Relay r(std::uint16_t(std::atoi(argv[2])), std::uint16_t(std::atoi(argv[1])));
    if (!r.ok()) {
        std::fprintf(stderr, "cannot listen on port %s\n", argv[1]);
        return 1;
    }
    std::signal(SIGUSR1, [](int) { g_pedido = 1; });
    std::signal(SIGUSR2, [](int) { g_pedido = 2; });
    std::signal(SIGTERM, [](int) { g_pedido = 3; });
    std::signal(SIGINT, [](int) { g_pedido = 3; });
    std::printf("relay 127.0.0.1:%u -> 127.0.0.1:%s\n", r.puerto(), argv[2]);
    std::fflush(stdout);
    for (;;) {
        pause();
        const int p = g_pedido;
        g_pedido = 0;
        if (p == 1) r.cortar();
        if (p == 2) r.reanudar();
        if (p == 3) break;
        std::printf("%s\n", r.cortado() ? "cut" : "up");
        std::fflush(stdout);
    }
    return 0;
}
