/*
 * Resolves a key by walking the layers from debug override down to the caller's default and
 * stopping at the first value the wanted type can read. RemoteKey and ExperimentName build a
 * Lookup, its First does the walk, and the typed getters differ mainly in the reading function
 * they pass to it. The two static tables and the cached defaults file are shared by the whole
 * process, each behind its own mutex. InstallReaders fills the deployment table and then hands
 * other subsystems callbacks into the same getters.
 */
#include "framework/RemoteValues.h"

#include <filesystem>
#include <functional>
#include <utility>

#include "engine/base/AppConfig.h"
#include "engine/base/Debug.h"
#include "framework/ManagerAccess.h"
#include "framework/RemoteConfigFields.h"
#include "puzzle/BoardGeneratorChoice.h"
#include "services/RemoteConfigValue.h"
#include "words/WordContentHooks.h"

namespace StandardModule {

namespace {

using Layer = RemoteValues::Layer;

// The defaults file's values, read again when the assets folder changed.
nlohmann::json RegisteredDefault(const std::string& key) {
    // One lock covers the path check, the reload and the read, so another thread cannot meet a
    // half-loaded set of keys.
    static std::mutex lock;
    static std::filesystem::path loadedFrom;
    static RemoteConfigFields registered;
    std::lock_guard guard(lock);
    const auto file = RemoteConfigFields::DefaultDataFile();
    if (file != loadedFrom) {
        // A fresh object drops the keys of the former file. The path is recorded only after both
        // sections are loaded, so an exception on the way makes the next call load again.
        registered = RemoteConfigFields();
        registered.LoadSection("framework", file);
        registered.LoadSection("game", file);
        loadedFrom = file;
    }
    return registered.Value(key);
}

// One key's layers, asked top down and only as far as needed (asking the manager for an unmapped
// experiment logs an error).
struct Lookup {
    // A reference, as is the capture in `remote`: a Lookup must be used up while the caller's
    // string still lives, which is why the getters build and consume it in one expression.
    const std::string& key;
    std::function<std::optional<nlohmann::json>(const ManagerAccess&)> remote;
    bool registered;  // experiments have no entry in the defaults file
    nlohmann::json callerDefault;

    std::optional<nlohmann::json> At(Layer layer) const {
        switch (layer) {
            case Layer::DebugOverride:
                return RemoteValues::DebugOverrides().Find(key);
            case Layer::Remote: {
                const ManagerAccess* manager = ManagerAccess::Current();
                // With no current manager this layer simply holds nothing, and the walk goes on to
                // the deployment default.
                return manager ? remote(*manager) : std::nullopt;
            }
            case Layer::DeploymentDefault:
                return RemoteValues::DeploymentDefaults().Find(key);
            case Layer::RegisteredDefault: {
                if (!registered) return std::nullopt;
                auto value = RegisteredDefault(key);
                // Null stands for an unknown key here. Turning it into nullopt lets the walk reach
                // the caller's default instead of stopping at a null.
                return value.is_null() ? std::nullopt : std::optional(std::move(value));
            }
            case Layer::CallerDefault:
                return callerDefault;
        }
        return std::nullopt;
    }

