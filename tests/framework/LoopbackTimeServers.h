/*
 * Stands in for time servers that answer properly, send noise, stay silent or hang up. The base
 * class binds a port and offers the waiting and stopping helpers; each subclass starts one thread
 * that waits in Ready, counts the request and reacts according to its Behaviour. The test and that
 * thread share stop_ and requests_, hence the atomics. Destroying a server raises stop_, which the
 * waiting loops look at again and again, and then joins the thread.
 */
#pragma once
// Small daytime (TCP) and SNTP (UDP) servers on ephemeral loopback ports, each answering in one way.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>

namespace testsupport {

// Over TCP, Stall holds the connection open without a word and Close ends it at once. UDP has no
// connection to end, so there both simply send nothing.
enum class Behaviour { Answer, Garbage, Stall, Close };

class LoopbackServer {
public:
    LoopbackServer(int type, Behaviour behaviour) : behaviour_(behaviour) {
        fd_ = socket(AF_INET, type, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port was left at 0, which lets the system pick a free one. getsockname tells which,
        // and ntohs below brings it into host byte order.
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Only a stream socket has to listen; a datagram socket can receive once it is bound.
        if (type == SOCK_STREAM) listen(fd_, 8);
    }
    // A second Stop finds nothing left to join. The descriptor is closed after it, so the thread
    // cannot poll a number that is already closed or in use again.
    virtual ~LoopbackServer() {
        Stop();
        close(fd_);
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    int requests() const { return requests_; }

protected:
    // Each server stops its thread in its own destructor, before the members that thread reads are gone.
    void Stop() {
        // Raised before the join, or the thread would go on waiting and the join would never
        // return.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // Waits up to 50 ms for the socket; false when stopping.
    bool Ready() {
        // Polls again and again until something arrives. The 50 ms timeout bounds how long an idle
        // server takes to notice stop_.
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 50) > 0) return true;
        }
        return false;
    }
    void Linger() {
        while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    int fd_ = -1;
    int port_ = 0;
    Behaviour behaviour_;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

class DaytimeServer : public LoopbackServer {
public:
    explicit DaytimeServer(Behaviour behaviour,
                           std::string answer = "\n59606 22-01-27 13:09:16 00 0 0  15.2 UTC(NIST) *\n")
        : LoopbackServer(SOCK_STREAM, behaviour), answer_(std::move(answer)) {
        // Started in the body, when answer_ and the base class are complete, since the thread
        // reads both.
        thread_ = std::thread([this] {
            while (Ready()) {
                const int client = accept(fd_, nullptr, nullptr);
                if (client < 0) continue;
                ++requests_;
                // With MSG_NOSIGNAL, writing to a client that has gone returns an error; otherwise
                // SIGPIPE would end the whole test process.
                if (behaviour_ == Behaviour::Answer) send(client, answer_.data(), answer_.size(), MSG_NOSIGNAL);
                if (behaviour_ == Behaviour::Garbage) {
                    // Endless noise: the client's size cap must stop it.
                    const std::string noise(4096, '#');
                    // At most 64 x 4096 bytes, or 256 KiB, and less when the client hangs up or
                    // the server is stopped.
                    for (int i = 0; i < 64 && !stop_; ++i)
                        if (send(client, noise.data(), noise.size(), MSG_NOSIGNAL) < 0) break;
                }
                // The single thread stays here until Stop, so a stalling server takes no further
                // clients.
                if (behaviour_ == Behaviour::Stall) Linger();
                close(client);
            }
        });
    }
    ~DaytimeServer() override { Stop(); }

private:
    std::string answer_;
};

// Answers with transmit time 2022-01-27 13:09:15.6161 as a stratum-2 server echoing the request.
class SntpServer : public LoopbackServer {
public:
    explicit SntpServer(Behaviour behaviour) : LoopbackServer(SOCK_DGRAM, behaviour) {
        thread_ = std::thread([this] {
            while (Ready()) {
                std::array<uint8_t, 48> request{};
                sockaddr_in from{};
                socklen_t length = sizeof from;
                if (recvfrom(fd_, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&from), &length) < 0)
                    continue;
                ++requests_;
                std::array<uint8_t, 48> answer = Answer(request);
                // The length stays right and the content goes wrong: 0x5A in the first byte is
                // mode 2, not the 4 of a server.
                if (behaviour_ == Behaviour::Garbage) answer.fill(0x5A);
                // The request is already counted by now, so a test can tell a silent server from
                // one that was not asked.
                if (behaviour_ == Behaviour::Stall || behaviour_ == Behaviour::Close) continue;
                sendto(fd_, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
            }
        });
    }
    ~SntpServer() override { Stop(); }
    static std::array<uint8_t, 48> Answer(const std::array<uint8_t, 48>& request) {
        std::array<uint8_t, 48> answer{};
        answer[0] = 0x1C;  // version 3, mode 4
        answer[1] = 2;
        // Bytes 40 to 47 of the request are its transmit time, and 24 to 31 of the answer the
        // origin time. A client matches the two to know the answer is to its own request.
        std::memcpy(answer.data() + 24, request.data() + 40, 8);
        // Less the 2208988800 s between 1900 and 1970, this is Unix time 1643288955.
        const uint32_t seconds = 3852277755u;   // 2022-01-27 13:09:15 since 1900
        const uint32_t fraction = 2646129351u;  // 0.6161 s
        for (int i = 0; i < 4; ++i) {
            // Most significant byte first, as on the wire: the shifts are 24, 16, 8 and 0.
            answer[40 + i] = static_cast<uint8_t>(seconds >> (24 - 8 * i));
            answer[44 + i] = static_cast<uint8_t>(fraction >> (24 - 8 * i));
        }
        return answer;
    }
};

// A loopback port with nothing listening on it.
inline std::string RefusingAddress(int type) {
    // Binds just to learn a free port number, then closes the socket so that nothing holds the
    // port when the address is returned.
    const int fd = socket(AF_INET, type, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

}  // namespace testsupport
