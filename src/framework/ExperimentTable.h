#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace StandardModule {

// The experiment tables: identifiers ("A" to "Y", then any new ones in the order first set) with their
// 32-bit values, and experiment names with the identifier each maps to, both keyed in upper case.
class ExperimentTable {
public:
    struct ExperimentMapping {
        std::string experiment;
        std::string description;
        std::string stringname;
    };
    // Reads a remote value as a 64-bit integer; nothing when it cannot be read as one.
    using ValueReader = std::function<std::optional<int64_t>(const std::string& key)>;
    // More names or identifiers than this come from a broken mapping: the rest are skipped, so the
    // settings that cache the last values cannot grow without bound.
    static constexpr size_t kMaxKeys = 64;

    ExperimentTable();

    // Builds the tables from the "experimentMapping" text. False when the text is not a JSON array of
    // mappings (the tables then keep what they had); an empty text configures nothing and is true.
    bool Configure(const std::string& mappingJson, const ValueReader& readValue);
    // "_A_0_B_0..." in identifier order, URI-escaped.
    std::string Summary() const;

    std::optional<std::string> IdentifierOf(const std::string& name) const;
    int32_t ValueOf(const std::string& identifier) const;
    std::vector<std::string> Names() const;
    const std::vector<std::pair<std::string, std::string>>& keys() const { return experimentKeys; }
    const std::vector<std::pair<std::string, int32_t>>& values() const { return experimentValues; }

    // The stored setting "experiment-" + NAME + "-lastValue".
    static std::string LastValueKey(const std::string& name);
    void CacheLastValues() const;                         // every mapped name with its value (logged)
    static int32_t CachedValue(const std::string& name);  // 0 when never stored
    static std::optional<int32_t> StoredValue(const std::string& name);
    static std::string Upper(std::string text);

private:
    void SetValue(const std::string& identifier, int32_t value);
    std::vector<std::pair<std::string, int32_t>> experimentValues;    // insertion order
    std::vector<std::pair<std::string, std::string>> experimentKeys;  // name -> identifier
};

}  // namespace StandardModule
