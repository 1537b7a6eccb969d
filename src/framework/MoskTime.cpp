/*
 * Gets the current time from outside the device, by the daytime protocol over TCP, NTP over UDP or
 * the Date header of an HTTP answer. Each route blocks its thread, copies the time-outs at the
 * start, parses the answer strictly and passes the result through one plausibility check before
 * returning it. The two server-list routes move on to another server after a failure and throw
 * when none is left, while the HTTP route throws on its first failure. The time-outs and the last
 * trusted time are shared between threads, the first under a mutex and the second as an atomic.
 */
#include "framework/MoskTime.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "engine/base/AppConfig.h"
#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/net/WebRequest.h"
#include "services/Socket.h"

namespace StandardModule::Utils {
namespace {

using services::HostPort;
using services::Socket;
using services::UtcTicks;
using std::chrono::milliseconds;

constexpr uint16_t kDaytimePort = 13;
constexpr uint16_t kNtpPort = 123;

struct Settings {
    std::mutex mutex;
    MoskTime::Timeouts timeouts;
};

// The object is never deleted, so a worker still running while the program exits can lock the
// mutex. Initialising the static is itself thread-safe.
Settings& S() {
    static Settings* settings = new Settings;
    return *settings;
}

// Gives one piece more than there are separators, so doubled separators yield empty pieces: "a  b"
// split at spaces becomes "a", "", "b". Empty text gives one empty piece.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        // For the last piece `at` is npos; the count is then larger than what remains, and substr
        // cuts it to the end of the text.
        pieces.push_back(text.substr(start, at - start));
        if (at == std::string::npos) return pieces;
        start = at + 1;
    }
}

std::string Join(const std::vector<std::string>& names) {
    std::string joined;
    for (const auto& name : names) joined += (joined.empty() ? "" : ",") + name;
    return joined;
}

// "dd-dd-dd" or "dd:dd:dd" into three numbers.
bool ReadTriple(const std::string& text, char separator, int (&out)[3]) {
    // Checks the shape only: "24-01-15" gives 24, 1, 15, but "99-99-99" passes too. Ranges are
    // left to FromCivil.
    if (text.size() != 8 || text[2] != separator || text[5] != separator) return false;
    for (int i = 0; i < 3; ++i) {
        const char a = text[i * 3], b = text[i * 3 + 1];
        if (a < '0' || a > '9' || b < '0' || b > '9') return false;
        out[i] = (a - '0') * 10 + (b - '0');
    }
    return true;
}

// NTP counts its seconds from the start of 1900.
MoskTime::TimePoint NtpEpoch() { return *UtcTicks::FromCivil(1900, 1, 1, 0, 0, 0); }

uint32_t ReadBigEndian(const MoskTime::NtpPacket& packet, size_t at) {
    // Each byte is widened to uint32_t before the shift. Otherwise it would be promoted to int,
    // and a first byte of 0x80 or more would be shifted into the sign bit. Bytes 00 00 01 02 read
    // as 258. The caller must keep at + 3 inside the packet.
    return (uint32_t{packet[at]} << 24) | (uint32_t{packet[at + 1]} << 16) | (uint32_t{packet[at + 2]} << 8) |
           uint32_t{packet[at + 3]};
}

void WriteBigEndian(MoskTime::NtpPacket& packet, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) packet[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// The last time a source gave that was trusted, as ticks (0: none known).
std::atomic<int64_t> lastTrustedTicks{0};

// The day this program was built (the compiler's "Mmm dd yyyy").
MoskTime::TimePoint BuildDay() {
    // Worked out once, on first use. In "Mar  5 2024" the month starts at 0, the day at 4 and the
    // year at 7; atoi skips the padding space of a one-digit day. "Mar" is found at offset 6 of
    // the month list, and 6 / 3 + 1 gives month 3.
    static const MoskTime::TimePoint day = [] {
        static constexpr const char* kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
        const std::string built = __DATE__;
        const auto month = std::string_view(kMonths).find(built.substr(0, 3));
        const auto parsed = UtcTicks::FromCivil(std::atoi(built.c_str() + 7), static_cast<int>(month / 3) + 1,
                                                std::atoi(built.c_str() + 4), 0, 0, 0);
        return parsed ? *parsed : MoskTime::EarliestPlausibleTime();
    }();
    return day;
}

// Refuses times from a server whose clock was reset, and times from the future: one answer of 2099 would
// stamp every event of the run with it.
MoskTime::TimePoint Plausible(MoskTime::TimePoint time) {
    // Both limits are inclusive. A refusal is thrown like a parse error, so in the server loops it
    // moves on to the next server.
    if (time < MoskTime::EarliestPlausibleTime())
        throw std::invalid_argument("the answer " + UtcTicks::ToIso8601(time) + " is before 2020");
    if (time > MoskTime::LatestPlausibleTime())
        throw std::invalid_argument("the answer " + UtcTicks::ToIso8601(time) +
                                    " is more than a day ahead of the device clock, the build and the last "
                                    "trusted time");
    return time;
}

// Throws on an unreadable entry. The server loops call it inside their try blocks, so one bad
// entry is skipped and the rest of the list is still used.
HostPort Address(const std::string& server, uint16_t defaultPort) {
    auto address = HostPort::Parse(server, defaultPort);
    if (!address) throw std::invalid_argument("not a host or host:port: " + server);
    return *address;
}

}  // namespace

