#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Compact JSON text written as it goes: no blanks or line breaks, members in the order written, the
// commas placed by the writer. A null key writes a bare element (of an array, or the outer object).
class JsonTextWriter {
public:
    enum class Strings {
        Minimal,   // only quotes, backslashes and control characters escaped (these as \u00XX)
        Standard,  // as standard JSON writers do: \b \t \n \f \r short, other control characters \u00XX
    };

    JsonTextWriter(std::string& out, Strings strings) : out_(out), strings_(strings) {}

    void BeginObject(const char* key);
    void EndObject();
    void BeginArray(const char* key);
    void EndArray();
    void Int(const char* key, int64_t value);
    // A value already in JSON form (a formatted number, a quoted ASCII text).
    void Raw(const char* key, std::string_view json);
    void Text(const char* key, std::u16string_view text);
    void Words(const char* key, const std::vector<std::u16string>& words);
    // Rows of UTF-16 code units as arrays of numbers.
    void CodeRows(const char* key, const std::vector<std::vector<char16_t>>& rows);

    // A JSON string of `text` in the given style.
    static void AppendString(std::string& out, std::u16string_view text, Strings strings);

private:
    void Member(const char* key);

    std::string& out_;
    Strings strings_;
    std::vector<bool> first_{true};  // per open object or array: nothing written in it yet
};

}  // namespace engine
