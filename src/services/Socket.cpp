/*
 * Opens TCP or UDP connections and moves bytes over them without blocking past a deadline. The
 * descriptor is non-blocking: Connect, ReadToEnd, Send and Receive first wait in WaitFor, which
 * polls until the socket is ready or time runs out, and then make the system call. A Socket owns
 * its descriptor and closes it on destruction, so an exception thrown midway leaks nothing.
 */
#include "services/Socket.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace services {
namespace {

std::string SystemError(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

// Clamped at 0 because poll() takes a negative timeout as "wait forever"; with 0 it checks once
// and returns.
int RemainingMs(Socket::Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Socket::Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(left);
}

}  // namespace

std::optional<HostPort> HostPort::Parse(std::string_view text, uint16_t defaultPort) {
    HostPort result{std::string(text), defaultPort};
    std::string_view portText;
    // Brackets separate an IPv6 host from its port: "[::1]:8080" gives host "::1" and port 8080,
    // while "[::1]" keeps the default port.
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        result.host = std::string(text.substr(1, close - 1));
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            portText = rest.substr(1);
            if (portText.empty()) return std::nullopt;
        }
    } else if (const size_t colon = text.find(':');
               colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos) {
        // Reached only with exactly one colon. "::1" has more, so it skips this branch and stays
        // whole as the host with the default port.
        result.host = std::string(text.substr(0, colon));
        portText = text.substr(colon + 1);
        // "host:" is refused here, since an empty portText would otherwise pass below as "no port
        // given".
        if (portText.empty()) return std::nullopt;
    }
    if (!portText.empty()) {
        unsigned port = 0;
        auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        // The end check refuses "80x"; parsing into a wider unsigned lets 70000 be seen and
        // refused instead of wrapping.
        if (ec != std::errc() || end != portText.data() + portText.size() || port == 0 || port > 65535)
            return std::nullopt;
        result.port = static_cast<uint16_t>(port);
    }
    if (result.host.empty()) return std::nullopt;
    return result;
}

Socket Socket::ConnectTcp(const HostPort& address, std::chrono::milliseconds timeout) {
    return Connect(address, SOCK_STREAM, timeout);
}

Socket Socket::ConnectUdp(const HostPort& address, std::chrono::milliseconds timeout) {
    return Connect(address, SOCK_DGRAM, timeout);
}

Socket Socket::Connect(const HostPort& address, int type, std::chrono::milliseconds timeout) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = type;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address.port);
    if (const int rc = getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found); rc != 0)
        throw std::runtime_error(rc == EAI_SYSTEM ? SystemError("name resolution", errno) : gai_strerror(rc));
    // The first resolved address, as a dual-mode client would pick it.
    Socket socket(::socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, found->ai_protocol));
    if (socket.fd_ < 0) {
        // Saved first, because freeaddrinfo may overwrite errno before the message is built.
        const int error = errno;
        freeaddrinfo(found);
        throw std::runtime_error(SystemError("socket", error));
    }
    const int rc = ::connect(socket.fd_, found->ai_addr, found->ai_addrlen);
    const int error = errno;
    freeaddrinfo(found);
    if (rc != 0) {
        // A non-blocking TCP connect normally reports EINPROGRESS and finishes in the background;
        // a UDP connect only records the peer and returns at once.
        if (error != EINPROGRESS) throw std::runtime_error(SystemError("connect", error));
        socket.WaitFor(POLLOUT, Clock::now() + timeout, "connect");
        // Writable means the attempt has ended, not that it succeeded; SO_ERROR holds the outcome,
        // for example ECONNREFUSED.
        int soError = 0;
        socklen_t length = sizeof soError;
        getsockopt(socket.fd_, SOL_SOCKET, SO_ERROR, &soError, &length);
        if (soError != 0) throw std::runtime_error(SystemError("connect", soError));
    }
    return socket;
}

// The source is left with -1, so its destructor doesn't close the descriptor that now belongs
// here.
Socket::Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

Socket::~Socket() {
    if (fd_ >= 0) ::close(fd_);
}

void Socket::WaitFor(short events, Clock::time_point deadline, const char* what) {
    for (;;) {
        pollfd p{fd_, events, 0};
        const int rc = ::poll(&p, 1, RemainingMs(deadline));
        // Error and hang-up events also count as ready; the system call that follows reports the
        // actual cause.
        if (rc > 0) return;
        if (rc == 0) throw SocketTimeout(std::string(what) + " timed out");
        // A signal only interrupts the wait: the loop polls again with whatever time is left, so
        // repeated signals can't extend the deadline.
        if (errno != EINTR) throw std::runtime_error(SystemError(what, errno));
    }
}

std::string Socket::ReadToEnd(Clock::time_point deadline, size_t maxBytes) {
    std::string text;
    char buffer[512];
    for (;;) {
        // The deadline is a fixed point in time shared by all passes, so a peer that trickles
        // bytes can't keep the read going.
        WaitFor(POLLIN, deadline, "read");
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n == 0) return text;
        if (n < 0) {
            // Readiness can be gone by the time recv runs; EAGAIN then means wait again, not
            // failure.
            if (errno == EINTR || errno == EAGAIN) continue;
            throw std::runtime_error(SystemError("read", errno));
        }
        // Checked before appending, so text never exceeds maxBytes. An answer of exactly maxBytes
        // passes, and one byte more throws.
        if (text.size() + static_cast<size_t>(n) > maxBytes)
            throw std::runtime_error("answer longer than " + std::to_string(maxBytes) + " bytes");
        text.append(buffer, static_cast<size_t>(n));
    }
}

void Socket::Send(const void* data, size_t size, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        WaitFor(POLLOUT, deadline, "send");
        // May accept only part of the data, hence the advance below. MSG_NOSIGNAL turns a closed
        // peer into an EPIPE error instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(fd_, bytes, size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            throw std::runtime_error(SystemError("send", errno));
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
}

size_t Socket::Receive(void* data, size_t size, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        WaitFor(POLLIN, deadline, "receive");
        // With MSG_TRUNC a 600-byte datagram read into 512 bytes returns 600, so callers must
        // compare the result with size before using it as a length.
        const ssize_t n = ::recv(fd_, data, size, MSG_TRUNC);
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR && errno != EAGAIN) throw std::runtime_error(SystemError("receive", errno));
    }
}

}  // namespace services
