#pragma once
#include <cstdint>
#include <string>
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

// A random identifier of 32 hex digits, kept under `key` in the settings store once made.
std::string StoredRandomId(const char* key);

}  // namespace services
