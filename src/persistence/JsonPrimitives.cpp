#include "persistence/JsonPrimitives.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/base/AsciiCase.h"
#include "engine/base/NumberText.h"
#include "engine/base/Trim.h"

namespace StandardModule {
namespace {

std::string Quote(std::string_view text) {
    std::string shown(text.substr(0, 64));
    return "\"" + shown + (text.size() > 64 ? "...\"" : "\"");
}

// Number and boolean texts may carry blanks around them.
constexpr std::string_view kBlanks = " \t";

}  // namespace

const char* JsonPrimitives::TypeName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "object";
        case Json::value_t::array:
            return "array";
        case Json::value_t::string:
            return "string";
        case Json::value_t::boolean:
            return "boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "integer";
        case Json::value_t::number_float:
            return "number";
        default:
            return "value";
    }
}

int64_t JsonPrimitives::ReadInteger(const Json& value, int64_t min, int64_t max, const std::string& path) {
    auto outOfRange = [&](const std::string& shown) {
        return JsonReadError("Value " + shown + " is outside the range of the integer member", path);
    };
    if (value.is_number_unsigned()) {
        uint64_t v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(max)) throw outOfRange(std::to_string(v));
        return static_cast<int64_t>(v);
    }
    if (value.is_number_integer()) {
        int64_t v = value.get<int64_t>();
        if (v < min || v > max) throw outOfRange(std::to_string(v));
        return v;
    }
    if (value.is_number_float()) {
        double v = value.get<double>();
        if (std::trunc(v) != v) throw JsonReadError("Input " + value.dump() + " is not a valid integer", path);
        if (!(v >= static_cast<double>(min) && v <= static_cast<double>(max))) throw outOfRange(value.dump());
        return static_cast<int64_t>(v);
    }
    if (value.is_string()) {
        std::string_view text = engine::Trim(value.get_ref<const std::string&>(), kBlanks);
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        int64_t v = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (text.empty() || ec == std::errc::invalid_argument || end != text.data() + text.size())
            throw JsonReadError("Could not convert string to integer: " + Quote(text), path);
        if (ec == std::errc::result_out_of_range || v < min || v > max) throw outOfRange(std::string(text));
        return v;
    }
    throw JsonReadError(std::string("Unexpected ") + TypeName(value) + " where an integer was expected", path);
}

double JsonPrimitives::ReadNumber(const Json& value, const std::string& path) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        std::string_view text = engine::Trim(value.get_ref<const std::string&>(), kBlanks);
        double v = 0;
        auto [end, ec] = engine::NumberText::Read(text.data(), text.data() + text.size(), v);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size())
            throw JsonReadError("Could not convert string to number: " + Quote(text), path);
        return v;
    }
    throw JsonReadError(std::string("Unexpected ") + TypeName(value) + " where a number was expected", path);
}

bool JsonPrimitives::ReadBool(const Json& value, const std::string& path) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_string()) {
        const std::string text = engine::AsciiLower(engine::Trim(value.get_ref<const std::string&>(), kBlanks));
        if (text == "true") return true;
        if (text == "false") return false;
        throw JsonReadError("Could not convert string to boolean: " + Quote(text), path);
    }
    throw JsonReadError(std::string("Unexpected ") + TypeName(value) + " where a boolean was expected", path);
}

std::string JsonPrimitives::ReadString(const Json& value, const std::string& path) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number() || value.is_boolean()) return value.dump();
    throw JsonReadError(std::string("Unexpected ") + TypeName(value) + " where a string was expected", path);
}

Json JsonPrimitives::FromFloat(float value) {
    if (!std::isfinite(value)) return Json(static_cast<double>(value));  // written as null, like any non-finite
    const std::string text = engine::NumberText::Shortest(value);
    double shortest = 0;
    engine::NumberText::Read(text.data(), text.data() + text.size(), shortest);
    return Json(shortest);
}

Json JsonPrimitives::Parse(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        throw JsonReadError(std::string("Invalid JSON: ") + e.what(), "");
    }
}

std::string JsonPrimitives::Dump(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string JsonPrimitives::ChildPath(const std::string& parent, std::string_view name) {
    bool plain = !name.empty();
    for (char c : name) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$')) plain = false;
    }
    if (!plain) {
        std::string quoted;
        for (char c : name) {
            if (c == '\'' || c == '\\') quoted += '\\';
            quoted += c;
        }
        return parent + "['" + quoted + "']";
    }
    return parent.empty() ? std::string(name) : parent + "." + std::string(name);
}

std::string JsonPrimitives::IndexPath(const std::string& parent, std::size_t index) {
    return parent + "[" + std::to_string(index) + "]";
}

}  // namespace StandardModule