// Returns a copy made under the lock. A query already running keeps the limits it started with,
// and SetTimeouts affects later ones.
MoskTime::Timeouts MoskTime::timeouts() {
    std::lock_guard lock(S().mutex);
    return S().timeouts;
}

void MoskTime::SetTimeouts(Timeouts timeouts) {
    std::lock_guard lock(S().mutex);
    S().timeouts = timeouts;
}

MoskTime::TimePoint MoskTime::EarliestPlausibleTime() { return *UtcTicks::FromCivil(2020, 1, 1, 0, 0, 0); }

MoskTime::TimePoint MoskTime::LatestPlausibleTime() {
    // The limit starts from the newest of three times, so an older one cannot lower it. With the
    // device at 1 June, the build at 1 March and a trusted time of 10 June, answers up to 11 June
    // at the same hour pass.
    TimePoint newest = std::max(TrustedClock::DeviceNow(), BuildDay());
    // Zero ticks stands for no trusted time, so the value must also be above zero to count.
    if (auto trusted = UtcTicks::ToTimePoint(lastTrustedTicks.load()); trusted && lastTrustedTicks.load() > 0)
        newest = std::max(newest, *trusted);
    return newest + std::chrono::hours(24);
}

// Passing no time clears the stored one. The time queries here read this value but do not update
// it, so a caller that accepts an answer has to store it.
void MoskTime::SetLastTrustedTime(std::optional<TimePoint> time) {
    lastTrustedTicks = time ? UtcTicks::FromTimePoint(*time) : 0;
}

// Draws `size` different numbers from 0 to maxNumExclusive - 1 by drawing again whenever a number
// repeats. Equal arguments are allowed and give all the numbers in random order. A size of zero
// gives an empty list.
std::vector<int> MoskTime::GetUniqueRandomNumber(int maxNumExclusive, int size) {
    // Without this check the loop below would never end, since there would be too few different
    // numbers to draw.
    if (maxNumExclusive < size) throw std::invalid_argument("maxNumExclusive must be less than the size");
    thread_local std::mt19937 random{std::random_device{}()};
    // The distribution needs its upper bound to be no less than its lower one, so a maximum of 0
    // uses the range 0 to 0 instead of 0 to -1.
    std::uniform_int_distribution<int> draw(0, maxNumExclusive > 0 ? maxNumExclusive - 1 : 0);
    std::vector<int> drawn;
    while (static_cast<int>(drawn.size()) < size) {
        const int value = draw(random);
        if (std::find(drawn.begin(), drawn.end(), value) == drawn.end()) drawn.push_back(value);
    }
    return drawn;
}

uint32_t MoskTime::SwapEndianness(uint32_t x) {
    // Moves each byte to its mirrored place: 0x11223344 becomes 0x44332211.
    return ((x & 0xff) << 24) | ((x & 0xff00) << 8) | ((x >> 8) & 0xff00) | (x >> 24);
}

// Expects fields separated by single spaces, with the date in piece 1, the time in piece 2 and the
// health digit in piece 5. "60324 24-01-15 12:34:56 00 0 0 ..." gives 2024-01-15 12:34:56. A
// doubled space would shift the later pieces.
MoskTime::TimePoint MoskTime::GetDateTimeFromNistResponse(const std::string& nistResponse) {
    if (nistResponse.empty()) throw std::invalid_argument("serverResponse is null or empty");
    const auto pieces = Split(nistResponse, ' ');
    if (pieces.size() < 6) throw std::invalid_argument("serverResponse does not have enough spaces");
    if (pieces[5] != "0") throw std::invalid_argument("serverResponse is not healthy");
    int date[3], time[3];
    if (!ReadTriple(pieces[1], '-', date) || !ReadTriple(pieces[2], ':', time))
        throw std::invalid_argument("serverResponse has no readable date and time");
    // The year has two digits and is read as 2000 to 2099. FromCivil rejects impossible values
    // such as month 13.
    auto parsed = UtcTicks::FromCivil(2000 + date[0], date[1], date[2], time[0], time[1], time[2]);
    if (!parsed) throw std::invalid_argument("serverResponse has no valid date and time");
    return *parsed;
}

