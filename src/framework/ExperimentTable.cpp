/*
 * Turns the remote experiment mapping into two small insertion-ordered tables, name to identifier
 * and identifier to 32-bit value, and answers lookups by scanning them. Configure fills both;
 * Summary, IdentifierOf and ValueOf read them; CacheLastValues writes the value of each mapped
 * name to PlayerPrefs, where StoredValue can find it in a later run that has no mapping. Text is
 * upper-cased on the way in and again on lookup, so the comparisons themselves are exact.
 */
#include "framework/ExperimentTable.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/base/AsciiCase.h"
#include "engine/base/Debug.h"
#include "engine/prefs/PlayerPrefs.h"

namespace StandardModule {

namespace {

// Works byte by byte, so a multi-byte UTF-8 character becomes several escapes. A space (0x20)
// gives "%20": 0x20 >> 4 is 2 and 0x20 & 15 is 0. The unsigned type keeps bytes above 127 valid
// for isalnum and as indexes into hex.
std::string EscapeUri(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) ||
            std::string_view("-_.~!*'();:@&=+$,/?#[]").find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string Text(const nlohmann::json& object, const char* member) {
    auto it = object.find(member);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// Seeds 25 identifiers with 0, which is the 25 that Configure adds to kMaxKeys in its limit.
ExperimentTable::ExperimentTable() {
    for (char c = 'A'; c <= 'Y'; ++c) experimentValues.emplace_back(std::string(1, c), 0);
}

std::string ExperimentTable::Upper(std::string text) { return engine::AsciiUpper(text); }

void ExperimentTable::SetValue(const std::string& identifier, int32_t value) {
    for (auto& [id, v] : experimentValues)
        if (id == identifier) {
            v = value;
            return;
        }
    experimentValues.emplace_back(identifier, value);
}

bool ExperimentTable::Configure(const std::string& mappingJson, const ValueReader& readValue) {
    if (mappingJson.empty()) return true;
    const auto parsed = nlohmann::json::parse(mappingJson, nullptr, false);
    if (parsed.is_null()) return true;
    if (!parsed.is_array()) {
        engine::Debug::LogWarning(
            "[MoskGameManager] experimentMapping is not a JSON array of mappings; experiments unchanged.");
        return false;
    }
    for (const auto& entry : parsed) {
        if (!entry.is_object()) continue;
        ExperimentMapping mapping{Text(entry, "experiment"), Text(entry, "description"), Text(entry, "stringname")};
        if (mapping.stringname.empty()) continue;
        const std::string name = Upper(mapping.stringname);
        const std::string identifier = Upper(mapping.experiment);
        // The limits only stop growth: a name or identifier already in the tables can still be
        // updated when they are full. Identifiers may reach 25 + 64 = 89.
        auto key = std::find_if(experimentKeys.begin(), experimentKeys.end(), [&](auto& k) { return k.first == name; });
        const bool knownId = std::any_of(experimentValues.begin(), experimentValues.end(),
                                         [&](auto& v) { return v.first == identifier; });
        if ((key == experimentKeys.end() && experimentKeys.size() >= kMaxKeys) ||
            (!knownId && experimentValues.size() >= 25 + kMaxKeys)) {
            engine::Debug::LogWarning("[MoskGameManager] Too many experiments; skipping " + mapping.stringname);
            continue;
        }
        if (key == experimentKeys.end()) experimentKeys.emplace_back(name, identifier);
        else key->second = identifier;
        // The name is mapped before its value is read, so a mapping with an unreadable value still
        // resolves, to whatever its identifier held before (0 at first). The reader gets the key
        // as the mapping spells it, not in upper case.
        const auto value = readValue(mapping.stringname);
        if (!value) {
            engine::Debug::LogWarning("Active experiment " + mapping.experiment +
                                      " has no value set for remote config key " + mapping.stringname +
                                      "! not an integer ");
            continue;
        }
        // Keeps the low 32 bits instead of saturating: 4294967297 (2^32 + 1) is stored as 1.
        const auto truncated = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(*value)));
        SetValue(identifier, truncated);
        engine::Debug::Log("Set experimentKeys " + name + " to " + identifier + " and experimentValues " + identifier +
                           " to " + std::to_string(truncated));
    }
    return true;
}

std::string ExperimentTable::Summary() const {
    std::string summary;
    for (const auto& [id, value] : experimentValues) summary += "_" + id + "_" + std::to_string(value);
    return EscapeUri(summary);
}

std::optional<std::string> ExperimentTable::IdentifierOf(const std::string& name) const {
    const std::string upper = Upper(name);
    for (const auto& [n, id] : experimentKeys)
        if (n == upper) return id;
    return std::nullopt;
}

// An unknown identifier gives 0 and so looks the same as one whose value is 0; IdentifierOf tells
// a missing name apart.
int32_t ExperimentTable::ValueOf(const std::string& identifier) const {
    const std::string upper = Upper(identifier);
    for (const auto& [id, value] : experimentValues)
        if (id == upper) return value;
    return 0;
}

std::vector<std::string> ExperimentTable::Names() const {
    std::vector<std::string> names;
    for (const auto& [n, id] : experimentKeys) names.push_back(n);
    return names;
}

// Does not change the case itself: callers pass names already in upper case, from experimentKeys
// or through Upper.
std::string ExperimentTable::LastValueKey(const std::string& name) { return "experiment-" + name + "-lastValue"; }

void ExperimentTable::CacheLastValues() const {
    for (const auto& [name, id] : experimentKeys) {
        const int32_t value = ValueOf(id);
        engine::PlayerPrefs::SetInt(LastValueKey(name), value);
        engine::Debug::Log("Cached experiment " + name + " with value " + std::to_string(value));
    }
}

int32_t ExperimentTable::CachedValue(const std::string& name) { return StoredValue(name).value_or(0); }

std::optional<int32_t> ExperimentTable::StoredValue(const std::string& name) {
    const std::string key = LastValueKey(Upper(name));
    if (!engine::PlayerPrefs::HasKey(key)) return std::nullopt;
    return engine::PlayerPrefs::GetInt(key, 0);
}

}  // namespace StandardModule
