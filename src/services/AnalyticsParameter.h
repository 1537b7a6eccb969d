#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace services {

// One named value of an analytics event: text, a 64-bit integer or a double.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, int64_t, double> value;
};
using AnalyticsParameters = std::vector<AnalyticsParameter>;

// {"name": value, ...} in list order.
std::string ToJson(const AnalyticsParameters& parameters);

// JSON pieces written straight into `out` (events are sent on the main thread, so no document tree):
// a quoted, escaped string (bytes that are not UTF-8 become U+FFFD) and a number (null when not finite).
void AppendJsonString(std::string& out, std::string_view text);
void AppendJsonNumber(std::string& out, int64_t value);
void AppendJsonNumber(std::string& out, double value);

// A random identifier of 32 hex digits, kept under `key` in the settings store once made.
std::string StoredRandomId(const char* key);

}  // namespace services
