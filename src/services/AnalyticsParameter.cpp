/*
 * Builds the JSON text of an event's parameters and makes the random ids kept in the settings
 * store. ToJson walks the list in order, sending names and text to AppendJsonString and numbers to
 * the AppendJsonNumber overload for their type; each appends to the same string. StoredRandomId
 * stands apart: it looks in a map shared by the process, then in PlayerPrefs, and draws a new id
 * only when both are empty, all under one lock.
 */
#include "services/AnalyticsParameter.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <random>

#include <map>

#include "engine/base/NumberText.h"
#include "engine/prefs/PlayerPrefs.h"

namespace services {

namespace {

// Length of the UTF-8 sequence starting at text[at], or 0 when it is not a valid one.
size_t Utf8Length(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // 0x80 to 0xC1 are continuation bytes or leads of overlong forms, and 0xF5 upward would pass
    // U+10FFFF, so both give 0. ASCII gives 0 too: callers must handle bytes below 0x80 first.
    size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    const unsigned char second = byte(at + 1);
    // Some leads narrow the second byte: after E0 and F0 a low one is an overlong form, after ED a
    // high one is a surrogate (ED A0 80 would be U+D800), and after F4 a high one passes U+10FFFF.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const size_t length = Utf8Length(text, i);
            if (length == 0) {
                out += "\ufffd";
                // Only the bad byte is skipped, so decoding resumes at the next one: E2 82 'A'
                // gives two U+FFFD and keeps the A.
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

void AppendJsonNumber(std::string& out, int64_t value) {
    char text[24];
    // The longest int64_t takes 20 characters with its sign, so the conversion always fits. No
    // terminator is written; end marks the length.
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    out.append(text, end);
}

void AppendJsonNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    out += engine::NumberText::Shortest(value);
}

std::string ToJson(const AnalyticsParameters& parameters) {
    std::string out = "{";
    for (const auto& [name, value] : parameters) {
        if (out.size() > 1) out += ',';
        AppendJsonString(out, name);
        out += ':';
        if (const auto* text = std::get_if<std::string>(&value)) AppendJsonString(out, *text);
        else if (const auto* whole = std::get_if<int64_t>(&value)) AppendJsonNumber(out, *whole);
        else AppendJsonNumber(out, std::get<double>(value));
    }
    out += '}';
    return out;
}

std::string StoredRandomId(const char* key) {
    // Ids never change once made: kept in memory after the first read.
    static std::mutex mutex;
    static std::map<std::string, std::string> known;
    std::lock_guard lock(mutex);
    // An empty entry means not known yet, and the reference stays valid because map nodes do not
    // move.
    std::string& id = known[key];
    if (!id.empty()) return id;
    id = engine::PlayerPrefs::GetString(key);
    if (!id.empty()) return id;
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    for (int i = 0; i < 32; ++i) id += "0123456789abcdef"[digit(device)];
    engine::PlayerPrefs::SetString(key, id);
    return id;
}

}  // namespace services
