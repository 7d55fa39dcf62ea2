#pragma once
// A loopback relay between a client and a server (a PostgreSQL server, in the tests of the store
// on two computers): it passes the bytes both ways until it is cut, and then refuses
// connections and drops the ones it had until it is resumed, as a computer's link that goes down
// and comes back. It works on a thread of its own, whatever the event loop of the test does.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace relay {

class Relay {
public:
    // Listens on 127.0.0.1:puerto (0: a free port) and passes to 127.0.0.1:destino.
    Relay(std::uint16_t destino, std::uint16_t puerto = 0);
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    bool ok() const { return escucha_ >= 0; }
    std::uint16_t puerto() const { return puerto_; }
    // The link goes down: every connection is dropped and new ones are refused.
    void cortar();
    // The link is back: the same port accepts again.
    void reanudar();
    bool cortado() const { return cortado_; }

private:
    struct Par {
        int cliente = -1, servidor = -1;
    };
    bool escuchar();
    void bucle();
    void cerrarTodo();

    std::uint16_t destino_;
    std::uint16_t puerto_ = 0;
    int escucha_ = -1;
    int despertar_[2] = {-1, -1};
    std::atomic<bool> fin_{false}, cortado_{false};
    std::mutex m_;
    std::vector<Par> pares_;
    std::thread hilo_;
};

}  // namespace relay
