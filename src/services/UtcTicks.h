#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace services {

// UTC time points at 100-ns resolution and their tick counts (100-ns intervals since 0001-01-01 00:00:00),
// the unit stored in saved data. All arithmetic is 64-bit.
class UtcTicks {
public:
    using Duration = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    using TimePoint = std::chrono::time_point<std::chrono::system_clock, Duration>;

    static constexpr int64_t kPerSecond = 10'000'000;
    static constexpr int64_t kPerDay = 86'400 * kPerSecond;
    // Ticks of 1970-01-01 00:00:00.
    static constexpr int64_t kUnixEpoch = 621'355'968'000'000'000;
    // Last tick of 9999-12-31; stored counts outside [0, kMax] are not times.
    static constexpr int64_t kMax = 3'155'378'975'999'999'999;

    static int64_t FromTimePoint(TimePoint time) { return time.time_since_epoch().count() + kUnixEpoch; }
    // None when ticks are out of range.
    static std::optional<TimePoint> ToTimePoint(int64_t ticks);
    static bool InRange(int64_t ticks) { return ticks >= 0 && ticks <= kMax; }

    // The device's current UTC time.
    static TimePoint DeviceNow();

    // A civil UTC date and time; none when a field is out of range.
    static std::optional<TimePoint> FromCivil(int year, int month, int day, int hour, int minute, int second);

    // Round-trip ISO 8601 form, "2022-01-27T13:09:16.6160000Z".
    static std::string ToIso8601(TimePoint time);
    // Reads that form (also without fraction, or with an offset of +00:00); none if it is not one.
    static std::optional<TimePoint> ParseIso8601(std::string_view text);
    // A decimal tick count; none when not a number or out of range.
    static std::optional<TimePoint> ParseTicks(std::string_view text);
};

}  // namespace services
