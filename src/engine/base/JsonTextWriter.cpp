#include "engine/base/JsonTextWriter.h"

#include <charconv>

#include "engine/base/TextEncoding.h"

namespace engine {
namespace {

void AppendControl(std::string& out, char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u00";
    out.push_back(kHex[(c >> 4) & 0xf]);
    out.push_back(kHex[c & 0xf]);
}

void AppendAscii(std::string& out, char c, JsonTextWriter::Strings strings) {
    if (c == '"' || c == '\\') {
        out.push_back('\\');
        out.push_back(c);
        return;
    }
    if (static_cast<unsigned char>(c) >= 0x20) {
        out.push_back(c);
        return;
    }
    if (strings == JsonTextWriter::Strings::Standard) {
        static constexpr char kShort[][3] = {{'\b', 'b'}, {'\t', 't'}, {'\n', 'n'}, {'\f', 'f'}, {'\r', 'r'}};
        for (const auto& form : kShort)
            if (form[0] == c) {
                out.push_back('\\');
                out.push_back(form[1]);
                return;
            }
    }
    AppendControl(out, c);
}

// A row of code units as a JSON array of numbers, written in place: a board holds many cells and
// appending each number on its own costs more than making it.
void AppendCodeRow(std::string& out, const std::vector<char16_t>& row) {
    constexpr size_t kWidest = 6;  // five digits and a comma
    const size_t at = out.size();
    out.resize(at + 2 + row.size() * kWidest);
    char* p = out.data() + at;
    *p++ = '[';
    for (size_t c = 0; c < row.size(); ++c) {
        if (c) *p++ = ',';
        p = std::to_chars(p, p + 5, static_cast<uint32_t>(row[c])).ptr;
    }
    *p++ = ']';
    out.resize(static_cast<size_t>(p - out.data()));
}

}  // namespace

void JsonTextWriter::AppendString(std::string& out, std::u16string_view text, Strings strings) {
    out.push_back('"');
    // ASCII one unit at a time, everything else as UTF-8 in runs (surrogate pairs never straddle an
    // ASCII unit, so the runs encode exactly as the whole text would).
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] < 0x80) {
            AppendAscii(out, static_cast<char>(text[i]), strings);
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < text.size() && text[j] >= 0x80) ++j;
        AppendUtf8(out, text.substr(i, j - i));
        i = j;
    }
    out.push_back('"');
}

void JsonTextWriter::Member(const char* key) {
    if (!first_.back()) out_.push_back(',');
    first_.back() = false;
    if (!key) return;
    out_.push_back('"');
    out_ += key;
    out_ += "\":";
}

void JsonTextWriter::BeginObject(const char* key) {
    if (first_.size() > 1 || key) Member(key);
    out_.push_back('{');
    first_.push_back(true);
}

void JsonTextWriter::EndObject() {
    first_.pop_back();
    out_.push_back('}');
}

void JsonTextWriter::BeginArray(const char* key) {
    Member(key);
    out_.push_back('[');
    first_.push_back(true);
}

void JsonTextWriter::EndArray() {
    first_.pop_back();
    out_.push_back(']');
}

void JsonTextWriter::Int(const char* key, int64_t value) {
    Member(key);
    char buffer[24];
    out_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

void JsonTextWriter::Raw(const char* key, std::string_view json) {
    Member(key);
    out_ += json;
}

void JsonTextWriter::Text(const char* key, std::u16string_view text) {
    Member(key);
    AppendString(out_, text, strings_);
}

void JsonTextWriter::Words(const char* key, const std::vector<std::u16string>& words) {
    BeginArray(key);
    for (const auto& w : words) Text(nullptr, w);
    EndArray();
}

void JsonTextWriter::CodeRows(const char* key, const std::vector<std::vector<char16_t>>& rows) {
    BeginArray(key);
    for (const auto& row : rows) {
        Member(nullptr);
        AppendCodeRow(out_, row);
    }
    EndArray();
}

}  // namespace engine
