#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/TrustedClock.h"

namespace StandardModule::Utils {

// Trusted time for the rest of the app, and the network clients that read it: the daytime protocol
// (TCP, port 13), SNTP (UDP, port 123) and the Date header of an HTTP answer. Servers are given as
// "host" or "host:port". The clients block (run them off the main thread); errors are thrown:
// std::invalid_argument for bad arguments and bad answers, std::runtime_error for the rest.
class MoskTime {
public:
    using TimePoint = TrustedClock::TimePoint;
    using NtpPacket = std::array<uint8_t, 48>;

    // Every wait of the clients; tests shorten them.
    struct Timeouts {
        std::chrono::milliseconds daytimeConnect{1000};
        std::chrono::milliseconds daytimeRead{2000};
        std::chrono::milliseconds ntpConnect{800};
        std::chrono::milliseconds ntpSend{3000};
        std::chrono::milliseconds ntpReceive{3000};
        std::chrono::milliseconds http{3000};
    };
    static constexpr size_t kMaxDaytimeAnswerBytes = 1024;

    // The trusted current time (see TrustedClock) and the same as a tick count.
    static TimePoint GetUtcNow() { return TrustedClock::GetUtcNow(); }
    static int64_t GetUtcNowTicks() { return TrustedClock::GetUtcNowTicks(); }

    static TimePoint GetTimeFromNistServer(const std::vector<std::string>& servers);
    static TimePoint GetDateTimeFromNistResponse(const std::string& nistResponse);
    static TimePoint GetTimeFromNtpServer(const std::vector<std::string>& servers);
    // The transmit time of an answer (bytes 40 to 47), truncated to milliseconds; seconds with the top bit
    // clear are of the era that starts in 2036.
    static TimePoint GetDateTimeFromNtpResponse(const NtpPacket& ntpData);
    // Throws std::invalid_argument unless `answer` (of `length` bytes) is a server's reply to `request`:
    // 48 bytes, mode 4, stratum 1 to 15, a synchronised clock (leap indicator not 3), a transmit time, our
    // transmit time echoed as its origin.
    static void CheckNtpAnswer(const NtpPacket& answer, size_t length, const NtpPacket& request);
    // A client request carrying `transmit` as its transmit time.
    static NtpPacket MakeNtpRequest(TimePoint transmit);
    static TimePoint GetTimeFromHttp(const std::string& url);
    // An HTTP Date value ("Sun, 06 Nov 1994 08:49:37 GMT"); throws std::invalid_argument.
    static TimePoint ParseHttpDate(const std::string& value);

    static std::vector<int> GetUniqueRandomNumber(int maxNumExclusive, int size);
    static uint32_t SwapEndianness(uint32_t x);

    // Answers before this are refused as implausible (a server with a reset clock).
    static TimePoint EarliestPlausibleTime();
    // Answers after this are refused too: a day past the newest of the device clock, the day of the build
    // and the last trusted time (SetLastTrustedTime).
    static TimePoint LatestPlausibleTime();
    // The last time a source gave that was trusted (kept across runs by the caller); none forgets it.
    static void SetLastTrustedTime(std::optional<TimePoint> time);

    static Timeouts timeouts();
    static void SetTimeouts(Timeouts timeouts);
};

}  // namespace StandardModule::Utils
