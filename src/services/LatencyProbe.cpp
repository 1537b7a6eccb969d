/*
 * Measures how long a TCP connection to a server takes, to tell how usable the network is. A
 * target is worked out first, from the deployment settings or from a URL; Start then hands it to a
 * detached thread, which resolves the name and tries its addresses in turn. The result travels
 * back through atomics, with the done flag stored last, so a caller polls isDone() before reading
 * the other two.
 */
#include "services/LatencyProbe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/base/AppConfig.h"
#include "engine/base/Debug.h"
#include "engine/base/LoopWake.h"

namespace services {

namespace {

// A text with more than one colon and no brackets is taken whole as the host, so "::1" keeps the
// default port. atoi gives 0 for a port without digits, so "host:" is refused by the range check
// even when a default exists.
std::optional<LatencyProbe::Target> ParseHostPort(std::string text, int defaultPort) {
    if (text.empty()) return std::nullopt;
    LatencyProbe::Target target;
    target.port = defaultPort;
    if (text.front() == '[') {  // [::1]:port
        const auto close = text.find(']');
        if (close == std::string::npos) return std::nullopt;
        target.host = text.substr(1, close - 1);
        if (close + 1 < text.size() && text[close + 1] == ':') target.port = std::atoi(text.c_str() + close + 2);
    } else if (const auto colon = text.rfind(':'); colon != std::string::npos && text.find(':') == colon) {
        target.host = text.substr(0, colon);
        target.port = std::atoi(text.c_str() + colon + 1);
    } else {
        target.host = text;
    }
    if (target.host.empty() || target.port <= 0 || target.port > 65535) return std::nullopt;
    return target;
}

}  // namespace

std::optional<LatencyProbe::Target> LatencyProbe::TargetOfUrl(const std::string& url) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return std::nullopt;
    const std::string name = url.substr(0, scheme);
    std::string rest = url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
    return ParseHostPort(rest, name == "https" ? 443 : 80);
}

std::optional<LatencyProbe::Target> LatencyProbe::ConfiguredTarget(const std::string& remoteConfigUrl) {
    // With a default port of 0, a setting that names no port fails the range check and the
    // remote-configuration address is used instead.
    if (auto probe = ParseHostPort(engine::AppConfig::GetString("/services/latencyProbe"), 0)) return probe;
    return TargetOfUrl(remoteConfigUrl);
}

std::shared_ptr<LatencyProbe> LatencyProbe::Start(std::optional<Target> target, int timeoutMs) {
    auto probe = std::make_shared<LatencyProbe>();
    if (!target) {
        probe->done_.store(true, std::memory_order_release);
        return probe;
    }
    // Its own short-lived thread: the connect is bounded by timeoutMs and must not hold a job worker.
    std::thread([probe, target = *target, timeoutMs] { probe->Run(target, timeoutMs); }).detach();
    return probe;
}

void LatencyProbe::Run(Target target, int timeoutMs) {
    const auto started = std::chrono::steady_clock::now();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    bool ok = false;
    if (getaddrinfo(target.host.c_str(), std::to_string(target.port).c_str(), &hints, &found) == 0) {
        for (addrinfo* a = found; a && !ok; a = a->ai_next) {
            const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
            if (fd < 0) continue;
            if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
                ok = true;
            } else if (errno == EINPROGRESS) {
                // The addresses share one budget: with 2000 ms allowed and 1500 spent, the next
                // wait gets 500. Once it is used up, poll is called with 0 and only looks, because
                // a negative value would wait forever.
                const auto spent =
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
                        .count();
                pollfd p{fd, POLLOUT, 0};
                if (poll(&p, 1, static_cast<int>(std::max<int64_t>(0, timeoutMs - spent))) == 1) {
                    int error = 0;
                    socklen_t length = sizeof error;
                    // The socket also wakes poll when the connect was refused, so SO_ERROR decides
                    // between success and failure.
                    ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
                }
            }
            close(fd);
        }
        freeaddrinfo(found);
    }
    elapsedMs_.store(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    succeeded_.store(ok);
    // Stored after the other two with release order, so a thread that sees isDone() as true also
    // sees this run's time and outcome.
    done_.store(true, std::memory_order_release);
    engine::LoopWake::Raise();  // start-up polls for the answer
}

}  // namespace services
