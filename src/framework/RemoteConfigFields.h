#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/RemoteConfigValue.h"

namespace StandardModule {

// The remote-configuration keys with their types and scene-editor values (assets/data
// remote_config_defaults.json: the framework's keys, then the game's), and the manager fields they
// are copied into. A key bound to a field reads and writes that field; the others keep their value
// here ("registered and copied, read by nothing").
class RemoteConfigFields {
public:
    enum class Type { Int, Long, Double, Float, Bool, String };
    using Field = std::variant<int32_t*, int64_t*, double*, float*, bool*, std::string*>;
    struct Key {
        std::string key;
        Type type = Type::Int;
        nlohmann::json editorValue;
        bool constant = false;  // the registered default is editorValue, not the field's value
        bool copied = true;     // SetConfigVariables copies it into its field
    };

    static std::filesystem::path DefaultDataFile();
    // Reads one section ("framework" or "game") of the data file; a missing file or section logs an
    // error and yields no keys.
    void LoadSection(const std::string& section, const std::filesystem::path& file = DefaultDataFile());
    // Points a key at a field and gives the field the key's scene-editor value.
    void Bind(const std::string& key, Field field);

    // The defaults dictionary of one section's keys, from the fields' current values.
    std::map<std::string, services::RemoteConfigValue> Defaults(const std::string& section) const;
    // Copies one section's active values into the fields. A value of the wrong type takes the key's
    // registered default and the other keys go on.
    using Reader = std::function<services::RemoteConfigValue(const std::string& key)>;
    void CopyActive(const std::string& section, const Reader& active, const Reader& registeredDefault);

    // The value of a key: its field's when bound (null when unknown).
    nlohmann::json Value(const std::string& key) const;
    const std::vector<Key>& keys(const std::string& section) const;

private:
    nlohmann::json Current(const Key& key) const;
    bool Store(const Key& key, const services::RemoteConfigValue& value);

    std::map<std::string, std::vector<Key>> sections_;
    std::map<std::string, Field> bound_;
    std::map<std::string, nlohmann::json> unbound_;
};

}  // namespace StandardModule
