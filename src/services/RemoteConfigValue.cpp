/*
 * Wraps one JSON value and converts it on request to text, integer, double or boolean. The
 * constructor turns objects and arrays into text, so the readers only meet scalars, strings and
 * null. Text must convert as a whole: "12" reads as a number, "12px" as nothing.
 */
#include "services/RemoteConfigValue.h"

#include <charconv>
#include <cmath>

#include "engine/base/AsciiCase.h"
#include "engine/base/NumberText.h"

namespace services {

RemoteConfigValue::RemoteConfigValue(nlohmann::json value) : value_(std::move(value)) {
    // Objects and arrays travel as their JSON text, as a key-value service keeps them.
    if (value_.is_structured()) value_ = value_.dump();
}

std::string RemoteConfigValue::StringValue() const {
    if (value_.is_string()) return value_.get<std::string>();
    if (value_.is_null()) return {};
    return value_.dump();
}

std::optional<int64_t> RemoteConfigValue::LongValue() const {
    if (value_.is_number_integer()) {
        // is_number_integer also covers unsigned values; one above INT64_MAX would turn negative
        // in the conversion below.
        if (value_.is_number_unsigned() && value_.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
            return std::nullopt;
        return value_.get<int64_t>();
    }
    if (value_.is_number_float()) {
        const double d = value_.get<double>();
        // 12.0 reads as 12, while 12.5 gives nothing. The bound lies just under 2^63, about
        // 9.223e18, so the cast stays in range; infinities and NaN fail the test.
        if (std::trunc(d) == d && std::abs(d) < 9.2e18) return static_cast<int64_t>(d);
        return std::nullopt;
    }
    if (!value_.is_string()) return std::nullopt;
    const std::string& s = value_.get_ref<const std::string&>();
    int64_t parsed = 0;
    // from_chars accepts no leading plus, so "+12" is parsed from the 1.
    const char* first = s.data() + (s.size() > 1 && s[0] == '+' ? 1 : 0);
    auto [end, error] = std::from_chars(first, s.data() + s.size(), parsed);
    if (error != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return parsed;
}

std::optional<double> RemoteConfigValue::DoubleValue() const {
    // A JSON boolean is not a number here, so true gives nothing.
    if (value_.is_number()) return value_.get<double>();
    if (!value_.is_string()) return std::nullopt;
    const std::string& s = value_.get_ref<const std::string&>();
    double parsed = 0;
    auto [end, error] = engine::NumberText::Read(s.data(), s.data() + s.size(), parsed);
    if (error != std::errc() || end != s.data() + s.size() || s.empty() || !std::isfinite(parsed)) return std::nullopt;
    return parsed;
}

std::optional<bool> RemoteConfigValue::BooleanValue() const {
    if (value_.is_boolean()) return value_.get<bool>();
    if (value_.is_number_integer()) {
        // Only 0 and 1 count as booleans; 2 gives nothing.
        const auto v = value_.get<int64_t>();
        if (v == 0 || v == 1) return v == 1;
        return std::nullopt;
    }
    if (!value_.is_string()) return std::nullopt;
    // Lowered first, so "TRUE" and "On" match too.
    const std::string s = engine::AsciiLower(value_.get_ref<const std::string&>());
    if (s == "true" || s == "1" || s == "yes" || s == "on") return true;
    if (s == "false" || s == "0" || s == "no" || s == "off" || s.empty()) return false;
    return std::nullopt;
}

}  // namespace services
