#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include "engine/core/DataFolderFiles.h"

struct sqlite3;

namespace services {

// The record of every event the analytics stand-ins received: one SQLite table in the data folder,
//   events(id, receiver, name, parameters (JSON text), ticks (trusted time), time (the same, ISO 8601)).
// Append only queues the row and returns at once; a writer thread commits queued rows in batches, so a
// send costs the game's main thread no disk wait. The queue is bounded: past kMaxPending rows a burst is
// dropped (and counted in the log) rather than blocking the caller.
class EventStore {
public:
    static constexpr const char* kFileName = engine::DataFolderFiles::kEvents;
    static constexpr size_t kMaxPending = 10'000;

    struct Event {
        int64_t id = 0;
        std::string receiver;
        std::string name;
        std::string parameters;
        int64_t ticks = 0;
        std::string time;
    };

    explicit EventStore(std::filesystem::path file);
    ~EventStore();  // writes what is still queued
    EventStore(const EventStore&) = delete;
    EventStore& operator=(const EventStore&) = delete;

    // Any thread. Stamped with the current time of the time source.
    void Append(std::string receiver, std::string name, std::string parametersJson);
    // Blocks until every row queued so far is committed.
    void Flush();
    size_t droppedCount() const;
    const std::filesystem::path& file() const { return file_; }

    // The newest `last` events (0: all), oldest first, optionally only those named `name`. Reads the
    // file itself, so it sees rows written by other processes too; a missing file reads as none.
    static std::vector<Event> Read(const std::filesystem::path& file, size_t last = 0,
                                   const std::optional<std::string>& name = std::nullopt);

    // The store in use: the one set last, else one in the persistent data folder.
    static std::shared_ptr<EventStore> Instance();
    static void SetInstance(std::shared_ptr<EventStore> store);
    // Where rows get their time (ticks); the device clock until the trusted clock is installed.
    static void SetTimeSource(std::function<int64_t()> ticksNow);
    static int64_t Now();

private:
    struct Row {
        std::string receiver, name, parameters;
        int64_t ticks;
    };
    void WriterLoop();
    bool Open();
    void Write(std::vector<Row>& rows);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::deque<Row> pending_;
    uint64_t queued_ = 0;
    uint64_t committed_ = 0;
    size_t dropped_ = 0;
    bool stop_ = false;
    std::thread writer_;
};

}  // namespace services
