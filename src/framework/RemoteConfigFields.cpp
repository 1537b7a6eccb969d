/*
 * Keeps typed configuration values that are described in a JSON file and can be overwritten by
 * remote ones. LoadSection records the keys of a section with their defaults, Bind connects a key
 * to a variable and copies the default into it, and CopyActive later writes the remote values.
 * Store does the type conversion for both, writing to the bound variable or, if there is none, to
 * unbound_. Load a section before binding its keys, because loading does not write to variables
 * that are already bound.
 */
#include "framework/RemoteConfigFields.h"

#include "engine/base/Debug.h"
#include "engine/base/JsonFile.h"
#include "engine/core/Application.h"

namespace StandardModule {

namespace {

// Names are case-sensitive: "int" is known, "Int" is not and gives none, which makes LoadSection
// reject the entry.
std::optional<RemoteConfigFields::Type> TypeNamed(const std::string& name) {
    using T = RemoteConfigFields::Type;
    static const std::map<std::string, T> types = {{"int", T::Int},     {"long", T::Long}, {"double", T::Double},
                                                   {"float", T::Float}, {"bool", T::Bool}, {"string", T::String}};
    auto it = types.find(name);
    if (it == types.end()) return std::nullopt;
    return it->second;
}

}  // namespace

std::filesystem::path RemoteConfigFields::DefaultDataFile() {
    return engine::Application::assetsPath() / "data" / "remote_config_defaults.json";
}

void RemoteConfigFields::LoadSection(const std::string& section, const std::filesystem::path& file) {
    const auto document = engine::JsonFile::ReadObject(file, "MoskGameManager", "; no remote keys");
    if (!document) return;
    // A missing section reads as null, which fails the array test and is logged in the same way as
    // a section of the wrong kind.
    const auto list = document->value(section, nlohmann::json());
    if (!list.is_array()) {
        engine::Debug::LogError("[MoskGameManager] No \"" + section + "\" remote keys in " + file.string());
        return;
    }
    auto& keys = sections_[section];
    for (const auto& entry : list) {
        const auto type = TypeNamed(entry.value("type", ""));
        if (!entry.contains("key") || !type) {
            engine::Debug::LogError("[MoskGameManager] Bad remote key entry " + entry.dump());
            // One bad entry is skipped and the rest of the list still loads.
            continue;
        }
        Key key{entry["key"].get<std::string>(), *type, entry.value("default", nlohmann::json()),
                entry.value("constant", false), entry.value("copied", true)};
        // Values are held by key alone, so if two sections list the same key, the default loaded
        // last counts for both.
        unbound_[key.key] = key.editorValue;
        keys.push_back(std::move(key));
    }
}

void RemoteConfigFields::Bind(const std::string& key, Field field) {
    // Must come before Store, which looks here to decide where to write. Only the pointer is kept,
    // so the variable must outlive this object or be bound anew.
    bound_[key] = field;
    auto value = unbound_.find(key);
    if (value == unbound_.end()) return;
    for (const auto& [name, keys] : sections_)
        for (const Key& k : keys)
            if (k.key == key) Store(k, services::RemoteConfigValue(value->second));
}

nlohmann::json RemoteConfigFields::Current(const Key& key) const {
    auto it = bound_.find(key.key);
    // A constant key reports the value in unbound_ even when it is bound, so changes to its
    // variable do not show up in Defaults.
    if (key.constant || it == bound_.end()) {
        auto stored = unbound_.find(key.key);
        return stored == unbound_.end() ? nlohmann::json() : stored->second;
    }
    return std::visit([](auto* field) { return nlohmann::json(*field); }, it->second);
}

bool RemoteConfigFields::Store(const Key& key, const services::RemoteConfigValue& value) {
    nlohmann::json converted;
    if (value.IsEmpty()) {  // an unknown key reads as its type's zero, as the service answers
        // Indexed by the numeric value of Type, so the order here must match the enum: int, long,
        // double, float, bool, string.
        static const nlohmann::json zero[] = {0, int64_t{0}, 0.0, 0.0f, false, ""};
        converted = zero[static_cast<int>(key.type)];
    } else switch (key.type) {
            case Type::Int:
                // Keeps the low 32 bits of a larger number instead of refusing it: 4294967297
                // becomes 1 and 3000000000 becomes -1294967296.
                if (auto v = value.LongValue()) converted = static_cast<int32_t>(static_cast<uint32_t>(*v));
                break;
            case Type::Long:
                if (auto v = value.LongValue()) converted = *v;
                break;
            case Type::Double:
                if (auto v = value.DoubleValue()) converted = *v;
                break;
            case Type::Float:
                if (auto v = value.DoubleValue()) converted = static_cast<float>(*v);
                break;
            case Type::Bool:
                if (auto v = value.BooleanValue()) converted = *v;
                break;
            case Type::String:
                if (!value.IsEmpty()) converted = value.StringValue();
                break;
        }
    // Still null means that the value could not be read as the key's type. Nothing has been
    // written then, and CopyActive falls back to the default.
    if (converted.is_null()) return false;
    auto it = bound_.find(key.key);
    if (it == bound_.end()) {
        unbound_[key.key] = converted;
        return true;
    }
    // The conversion goes to the variable's own type, not the one declared in the file. Numbers
    // convert among themselves, but text bound to a numeric variable makes get throw.
    std::visit(
        [&](auto* field) {
            using V = std::remove_pointer_t<decltype(field)>;
            *field = converted.get<V>();
        },
        it->second);
    return true;
}

std::map<std::string, services::RemoteConfigValue> RemoteConfigFields::Defaults(const std::string& section) const {
    std::map<std::string, services::RemoteConfigValue> defaults;
    // Takes the values as they are now, so after CopyActive the non-constant keys give the copied
    // values and not those of the file.
    for (const Key& key : keys(section)) defaults[key.key] = services::RemoteConfigValue(Current(key));
    return defaults;
}

void RemoteConfigFields::CopyActive(const std::string& section, const Reader& active, const Reader& registeredDefault) {
    for (const Key& key : keys(section)) {
        if (!key.copied) continue;
        const auto value = active(key.key);
        if (Store(key, value)) continue;
        engine::Debug::LogWarning("[MoskGameManager] Remote value of " + key.key + " has the wrong type (" +
                                  value.StringValue() + "); using its default.");
        // The result is not checked: if the default does not convert either, the key keeps the
        // value it had.
        Store(key, registeredDefault(key.key));
    }
}

// Unlike Current, this returns the variable's value for constant keys too. An unknown key gives
// null.
nlohmann::json RemoteConfigFields::Value(const std::string& key) const {
    if (auto field = bound_.find(key); field != bound_.end())
        return std::visit([](auto* value) { return nlohmann::json(*value); }, field->second);
    auto it = unbound_.find(key);
    return it == unbound_.end() ? nlohmann::json() : it->second;
}

const std::vector<RemoteConfigFields::Key>& RemoteConfigFields::keys(const std::string& section) const {
    // Gives unknown sections a lasting empty list to refer to. For known ones the reference leads
    // into sections_, so do not load the same section while iterating over it.
    static const std::vector<Key> none;
    auto it = sections_.find(section);
    return it == sections_.end() ? none : it->second;
}

}  // namespace StandardModule
