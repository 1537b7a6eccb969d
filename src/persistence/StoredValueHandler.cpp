#include "persistence/StoredValueHandler.h"

namespace StandardModule {

StoredValueHandler& StoredValueHandler::Instance() {
    static StoredValueHandler instance;
    return instance;
}

int32_t StoredValueHandler::GetCustomSavedValue(std::string_view key) {
    std::lock_guard lock(mutex_);
    std::string k(key);
    if (store_.get) return store_.get(k).value_or(-1);
    auto it = memory_.find(k);
    return it == memory_.end() ? -1 : it->second;
}

void StoredValueHandler::SetCustomSavedValue(std::string_view key, int32_t value) {
    std::lock_guard lock(mutex_);
    if (store_.set) store_.set(std::string(key), value);
    else memory_[std::string(key)] = value;
}

void StoredValueHandler::SetStore(Store store) {
    std::lock_guard lock(mutex_);
    store_ = std::move(store);
}

}  // namespace StandardModule