MoskTime::TimePoint MoskTime::GetTimeFromNistServer(const std::vector<std::string>& servers) {
    if (servers.empty()) throw std::invalid_argument("GetTimeFromNistServer requires at least one Nist server name");
    const Timeouts limits = timeouts();
    // Three distinct servers at random; a shorter list is tried whole, in random order.
    const int count = static_cast<int>(servers.size());
    // The drawn numbers are indexes into the list. Because they differ, no entry is tried twice in
    // one call, and at most three connections are attempted.
    for (int index : GetUniqueRandomNumber(count, std::min(count, 3))) {
        const std::string& server = servers[static_cast<size_t>(index)];
        std::optional<Socket> socket;
        try {
            socket = Socket::ConnectTcp(Address(server, kDaytimePort), limits.daytimeConnect);
        } catch (const std::exception& error) {
            engine::Debug::LogWarning("Server not successful: " + server);
            continue;
        }
        try {
            const std::string text =
                socket->ReadToEnd(Socket::Clock::now() + limits.daytimeRead, kMaxDaytimeAnswerBytes);
            // Lets go of the connection before parsing, since the text is all that is still
            // needed.
            socket.reset();
            return Plausible(GetDateTimeFromNistResponse(text));
        } catch (const std::exception& error) {
            engine::Debug::Log("Pulling time from " + server + " failed: " + error.what());
        }
    }
    throw std::runtime_error("Could not get time from any of the following Nist servers: " + Join(servers));
}

// Builds a client request with the given time in the transmit field, bytes 40 to 47: whole seconds
// since 1900, then a fraction in units of 1/2^32 second. Half a second becomes 0x80000000.
// CheckNtpAnswer later compares these bytes with the answer. The time must not be before 1900.
MoskTime::NtpPacket MoskTime::MakeNtpRequest(TimePoint transmit) {
    NtpPacket request{};
    request[0] = 0x1B;  // leap indicator 0, version 3, mode 3 (client)
    const int64_t sinceEpoch = (transmit - NtpEpoch()).count();
    const uint64_t seconds = static_cast<uint64_t>(sinceEpoch / UtcTicks::kPerSecond);
    const uint64_t fraction = (static_cast<uint64_t>(sinceEpoch % UtcTicks::kPerSecond) << 32) / UtcTicks::kPerSecond;
    // Narrowing keeps the low 32 bits, which is how the NTP seconds field wraps from one era to
    // the next.
    WriteBigEndian(request, 40, static_cast<uint32_t>(seconds));
    WriteBigEndian(request, 44, static_cast<uint32_t>(fraction));
    return request;
}

// Must run before the answer's time is read, because GetDateTimeFromNtpResponse checks nothing
// itself. The first byte packs leap indicator, version and mode: 0x1C is 0, 3 and 4 and passes,
// while 0xDC has leap indicator 3 and is refused.
void MoskTime::CheckNtpAnswer(const NtpPacket& answer, size_t length, const NtpPacket& request) {
    if (length != answer.size()) throw std::invalid_argument("answer is " + std::to_string(length) + " bytes, not 48");
    if ((answer[0] >> 6) == 3) throw std::invalid_argument("server is not synchronised (leap indicator 3)");
    if ((answer[0] & 0x07) != 4)
        throw std::invalid_argument("answer is not from a server (mode " + std::to_string(answer[0] & 0x07) + ")");
    // Stratum 0 marks a message that carries no usable time, and 16 or more means unsynchronised.
    if (answer[1] < 1 || answer[1] > 15)
        throw std::invalid_argument("server is not synchronised (stratum " + std::to_string(answer[1]) + ")");
    if (ReadBigEndian(answer, 40) == 0 && ReadBigEndian(answer, 44) == 0)
        throw std::invalid_argument("answer has no transmit time");
    // A server copies the request's transmit time into bytes 24 to 31 of its answer. A mismatch
    // means the packet belongs to another request, such as a late reply.
    if (std::memcmp(answer.data() + 24, request.data() + 40, 8) != 0)
        throw std::invalid_argument("answer does not echo our request");
}

MoskTime::TimePoint MoskTime::GetDateTimeFromNtpResponse(const NtpPacket& ntpData) {
    uint64_t seconds = ReadBigEndian(ntpData, 40);
    // The 32-bit seconds wrap on 2036-02-07; a count with the top bit clear is of the era after it (no
    // answer is from before 1968).
    if (seconds < 0x80000000u) seconds += uint64_t{1} << 32;
    const uint64_t fraction = ReadBigEndian(ntpData, 44);
    // The product fits in 64 bits because the fraction is below 2^32. A fraction of 0x80000000
    // gives 500 ms; anything finer than a millisecond is cut off.
    const uint64_t milliseconds = seconds * 1000 + ((fraction * 1000) >> 32);
    return NtpEpoch() + std::chrono::duration_cast<UtcTicks::Duration>(std::chrono::milliseconds(milliseconds));
}

