#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace services {

// "host", "host:port", "[v6 address]:port" or a bare IPv6 address; the default port when none is given.
struct HostPort {
    std::string host;
    uint16_t port = 0;
    // None when the port is not a number in 1..65535 or the host is empty.
    static std::optional<HostPort> Parse(std::string_view text, uint16_t defaultPort);
};

// A TCP or UDP socket whose every wait has a deadline. Errors are thrown as std::runtime_error with the
// system's reason; a wait that runs out throws SocketTimeout.
class Socket {
public:
    using Clock = std::chrono::steady_clock;
    struct SocketTimeout : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Resolves the host (throws std::runtime_error naming the resolver's reason).
    static Socket ConnectTcp(const HostPort& address, std::chrono::milliseconds timeout);
    // A UDP socket connected to the address, so only its answers are received.
    static Socket ConnectUdp(const HostPort& address, std::chrono::milliseconds timeout);

    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    ~Socket();

    // Reads until the peer closes. Throws SocketTimeout at the deadline, runtime_error past maxBytes.
    std::string ReadToEnd(Clock::time_point deadline, size_t maxBytes);
    void Send(const void* data, size_t size, std::chrono::milliseconds timeout);
    // One datagram (UDP) or what is there (TCP); at most `size` bytes are kept, the return is the
    // datagram's real length, so a longer one can be told apart.
    size_t Receive(void* data, size_t size, std::chrono::milliseconds timeout);

private:
    explicit Socket(int fd) : fd_(fd) {}
    static Socket Connect(const HostPort& address, int type, std::chrono::milliseconds timeout);
    void WaitFor(short events, Clock::time_point deadline, const char* what);
    int fd_ = -1;
};

}  // namespace services
