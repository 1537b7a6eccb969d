#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace services {

// One remote-configuration value: a string, number or boolean as the server or the defaults gave it.
// Each reading is lenient the way a key-value service is ("12" reads as the integer 12) and yields
// nothing when the value cannot be read as that type.
class RemoteConfigValue {
public:
    RemoteConfigValue() = default;
    explicit RemoteConfigValue(nlohmann::json value);

    bool IsEmpty() const { return value_.is_null(); }
    const nlohmann::json& json() const { return value_; }

    std::string StringValue() const;  // numbers and booleans as their text; empty when none
    std::optional<int64_t> LongValue() const;
    std::optional<double> DoubleValue() const;
    std::optional<bool> BooleanValue() const;

    bool operator==(const RemoteConfigValue& other) const { return value_ == other.value_; }

private:
    nlohmann::json value_;
};

}  // namespace services
