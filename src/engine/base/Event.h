#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A list of listeners. Invoke calls them in the order they were added; listeners may add or remove
// listeners (themselves included) while it runs: the removed are skipped, the added wait for the next
// Invoke. With no listeners Invoke does nothing.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener listener) {
        if (!listener) return 0;
        int id = nextId_++;
        listeners_.push_back(Entry{id, std::make_shared<Listener>(std::move(listener))});
        return id;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    bool HasListeners() const { return !listeners_.empty(); }
    size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        if (listeners_.empty()) return;
        std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot) {
            if (!Contains(e.id)) continue;  // removed by an earlier listener
            (*e.listener)(args...);
        }
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Listener> listener;  // shared so a snapshot copies cheaply
    };
    bool Contains(int id) const {
        for (const Entry& e : listeners_)
            if (e.id == id) return true;
        return false;
    }
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace engine