    // The first layer whose value `accept` can read, with what it read.
    template <class Accept>
    auto First(Accept accept) const -> std::pair<decltype(accept(services::RemoteConfigValue())), Layer> {
        // The order of this list is the precedence. With an override of 5 and a remote value of 7,
        // a Long read returns 5 with Layer::DebugOverride and the manager is not asked.
        for (Layer layer : {Layer::DebugOverride, Layer::Remote, Layer::DeploymentDefault, Layer::RegisteredDefault,
                            Layer::CallerDefault})
            if (auto value = At(layer))
                if (auto read = accept(services::RemoteConfigValue(std::move(*value)))) return {std::move(read), layer};
        // Reached only when `accept` refuses the caller's default as well; the getters then fall
        // back through value_or.
        return {std::nullopt, Layer::CallerDefault};
    }
};

Lookup RemoteKey(const std::string& key, nlohmann::json callerDefault) {
    return {key, [&key](const ManagerAccess& m) { return m.RemoteValue(key); }, true, std::move(callerDefault)};
}

// An experiment skips the registered layer and ends at 0, so an unanswered name reads as 0.
Lookup ExperimentName(const std::string& name) {
    return {name,
            [&name](const ManagerAccess& m) -> std::optional<nlohmann::json> {
                if (auto value = m.ExperimentValue(name)) return *value;
                return std::nullopt;
            },
            false, 0};
}

std::optional<int64_t> AsLong(const services::RemoteConfigValue& v) { return v.LongValue(); }

// Keeps the low 32 bits: 4294967301 (2^32 + 5) becomes 5, and 2147483648 becomes -2147483648.
int32_t Truncated(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

}  // namespace

void RemoteValues::Table::Set(const std::string& key, nlohmann::json value) {
    std::lock_guard guard(mutex_);
    values_[key] = std::move(value);
}

void RemoteValues::Table::Remove(const std::string& key) {
    std::lock_guard guard(mutex_);
    values_.erase(key);
}

void RemoteValues::Table::Clear() {
    std::lock_guard guard(mutex_);
    values_.clear();
}

// Returns a copy, so the caller holds nothing that points into the map once the lock is released.
std::optional<nlohmann::json> RemoteValues::Table::Find(const std::string& key) const {
    std::lock_guard guard(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

RemoteValues::Table& RemoteValues::DebugOverrides() {
    static Table table;
    return table;
}

RemoteValues::Table& RemoteValues::DeploymentDefaults() {
    static Table table;
    return table;
}

// Truncation comes after the walk: a 64-bit value too large for int32_t still wins its layer and
// wraps, rather than giving way to the next layer.
int32_t RemoteValues::Int(const std::string& key, int32_t defaultValue) { return Truncated(Long(key, defaultValue)); }

int64_t RemoteValues::Long(const std::string& key, int64_t defaultValue) {
    return RemoteKey(key, defaultValue).First(AsLong).first.value_or(defaultValue);
}

bool RemoteValues::Bool(const std::string& key, bool defaultValue) {
    return RemoteKey(key, defaultValue)
        .First([](const services::RemoteConfigValue& v) { return v.BooleanValue(); })
        .first.value_or(defaultValue);
}

std::string RemoteValues::String(const std::string& key, const std::string& defaultValue) {
    return RemoteKey(key, defaultValue)
        .First([](const services::RemoteConfigValue& v) {
            // An empty value counts as no value, so an empty remote string lets a registered "a"
            // through. If every layer is empty, the result is defaultValue.
            return v.IsEmpty() ? std::nullopt : std::optional<std::string>(v.StringValue());
        })
        .first.value_or(defaultValue);
}

int32_t RemoteValues::Experiment(const std::string& name) {
    return Truncated(ExperimentName(name).First(AsLong).first.value_or(0));
}

namespace {

// Accepts a value of whatever type, so the layer reported here can be higher than the one a typed
// getter uses, as that getter passes over values it cannot read.
RemoteValues::Reading AnyValue(const Lookup& lookup) {
    auto [value, layer] = lookup.First([](const services::RemoteConfigValue& v) { return std::optional(v.json()); });
    return {value.value_or(nullptr), layer};
}

}  // namespace

RemoteValues::Reading RemoteValues::Read(const std::string& key, const nlohmann::json& callerDefault) {
    return AnyValue(RemoteKey(key, callerDefault));
}

RemoteValues::Reading RemoteValues::ReadExperiment(const std::string& name) { return AnyValue(ExperimentName(name)); }

void RemoteValues::LoadDeploymentDefaults(const nlohmann::json& values) {
    // Null is taken as "nothing configured" and returns without a log line.
    if (values.is_null()) return;
    if (!values.is_object()) {
        engine::Debug::LogError("[RemoteValues] The deployment's offlineDefaults is not an object; it is passed over");
        return;
    }
    // Entries are merged into the table: a key already there is replaced, and one missing from
    // `values` keeps its earlier value. The "comment" entry is not treated as a key.
    for (const auto& [key, value] : values.items())
        if (key != "comment") DeploymentDefaults().Set(key, value);
}

void RemoteValues::InstallReaders() {
    // Loaded before the hooks are set, so the first read through a hook already sees the
    // deployment defaults.
    LoadDeploymentDefaults(engine::AppConfig::GetJson("/offlineDefaults"));
    lexigrid::BoardGeneratorChoice::SetExperimentValueSource([](const std::string& name) { return Experiment(name); });
    lexigrid::WordContentHooks::SetRemoteIntReader(
        [](const std::string& key, int32_t defaultValue) { return Int(key, defaultValue); });
}

}  // namespace StandardModule