// Tries the servers in the order given, unlike the daytime query, so preferred servers belong
// first. Waits add up over the servers that fail.
MoskTime::TimePoint MoskTime::GetTimeFromNtpServer(const std::vector<std::string>& servers) {
    if (servers.empty()) throw std::invalid_argument("GetTimeFromNtpServer requires at least one NTP server name");
    const Timeouts limits = timeouts();
    for (const std::string& server : servers) {
        std::optional<Socket> socket;
        try {
            socket = Socket::ConnectUdp(Address(server, kNtpPort), limits.ntpConnect);
        } catch (const Socket::SocketTimeout&) {
            engine::Debug::LogError("Pulling time from NTP server " + server + " failed!");
            continue;
        } catch (const std::exception& error) {
            engine::Debug::LogError("Failed to get host entry for " + server + ": " + error.what());
            continue;
        }
        try {
            // The device time only has to come back unchanged as an echo. A wrong device clock
            // therefore does not alter the time read from the answer.
            const NtpPacket request = MakeNtpRequest(services::UtcTicks::DeviceNow());
            socket->Send(request.data(), request.size(), limits.ntpSend);
            NtpPacket answer{};
            const size_t length = socket->Receive(answer.data(), answer.size(), limits.ntpReceive);
            CheckNtpAnswer(answer, length, request);
            return Plausible(GetDateTimeFromNtpResponse(answer));
        } catch (const std::exception& error) {
            // A send or receive error, too, moves on to the next server.
            engine::Debug::Log("Pulling time from NTP server " + server + " failed: " + error.what());
        }
    }
    throw std::runtime_error("Could not get time from any of the following NTP servers: " + Join(servers));
}

// Reads dates such as "Mon, 15 Jan 2024 12:34:56 GMT"; the weekday may be missing. Month and zone
// names must match in upper and lower case.
MoskTime::TimePoint MoskTime::ParseHttpDate(const std::string& value) {
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* text = value.c_str();
    if (const char* comma = std::strchr(text, ',')) text = comma + 1;  // the weekday says nothing more
    int day = 0, year = 0, hour = 0, minute = 0, second = 0, used = 0;
    char month[4] = {}, zone[4] = {};
    // The widths keep the names within their four-byte buffers. %n is not counted in the result,
    // so 7 means every field was read and `used` was set to the end of the match; anything after
    // that point is refused.
    if (std::sscanf(text, " %2d %3s %4d %2d:%2d:%2d %3s%n", &day, month, &year, &hour, &minute, &second, zone, &used) !=
            7 ||
        text[used] != '\0' || (std::strcmp(zone, "GMT") != 0 && std::strcmp(zone, "UTC") != 0))
        throw std::invalid_argument("not an HTTP date: \"" + value + "\"");
    for (int m = 0; m < 12; ++m) {
        if (std::strcmp(month, kMonths[m]) != 0) continue;
        // An impossible day such as 31 Feb gives no value here. No later month matches, so the
        // loop runs out and the error below is thrown.
        if (auto parsed = UtcTicks::FromCivil(year, m + 1, day, hour, minute, second)) return *parsed;
    }
    throw std::invalid_argument("not an HTTP date: \"" + value + "\"");
}

MoskTime::TimePoint MoskTime::GetTimeFromHttp(const std::string& url) {
    const Timeouts limits = timeouts();
    const double seconds = std::chrono::duration<double>(limits.http).count();
    auto request = engine::WebRequest::Get(url);
    request->SetConnectTimeout(seconds);
    request->SetTimeout(seconds);
    request->SetMaxResponseBytes(256 * 1024);
    request->SetRequestHeader("Content-Type", "text/html; charset=UTF-8");
    std::string userAgent = engine::AppConfig::GetString("/services/timeServers/userAgent");
    // With no user agent in the settings, the product name and version are sent, joined by a
    // slash.
    if (userAgent.empty()) userAgent = engine::Application::productName() + "/" + engine::Application::version();
    request->SetRequestHeader("User-Agent", userAgent);
    request->Send();
    // This runs on a worker of its own; the request's time-out bounds the wait.
    while (!request->isDone()) std::this_thread::sleep_for(milliseconds(2));
    // A code of 0 means no HTTP status arrived, so there is no Date header to read.
    if (request->responseCode() == 0) throw std::runtime_error("HTTP time from " + url + ": " + request->error());
    // A server in trouble (or a proxy speaking for one) says nothing reliable about the time.
    if (request->responseCode() >= 500)
        throw std::runtime_error("HTTP time from " + url + ": status " + std::to_string(request->responseCode()));
    const std::string date = request->GetResponseHeader("Date");
    if (date.empty()) throw std::runtime_error("HTTP answer from " + url + " has no Date header");
    return Plausible(ParseHttpDate(date));
}

}  // namespace StandardModule::Utils
