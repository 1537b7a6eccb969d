/*
 * Converts UTC times between tick counts, calendar fields and ISO 8601 text. Time points count
 * 100-ns steps from 1970, while stored ticks count from year 1, so crossing between the two shifts
 * by kUnixEpoch. Text is parsed into fields, which go through the same calendar check as direct
 * callers' values. Input that fails a check gives an empty optional, not an exception.
 */
#include "services/UtcTicks.h"

#include <charconv>
#include <cstdio>

namespace services {

std::optional<UtcTicks::TimePoint> UtcTicks::ToTimePoint(int64_t ticks) {
    // Checked before subtracting, because a hugely negative count would overflow. Tick 0 is
    // accepted and gives a time point of -kUnixEpoch.
    if (!InRange(ticks)) return std::nullopt;
    return TimePoint(Duration(ticks - kUnixEpoch));
}

UtcTicks::TimePoint UtcTicks::DeviceNow() {
    return std::chrono::time_point_cast<Duration>(std::chrono::system_clock::now());
}

std::optional<UtcTicks::TimePoint> UtcTicks::FromCivil(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                              std::chrono::day(static_cast<unsigned>(day))};
    if (year < 1 || year > 9999 || !date.ok()) return std::nullopt;
    // Second 60 is accepted for leap seconds and rolls over in the sum below: 23:59:60 becomes
    // 00:00:00 of the next day.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60) return std::nullopt;
    // In whole 64-bit seconds: hours and minutes are `long`, which has 32 bits in WebAssembly.
    using Seconds = duration<int64_t>;
    const auto midnight = time_point_cast<Seconds>(sys_days(date));
    return time_point_cast<Duration>(midnight + Seconds(int64_t{hour} * 3600 + int64_t{minute} * 60 + second));
}

std::string UtcTicks::ToIso8601(TimePoint time) {
    using namespace std::chrono;
    // floor rounds towards the past, so the remainder stays non-negative before 1970 too: one tick
    // before the epoch gives 1969-12-31 and 23:59:59.9999999, where truncation would pick the
    // wrong day.
    const auto day = floor<days>(time);
    const year_month_day date(day);
    const int64_t inDay = (time - day).count();
    const int64_t secs = inDay / kPerSecond;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%07lldZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long long>(secs / 3600), static_cast<long long>(secs / 60 % 60),
                  static_cast<long long>(secs % 60), static_cast<long long>(inDay % kPerSecond));
    return text;
}

namespace {

// Takes exactly `digits` decimal digits, with no sign or spaces, and moves `at` only on success.
bool ReadNumber(std::string_view text, size_t& at, size_t digits, int& out) {
    if (at + digits > text.size()) return false;
    out = 0;
    for (size_t i = 0; i < digits; ++i) {
        char c = text[at + i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    at += digits;
    return true;
}

bool Expect(std::string_view text, size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

}  // namespace

std::optional<UtcTicks::TimePoint> UtcTicks::ParseIso8601(std::string_view text) {
    size_t at = 0;
    int y, mo, d, h, mi, s;
    if (!ReadNumber(text, at, 4, y) || !Expect(text, at, '-') || !ReadNumber(text, at, 2, mo) ||
        !Expect(text, at, '-') || !ReadNumber(text, at, 2, d) || !Expect(text, at, 'T') ||
        !ReadNumber(text, at, 2, h) || !Expect(text, at, ':') || !ReadNumber(text, at, 2, mi) ||
        !Expect(text, at, ':') || !ReadNumber(text, at, 2, s))
        return std::nullopt;
    int64_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        int64_t scale = kPerSecond;
        size_t digits = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // Each digit is worth a tenth of the one before: ".616" adds 6,000,000 + 100,000 +
            // 60,000 = 6,160,000 ticks. Digits past the seventh are consumed but dropped, so the
            // fraction is cut, not rounded.
            if (digits < 7) {
                scale /= 10;
                fraction += (text[at] - '0') * scale;
            }
            ++digits;
            ++at;
        }
        if (digits == 0) return std::nullopt;
    }
    const std::string_view zone = text.substr(at);
    // Text that ends without a zone is taken as UTC; any other remainder fails the parse.
    if (zone != "Z" && zone != "+00:00" && !zone.empty()) return std::nullopt;
    auto base = FromCivil(y, mo, d, h, mi, s);
    if (!base) return std::nullopt;
    return *base + Duration(fraction);
}

std::optional<UtcTicks::TimePoint> UtcTicks::ParseTicks(std::string_view text) {
    int64_t ticks = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    // The end check refuses trailing characters such as "12x", and ec covers empty text and values
    // too big for 64 bits. A negative number parses here but is turned away by ToTimePoint.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return ToTimePoint(ticks);
}

}  // namespace services
