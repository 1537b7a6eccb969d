/*
 * Answers the daytime protocol over TCP and SNTP over UDP from this machine's clock, with one
 * thread for each. Both loops wait for input, record the request in the shared BackendState, take
 * a fault under the name "daytime" or "sntp", and then answer, delay, garble or stay silent. Bind
 * comes before Start, as the threads use the sockets it opens; the destructor ends the threads
 * before it closes those sockets.
 */
#include "TimeListeners.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "BackendState.h"

namespace backend {
namespace {

// 70 years with 17 leap days are 25,567 days of 86,400 seconds.
constexpr uint64_t kNtpEpochOffset = 2'208'988'800;  // seconds from 1900 to 1970

// Returns a bound socket, already listening if it is TCP, or -1; the port is written to bound only
// on success.
int BindSocket(const std::string& host, int port, int type, int& bound) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = type;
    hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    // AI_NUMERICHOST rules out name lookup, so "localhost" has to be translated by hand, and it
    // means IPv4 only.
    if (getaddrinfo(host == "localhost" ? "127.0.0.1" : host.c_str(), service.c_str(), &hints, &found) != 0) return -1;
    const int fd = socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const bool ok =
        fd >= 0 && bind(fd, found->ai_addr, found->ai_addrlen) == 0 && (type != SOCK_STREAM || listen(fd, 16) == 0);
    freeaddrinfo(found);
    if (!ok) {
        if (fd >= 0) close(fd);
        return -1;
    }
    // Asks the socket for its port, because with port 0 the system has chosen one.
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    bound = ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                                : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    return fd;
}

// "JJJJJ YY-MM-DD HH:MM:SS TT L H msADV UTC(...) OTM" as the daytime service writes it.
std::string DaytimeLine() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // Day 0 of Unix time is modified Julian day 40587. At 1,000,000,000 seconds, 11,574 whole days
    // have passed, which gives 52161.
    const long mjd = static_cast<long>(now / 86400) + 40587;
    char line[96];
    std::snprintf(line, sizeof line, "\n%05ld %02d-%02d-%02d %02d:%02d:%02d 00 0 0   0.0 UTC(LOCAL) *\n", mjd,
                  utc.tm_year % 100, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return line;
}

// Writes the current time as 8 big-endian bytes: 4 of seconds since 1900, then 4 of fraction in
// units of 1/2^32 second. The offset must leave room for all 8 within the packet.
void PutTimestamp(std::array<uint8_t, 48>& packet, size_t at) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    const uint64_t seconds = static_cast<uint64_t>(nanos / 1'000'000'000) + kNtpEpochOffset;
    // Half a second gives 2^31, or 0x80000000. The remainder is below 2^30, so the shifted value
    // stays within 64 bits.
    const uint64_t fraction = (static_cast<uint64_t>(nanos % 1'000'000'000) << 32) / 1'000'000'000;
    for (int i = 0; i < 4; ++i) {
        packet[at + i] = static_cast<uint8_t>(seconds >> (24 - 8 * i));
        packet[at + 4 + i] = static_cast<uint8_t>(fraction >> (24 - 8 * i));
    }
}

}  // namespace

TimeListeners::TimeListeners(BackendState& state) : state_(state) {}

TimeListeners::~TimeListeners() {
    // The flag must be set before the joins, or the loops would never end. Each thread sees it at
    // its next check, after finishing any delay in progress.
    stop_ = true;
    if (daytime_.joinable()) daytime_.join();
    if (sntp_.joinable()) sntp_.join();
    if (daytimeFd_ >= 0) close(daytimeFd_);
    if (sntpFd_ >= 0) close(sntpFd_);
}

bool TimeListeners::Bind(const std::string& host, int daytimePort, int sntpPort) {
    // Both binds are tried even if the first fails; a socket that did open is closed by the
    // destructor.
    daytimeFd_ = BindSocket(host, daytimePort, SOCK_STREAM, daytimePort_);
    sntpFd_ = BindSocket(host, sntpPort, SOCK_DGRAM, sntpPort_);
    return daytimeFd_ >= 0 && sntpFd_ >= 0;
}

void TimeListeners::Start() {
    daytime_ = std::thread([this] { ServeDaytime(); });
    sntp_ = std::thread([this] { ServeSntp(); });
}

bool TimeListeners::Wait(int fd) {
    while (!stop_) {
        pollfd p{fd, POLLIN, 0};
        // The 100 ms timeout bounds how long a stop goes unnoticed. A timeout or a failed poll
        // just checks the flag again.
        if (poll(&p, 1, 100) > 0) return true;
    }
    return false;
}

void TimeListeners::ServeDaytime() {
    while (Wait(daytimeFd_)) {
        const int client = accept4(daytimeFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        state_.Record({"GET", "daytime", "", state_.SecondsSinceStart()});
        const auto fault = state_.TakeFault("daytime");
        if (fault && fault->delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
        // A non-zero status has no counterpart in this protocol, so the connection is closed
        // without sending anything.
        if (!fault || fault->status == 0) {
            const std::string line = fault && fault->garble ? std::string("not a time\n") : DaytimeLine();
            // MSG_NOSIGNAL keeps a client that has already hung up from killing the process with
            // SIGPIPE.
            send(client, line.data(), line.size(), MSG_NOSIGNAL);
        }
        close(client);
    }
}

void TimeListeners::ServeSntp() {
    while (Wait(sntpFd_)) {
        std::array<uint8_t, 48> request{};
        sockaddr_storage from{};
        socklen_t length = sizeof from;
        const ssize_t n =
            recvfrom(sntpFd_, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
        // The low three bits hold the mode: 0x1B & 0x07 is 3, a client. Other packets are dropped
        // before they are recorded or use up a fault.
        if (n != 48 || (request[0] & 0x07) != 3) continue;  // only client requests
        state_.Record({"UDP", "sntp", "", state_.SecondsSinceStart()});
        const auto fault = state_.TakeFault("sntp");
        if (fault && fault->delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
        // With no connection to close, a status fault simply leaves the client without a reply.
        if (fault && fault->status != 0) continue;
        std::array<uint8_t, 48> answer{};
        answer[0] = 0x1C;  // no leap warning, version 3, mode 4 (server)
        answer[1] = 1;     // stratum 1: this machine's clock is the reference
        answer[3] = 0xEC;  // precision about a microsecond
        std::memcpy(answer.data() + 12, "LOCL", 4);
        std::memcpy(answer.data() + 24, request.data() + 40, 8);  // origin = the client's transmit time
        // All three times are read after any delay, so the client sees an injected delay as
        // network time, not as time spent in the server.
        PutTimestamp(answer, 16);
        PutTimestamp(answer, 32);
        PutTimestamp(answer, 40);
        // Comes last so that it wipes the finished packet; the client still gets 48 bytes, all
        // zero.
        if (fault && fault->garble) answer.fill(0);
        sendto(sntpFd_, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
    }
}

}  // namespace backend
