#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace StandardModule {

// Members keep the order they were written in.
using Json = nlohmann::ordered_json;

// A value that could not be read; path is the member's JSON path ("a.b[2]").
class JsonReadError : public std::runtime_error {
public:
    JsonReadError(const std::string& message, std::string path) : std::runtime_error(message), path_(std::move(path)) {}
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Conversions of single JSON values, shared by the record reader and the obscured-value converter.
// Numbers written as strings are accepted where a number is wanted; failures throw JsonReadError.
class JsonPrimitives {
public:
    static int64_t ReadInteger(const Json& value, int64_t min, int64_t max, const std::string& path);
    static double ReadNumber(const Json& value, const std::string& path);
    static bool ReadBool(const Json& value, const std::string& path);
    static std::string ReadString(const Json& value, const std::string& path);

    // A float as the JSON number with its shortest decimal form (0.1f is written 0.1).
    static Json FromFloat(float value);

    // Parses a whole document; a syntax error throws JsonReadError.
    static Json Parse(std::string_view text);
    // Compact text; invalid UTF-8 in strings is replaced rather than failing.
    static std::string Dump(const Json& value);

    static std::string ChildPath(const std::string& parent, std::string_view name);
    static std::string IndexPath(const std::string& parent, std::size_t index);
    static const char* TypeName(const Json& value);
};

}  // namespace StandardModule
